// SPDX-License-Identifier: GPL-3.0-or-later
//
// The OTP microcontrollers with configuration rows (150, 151), the byte-wide
// EPROM and EEPROM microcontrollers (102, 103, 109, 170) and the OTP
// microcontrollers with high-voltage mode entry (160-165), end to end through
// the operation driver on the demo library's devices.
#include "mcu_fixture.h"

#include "algorithms/mcu/otp_mcu.h"

#include <functional>

namespace velora::test {
namespace {

struct MemberCase {
    const char* Label;
    const char* Name;
};

void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.Label;
}

std::string CaseName(const ::testing::TestParamInfo<MemberCase>& p)
{
    return p.param.Label;
}

// clang-format off
constexpr MemberCase kByteMembers[] = {
    {"Mux102",   "4K mux EPROM MCU, 18 V"},
    {"Mux103",   "4K mux EPROM MCU, secure"},
    {"Latch109", "4K latched EPROM MCU"},
    {"Ee170",    "4K EEPROM MCU, 4.3 V check"},
    {"Ctr160",   "4K OTP MCU, counter"},
    {"Hv162",    "4K OTP MCU, HV entry 162"},
    {"Hv163",    "4K OTP MCU, HV entry 163"},
    {"Hv164",    "4K OTP MCU, HV entry 164"},
    {"Hv165",    "4K OTP MCU, HV entry 165"},
};
// The members with the pulse rule of 160-165.
constexpr MemberCase kHvMembers[] = {
    {"Ctr160",   "4K OTP MCU, counter"},
    {"Hv162",    "4K OTP MCU, HV entry 162"},
    {"Hv163",    "4K OTP MCU, HV entry 163"},
    {"Hv164",    "4K OTP MCU, HV entry 164"},
    {"Hv165",    "4K OTP MCU, HV entry 165"},
};
constexpr MemberCase kCfgMembers[] = {
    {"Otp32k",   "32K OTP MCU, config rows"},
    {"Otp64k",   "64K OTP MCU, config rows"},
};
// clang-format on

constexpr uint32_t kStuckAddress = 0x123;

class OtpMcuTest : public McuTest {
protected:
    void SelectMember(const char* name) { Select("GENERIC-ALGORITHM", name); }

    /// The widths of the pulses the part took at `address`, in us.
    std::vector<uint32_t> WidthsAt(uint32_t address) const
    {
        std::vector<uint32_t> widths;
        for (const sim::BytePulse& p : byteMcu->Pulses())
            if (p.address == address)
                widths.push_back(p.widthUs);
        return widths;
    }
};

// ---------------------------------------------------------------------------
// Byte-wide members

class ByteMcuMemberTest : public OtpMcuTest, public ::testing::WithParamInterface<MemberCase> {
protected:
    ByteMcuMemberTest() { SelectMember(GetParam().Name); }

    /// A buffer byte whose every bit must move from the erased level.
    uint8_t AllMoved() const { return static_cast<uint8_t>(~byteMcu->Personality().erased); }
};

TEST_P(ByteMcuMemberTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(310);
    EXPECT_EQ(byteMcu->PulsesRefused(), 0u);
}

TEST_P(ByteMcuMemberTest, StuckBitFailsProgramAndVerifyAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillRandom(311);
    Buffer.BufferWindow[kStuckAddress] = AllMoved();
    byteMcu->stuckAddress = kStuckAddress;
    byteMcu->stuckMask = 0x10;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(Step.BufferIndex, kStuckAddress);
    EXPECT_EQ(Step.ChipData ^ Step.BufferData, 0x10);

    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, kStuckAddress);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(ByteMcuMemberTest, BlankChipPassesBlankCheckAndABlankBufferProgramsNothing)
{
    EXPECT_EQ(Run(OpBlankCheck), 1);
    std::fill_n(Buffer.BufferWindow, kPageBytes, byteMcu->Personality().erased);
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(byteMcu->Pulses().empty());

    Buffer.BufferWindow[7] = AllMoved();
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(Step.BufferIndex, 7u);
}

TEST_P(ByteMcuMemberTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    FillRandom(312);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(byteMcu->Pulses().empty());
    // The high voltage of the mode pins went before Vcc.
    EXPECT_EQ(byteMcu->SupplyLostUnderHighVoltage(), 0u);
}

TEST_P(ByteMcuMemberTest, ByteThatNeverTakesFailsAndTakesTheModePinsDownBeforeVcc)
{
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(313);
    Buffer.BufferWindow[0] = AllMoved();
    byteMcu->pulsesNeeded = 1000;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, 0u);
    EXPECT_TRUE(SocketIdle());
    EXPECT_EQ(byteMcu->SupplyLostUnderHighVoltage(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Members, ByteMcuMemberTest, ::testing::ValuesIn(kByteMembers), CaseName);

// 160-165: n pulses of PulseWidth, then one of n x OverProgramPulse, coded 0Dh
// below 50000 us and 05h from there; 24 pulses at most.
class HvPulseTest : public ByteMcuMemberTest {};

TEST_P(HvPulseTest, OverprogramsByThePulsesNeededAndCodesLongPulses)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Config.ChipEnd = 3;
    FillRandom(320);
    Buffer.BufferWindow[0] = 0x3C;
    Buffer.BufferWindow[1] = 0x5A;
    Device.OverProgramPulse = 10000;
    byteMcu->pulsesNeeded = 5;
    ASSERT_EQ(Run(OpProgram), 1);
    const std::vector<uint32_t> widths = WidthsAt(1);
    EXPECT_TRUE(PulseWidthsNear<uint32_t>(widths, {100, 100, 100, 100, 100, 50000}));
    std::vector<uint8_t> codes;
    for (const sim::BytePulse& p : byteMcu->Pulses())
        if (p.address == 1)
            codes.push_back(p.code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x05}));

    // A byte that reads right after the first pulse gets one of OverProgramPulse.
    InsertBlankChip();
    Device.OverProgramPulse = 300;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(PulseWidthsNear<uint32_t>(WidthsAt(0), {100, 300}));
}

TEST_P(HvPulseTest, ByteFailsAfterTwentyFourPulses)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.ChipEnd = 0;
    Buffer.BufferWindow[0] = 0x00;
    byteMcu->pulsesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(WidthsAt(0).size(), 24u);
}

INSTANTIATE_TEST_SUITE_P(Members, HvPulseTest, ::testing::ValuesIn(kHvMembers), CaseName);

TEST_F(OtpMcuTest, Mcu103OverprogramsThreeTimesThePulsesNeededAndFailsAfterTwentyFour)
{
    SelectMember("4K mux EPROM MCU, secure");
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Config.ChipEnd = 1;
    Buffer.BufferWindow[0] = 0xA5;
    Buffer.BufferWindow[1] = 0x00; // the blank level: not programmed
    byteMcu->pulsesNeeded = 3;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(PulseWidthsNear<uint32_t>(WidthsAt(0), {100, 100, 100, 900}));
    EXPECT_TRUE(WidthsAt(1).empty());

    InsertBlankChip();
    byteMcu->pulsesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(WidthsAt(0).size(), 24u);
}

TEST_F(OtpMcuTest, Mcu103SecuresOnceAndThenSaysTheDeviceIsSecured)
{
    SelectMember("4K mux EPROM MCU, secure");
    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(LogHas("Security ok!"));
    EXPECT_TRUE(byteMcu->Secured());
    EXPECT_EQ(byteMcu->SecurityByte(), 0xFF);
    EXPECT_EQ(byteMcu->Code(0x1F), 0x00); // the code cell at the same address is untouched

    Log.Lines.clear();
    EXPECT_EQ(Run(OpSecurity), -1);
    EXPECT_TRUE(LogHas(" Device Secured!"));
    EXPECT_TRUE(SocketIdle());
}

struct VariantCase {
    int Variant;
    int32_t Mv;
};

class Mcu102VariantTest : public OtpMcuTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(Mcu102VariantTest, RaisesTheModePinAndThePulseToTheVariantsLevel)
{
    SelectMember("4K mux EPROM MCU, 18 V");
    Device.Variant = GetParam().Variant;
    Config.ChipEnd = 0x3F;
    ExpectRoundTrip(330);
    // Package pins 7 (socket 11, the mode pin) and 25 (socket 29, the pulse).
    for (const int pin : {7, 25}) {
        EXPECT_GT(byteMcu->PeakMv(pin), GetParam().Mv - 400) << pin;
        EXPECT_LT(byteMcu->PeakMv(pin), GetParam().Mv + 400) << pin;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, Mcu102VariantTest,
                         ::testing::Values(VariantCase{1, 23000}, VariantCase{0, 18000}, VariantCase{2, 18000}),
                         [](const ::testing::TestParamInfo<VariantCase>& p) {
                             return "Variant" + std::to_string(p.param.Variant);
                         });

// 162 and 164 with Variant 1 take their mode pins one lower (package pins 18 and
// 17): the part programs and reads, and package pin 19, a mode pin only of
// Variant 0, never sees a high voltage.
class HvModePinVariantTest : public OtpMcuTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(HvModePinVariantTest, Variant1ProgramsThroughItsOwnModePins)
{
    SelectMember(GetParam().Name);
    Device.Variant = 1;
    InsertBlankChip();
    Config.ChipEnd = 0x3FF;
    ExpectRoundTrip(330);
    EXPECT_EQ(byteMcu->PulsesRefused(), 0u);
    EXPECT_LT(byteMcu->PeakMv(19), 7000);
    EXPECT_GT(byteMcu->PeakMv(18), 11000);
    EXPECT_GT(byteMcu->PeakMv(17), 11000);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, HvModePinVariantTest, ::testing::Values(
    MemberCase{"Hv162", "4K OTP MCU, HV entry 162"},
    MemberCase{"Hv164", "4K OTP MCU, HV entry 164"}), CaseName);
// clang-format on

TEST_F(OtpMcuTest, Mcu170ErasesVerifiesAtFourPointThreeVoltsAndSecures)
{
    SelectMember("4K EEPROM MCU, 4.3 V check");
    ExpectRoundTrip(340);
    EXPECT_NEAR(byteMcu->LastReadSupplyMv(), 4300, 150);

    EXPECT_EQ(Run(OpErase), 1);
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_EQ(byteMcu->EraseSteps(), 2u);
    EXPECT_EQ(Run(OpBlankCheck), 1);
    ExpectRoundTrip(341);

    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(byteMcu->Secured());
    EXPECT_EQ(Run(OpVerify), -1); // the security byte hides the code
    EXPECT_EQ(Run(OpSecurity), 1); // and a secured chip still secures
    EXPECT_TRUE(SocketIdle());
}

TEST_F(OtpMcuTest, Mcu170EraseFailsWhenABitStaysProgrammed)
{
    SelectMember("4K EEPROM MCU, 4.3 V check");
    ExpectRoundTrip(342);
    byteMcu->eraseNeededNs = UINT64_MAX;
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(OtpMcuTest, Mcu160RefusesAChipRangeThatDoesNotStartAtZero)
{
    SelectMember("4K OTP MCU, counter");
    FillRandom(350);
    Config.ChipStart = 0x100;
    RecordSwitches();
    for (const int op : {OpProgram, OpVerify, OpRead}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(op), -1) << op;
        EXPECT_TRUE(LogHas(" This device is read and programmed from address 0000h: set Chip start to 0.")) << op;
    }
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_TRUE(byteMcu->Pulses().empty());
}

// ---------------------------------------------------------------------------
// 150 and 151

/// What a byte of the buffer reads back as, by buffer address: the mask its
/// bits are kept under (0 for bytes no pass touches), and the bits a read sets.
struct CfgByte {
    uint8_t mask;
    uint8_t set;
};

CfgByte Cfg32k(uint32_t a)
{
    if (a < 0x8000)
        return {0xFF, 0};
    if (a >= 0x8040 && a <= 0x81BF)
        return {static_cast<uint8_t>((a & 0x0F) > 7 ? 0x03 : 0x07), 0};
    switch (a) {
    case 0x81D0: return {0x07, 0}; // Variant 0
    case 0x81D1: return {0x07, 0};
    case 0x81D2: return {0x0B, 0};
    case 0x81D3: return {0x05, 0}; // the security bit is not kept
    case 0x81E0:
    case 0x81E1:
    case 0x81E2:
    case 0x81E3: return {0xFF, 0};
    case 0x81E4: return {0x07, 0};
    default: return {0x00, 0};
    }
}

CfgByte Cfg64k(uint32_t a)
{
    if (a < 0x10000)
        return {0xFF, 0};
    const uint32_t o = a - 0x10000;
    if (o <= 0x1FF)
        return {static_cast<uint8_t>((o & 0x0F) > 8 ? 0x03 : 0x07), 0};
    switch (o) {
    case 0x250: return {0x0F, 0};
    case 0x251: return {0x0F, 0};
    case 0x252: return {0x0B, 0};
    case 0x253: return {0x07, 0x02}; // a pass never programs the security bit
    case 0x260:
    case 0x261:
    case 0x262:
    case 0x263: return {0xFF, 0};
    case 0x264:
    case 0x265: return {0x07, 0};
    default: return {0x00, 0};
    }
}

class OtpCfgTest : public OtpMcuTest, public ::testing::WithParamInterface<MemberCase> {
protected:
    OtpCfgTest() { SelectMember(GetParam().Name); }

    bool Wide() const { return Device.AlgorithmNumber == 151; }
    uint32_t End() const { return Wide() ? 0x102FF : 0x81FF; }
    CfgByte At(uint32_t a) const { return Wide() ? Cfg64k(a) : Cfg32k(a); }

    std::vector<uint8_t> BufferRange() const
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ForEachBufferPiece(0, End(),
                                     [&](uint8_t* p, uint32_t n) {
                                         bytes.insert(bytes.end(), p, p + n);
                                         return true;
                                     }),
                  1);
        SwapToPage(0, 1);
        return bytes;
    }

    void SetBuffer(const std::vector<uint8_t>& bytes)
    {
        uint32_t at = 0;
        EXPECT_EQ(ForEachBufferPiece(0, End(),
                                     [&](uint8_t* p, uint32_t n) {
                                         std::copy_n(bytes.begin() + at, n, p);
                                         at += n;
                                         return true;
                                     }),
                  1);
        SwapToPage(0, 1);
    }

    /// A random image whose configuration bytes hold only their kept bits, as a
    /// read gives them back; bytes no pass touches are 0.
    std::vector<uint8_t> RandomImage(uint64_t seed) const
    {
        std::mt19937_64 random(seed);
        std::vector<uint8_t> image(End() + 1);
        for (uint32_t a = 0; a <= End(); ++a) {
            const CfgByte b = At(a);
            image[a] = a % 97 == 5 ? b.mask : static_cast<uint8_t>((random() & b.mask) | b.set);
        }
        return image;
    }

    std::vector<uint32_t> RowPulseWidths() const
    {
        std::vector<uint32_t> widths;
        for (const sim::CfgPulse& p : otpCfg->Pulses())
            if (p.area == sim::OtpArea::Rows)
                widths.push_back(p.widthUs);
        return widths;
    }
};

TEST_P(OtpCfgTest, RandomImageWithItsConfigurationAreasRoundTrips)
{
    const std::vector<uint8_t> image = RandomImage(360);
    SetBuffer(image);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0; a < (Wide() ? 0x10000u : 0x8000u); ++a)
        ASSERT_EQ(otpCfg->Main(a), image[a]) << a;

    SetBuffer(std::vector<uint8_t>(End() + 1, 0x00));
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferRange(), image);
    SetBuffer(image);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(OtpCfgTest, StuckBitFailsProgramAndVerifyAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    std::vector<uint8_t> image = RandomImage(361);
    image[kStuckAddress] = 0x00;
    SetBuffer(image);
    otpCfg->stuckAddress = kStuckAddress;
    otpCfg->stuckMask = 0x40;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, kStuckAddress);
    EXPECT_EQ(Step.ChipData, 0x40);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, kStuckAddress);
}

TEST_P(OtpCfgTest, BlankChipReadsAsTheMaskedValues)
{
    EXPECT_EQ(Run(OpBlankCheck), 1);
    SetBuffer(std::vector<uint8_t>(End() + 1, 0x00));
    EXPECT_EQ(Run(OpRead), 1);
    const std::vector<uint8_t> read = BufferRange();
    for (uint32_t a = 0; a <= End(); ++a) {
        uint8_t blank = At(a).mask | At(a).set;
        // Block 4 byte 2 keeps bit 3 inverted: a blank chip shows it as 0.
        if (a == (Wide() ? 0x10252u : 0x81D2u))
            blank = 0x03;
        ASSERT_EQ(read[a], blank) << std::hex << a;
    }
}

TEST_P(OtpCfgTest, SecuredChipStillVerifiesOnThe32kPart)
{
    SetBuffer(RandomImage(362));
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(otpCfg->Secured());
    // The 64 KB part verifies byte 3 of block 4 with the security bit.
    EXPECT_EQ(Run(OpVerify), Wide() ? -1 : 1);
}

// The passes cover the whole part: a narrower range would program and compare
// bytes the user left out, so it is refused before any switch closes.
TEST_P(OtpCfgTest, AChipRangeOtherThanTheWholePartIsRefusedBeforePowerUp)
{
    const uint32_t whole = Config.ChipEnd;
    RecordSwitches();
    for (const auto& [start, end] : {std::pair{0u, 0xFFu}, std::pair{0x100u, whole}}) {
        Config.ChipStart = start;
        Config.ChipEnd = end;
        for (const int operation : {OpProgram, OpRead, OpVerify}) {
            Log.Lines.clear();
            EXPECT_EQ(Run(operation), -1) << operation;
            char line[96];
            std::snprintf(line, sizeof line,
                          " This part is programmed and read whole: set the chip range to 000000h-%06Xh.", whole);
            EXPECT_TRUE(LogHas(line)) << operation;
        }
    }
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_TRUE(otpCfg->Pulses().empty());
}

// The tries of each byte that is read back: a main-array byte gets 30 pulses on
// the 32 KB part and 25 on the 64 KB part, a fast-row byte 250. A byte whose
// cells need exactly that many programs; one that needs one more fails the
// program step at that byte.
TEST_P(OtpCfgTest, AByteThatNeedsItsTriesProgramsAndOneMoreFails)
{
    // clang-format off
    // The row byte is the first of chip row 4, a byte of mask 07h: its other
    // bits read 1.
    const struct { const char* what; bool main; uint32_t at; uint8_t value; int tries; } cases[] = {
        {"main", true,  0x0010,                       0x5A, Wide() ? 25 : 30},
        {"row",  false, Wide() ? 0x10000u : 0x8040u,  0x02, 250},
    };
    // clang-format on
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    for (const auto& c : cases) {
        std::vector<uint8_t> image(End() + 1, 0xFF);
        image[c.at] = c.value;
        for (const int needed : {c.tries, c.tries + 1}) {
            InsertBlankChip();
            SetBuffer(image);
            otpCfg->pulsesNeeded = needed;
            Log.Lines.clear();
            const bool takes = needed == c.tries;
            EXPECT_EQ(Run(OpProgram), takes ? 1 : -1) << c.what << " " << needed;
            EXPECT_EQ(LogHas("Program ok!"), takes) << c.what << " " << needed;
            if (!takes)
                EXPECT_EQ(Step.BufferIndex, c.at & 0xFFFF) << c.what;
            const uint8_t got = c.main ? otpCfg->Main(c.at) : otpCfg->Row(4, 0);
            EXPECT_EQ(got == (c.main ? c.value : c.value | 0xF8), takes) << c.what << " " << needed;
            EXPECT_TRUE(SocketIdle());
        }
    }
}

// A part of the other kind (a device of Variant 1) has no bit 1 in block 4
// byte 0: its passes leave that bit out, so a buffer byte with it clear
// programs, verifies and reads back as the part keeps it.
TEST_P(OtpCfgTest, APartOfAVariantOtherThanZeroKeepsNoBit1InBlock4Byte0)
{
    Device.Variant = 1;
    InsertBlankChip();
    const uint32_t byte0 = Wide() ? 0x10250 : 0x81D0;
    std::vector<uint8_t> image = RandomImage(364);
    image[byte0] = 0x00;
    SetBuffer(image);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!")) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(otpCfg->Block4(0), 0xF2 | (Wide() ? 0x00 : 0x08));

    SetBuffer(std::vector<uint8_t>(End() + 1, 0x00));
    EXPECT_EQ(Run(OpRead), 1);
    const std::vector<uint8_t> read = BufferRange();
    for (uint32_t a = 0; a <= End(); ++a)
        ASSERT_EQ(read[a], image[a]) << std::hex << a;
    EXPECT_TRUE(SocketIdle());
}

TEST_P(OtpCfgTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    SetBuffer(RandomImage(363));
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(otpCfg->Pulses().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, OtpCfgTest, ::testing::ValuesIn(kCfgMembers), CaseName);

struct IdCase {
    uint8_t Id;
    /// The pulses of one row byte.
    std::vector<uint32_t> RowPulsesUs;
};

class OtpCfgIdTest : public OtpMcuTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(OtpCfgIdTest, TheIdentificationBytePicksTheRowPass)
{
    SelectMember("32K OTP MCU, config rows");
    otpCfg->idByte = GetParam().Id;
    Config.BlankCheckBeforeProgram = 0;
    std::fill_n(Buffer.BufferWindow, 0x8200, uint8_t{0xFF});
    Buffer.BufferWindow[0x8040] = 0x02;
    Buffer.BufferWindow[0x8048] = 0x01;
    EXPECT_EQ(Run(OpProgram), 1);
    // The first pass reads the ID after the main array, before the rows.
    std::vector<uint32_t> widths;
    for (const sim::CfgPulse& p : otpCfg->Pulses())
        if (p.area == sim::OtpArea::Rows)
            widths.push_back(p.widthUs);
    std::vector<uint32_t> twice = GetParam().RowPulsesUs;
    twice.insert(twice.end(), GetParam().RowPulsesUs.begin(), GetParam().RowPulsesUs.end());
    EXPECT_TRUE(PulseWidthsNear<uint32_t>(widths, twice));
    EXPECT_EQ(otpCfg->Row(4, 0), 0xFA);
    EXPECT_EQ(otpCfg->Row(4, 8), 0xFD);
}

INSTANTIATE_TEST_SUITE_P(Ids, OtpCfgIdTest,
                         // A slow row byte gets the short trailing pulse after its one try.
                         ::testing::Values(IdCase{0xF9, {200}}, IdCase{0xF3, {200}}, IdCase{0xF0, {50000, 6}}),
                         [](const ::testing::TestParamInfo<IdCase>& p) {
                             return "Id" + std::to_string(p.param.Id);
                         });

TEST_F(OtpMcuTest, Reading151GrowsAOnePageBufferIntoPageOne)
{
    SelectMember("64K OTP MCU, config rows");
    ASSERT_EQ(Buffer.PageCount, 1);
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_EQ(Buffer.CurrentPage, 0);
}

TEST_F(OtpMcuTest, ChecksumsOfAnErasedBufferFollowTheMasks)
{
    SelectMember("32K OTP MCU, config rows");
    ASSERT_EQ(FillBuffer(0, 0x81FF, 0xFF), 1);
    EXPECT_EQ(BufferChecksum(0, 0x81FF), 0x7F86A1u);
    EXPECT_EQ(Config.CheckSum, 0x7F86A1u);

    SelectMember("64K OTP MCU, config rows");
    ASSERT_EQ(FillBuffer(0, 0x1FFFF, 0xFF), 1);
    EXPECT_EQ(BufferChecksum(0, 0x102FF), 0xFF0EB8u);
    EXPECT_EQ(Buffer.CurrentPage, 0);
}

} // namespace
} // namespace velora::test
