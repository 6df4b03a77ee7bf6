// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bit-serial microcontroller with a synchronisation dialogue (algorithm
// 180) on the simulator, through the operation driver: the pages of its
// Variant's range programmed, read and verified with the part's own bytes left
// alone, each of the dialogue's answers checked, the security probe, a part
// that stops answering after a page, and a break in mid-pass.
#include "algorithms/mcu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velora::test {
namespace {

constexpr const char* kMaker = "GENERIC-ALGORITHM";
constexpr const char* kName = "2K sync-serial MCU";

// The part's own bytes in pages 3Eh and 3Fh.
bool PartOwnByte(uint32_t a)
{
    return (a >= 0xFA0 && a <= 0xFBF) || (a >= 0xFC0 && a <= 0xFEF) || (a >= 0xFF8 && a <= 0xFFB);
}

class SyncSerialMcuTest : public McuTest {
protected:
    void SetUp() override
    {
        Select(kMaker, kName);
        ASSERT_NE(syncSerial, nullptr);
    }

    /// A program operation alone, with neither blank check nor verify.
    int ProgramOnly()
    {
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
        return Run(OpProgram);
    }

    bool AnyProgrammed() const
    {
        for (uint32_t a = 0; a < sim::SyncSerialChip::kBytes; ++a)
            if (syncSerial->Programmed(a))
                return true;
        return false;
    }
};

TEST_F(SyncSerialMcuTest, ARandomImageProgramsVerifiesAndReadsBackLeavingThePartsOwnBytesAlone)
{
    const std::vector<uint8_t> image = FillRandom(180);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0; a < sim::SyncSerialChip::kBytes; ++a) {
        const bool written = a >= 0x800 && !PartOwnByte(a);
        ASSERT_EQ(syncSerial->Programmed(a), written) << a;
        ASSERT_EQ(syncSerial->Cell(a), written ? image[a] : 0x00) << a;
    }

    // Read into a buffer of a marker value: the part's own bytes and the
    // addresses below the range keep it.
    constexpr uint8_t kMarker = 0xA5;
    std::fill_n(Buffer.BufferWindow, kPageBytes, kMarker);
    EXPECT_EQ(Run(OpRead), 1);
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        ASSERT_EQ(Buffer.BufferWindow[a], a >= 0x800 && !PartOwnByte(a) ? image[a] : kMarker) << a;
    std::copy(image.begin(), image.end(), Buffer.BufferWindow);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SyncSerialMcuTest, ADeadByteFailsVerify)
{
    syncSerial->deadByte = 0x923;
    const std::vector<uint8_t> image = FillRandom(9);
    ASSERT_NE(image[0x923], 0x00);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program ok!")); // no read-back of its own
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(SocketIdle());
}

// Each Variant's first page, and the mode byte its part takes (04h for 4, 5, 8
// and 9): a part given another would not open its memory.
TEST_F(SyncSerialMcuTest, EachVariantStartsAtItsRowsFirstPageAndNeverTouchesPagesZeroAndOne)
{
    struct VariantCase {
        int Variant;
        uint32_t First;
    };
    for (const VariantCase c : {VariantCase{1, 0x800}, VariantCase{2, 0x80}, VariantCase{4, 0x80},
                                VariantCase{9, 0x80}}) {
        Device.Variant = static_cast<uint8_t>(c.Variant);
        InsertBlankChip();
        const std::vector<uint8_t> image = FillRandom(static_cast<uint64_t>(c.Variant));
        EXPECT_EQ(Run(OpProgram), 1) << c.Variant;
        EXPECT_TRUE(LogHas("Verification ok!!")) << c.Variant;
        EXPECT_TRUE(syncSerial->Programmed(c.First)) << c.Variant;
        EXPECT_FALSE(syncSerial->Programmed(c.First - 1)) << c.Variant;
        EXPECT_FALSE(syncSerial->Programmed(0x7F)) << c.Variant;
        EXPECT_EQ(syncSerial->Cell(0xF00), image[0xF00]) << c.Variant;
    }
}

// A range off the page boundaries: only its bytes are written, read and
// compared; the buffer and the part outside it stay as they were.
TEST_F(SyncSerialMcuTest, APartialRangeIsServedExactly)
{
    Config.ChipStart = 0x913;
    Config.ChipEnd = 0x9C6;
    Config.BufferStart = Config.ChipStart;
    Config.BufferEnd = Config.ChipEnd;
    std::mt19937_64 random(56);
    for (uint32_t i = 0; i < kPageBytes; ++i)
        Buffer.BufferWindow[i] = static_cast<uint8_t>(random() | 0x01);
    const std::vector<uint8_t> image(Buffer.BufferWindow, Buffer.BufferWindow + kPageBytes);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0; a < sim::SyncSerialChip::kBytes; ++a) {
        const bool inside = a >= Config.ChipStart && a <= Config.ChipEnd;
        ASSERT_EQ(syncSerial->Programmed(a), inside) << a;
        ASSERT_EQ(syncSerial->Cell(a), inside ? image[a] : 0x00) << a;
    }

    // A change outside the range is not the part's business; one inside is.
    Buffer.BufferWindow[0x912] ^= 0xFF;
    Buffer.BufferWindow[0x9C7] ^= 0xFF;
    EXPECT_EQ(Run(OpVerify), 1);
    Buffer.BufferWindow[0x9C6] ^= 0x01;
    EXPECT_EQ(Run(OpVerify), -1);

    constexpr uint8_t kMarker = 0xA5;
    std::fill_n(Buffer.BufferWindow, kPageBytes, kMarker);
    EXPECT_EQ(Run(OpRead), 1);
    for (uint32_t a = 0; a < kPageBytes; ++a)
        ASSERT_EQ(Buffer.BufferWindow[a], a >= Config.ChipStart && a <= Config.ChipEnd ? image[a] : kMarker) << a;
    EXPECT_TRUE(SocketIdle());
}

// The buffer goes with the chip range from BufferStart on, in both directions:
// chip address a is buffer byte a - ChipStart + BufferStart, for the bytes
// Program writes and for those Read stores, and a read changes no buffer byte
// but those the part serves within BufferStart..BufferEnd.
TEST_F(SyncSerialMcuTest, TheBufferGoesWithTheChipRangeFromBufferStartOn)
{
    constexpr uint32_t kBufferBytes = 0x10000;
    constexpr uint8_t kMarker = 0xA5;
    const auto served = [](uint32_t a) { return a >= 0x800 && !PartOwnByte(a); };
    // clang-format off
    const struct { uint32_t chipStart; uint32_t chipEnd; uint32_t bufferStart; } cases[] = {
        {0x0800, 0x0FFF, 0x0000},  // the first page the part serves at the buffer's start
        {0x0000, 0x0FFF, 0x0100},  // the buffer start above the chip start
        {0x0913, 0x09C6, 0x0040},  // a range off the page boundaries
    };
    // clang-format on
    for (const auto& c : cases) {
        InsertBlankChip();
        Config.ChipStart = c.chipStart;
        Config.ChipEnd = c.chipEnd;
        Config.BufferStart = c.bufferStart;
        Config.BufferEnd = c.bufferStart + c.chipEnd - c.chipStart;
        const auto at = [&](uint32_t a) { return a - c.chipStart + c.bufferStart; };
        const std::vector<uint8_t> image = FillRandomPages(c.chipStart + c.bufferStart, kBufferBytes);
        Log.Lines.clear();
        ASSERT_EQ(Run(OpProgram), 1) << std::hex << c.chipStart << ::testing::PrintToString(Log.Lines);
        for (uint32_t a = c.chipStart; a <= c.chipEnd; ++a)
            if (served(a))
                ASSERT_EQ(syncSerial->Cell(a), image[at(a)]) << std::hex << c.chipStart << " " << a;

        ASSERT_EQ(FillBuffer(0, kBufferBytes - 1, kMarker), 1);
        ASSERT_EQ(Run(OpRead), 1) << std::hex << c.chipStart;
        std::vector<uint8_t> expected(kBufferBytes, kMarker);
        for (uint32_t a = c.chipStart; a <= c.chipEnd; ++a)
            if (served(a))
                expected[at(a)] = image[at(a)];
        EXPECT_EQ(BufferPages(kBufferBytes), expected) << std::hex << c.chipStart;
    }
}

// A range below the part's memory has nothing to serve: refused before
// power-up rather than reported done.
TEST_F(SyncSerialMcuTest, ARangeOutsideThePartsMemoryIsRefusedBeforePowerUp)
{
    Config.ChipStart = 0x013;
    Config.ChipEnd = 0x7C6;
    FillRandom(6);
    for (const int operation : {OpProgram, OpVerify, OpRead}) {
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(operation == OpProgram ? ProgramOnly() : Run(operation), -1);
        EXPECT_TRUE(
            LogHas(" The chip range holds none of the part's memory: set the chip range to 000800h-000FFFh or a part "
                   "of it."));
        EXPECT_FALSE(AnySwitchClosed());
    }
    EXPECT_FALSE(AnyProgrammed());
}

class SyncSerialDialogueTest : public SyncSerialMcuTest, public ::testing::WithParamInterface<int> {};

// A wrong answer at any of the six checks fails the synchronisation before the
// first page, in Program and Run alike.
TEST_P(SyncSerialDialogueTest, AWrongAnswerFailsTheSynchronisationBeforeAnyPage)
{
    syncSerial->wrongAnswer = GetParam();
    FillRandom(1);
    for (const int operation : {OpProgram, OpVerify}) {
        Log.Lines.clear();
        EXPECT_EQ(operation == OpProgram ? ProgramOnly() : Run(operation), -1);
        EXPECT_TRUE(LogHas("Synchronization Failed!"));
        EXPECT_TRUE(SocketIdle());
    }
    EXPECT_FALSE(AnyProgrammed());
}

INSTANTIATE_TEST_SUITE_P(Checks, SyncSerialDialogueTest, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& p) { return "Check" + std::to_string(p.param); });

struct SecurityCase {
    const char* Name;
    uint8_t Lock;
    uint8_t Detail;
    uint8_t SubVariant;
    bool Secured;
};

void PrintTo(const SecurityCase& c, std::ostream* os)
{
    *os << c.Name;
}

// clang-format off
const SecurityCase kSecurityCases[] = {
    {"Unsecured",                 0x00, 0x00, 0, false},
    {"NibbleNineSecondByteClear", 0x19, 0x00, 0, false},
    {"NibbleNineSecondByteSet",   0x19, 0x01, 0, true},
    {"OtherLockByte",             0x20, 0x00, 0, true},
    {"NotAskedOnSubVariant1",     0x20, 0x00, 1, false},
};
// clang-format on

class SyncSerialSecurityTest : public SyncSerialMcuTest, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(SyncSerialSecurityTest, TheSecurityProbeRefusesASecuredPartBeforeAnyPage)
{
    const SecurityCase& c = GetParam();
    Device.SubVariant = c.SubVariant;
    syncSerial->SetSecurity(c.Lock, c.Detail);
    FillRandom(2);
    EXPECT_EQ(ProgramOnly(), c.Secured ? -1 : 1);
    EXPECT_EQ(LogHas("Device Is Secured!"), c.Secured);
    EXPECT_EQ(AnyProgrammed(), !c.Secured);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), c.Secured ? -1 : 1);
    EXPECT_EQ(LogHas("Device Is Secured!"), c.Secured);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Probe, SyncSerialSecurityTest, ::testing::ValuesIn(kSecurityCases),
                         [](const ::testing::TestParamInfo<SecurityCase>& p) { return std::string(p.param.Name); });

// Every page is followed by a synchronisation of its own: a part that stops
// answering after its first page ends the pass there.
TEST_F(SyncSerialMcuTest, APartThatStaysBusyAfterAPageFailsTheNextSynchronisation)
{
    syncSerial->neverReady = true;
    FillRandom(3);
    EXPECT_EQ(ProgramOnly(), -1);
    EXPECT_TRUE(LogHas("Synchronization Failed!"));
    EXPECT_TRUE(syncSerial->Programmed(0x800));
    EXPECT_FALSE(syncSerial->Programmed(0x840));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SyncSerialMcuTest, ABreakInMidPassEndsWithEveryRailOff)
{
    FillRandom(4);
    BreakAtProgressReport(3);
    EXPECT_EQ(ProgramOnly(), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(syncSerial->Programmed(0x800));
    EXPECT_FALSE(syncSerial->Programmed(0xE00));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SyncSerialMcuTest, AVariantBeyondTheTableIsRefusedBeforePowerUp)
{
    Device.Variant = 10;
    FillRandom(5);
    for (const int operation : {OpProgram, OpVerify}) {
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(operation == OpProgram ? ProgramOnly() : Run(operation), -1);
        EXPECT_TRUE(LogHas(" Variant 10 is not known to this algorithm"));
        EXPECT_FALSE(AnySwitchClosed());
    }
    EXPECT_FALSE(AnyProgrammed());
}

} // namespace
} // namespace velora::test
