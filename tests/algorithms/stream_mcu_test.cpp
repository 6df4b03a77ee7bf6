// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stream microcontrollers on the simulator, through the operation driver:
// the counter-clocked parts (133-135), which take one byte per clock and count
// from their own start; the EEPROM part with option registers (142), which
// programs and checks itself in four streams and has no read; the
// self-verifying part (143), which checks the stream it is given and reads
// nothing back, and the word-wide command-driven part (144), which answers its
// identification and reads or writes one word per strobe from 1040h.
#include "algorithms/mcu_fixture.h"
#include "buffer/data_buffer.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "link/link_state.h"
#include "sim/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace velora::test {
namespace {

struct LoaderCase {
    const char* Name;
    int Algorithm;
    std::vector<std::pair<uint32_t, uint32_t>> Windows; // within the demo device's range
};

void PrintTo(const LoaderCase& c, std::ostream* os)
{
    *os << c.Name;
}

const LoaderCase kLoaders[] = {
    {"87C750", 133, {{0x700, 0x7FF}}},
    {"87C752", 134, {{0x20, 0x4F}, {0x100, 0x1FF}}},
    {"87C754", 135, {{0x20, 0x4F}}},
};

class CounterLoaderTest : public McuTest, public ::testing::WithParamInterface<LoaderCase> {
protected:
    void SetUp() override { Select("PHILIPS", GetParam().Name); }

    template <typename Each>
    void ForEachWindowAddress(Each&& each) const
    {
        for (const auto& [first, last] : GetParam().Windows)
            for (uint32_t a = first; a <= last; ++a)
                each(a);
    }
};

TEST_P(CounterLoaderTest, ARandomImageProgramsVerifiesAndReadsBackOverTheWindows)
{
    ASSERT_NE(loader, nullptr);
    const std::vector<uint8_t> image = FillRandom(static_cast<uint64_t>(GetParam().Algorithm));
    ASSERT_NE(image[0x20], 0x00);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    ForEachWindowAddress([&](uint32_t a) { ASSERT_EQ(loader->Cell(a), image[a]) << a; });
    ClearBuffer();
    EXPECT_EQ(Run(OpRead), 1);
    ForEachWindowAddress([&](uint32_t a) { ASSERT_EQ(Buffer.BufferWindow[a], image[a]) << a; });
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(CounterLoaderTest, ADeadByteFailsVerify)
{
    const uint32_t dead = GetParam().Windows.front().first + 5;
    loader->deadByte = dead;
    const std::vector<uint8_t> image = FillRandom(11);
    ASSERT_NE(image[dead], 0x00);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Run(OpVerify), -1);
}

// The part counts from its own start; 135 clocks window bytes only, so a start
// up to its first window byte still gives every byte its clock. A range that
// ends below the first window holds none of the part's memory: its pass would
// clock only filler bytes and say it was done. Both refusals name one range,
// from the latest start the part serves to the device's last byte, and that
// range is served.
TEST_P(CounterLoaderTest, BothRangeRefusalsNameOneRangeThePartServes)
{
    const LoaderCase& c = GetParam();
    const uint32_t from = c.Algorithm == 135 ? 0x20 : 0;
    const uint32_t first = c.Windows.front().first;
    const uint32_t end = Config.ChipEnd; // the device's last byte
    const std::string served = FormatText("set the chip range to %06Xh-%06Xh.", from, end);
    FillRandom(4);
    Config.BlankCheckBeforeProgram = 0;
    ExpectRangesRefused({
        {"past the latest start", from + 1, end,
         FormatText(" This device takes its bytes from %06Xh on: ", from) + served},
        {"below the first window", 0, first - 1, " The chip range holds none of the part's memory: " + served},
    });
    EXPECT_FALSE(loader->Clocked(0));
    EXPECT_FALSE(loader->Clocked(first + 1));

    Config.ChipStart = from;
    Config.ChipEnd = end;
    std::vector<uint8_t> image = FillRandom(3);
    if (image[0x20 - from] == 0x00) // keeps 134's first window at 20h
        Buffer.BufferWindow[0x20 - from] = image[0x20 - from] = 0x5A;
    Log.Lines.clear();
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    ForEachWindowAddress([&](uint32_t a) { ASSERT_EQ(loader->Cell(a), image[a - from]) << std::hex << a; });
}

// The buffer goes with the chip range from BufferStart on, in both directions:
// chip address a is buffer byte a - ChipStart + BufferStart, for the bytes
// Program clocks in and for those Read stores, and a read changes no buffer
// byte but those of the part's windows within BufferStart..BufferEnd.
TEST_P(CounterLoaderTest, TheBufferGoesWithTheChipRangeFromBufferStartOn)
{
    constexpr uint32_t kBufferBytes = 0x10000;
    constexpr uint8_t kMarker = 0xA5;
    const uint32_t latest = GetParam().Algorithm == 135 ? 0x20 : 0;
    const uint32_t last = Config.ChipEnd;
    // clang-format off
    const struct { uint32_t chipStart; uint32_t bufferStart; } cases[] = {
        {latest, 0x0000},  // the latest start the part serves at the buffer's start
        {0x0000, 0x0100},  // the buffer start above the chip start
    };
    // clang-format on
    for (const auto& c : cases) {
        InsertBlankChip();
        Config.ChipStart = c.chipStart;
        Config.BufferStart = c.bufferStart;
        Config.BufferEnd = c.bufferStart + last - c.chipStart;
        const auto at = [&](uint32_t a) { return a - c.chipStart + c.bufferStart; };
        std::vector<uint8_t> image = FillRandomPages(GetParam().Algorithm + c.bufferStart, kBufferBytes);
        if (image[at(0x20)] == 0x00) // keeps 134's first window at 20h
            Buffer.BufferWindow[at(0x20)] = image[at(0x20)] = 0x5A;
        Log.Lines.clear();
        ASSERT_EQ(Run(OpProgram), 1) << std::hex << c.chipStart << ::testing::PrintToString(Log.Lines);
        ForEachWindowAddress([&](uint32_t a) { ASSERT_EQ(loader->Cell(a), image[at(a)]) << std::hex << a; });

        ASSERT_EQ(FillBuffer(0, kBufferBytes - 1, kMarker), 1);
        ASSERT_EQ(Run(OpRead), 1) << std::hex << c.chipStart;
        std::vector<uint8_t> expected(kBufferBytes, kMarker);
        ForEachWindowAddress([&](uint32_t a) { expected[at(a)] = image[at(a)]; });
        EXPECT_EQ(BufferPages(kBufferBytes), expected) << std::hex << c.chipStart;
    }
    // A buffer start whose bytes would run past the page window is refused
    // before power-up.
    InsertBlankChip();
    Config.ChipStart = 0;
    Config.BufferStart = 0xF800;
    Config.BufferEnd = Config.BufferStart + last;
    Log.Lines.clear();
    RecordSwitches();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" The part's bytes from the buffer start run past the 64 KB buffer window."));
    EXPECT_FALSE(AnySwitchClosed());
}

INSTANTIATE_TEST_SUITE_P(Members, CounterLoaderTest, ::testing::ValuesIn(kLoaders),
                         [](const ::testing::TestParamInfo<LoaderCase>& p) { return std::string(p.param.Name); });

TEST_F(McuTest, A134With00hAt20hStartsAt21hAndLeaves20hUnclocked)
{
    Select("PHILIPS", "87C752");
    const std::vector<uint8_t> image = FillRandom(20);
    Buffer.BufferWindow[0x20] = 0x00;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_FALSE(loader->Clocked(0x20));
    EXPECT_TRUE(loader->Clocked(0x21));
    EXPECT_EQ(loader->Cell(0x21), image[0x21]);
    EXPECT_EQ(loader->Cell(0x100), image[0x100]);
}

TEST_F(McuTest, A134ThatStaysBusyFailsProgramWithEveryRailOff)
{
    Select("PHILIPS", "87C752");
    loader->neverReady = true;
    FillRandom(1);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_FALSE(loader->Clocked(0x20));
    EXPECT_TRUE(SocketIdle());
}

// 134 knows the streams of Variants 0-2 only: any other is refused before
// power-up, where it once clocked nothing and reported every step good.
TEST_F(McuTest, A134VariantWithoutAStreamLayoutIsRefusedBeforePowerUp)
{
    Select("PHILIPS", "87C752");
    FillRandom(21);
    for (const uint8_t variant : {3, 255}) {
        Device.Variant = variant;
        const std::string refusal = " Variant " + std::to_string(variant) + " is not known to this algorithm";
        for (const int operation : {OpProgram, OpVerify, OpRead, OpBlankCheck}) {
            Log.Lines.clear();
            RecordSwitches();
            EXPECT_EQ(Run(operation), -1) << int(variant) << " " << operation;
            EXPECT_TRUE(LogHas(refusal)) << int(variant) << " " << operation;
            EXPECT_FALSE(LogHas("Program ok!") || LogHas("Verification ok!!") || LogHas("Blank check ok!"));
            EXPECT_FALSE(AnySwitchClosed()) << int(variant) << " " << operation;
        }
    }
    EXPECT_FALSE(loader->Clocked(0x20));
}

// The Variants and windows past the demo devices' first: each programs, reads
// back over its windows and fails a verify against one changed window byte.
TEST_F(McuTest, CounterLoaderVariantsAndLaterWindowsRoundTrip)
{
    // clang-format off
    const struct { const char* name; uint8_t variant; uint32_t end; std::vector<std::pair<uint32_t, uint32_t>> windows; } cases[] = {
        {"87C750", 0, 0xFFF,  {{0x700, 0xF00}, {0xFF0, 0xFFF}}},
        {"87C752", 0, 0x1FFF, {{0x20, 0x4F}, {0x100, 0x12FF}, {0x1F00, 0x1F00}, {0x1FF8, 0x1FFF}}},
        {"87C752", 1, 0x1FFF, {{0x20, 0x4F}, {0x100, 0x900}, {0x1FF0, 0x1FFF}}},
        {"87C752", 2, 0x1FFF, {{0x20, 0x4F}, {0x100, 0x12FF}, {0x1EFF, 0x1EFF}, {0x1FF0, 0x1FFF}}},
        {"87C754", 0, 0x1FFF, {{0x20, 0x4F}, {0xA80, 0x1E80}, {0x1FF0, 0x1FFF}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " Variant " + std::to_string(c.variant));
        Select("PHILIPS", c.name);
        Device.Variant = c.variant;
        InsertBlankChip();
        Config.ChipEnd = c.end;
        const std::vector<uint8_t> image = FillRandom(60 + c.variant);
        ASSERT_EQ(Run(OpProgram), 1);
        EXPECT_TRUE(LogHas("Verification ok!!"));
        for (uint32_t a = 0; a <= c.end; ++a)
            Buffer.BufferWindow[a] = static_cast<uint8_t>(~image[a]);
        ASSERT_EQ(Run(OpRead), 1);
        for (const auto& [first, last] : c.windows)
            for (uint32_t a = first; a <= last; ++a)
                ASSERT_EQ(Buffer.BufferWindow[a], image[a]) << std::hex << a;
        std::copy(image.begin(), image.end(), Buffer.BufferWindow);
        const uint32_t changed = c.windows.back().first;
        Buffer.BufferWindow[changed] ^= 0x01;
        EXPECT_EQ(Run(OpVerify), -1);
        EXPECT_EQ(Step.BufferIndex, changed);
    }
}

// 134's Variant 0 over its whole map: 1F01h-1FF7h are filler addresses, which
// Program clocks with 1FF8h's byte and no programming time. Verify and
// Read take the windows Program writes: a buffer byte changed among the filler
// addresses is not compared, and a read leaves the buffer's bytes there as they
// are.
TEST_F(McuTest, A134Variant0ComparesAndReadsNoFillerAddressOfItsWholeMap)
{
    Select("PHILIPS", "87C752");
    Device.Variant = 0;
    Config.ChipEnd = 0x1FFF;
    std::vector<uint8_t> image = FillRandom(64);
    Buffer.BufferWindow[0x20] = image[0x20] = 0x5A; // keeps the first window at 20h
    ASSERT_TRUE(std::any_of(&image[0x1FF0], &image[0x1FF8], [](uint8_t b) { return b != 0x00; }));
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0x1FF8; a <= 0x1FFF; ++a)
        ASSERT_EQ(loader->Cell(a), image[a]) << std::hex << a;

    Buffer.BufferWindow[0x1FF3] ^= 0xFF;
    EXPECT_EQ(Run(OpVerify), 1);
    Buffer.BufferWindow[0x1FF3] = image[0x1FF3];
    Buffer.BufferWindow[0x1FF8] ^= 0x01;
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, 0x1FF8u);

    std::fill_n(Buffer.BufferWindow, 0x2000, uint8_t{0xA5});
    ASSERT_EQ(Run(OpRead), 1);
    for (uint32_t a = 0x1F01; a <= 0x1FFF; ++a)
        ASSERT_EQ(Buffer.BufferWindow[a], a < 0x1FF8 ? 0xA5 : image[a]) << std::hex << a;
}

// A window byte 00h is clocked without its 3 ms wait.
TEST_F(McuTest, A133ByteOf00hSkipsItsWait)
{
    Select("PHILIPS", "87C750");
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillRandom(4);
    std::vector<uint64_t> took;
    for (const uint8_t value : {uint8_t{0x55}, uint8_t{0x00}}) {
        InsertBlankChip();
        Buffer.BufferWindow[0x710] = value;
        Link.CurrentDownloadNumber = kNoDownload; // both runs load the image
        const uint64_t start = module.Clock().NowNs();
        EXPECT_EQ(Run(OpProgram), 1);
        took.push_back(module.Clock().NowNs() - start);
    }
    const uint64_t saved = took[0] - took[1];
    EXPECT_GE(saved, 3'000'000u);
    EXPECT_LT(saved, 5'000'000u);
}

TEST_F(McuTest, A135LogsEpromAreaOnlyInProgramAndRun)
{
    Select("PHILIPS", "87C754");
    FillRandom(2);
    for (const int operation : {OpProgram, OpRead}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), 1);
        EXPECT_TRUE(LogHas("EPROM area only!"));
    }
}

// A 135 Variant other than 0 is wired as the 48-pin rows have it (supply on
// socket pin 46, entry on 4, programming level on 6): the demo's 40-pin part is
// refused before power-up, where its package pin 2 took 12.75 V with its supply
// pin left open; on a 48-pin row the part programs, reads back and verifies.
TEST_F(McuTest, A135VariantOtherThanZeroTakesOnlyA48PinPackage)
{
    Select("PHILIPS", "87C754");
    Device.Variant = 1;
    InsertBlankChip();
    FillRandom(22);
    for (const int operation : {OpProgram, OpRead, OpVerify, OpBlankCheck}) {
        Log.Lines.clear();
        RecordSwitches();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" Variant 1 is wired for a 48-pin package (supply on pin 46, programming level on pin 6); "
                           "this device's package has 40 pins"))
            << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(AnySwitchClosed()) << operation;
    }
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();

    Device.PackageIndex = 146;
    InsertBlankChip();
    ASSERT_EQ(loader->Part().vppPin, 6);
    const std::vector<uint8_t> image = FillRandom(23);
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0x20; a <= 0x4F; ++a)
        ASSERT_EQ(loader->Cell(a), image[a]) << std::hex << a;
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
    EXPECT_TRUE(SocketIdle());
}

class EeMorMcuTest : public McuTest {
protected:
    void SetUp() override
    {
        Select("MOTOROLA", "EEM142");
        ASSERT_NE(eeMor, nullptr);
    }

    static constexpr uint32_t kLast = 0x3FFF;

    // The addresses the part keeps: its EEPROM windows and option registers.
    static bool Kept(uint32_t a)
    {
        return (a >= 0x21 && a <= 0x4F) || (a >= 0x1FC0 && a <= 0x3EFF) || (a >= 0x3FF0 && a <= kLast) || a == 0x3F00 ||
               a == 0x3F01;
    }
};

// The part counts one address per clock in every phase, so a clock missing or
// added anywhere shifts every byte after it and fails its own check.
TEST_F(EeMorMcuTest, ARandomImageProgramsAndThePartConfirmsItInTheLastPhase)
{
    const std::vector<uint8_t> image = FillRandom(142);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(eeMor->Verified());
    for (uint32_t a = 0; a <= kLast; ++a)
        ASSERT_EQ(eeMor->Cell(a), Kept(a) ? image[a] : 0xFF) << std::hex << a;
    EXPECT_TRUE(SocketIdle());
}

// The buffer goes with the part's addresses from BufferStart on: the image laid
// there is the one the part gets, and a buffer start whose bytes would run past
// the page window is refused before power-up.
TEST_F(EeMorMcuTest, TheImageIsTakenFromTheBufferStartOn)
{
    Config.BufferStart = 0x300;
    const std::vector<uint8_t> image = FillRandom(143);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(eeMor->Verified());
    for (uint32_t a = 0; a <= kLast; ++a)
        ASSERT_EQ(eeMor->Cell(a), Kept(a) ? image[a] : 0xFF) << std::hex << a;

    InsertBlankChip();
    Config.BufferStart = 0xF000;
    Log.Lines.clear();
    RecordSwitches();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" The part's bytes from the buffer start run past the 64 KB buffer window."));
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_EQ(eeMor->Cell(0x21), 0xFF);
}

// The phases cover the part's own range whatever the chip range says, so a
// narrower chip range is refused before power-up and the part keeps its cells.
TEST_F(EeMorMcuTest, ANarrowerChipRangeIsRefusedBeforePowerUp)
{
    FillRandom(77);
    const std::pair<uint32_t, uint32_t> kRanges[] = {{0x2000, 0x20FF}, {0x0000, 0x3FFE}, {0x0001, kLast}};
    for (const auto& [start, end] : kRanges) {
        Config.ChipStart = start;
        Config.ChipEnd = end;
        Log.Lines.clear();
        EXPECT_EQ(Run(OpProgram), -1);
        EXPECT_TRUE(LogHas(" This part is programmed whole: set the chip range to 000000h-003FFFh.")) << start;
        EXPECT_EQ(eeMor->Cell(0x21), 0xFF);
        EXPECT_EQ(eeMor->Cell(0x2000), 0xFF);
        EXPECT_EQ(eeMor->Cell(0x3F01), 0xFF);
        EXPECT_TRUE(SocketIdle());
    }
}

TEST_F(EeMorMcuTest, APartThatNeverConfirmsGetsAllFourPhasesAndFails)
{
    eeMor->neverConfirms = true;
    FillRandom(5);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas("Program error!"));
    const uint32_t kPhaseClocks[] = {0x4000, 0x3F02, 0x4000, 0x3F02};
    for (int phase = 0; phase < 4; ++phase)
        EXPECT_EQ(eeMor->PhaseClocks(phase), kPhaseClocks[phase]) << "phase " << phase;
    EXPECT_TRUE(SocketIdle());
}

// A cell the part keeps that does not take its byte fails the part's own check;
// one it does not keep is never compared.
TEST_F(EeMorMcuTest, ADeadByteOrASecuredPartFailsTheCheckWhereThePartComparesIt)
{
    struct Fault {
        int64_t DeadByte;
        bool Secured;
        int Result;
    };
    const Fault kFaults[] = {
        {0x21, false, -1}, {0x2ABC, false, -1}, {0x3FFF, false, -1}, {0x3F01, false, -1},
        {-1, true, -1},    {0x0100, false, 1},  {0x3F80, false, 1},
    };
    const std::vector<uint8_t> image = FillRandom(31);
    for (const Fault& f : kFaults) {
        InsertBlankChip();
        eeMor->deadByte = f.DeadByte;
        eeMor->secured = f.Secured;
        if (f.DeadByte >= 0) {
            ASSERT_NE(image[static_cast<size_t>(f.DeadByte)], 0xFF);
        }
        Log.Lines.clear();
        EXPECT_EQ(Run(OpProgram), f.Result) << std::hex << f.DeadByte << " secured " << f.Secured;
        EXPECT_EQ(LogHas("Verification error!"), f.Result == -1) << std::hex << f.DeadByte;
        EXPECT_TRUE(SocketIdle());
    }
}

TEST_F(EeMorMcuTest, EraseBlanksAProgrammedOrSecuredPartAndFailsOnACellThatKeepsItsByte)
{
    const std::vector<uint8_t> image = FillRandom(9);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Run(OpErase), 1);
    EXPECT_TRUE(LogHas("Erase ok!"));
    for (uint32_t a = 0; a <= kLast; ++a)
        ASSERT_EQ(eeMor->Cell(a), 0xFF) << std::hex << a;

    eeMor->secured = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Run(OpAuto), 1); // erases, then programs
    EXPECT_EQ(eeMor->Cell(0x3F00), image[0x3F00]);

    ASSERT_NE(image[0x2000], 0xFF);
    eeMor->deadByte = 0x2000;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas("Erase error!"));
    EXPECT_TRUE(SocketIdle());
}

// A break in any of the four phases ends the entry with the socket powered
// down; the part never confirms what it was not given. The phases report every
// 16 addresses: 1024, 1009, 1024 and 1009 reports.
class EeMorBreakTest : public EeMorMcuTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(EeMorBreakTest, ABreakInThePhaseFailsWithEveryRailOff)
{
    const auto [phase, report] = GetParam();
    FillRandom(6);
    BreakAtProgressReport(report);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_FALSE(eeMor->Verified());
    EXPECT_GT(eeMor->PhaseClocks(phase), 0u);
    EXPECT_EQ(eeMor->PhaseClocks(phase + 1), 0u);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Phases, EeMorBreakTest,
                         ::testing::Values(std::pair{0, 500}, std::pair{1, 1500}, std::pair{2, 2600},
                                           std::pair{3, 3600}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& p) {
                             return "Phase" + std::to_string(p.param.first);
                         });

class SelfVerifyMcuTest : public McuTest {
protected:
    void SetUp() override { Select("PHILIPS", "87C748"); }

    /// Whether a line of the log names an address (the failure report's lines).
    static bool AddressLogged()
    {
        return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                           [](const std::string& line) { return line.find("addr:") != std::string::npos; });
    }
};

TEST_F(SelfVerifyMcuTest, ProgramsARandomImageThatChecksByThePassFlagAndReadsWithoutChangingTheBuffer)
{
    ASSERT_NE(selfVerify, nullptr);
    EXPECT_EQ(Run(OpBlankCheck), 1);
    const std::vector<uint8_t> image = FillRandom(143);
    EXPECT_EQ(Run(OpProgram), 1);
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        ASSERT_EQ(selfVerify->Cell(a), image[a]) << a;
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferBytes(image.size()), image);
    EXPECT_EQ(Run(OpBlankCheck), -1);

    // A buffer the part does not hold fails its check; the read leaves it.
    Buffer.BufferWindow[0x40] ^= 0x01;
    const std::vector<uint8_t> changed = BufferBytes(image.size());
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_EQ(BufferBytes(image.size()), changed);
    EXPECT_TRUE(SocketIdle());
}

// Nothing comes out of this part: a Read says so, compares the part with the
// buffer, says whether they match, and leaves the buffer as it was.
TEST_F(SelfVerifyMcuTest, ReadSaysThePartCannotBeReadOutAndReportsTheComparison)
{
    const std::vector<uint8_t> image = FillRandom(148);
    ASSERT_EQ(Run(OpProgram), 1);
    constexpr const char* kCannot =
        " This part cannot be read out: Read compares it with the buffer, which stays as it is.";
    struct ReadCase {
        bool SameBuffer;
        int Result;
        const char* Line;
    };
    for (const ReadCase c : {ReadCase{true, 1, " The part holds the buffer's bytes."},
                             ReadCase{false, -1, " The part does not hold the buffer's bytes."}}) {
        if (!c.SameBuffer)
            ClearBuffer();
        const std::vector<uint8_t> before(Buffer.BufferWindow, Buffer.BufferWindow + kPageBytes);
        Log.Lines.clear();
        EXPECT_EQ(Run(OpRead), c.Result);
        EXPECT_TRUE(LogHas(kCannot)) << c.Line;
        EXPECT_TRUE(LogHas(c.Line)) << c.Line;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), Buffer.BufferWindow)) << c.Line;
    }
    // The check of a verify needs no such words.
    std::copy(image.begin(), image.end(), Buffer.BufferWindow);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_FALSE(LogHas(kCannot));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SelfVerifyMcuTest, ADeadByteFailsTheCheckAfterProgramming)
{
    selfVerify->deadByte = 0x77;
    const std::vector<uint8_t> image = FillRandom(7);
    ASSERT_NE(image[0x77], 0x00);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Run(OpVerify), -1);
}

// Refused before power-up with a line of its own: the part counts from 0 and
// the buffer is indexed by chip address.
TEST_F(SelfVerifyMcuTest, AStartOtherThanZeroAnEndPastTheWindowAndAnUnknownVariantAreRefused)
{
    struct Refusal {
        uint32_t Start;
        uint32_t End;
        int Variant;
        const char* Line;
    };
    const Refusal kRefusals[] = {
        {0x10, 0xFF, 0, " The part counts from address 0; chip start 0010h cannot be served"},
        {0x00, 0x10000, 0, " Chip end 10000h lies beyond the 64 KB the part is given"},
        {0x00, 0xFF, 2, " Variant 2 is not known to this algorithm"},
    };
    for (const Refusal& r : kRefusals) {
        Select("PHILIPS", "87C748");
        Config.ChipStart = r.Start;
        Config.ChipEnd = r.End;
        Device.Variant = static_cast<uint8_t>(r.Variant);
        Config.BlankCheckBeforeProgram = 0;
        for (const int operation : {OpProgram, OpVerify}) {
            Log.Lines.clear();
            EXPECT_EQ(Run(operation), -1) << r.Line;
            EXPECT_TRUE(LogHas(r.Line)) << r.Line;
        }
        EXPECT_EQ(selfVerify->Cell(0x10), 0x00);
    }
}

// The part's pass flag judges its whole memory once the last byte has been
// compared. A range that ends short of the part (0-7Fh of its 100h bytes) could
// only be judged before the part has seen all its bytes, where a blank or a
// rightly programmed part fails: it is refused before anything is switched
// on, with a line, and the part keeps what it holds.
TEST_F(SelfVerifyMcuTest, ARangeShortOfThePartIsRefusedBeforePowerUp)
{
    constexpr const char* kRefusal = " The part checks its whole memory at once: set the chip range to 000000h-0000FFh.";
    ASSERT_EQ(Device.DeviceSize, 0x100u);
    const std::vector<uint8_t> image = FillRandom(749);
    struct Case {
        const char* Label;
        bool Programmed;
        int Operation;
    };
    for (const Case c : {Case{"Blank", false, OpBlankCheck}, Case{"BlankRead", false, OpRead},
                         Case{"Programmed", true, OpVerify}, Case{"ProgrammedRead", true, OpRead},
                         Case{"Program", false, OpProgram}}) {
        SCOPED_TRACE(c.Label);
        Select("PHILIPS", "87C748");
        std::copy(image.begin(), image.end(), Buffer.BufferWindow);
        if (c.Programmed)
            ASSERT_EQ(Run(OpProgram), 1);
        Config.ChipEnd = 0x7F;
        Config.BlankCheckBeforeProgram = 0;
        module.Record().Clear();
        module.Record().Enable(sim::EventKind::SwitchChange);
        Log.Lines.clear();
        EXPECT_EQ(Run(c.Operation), -1);
        EXPECT_TRUE(LogHas(kRefusal));
        EXPECT_FALSE(AddressLogged());
        EXPECT_FALSE(LogHas(" The part reported a mismatch."));
        // Register 25 holds the driver's latches, which switch nothing.
        for (const sim::Event& e : module.Record().Events())
            EXPECT_TRUE(e.a == 25 || e.c == 0) << "closed switch " << e.a << "/" << e.b;
        for (uint32_t a = 0; a < 0x100; ++a)
            ASSERT_EQ(selfVerify->Cell(a), c.Programmed ? image[a] : 0x00) << a;
    }
}

// A part whose flag stays low has compared the bytes itself and tells no place:
// the failure says the part reported a mismatch, and names no chip or buffer
// address and no data.
TEST_F(SelfVerifyMcuTest, AMismatchIsReportedByThePartWithoutAnAddress)
{
    const std::vector<uint8_t> image = FillRandom(750);
    ASSERT_EQ(Run(OpProgram), 1);
    struct Case {
        const char* Label;
        int Operation;
        uint32_t Changed; // the buffer byte changed first; past the part: none
    };
    for (const Case c : {Case{"Verify", OpVerify, 0x40}, Case{"VerifyLastByte", OpVerify, 0xFF},
                         Case{"BlankCheck", OpBlankCheck, 0x100}, Case{"Read", OpRead, 0x40}}) {
        SCOPED_TRACE(c.Label);
        std::copy(image.begin(), image.end(), Buffer.BufferWindow);
        if (c.Changed < image.size())
            Buffer.BufferWindow[c.Changed] ^= 0x10;
        Log.Lines.clear();
        EXPECT_EQ(Run(c.Operation), -1);
        EXPECT_TRUE(LogHas(" The part reported a mismatch."));
        EXPECT_FALSE(AddressLogged());
        EXPECT_TRUE(SocketIdle());
    }
    // Programming that a cell does not take ends the same way.
    Select("PHILIPS", "87C748");
    selfVerify->deadByte = 0x20;
    FillRandom(751);
    Buffer.BufferWindow[0x20] |= 0x01;
    Config.BlankCheckBeforeProgram = 0;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" The part reported a mismatch."));
    EXPECT_FALSE(AddressLogged());
}

class WordMcuTest : public McuTest {
protected:
    void SetUp() override { Select("INTEL", "87C196KB"); }

    static constexpr uint32_t kLastWord = 0x27FF; // Variant 1
};

TEST_F(WordMcuTest, ARandomImageProgramsVerifiesAndReadsBackBetween1040hAndTheLastWord)
{
    ASSERT_NE(wordMcu, nullptr);
    Config.ChipEnd = 0x2FFF; // past the row's last word
    const std::vector<uint16_t> words = FillRandomWords(144, 0x3000, 0xFFFF);
    Buffer.BufferWindowWords[0x1000] = 0x1234; // below 1040h: never written
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(wordMcu->LowestWritten(), 0x1040u);
    EXPECT_EQ(wordMcu->HighestWritten(), kLastWord);
    EXPECT_EQ(wordMcu->Word(0x1000), 0xFFFF);
    for (uint32_t a = 0x1040; a <= kLastWord; ++a)
        ASSERT_EQ(wordMcu->Word(a), words[a]) << a;

    ClearBuffer();
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0x1040, kLastWord - 0x1040 + 1),
              std::vector<uint16_t>(words.begin() + 0x1040, words.begin() + kLastWord + 1));
    EXPECT_EQ(BufferWords(0, 0x1040), std::vector<uint16_t>(0x1040, 0x0000));
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(WordMcuTest, ProgramHonoursTheByteSwapAsTheReadDoes)
{
    Config.ByteSwap = 1;
    FillRandomWords(5, 0x2800, 0xFFFF);
    Buffer.BufferWindowWords[0x1040] = 0x12AB;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(wordMcu->Word(0x1040), 0xAB12);
    EXPECT_EQ(Run(OpVerify), 1);
}

TEST_F(WordMcuTest, AWrongOrSecuredIdentificationStopsBeforeAnyWord)
{
    for (const uint16_t id : {uint16_t{0x87AC}, uint16_t{0x0000}}) {
        InsertBlankChip();
        wordMcu->id = id;
        FillRandomWords(1, 0x2800, 0xFFFF);
        Log.Lines.clear();
        Config.BlankCheckBeforeProgram = 0;
        EXPECT_EQ(Run(OpProgram), -1);
        EXPECT_TRUE(LogHas("Incorrect Device ID or Device Is Secured!"));
        EXPECT_EQ(wordMcu->HighestWritten(), 0u);
        EXPECT_EQ(Run(OpVerify), -1);
        EXPECT_TRUE(SocketIdle());
    }
}

// Row 5's part takes the short read and program commands, the others the long
// ones; each ignores the other kind's. Both program and read back.
TEST_F(WordMcuTest, EachKindProgramsAndReadsWithItsOwnCommands)
{
    for (const uint8_t variant : {1, 5}) {
        Device.Variant = variant;
        InsertBlankChip();
        const uint32_t last = variant == 5 ? 0x1FFF : kLastWord;
        const std::vector<uint16_t> words = FillRandomWords(40 + variant, 0x2800, 0xFFFF);
        Log.Lines.clear();
        ASSERT_EQ(Run(OpProgram), 1) << int(variant);
        EXPECT_TRUE(LogHas("Verification ok!!")) << int(variant);
        for (const uint32_t a : {0x1040u, 0x1500u, last})
            EXPECT_EQ(wordMcu->Word(a), words[a]) << int(variant) << " " << a;
        EXPECT_EQ(wordMcu->HighestWritten(), last) << int(variant);
    }
}

TEST_F(WordMcuTest, ADeadWordFailsVerify)
{
    wordMcu->deadWord = 0x2000;
    const std::vector<uint16_t> words = FillRandomWords(3, 0x2800, 0xFFFF);
    ASSERT_NE(words[0x2000], 0xFFFF);
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), 1); // no read-back of its own
    EXPECT_EQ(Run(OpVerify), -1);
}

// An unknown Variant is refused before power-up with a line of our own.
// The part gives its words one after another from 1040h on, so a pass that
// starts later would lay the range at 1040h: such a start is refused before
// power-up, and the part and the buffer stay as they were.
TEST_F(WordMcuTest, AChipStartPastItsFirstWordIsRefusedBeforePowerUp)
{
    ASSERT_NE(wordMcu, nullptr);
    const std::vector<uint16_t> words = FillRandomWords(1053, 0x2000, 0xFFFF);
    Config.ChipStart = 0x1053;
    Config.ChipEnd = 0x1106;
    Config.BufferStart = 2 * Config.ChipStart;
    for (const int operation : {OpProgram, OpRead, OpVerify}) {
        Log.Lines.clear();
        module.Record().Clear();
        module.Record().Enable(sim::EventKind::RailChange);
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" This device takes its words from 1040h on: set the chip start to 1040h or below."))
            << operation;
        for (const sim::Event& e : module.Record().Events())
            EXPECT_EQ(e.b, 0u) << operation << ": a supply was set up, DAC " << e.a;
        module.Record().Enable(sim::EventKind::RailChange, false);
        EXPECT_EQ(wordMcu->LowestWritten(), 0xFFFFFFFFu) << operation;
        EXPECT_EQ(BufferWords(0, 0x2000), words) << operation;
    }
    // A start at 1040h or below is served.
    Config.ChipStart = 0x1040;
    Config.BufferStart = 2 * Config.ChipStart;
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(wordMcu->Word(0x1040), words[0x1040]);
    EXPECT_EQ(wordMcu->Word(0x1106), words[0x1106]);
    EXPECT_EQ(wordMcu->Word(0x1107), 0xFFFF);
}

// The buffer goes with the chip range from BufferStart on, in both directions:
// chip word a is buffer word a - ChipStart + BufferStart / 2, and a read leaves
// every buffer word outside the words the part serves as it was.
TEST_F(WordMcuTest, TheBufferGoesWithTheChipRangeFromBufferStartOn)
{
    constexpr uint32_t kBufferWords = 0x10000; // two pages
    const auto bufferWords = [] {
        std::vector<uint16_t> words;
        ForEachBufferPiece(0, 2 * kBufferWords - 1, [&](uint8_t* bytes, uint32_t n) {
            for (uint32_t i = 0; i + 1 < n; i += 2)
                words.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
            return true;
        });
        return words;
    };
    // clang-format off
    const struct { uint32_t chipStart; uint32_t bufferStartWord; } cases[] = {
        {0x1000, 0x0000},  // the range's first word at the buffer's start
        {0x0000, 0x0800},  // the buffer start above the chip start
        {0x1040, 0x7F00},  // a range that runs on into the buffer's next page
    };
    // clang-format on
    for (const auto& c : cases) {
        InsertBlankChip();
        Config.ChipStart = c.chipStart;
        Config.ChipEnd = kLastWord;
        Config.BufferStart = 2 * c.bufferStartWord;
        const auto at = [&](uint32_t a) { return c.bufferStartWord + a - c.chipStart; };
        std::mt19937_64 random(c.chipStart + c.bufferStartWord);
        for (uint32_t i = 0; i < 2 * kBufferWords; ++i)
            ASSERT_TRUE(StoreBufferByte(i, static_cast<uint8_t>(random())));
        const std::vector<uint16_t> image = bufferWords();
        Log.Lines.clear();
        ASSERT_EQ(Run(OpProgram), 1) << std::hex << c.chipStart << ::testing::PrintToString(Log.Lines);
        EXPECT_TRUE(LogHas("Verification ok!!"));
        for (uint32_t a = std::max(c.chipStart, 0x1040u); a <= kLastWord; ++a)
            ASSERT_EQ(wordMcu->Word(a), image[at(a)]) << std::hex << c.chipStart << " " << a;

        ASSERT_EQ(FillBuffer(0, 2 * kBufferWords - 1, 0x00), 1);
        ASSERT_EQ(Run(OpRead), 1) << std::hex << c.chipStart;
        const std::vector<uint16_t> read = bufferWords();
        for (uint32_t i = 0; i < kBufferWords; ++i) {
            const bool served = i >= at(std::max(c.chipStart, 0x1040u)) && i <= at(kLastWord);
            ASSERT_EQ(read[i], served ? image[i] : 0x0000) << std::hex << c.chipStart << " " << i;
        }
    }
}

TEST_F(WordMcuTest, AVariantBeyondTheIdentificationTableIsRefused)
{
    Device.Variant = 15;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas(" Variant 15 is not known to this algorithm"));
    EXPECT_TRUE(SocketIdle());
}

} // namespace
} // namespace velora::test
