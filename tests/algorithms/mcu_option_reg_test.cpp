// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/step_state.h"
#include "dialogs/encryption_table.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

class Mcu51OptionRegTest : public McuTest {
protected:
    Mcu51OptionRegTest() { Select("INTEL", "87C51"); }
};

TEST_F(Mcu51OptionRegTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(100);
    EXPECT_TRUE(LogHas(" VCCL(4.5V) Verification ok!"));
    EXPECT_TRUE(LogHas(" VCCL(5.5V) Verification ok!"));
}

TEST_F(Mcu51OptionRegTest, EncryptionStepProgramsTheTableAndReadsDecodeThroughIt)
{
    const std::vector<uint8_t> image = ExpectRoundTrip(101);
    ASSERT_EQ(Device.EncSize, 64);
    ExpectTableRoundTrip(image, 102, 64);

    // Without the decode the chip's output is the code through its table.
    Encryption.EncMode = 0;
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    const std::vector<uint8_t> raw = BufferBytes(image.size());
    for (size_t a = 0; a < image.size(); ++a)
        ASSERT_EQ(raw[a], static_cast<uint8_t>(~(image[a] ^ Encryption.EncTable[a % 64]))) << a;
}

TEST_F(Mcu51OptionRegTest, DecodedBlankCheckPassesOnlyWhereTheTableIsErased)
{
    Encryption.EncMode = 1;
    EXPECT_EQ(Run(OpBlankCheck), 1);

    Encryption.EncTable[0] = 0x3C;
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!"));
    EXPECT_TRUE(LogHas(" Chip addr: 000000h  data: 003Ch"));
}

// The part of Variant 1 takes its programming mode with its second mode line
// low: a record of Variant 1 works it whole, table included, and a record of
// another Variant, which holds the line high, reaches nothing of it.
TEST_F(Mcu51OptionRegTest, TheVariantOnePartIsWorkedWithItsSecondModeLineLow)
{
    ExpectOnlyItsVariantReaches(1, 104, 64);
}

TEST_F(Mcu51OptionRegTest, SecureProgramsTheLockBitsOfTheLevel)
{
    // Lock bit 1 alone shows nothing the programmer can read.
    ExpectSecureLevels({0x01, 0x03, 0x07}, {0, 1, 1});
}

TEST_F(Mcu51OptionRegTest, SecuredChipRefusesProgrammingAndReportsTheFirstByte)
{
    chip->Secure(2);
    const std::vector<uint8_t> image = FillRandom(103);
    ASSERT_NE(image[0], 0xFF);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas("  Chip addr: 000000h  data: 00FFh"));
    EXPECT_TRUE(LogHas(FormatText("Buffer addr: 000000h  data: %04Xh", image[0])));
    EXPECT_EQ(chip->Code(0), 0xFF);
    EXPECT_EQ(window.counters[2], 1);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51OptionRegTest, ByteGetsUpTo25BurstsOfPulseCount)
{
    ASSERT_EQ(Device.PulseCount, 5);
    Config.VerifyAfterProgram = 0;
    Config.ChipEnd = 0x3F;
    const std::vector<uint8_t> image = FillRandom(104);

    chip->pulsesNeeded = 12; // three bursts
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipCode(), image);

    InsertBlankChip();
    chip->pulsesNeeded = 25 * 5 + 1;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(chip->PulsesCounted(), 25u * 5u);
}

TEST_F(Mcu51OptionRegTest, StuckBitFailsAtItsAddress)
{
    std::vector<uint8_t> image = FillRandom(105);
    Buffer.BufferWindow[0x123] = 0xFE;
    chip->stuckAddress = 0x123;
    chip->stuckMask = 0x01;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("  Chip addr: 000123h  data: 00FFh"));
    EXPECT_TRUE(LogHas("Buffer addr: 000123h  data: 00FEh"));
    EXPECT_EQ(chip->Code(0x122), image[0x122]);
    EXPECT_EQ(chip->Code(0x124), 0xFF);
}

TEST_F(Mcu51OptionRegTest, PulsesBelowTheProgrammingVoltageDoNotCount)
{
    FillRandom(106);
    Device.Vpp = 1150;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(chip->PulsesCounted(), 0u);
    EXPECT_GT(chip->PulsesRefused(), 0u);
}

TEST_F(Mcu51OptionRegTest, AllErasedBufferAndTableProgramNothing)
{
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(Run(OpEncryption), 1);
    EXPECT_EQ(chip->PulsesCounted() + chip->PulsesRefused(), 0u);
}

TEST_F(Mcu51OptionRegTest, UserBreakEndsTheProgramPassPoweredDown)
{
    FillRandom(107);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(chip->PulsesCounted(), 0u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51OptionRegTest, ModuleThatStopsAnsweringEndsThePassPoweredDown)
{
    FillRandom(109);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] { module.TimerNeverDone = true; };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas("Programmer does not answer: its timer never ran out. Check the cable and power."));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51OptionRegTest, LowVerifyLevelIsRaisedBeforeItReachesTheChip)
{
    FillRandom(108);
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    auto supplyAt = [this](int level) {
        Device.VerifyVcc1 = Device.VerifyVcc2 = level;
        EXPECT_EQ(Run(OpVerify), 1);
        return chip->LastReadSupplyMv();
    };
    const int32_t at36 = supplyAt(36);
    // 3.3 V goes out as 3.7 V, above what 3.6 V (not raised) gives.
    const int32_t at33 = supplyAt(33);
    EXPECT_LT(at36, 3700);
    EXPECT_GT(at33, at36);
}

TEST_F(Mcu51OptionRegTest, DialogReadsTheSignatureAndProgramsTheOptionRegister)
{
    window.onEncryptionDialog = [] {
        ButtonReadClick();
        Encryption.OptionRegister = 0x5A;
        ButtonProgramClick();
        ButtonReadClick();
    };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    EXPECT_EQ(window.encryptionDialogs, 1);
    EXPECT_TRUE(LogHas("Manufacturer    : 89"));
    EXPECT_TRUE(LogHas("Model           : 51"));
    EXPECT_TRUE(LogHas("Extension       : FD"));
    EXPECT_TRUE(LogHas("Option Register : FF"));
    EXPECT_TRUE(LogHas("Program Option Register ok!"));
    EXPECT_TRUE(LogHas("Option Register : 5A"));
    EXPECT_EQ(chip->OptionRegister(), 0x5A);
    EXPECT_EQ(Encryption.OptionRegister, 0x5A);
    EXPECT_EQ(Encryption.OptionRegisterResult, 1);
    EXPECT_TRUE(SocketIdle());
}

// --- Secure over the members of the family ---
// A lock bit that does not take fails the step wherever the part shows it (a
// lock-state read, or code that no longer reads out); where the part shows
// nothing the log says the pulses were applied and the step is not reported ok.

struct Mcu51SecureCase {
    const char* name;
    const char* manufacturer;
    const char* device;
    int secMode;
    /// Pulses each lock cell needs (the chip's knob, set after programming).
    int pulsesNeeded;
    /// The chip holds a short image (else it is blank).
    bool programmed;
    int result;
    uint8_t locks;
    std::vector<const char*> lines;
};

void PrintTo(const Mcu51SecureCase& c, std::ostream* os)
{
    *os << c.name;
}

class Mcu51Secure : public McuTest, public ::testing::WithParamInterface<Mcu51SecureCase> {};

TEST_P(Mcu51Secure, ChecksTheLockBitsWhereThePartShowsThem)
{
    const Mcu51SecureCase& c = GetParam();
    Select(c.manufacturer, c.device);
    if (c.programmed)
        ProgramShortImage(31);
    chip->pulsesNeeded = c.pulsesNeeded;
    Encryption.SecMode = c.secMode;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpSecurity), c.result);
    EXPECT_EQ(LogHas("Security ok!"), c.result == 1);
    EXPECT_EQ(LogHas("Security error!"), c.result == -1);
    for (const char* line : c.lines)
        EXPECT_TRUE(LogHas(line)) << line;
    EXPECT_EQ(chip->LockBits(), c.locks);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
// 100 gives each lock bit one burst of 25 pulses, 101 one pulse, 107 one burst
// of five, 173 one burst of PulseCount (5).
const Mcu51SecureCase kMcu51SecureCases[] = {
    {"OptionRegAtTheLimit",     "INTEL",   "87C51",   SecLockBits12,  25, true,   1, 0x03, {" Lock bit 1: pulses applied, cannot be checked."}},
    {"OptionRegOneShort",       "INTEL",   "87C51",   SecLockBits12,  26, true,  -1, 0x00, {" Lock bit 2 did not take: the code still reads out."}},
    {"OptionRegThreeBits",      "INTEL",   "87C51",   SecLockBits123,  1, true,   1, 0x07, {" Lock bit 1: pulses applied, cannot be checked.", " Lock bit 3: pulses applied, cannot be checked."}},
    {"OptionRegLockBit1Only",   "INTEL",   "87C51",   SecLockBit1,     1, true,   0, 0x01, {"Securing ...", " Lock bit 1: pulses applied, cannot be checked."}},
    {"OptionRegBlank",          "INTEL",   "87C51",   SecLockBits12,   1, false,  0, 0x03, {"Securing ...", " Lock bit 2: pulses applied, cannot be checked on a blank part."}},
    {"EpromAtTheLimit",         "INTEL",   "8751BH",  SecLockBits12,   1, true,   1, 0x01, {}},
    {"EpromOneShort",           "INTEL",   "8751BH",  SecLockBits12,   2, true,  -1, 0x00, {" Lock bit 1 did not take: the code still reads out."}},
    {"EpromBlank",              "INTEL",   "8751BH",  SecLockBits12,   1, false,  0, 0x01, {"Securing ...", " Lock bit 1: pulses applied, cannot be checked on a blank part."}},
    {"ConfigAtTheLimit",        "PHILIPS", "87C52X2", SecLockBits123,  5, true,   1, 0x07, {}},
    {"ConfigOneShort",          "PHILIPS", "87C52X2", SecLockBits123,  6, true,  -1, 0x00, {" Lock bit 1 did not take.", " Lock bit 2 did not take.", " Lock bit 3 did not take."}},
    {"ConfigBlankShowsItsBits", "PHILIPS", "87C52X2", SecLockBit1,     1, false,  1, 0x01, {}},
    {"CounterAtTheLimit",       "PHILIPS", "87C751",  SecLockBits12,   5, true,   1, 0x03, {" Lock bit 1: pulses applied, cannot be checked."}},
    {"CounterOneShort",         "PHILIPS", "87C751",  SecLockBits12,   6, true,  -1, 0x00, {" Lock bit 2 did not take: the code still reads out."}},
    {"CounterLockBit1Only",     "PHILIPS", "87C751",  SecLockBit1,     1, true,   0, 0x01, {"Securing ...", " Lock bit 1: pulses applied, cannot be checked."}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Mcu51Secure, ::testing::ValuesIn(kMcu51SecureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The dialog's Program button on the members with option bytes ---
// The option register (100) or the configuration bytes (107) are read back after
// their bursts: the button says ok only when they read what was asked, and else
// names the values asked and read.

struct Mcu51OptionProgramCase {
    const char* name;
    const char* manufacturer;
    const char* device;
    /// Pulses each cell needs (the chip's knob); 0: the socket is empty.
    int pulsesNeeded;
    int result;
    std::vector<const char*> lines;
    /// The first configuration byte asked (FFh: already as asked on a blank part).
    int32_t configByte0 = 0x5A;
};

void PrintTo(const Mcu51OptionProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class Mcu51OptionProgram : public McuTest, public ::testing::WithParamInterface<Mcu51OptionProgramCase> {};

TEST_P(Mcu51OptionProgram, SaysOkOnlyWhenTheBytesReadBackAsAsked)
{
    const Mcu51OptionProgramCase& c = GetParam();
    Select(c.manufacturer, c.device);
    if (c.pulsesNeeded == 0)
        module.Socket().Remove();
    else
        chip->pulsesNeeded = c.pulsesNeeded;
    Encryption.OptionRegister = 0x5A;
    Encryption.ConfigByte0 = c.configByte0;
    Encryption.ConfigByte1 = 0xA5;
    Encryption.OptionRegisterResult = 0;
    window.onEncryptionDialog = [] { ButtonProgramClick(); };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    ASSERT_EQ(window.encryptionDialogs, 1);
    EXPECT_EQ(Encryption.OptionRegisterResult, c.result);
    for (const char* l : c.lines)
        EXPECT_TRUE(LogHas(l)) << l;
    EXPECT_FALSE(LogHas(c.result == 1 ? "Program Option Register error!" : "Program Option Register ok!"));
    EXPECT_FALSE(LogHas(c.result == 1 ? "Configuration Bytes Program error!" : "Configuration Bytes Program ok!"));
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
// 100 gives its option register one burst of 25 pulses, 107 each configuration
// byte one burst of five.
const Mcu51OptionProgramCase kMcu51OptionProgramCases[] = {
    {"OptionRegAtTheLimit", "INTEL",   "87C51",   25,  1, {"Program Option Register ok!"}},
    {"OptionRegOneShort",   "INTEL",   "87C51",   26, -1, {" Option Register asked 5Ah, read FFh", "Program Option Register error!"}},
    {"OptionRegNoPart",     "INTEL",   "87C51",    0, -1, {" Option Register asked 5Ah, read FFh", "Program Option Register error!"}},
    {"ConfigAtTheLimit",    "PHILIPS", "87C52X2",  5,  1, {"Configuration Bytes Program ok!"}},
    {"ConfigOneShort",      "PHILIPS", "87C52X2",  6, -1, {" Configuration Bytes asked 5Ah A5h, read FFh FFh", "Configuration Bytes Program error!"}},
    {"ConfigNoPart",        "PHILIPS", "87C52X2",  0, -1, {" Configuration Bytes asked 5Ah A5h, read FFh FFh", "Configuration Bytes Program error!"}},
    // The first byte reads as asked without taking anything: only the second
    // one tells that the bursts fell short.
    {"ConfigSecondOneShort", "PHILIPS", "87C52X2", 6, -1, {" Configuration Bytes asked FFh A5h, read FFh FFh", "Configuration Bytes Program error!"}, 0xFF},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Mcu51OptionProgram, ::testing::ValuesIn(kMcu51OptionProgramCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velora::test
