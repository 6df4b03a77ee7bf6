// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PICs programmed over a parallel bus end to end: the demo library's 12-bit
// part in parallel mode (algorithm 110) and its 16-bit-core part (113) on the
// simulated programmer, every operation through the operation driver, the
// configuration routines as the configuration dialog's buttons run them.
#include "algorithms/mcu/pic_parallel.h"

#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_table.h"
#include "buffer/step_state.h"
#include "mcu_fixture.h"
#include "support/full_disk_storage.h"

#include <bit>
#include <ostream>

namespace velora::test {
namespace {

// Runs the two word-wide PIC parts first through shared checks and then each through its own pulse
// scheme and configuration layout. A fixture selects the part, a test fills the buffer window and
// adjusts Config, Device or Pic, and Run carries out one operation; the test then compares the
// simulated chip's cells, its pulse counts, Step and the log with what it expects. The simulated
// chip sits behind either pic16 or pic, and the accessors of PicParallelTest choose between them,
// so that shared tests need not know the core. Settings persist within a test, so the order of its
// steps matters: the buffer is cleared before a read-back, and a blank chip goes in before a
// second programming run.
struct ParallelDevice {
    // Ends up as the suffix of the test name, where googletest takes just letters, digits and
    // underscores.
    const char* label;
    // Handed to Select as the device name, so it must match the demo library's spelling.
    const char* name;
};

// googletest finds this overload by argument-dependent lookup; without it a failing parameter is
// shown as raw bytes.
void PrintTo(const ParallelDevice& d, std::ostream* os)
{
    *os << d.name;
}

// clang-format off
constexpr ParallelDevice kParallelDevices[] = {
    {"Pic12Parallel", "PIC16C54"},
    {"Pic16Core",     "PIC17C42"},
};
// clang-format on

class PicParallelTest : public McuTest {
protected:
    // Must run before a test touches Config or Device, so most fixtures call it in their
    // constructor; PicReadLogTest calls it at the start of its test body.
    void Use(const char* name) { Select("MICROCHIP", name); }

    bool Core16() const { return Device.AlgorithmNumber == 113; }
    // The unprogrammed value has all bits of the core's word set: 16 ones for algorithm 113, 12
    // ones otherwise.
    uint16_t Blank() const { return Core16() ? 0xFFFF : 0x0FFF; }
    // Reads the simulated cells directly instead of through the programmer, so a wrong read
    // operation cannot hide a wrong program operation.
    uint16_t ChipWord(uint32_t a) const { return pic16 ? pic16->Word(a) : pic->Word(a); }
    uint32_t ChipCycles(uint32_t a) const { return pic16 ? pic16->CyclesAt(a) : pic->CyclesAt(a); }
    void SetChipWord(uint32_t a, uint16_t v) { pic16 ? pic16->SetWord(a, v) : pic->SetWord(a, v); }
    // The bits in the mask stay at 1 whatever is programmed there: with mask 0x0010, a word
    // programmed to 0x0000 reads 0x0010.
    void SetStuck(uint32_t a, uint16_t mask)
    {
        if (pic16) {
            pic16->stuckAddress = a;
            pic16->stuckMask = mask;
        } else {
            pic->stuckAddress = a;
            pic->stuckMask = mask;
        }
    }
    // A word takes its value once it has had n pulses. The casts to void let the conditional serve
    // just for its assignment.
    void SetCyclesNeeded(int n) { pic16 ? void(pic16->cyclesNeeded = n) : void(pic->cyclesNeeded = n); }
    // The total over the whole chip, kept under a different name by each simulated core. Tests use
    // it as a measure of progress and as proof that no pulse was sent.
    uint64_t Counted() const { return pic16 ? pic16->PulsesCounted() : pic->CyclesCounted(); }
    bool InProgrammingMode() const { return pic16 ? pic16->InProgrammingMode() : pic->InProgrammingMode(); }

    // Takes a number of words, while Config.ChipEnd is the last address, so callers pass ChipEnd +
    // 1.
    std::vector<uint16_t> ChipWords(uint32_t count) const
    {
        std::vector<uint16_t> words;
        for (uint32_t a = 0; a < count; ++a)
            words.push_back(ChipWord(a));
        return words;
    }

    /// The lengths of the program pulses of algorithm 110 (register 1 at 3 until
    /// it is written again), in us.
    std::vector<uint64_t> PulseWidthsUs() const
    {
        std::vector<uint64_t> widths;
        uint64_t start = 0;
        bool open = false;
        // Recording of RegisterWrite events has to be enabled before the operation runs, or there
        // is nothing here to measure.
        for (const sim::Event& e : module.Record().OfKind(sim::EventKind::RegisterWrite)) {
            if (e.a != 1)
                continue;
            // The open pulse is closed before this write is tested for opening another, so two
            // writes of 3 in a row count as two pulses. Opened at 1,000,000 ns and followed by a
            // write at 1,100,000 ns, a pulse gives 100 us. One still open when the record ends is
            // left out.
            if (open)
                widths.push_back((e.timeNs - start) / 1000);
            open = e.b == 3;
            start = e.timeNs;
        }
        return widths;
    }

    // The lambda returns 1 whatever the read did, so a result of 1 does not prove that the read
    // worked. Callers therefore zero Pic.PicConfigWord first and check its value afterwards.
    int ReadConfigInDialog()
    {
        return InOptionDialog([this] {
            PicRoutines().ReadConfig();
            return 1;
        });
    }
};

class PicParallelModuleTest : public PicParallelTest, public ::testing::WithParamInterface<ParallelDevice> {
protected:
    PicParallelModuleTest() { Use(GetParam().name); }
};

TEST_P(PicParallelModuleTest, RandomImageProgramsVerifiesReadsBackAndCompares)
{
    const std::vector<uint16_t> image = FillRandomWords(340, Config.ChipEnd + 1, Blank());
    // The one run covers blank check, programming and verification, each with its own log line,
    // because the test leaves both Config switches as they were set up.
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(ChipWords(Config.ChipEnd + 1), image);

    // Without this, the comparison after the read would pass on the image still in the window.
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), image);
    EXPECT_EQ(Buffer.CurrentPage, 0) << "a read ends with page 0 in the window";
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(InProgrammingMode());
}

TEST_P(PicParallelModuleTest, StuckBitFailsVerifyAndProgramAtItsWord)
{
    constexpr uint32_t kStuck = 0x5B;
    SetStuck(kStuck, 0x0010);
    FillRandomWords(341, Config.ChipEnd + 1, Blank());
    // Bit 4 has to be asked for as 0; a random word with that bit at 1 would agree with the stuck
    // cell and program without an error.
    Buffer.BufferWindowWords[kStuck] = 0x0000;
    Config.BlankCheckBeforeProgram = 0;
    // The program step fails the word itself, without the verify after it.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FormatText("  Chip addr: %06Xh  data: %04Xh", kStuck, 0x0010)));
    // Step keeps the place and the chip's data of the failure, here word 5Bh reading 0010h where
    // 0000h was wanted.
    EXPECT_EQ(Step.BufferIndex, kStuck);
    EXPECT_EQ(Step.ChipData, 0x0010);
    EXPECT_EQ(ChipWord(kStuck + 1), Blank()) << "nothing is programmed behind the failing word";
    EXPECT_TRUE(SocketIdle());

    // The words below 5Bh were programmed before the failure, so the verify gets past them and
    // stops at the same word.
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_EQ(Step.BufferIndex, kStuck);
}

TEST_P(PicParallelModuleTest, BreakInMidPassEndsPoweredDown)
{
    FillRandomWords(342, Config.ChipEnd + 1, Blank());
    Config.BlankCheckBeforeProgram = 0;
    // The break is raised from inside the event callback, while the pass is running, as a user's
    // would be.
    window.onProcessEvents = [this] {
        // Zeroing the due time makes events due again, so the pulse count is looked at often
        // enough to stop well before the end.
        Step.EventsDueUs = 0;
        if (Counted() >= 40)
            Step.UserBreak = 1;
    };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // A lower bound, because pulses may still be given between the fortieth and the moment the
    // break is noticed.
    EXPECT_GE(Counted(), 40u);
    EXPECT_EQ(ChipWord(Config.ChipEnd - 1), Blank()) << "the pass stopped at the break";
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(InProgrammingMode());
}

// The end is inclusive, so 7FFFh is the last one that fits; 8000h would need 8001h words. The
// start must be 0.
TEST_P(PicParallelModuleTest, RangesThePicLayoutCannotHoldAreRefusedBeforePowerUp)
{
    // clang-format off
    const struct { const char* what; uint32_t start; uint32_t end; const char* line; } cases[] = {
        {"chip start",  1, 0x10,   " A PIC device is read and programmed from its word 0: set the chip start to 0."},
        {"past page 0", 0, 0x8000, " Chip end 8000h lies past the first 8000h words of the buffer, where PIC devices are held."},
    };
    // clang-format on
    RecordSwitches();
    for (const auto& c : cases) {
        for (const int operation : {OpBlankCheck, OpProgram}) {
            Config.ChipStart = c.start;
            Config.ChipEnd = c.end;
            Config.BlankCheckBeforeProgram = 0;
            // Lines of the previous run would otherwise satisfy the check of this one.
            Log.Lines.clear();
            EXPECT_EQ(Run(operation), -1) << c.what;
            EXPECT_TRUE(LogHas(c.line)) << c.what;
        }
    }
    // Covers the four refused runs together: recording began before the first, and neither a
    // switch nor a pulse followed.
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_EQ(Counted(), 0u);
}

TEST_P(PicParallelModuleTest, BlankCheckFailsOnAProgrammedWord)
{
    EXPECT_EQ(Run(OpBlankCheck), 1);
    // Clears bit 7 alone, giving 0x0F7F or 0xFF7F. The blank check before it passed, so this word
    // is the sole cause of the failure.
    SetChipWord(0x123, static_cast<uint16_t>(Blank() & 0xFF7F));
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!"));
    EXPECT_EQ(Step.BufferIndex, 0x123u);
}

TEST_P(PicParallelModuleTest, ADialogReadOnALostModuleSaysSoAndKeepsTheDialogsValues)
{
    // The unplug point is counted from the accesses made when the helper calls the lambda, so the
    // module is lost during the read and not before it.
    ExpectFailedDialogReadKeepsTheDialog([this] { module.UnplugAtAccess = module.Accesses() + 60; });
}

INSTANTIATE_TEST_SUITE_P(Modules, PicParallelModuleTest, ::testing::ValuesIn(kParallelDevices),
                         [](const auto& param) { return std::string(param.param.label); });

// ---------------------------------------------------------------------------
// After a read, every PIC module but the parallel 12-bit one logs the
// configuration, one line per field of its record.

struct ReadLogCase {
    // Serves both as the device name and as the test-name suffix, so it may hold just letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> lines; // empty: nothing logged
};

void PrintTo(const ReadLogCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicReadLogTest : public PicParallelTest, public ::testing::WithParamInterface<ReadLogCase> {};

// The chip is blank when it is read, so the expected texts are those of a configuration with no
// bit programmed.
TEST_P(PicReadLogTest, ReadLogsTheConfigurationOfEveryModuleButTheParallelTwelveBitOne)
{
    Use(GetParam().name);
    ASSERT_EQ(Run(OpRead), 1);
    // These must match the log letter for letter as they stand. A line whose caption is not listed
    // is dropped by the filter below and goes unnoticed.
    constexpr const char* kCaptions[] = {
        "Custmer ID: ",   "Oscillator: ", "Watchdog Timer: ", "Power-up Timer: ", "Memory Protect: ",
        "Data Protect: ", "Brown Out: ",  "MCLR: ",           "Memory Parity: "};
    std::vector<std::string> logged;
    // Searching backwards from position 0 matches at the start of the line alone. Matches are kept
    // in log order, so the comparison checks the order of the fields as well.
    for (const std::string& line : Log.Lines)
        for (const char* caption : kCaptions)
            if (line.rfind(caption, 0) == 0)
                logged.push_back(line);
    EXPECT_EQ(logged, GetParam().lines);
}

// clang-format off
const ReadLogCase kReadLogCases[] = {
    {"PIC16C54",  {}},
    {"PIC17C42",  {"Oscillator: EC oscillator", "Watchdog Timer: WDT enabled, postscaler = 0", "Memory Protect: Microprocessor mode"}},
    {"PIC16C71",  {"Custmer ID: \xFF\xFF", "Oscillator: RC-Oscillator", "Watchdog Timer: Enable", "Power-up Timer: Enable", "Memory Protect: Disable"}},
    {"PIC12C508", {"Custmer ID: \xFF\xFF", "Oscillator: Ext RC oscillator", "Watchdog Timer: Enable", "Memory Protect: Code Memory Unprotected", "MCLR: MCLR pin enabled"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Modules, PicReadLogTest, ::testing::ValuesIn(kReadLogCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Pic12Parallel

class Pic12ParallelTest : public PicParallelTest {
protected:
    Pic12ParallelTest() { Use("PIC16C54"); }
};

TEST_F(Pic12ParallelTest, WordGetsPulsesUntilItReadsRightThenThreeTimesAsLongAgain)
{
    // The bounds below are worked out for 100 us and mean nothing for another width.
    ASSERT_EQ(Device.PulseWidth, 100);
    std::fill_n(Buffer.BufferWindowWords, Config.ChipEnd + 1, uint16_t{0x0FFF});
    // The sole word that is not blank, so the recorded pulses must all belong to it.
    Buffer.BufferWindowWords[0x40] = 0x0A5C;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    pic->cyclesNeeded = 3;
    module.Record().Enable(sim::EventKind::RegisterWrite);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(pic->Word(0x40), 0x0A5C);
    // Three pulses until the word reads right, plus one long pulse.
    EXPECT_EQ(pic->CyclesAt(0x40), 4u);
    const std::vector<uint64_t> widths = PulseWidthsUs();
    ASSERT_EQ(widths.size(), 4u) << "a blank word gets no pulse";
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(widths[k], 100u);
        EXPECT_LT(widths[k], 150u);
    }
    // The long pulse is three times the time already spent: 3 x 3 x 100 us = 900 us. The upper
    // bound leaves 50 us for overhead.
    EXPECT_GE(widths[3], 900u) << "9 x PulseWidth after a third-pulse match";
    EXPECT_LT(widths[3], 950u);

    // A word that never takes gets 24 pulses, and the pass ends there.
    InsertBlankChip();
    // One more than the 24 pulses a word may get, so the word cannot match in time and no long
    // pulse follows.
    pic->cyclesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(pic->CyclesAt(0x40), 24u);
    EXPECT_EQ(Step.BufferIndex, 0x40u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Pic12ParallelTest, ReadLeavesTheConfigurationAtFffAndTheIdNibblesBehindTheProgramMemory)
{
    pic->SetWord(pic->ConfigAddress(), 0x0009);
    for (int k = 0; k < 4; ++k)
        pic->SetWord(pic->IdAddress(k), static_cast<uint16_t>(0x0FF0 | (k + 5)));
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.BufferWindowWords[Pic12ConfigWordIndex], 0x0009);
    // The ID cells hold 0FF5h to 0FF8h, but the buffer receives just their low nibbles, at the
    // index given by the device size.
    EXPECT_EQ(BufferWords(Device.DeviceSize, 4), (std::vector<uint16_t>{5, 6, 7, 8}));
    EXPECT_EQ(Pic.PicConfigWord, 0x0009);
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{5, 6, 7, 8}));

    // A narrowed range still finds the ID words where the device keeps them.
    ClearBuffer();
    Config.ChipEnd = 0x7F;
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(Device.DeviceSize, 4), (std::vector<uint16_t>{5, 6, 7, 8}));
    // Had the ID words been placed by the chip end, they would stand here instead of zeros.
    EXPECT_EQ(BufferWords(Config.ChipEnd + 1, 4), std::vector<uint16_t>(4, 0));
}

TEST_F(Pic12ParallelTest, ProgramConfigPulsesTheConfigurationWordForTenMillisecondsThenTheIds)
{
    Pic.PicIdWords = {0x1, 0x4, 0x2, 0x4};
    Pic.PicConfigWord = 0x000E; // HS oscillator, watchdog on, no protection
    module.Record().Enable(sim::EventKind::RegisterWrite);
    // Passed without a wrapper, so the result is ProgramConfig's own verdict, unlike that of
    // ReadConfigInDialog.
    ASSERT_EQ(InOptionDialog(PicRoutines().ProgramConfig), 1);
    const std::vector<uint64_t> widths = PulseWidthsUs();
    // One pulse for the configuration word and one for each of the four ID words, in that order.
    ASSERT_EQ(widths.size(), 5u);
    EXPECT_GE(widths[0], 10'000u);
    EXPECT_LT(widths[0], 12'000u) << "a 10 ms wait of the programmer's timer";
    // Bit 3 of 000Eh is set, so the bits above the low nibble stay at 1. With 0006h, further down,
    // bit 3 is clear and they are programmed to 0.
    EXPECT_EQ(pic->Word(pic->ConfigAddress()), 0x0FFE);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pic->Word(pic->IdAddress(k)), Pic.PicIdWords[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(pic->Word(Device.DeviceSize - 1), 0x0FFF) << "no ID nibble lands in a program word";
    EXPECT_TRUE(SocketIdle());

    // Memory protection on a Variant-1 part clears the bits above the choices.
    InsertBlankChip();
    Pic.PicConfigWord = 0x0006;
    ASSERT_EQ(InOptionDialog(PicRoutines().ProgramConfig), 1);
    EXPECT_EQ(pic->Word(pic->ConfigAddress()), 0x0006);

    // Zeroed so that the values compared below can come from nowhere but the chip.
    Pic.PicConfigWord = 0;
    Pic.PicIdWords = {};
    ASSERT_EQ(ReadConfigInDialog(), 1);
    EXPECT_EQ(Pic.PicConfigWord, 0x0006);
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{0x1, 0x4, 0x2, 0x4}));
}

TEST_F(Pic12ParallelTest, ProgramConfigWithANarrowedRangeBurnsNoProgramWord)
{
    Config.ChipEnd = 0x3F;
    Pic.PicIdWords = {0x3, 0x0, 0x0, 0x0};
    Pic.PicConfigWord = 0x000F;
    ASSERT_EQ(InOptionDialog(PicRoutines().ProgramConfig), 1);
    // Words 40h to 43h are where the IDs would land if the routine counted from the narrowed chip
    // end instead of the device size.
    for (uint32_t a = 0x40; a < 0x44; ++a)
        EXPECT_EQ(pic->Word(a), 0x0FFF) << a;
    EXPECT_EQ(pic->Word(pic->IdAddress(0)), 0x0003);
}

TEST_F(Pic12ParallelTest, ConfigurationWordThatDoesNotTakeFailsTheRoutine)
{
    // The configuration word gets a single pulse, so cells that need two do not take it, and the
    // routine gives up before the IDs.
    pic->cyclesNeeded = 2;
    Pic.PicConfigWord = 0x0000;
    EXPECT_EQ(InOptionDialog(PicRoutines().ProgramConfig), -1);
    EXPECT_EQ(pic->CyclesAt(pic->IdAddress(0)), 0u) << "the ID words are not reached";
    EXPECT_TRUE(SocketIdle());
}

// ---------------------------------------------------------------------------
// Pic16Core

class Pic16CoreTest : public PicParallelTest {
protected:
    Pic16CoreTest() { Use("PIC17C42"); }
};

// The highest voltage is a running peak that does not fall again, so the read and the blank check
// must come before the program run.
TEST_F(Pic16CoreTest, ReadTypePassesHoldTheProgrammingPinAtFiveVolts)
{
    FillRandomWords(343, Config.ChipEnd + 1, 0xFFFF);
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_GE(pic16->HighestMclrMv(), 4500);
    EXPECT_LE(pic16->HighestMclrMv(), 5500);
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_LE(pic16->HighestMclrMv(), 5500);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    std::fill_n(Buffer.BufferWindowWords, Config.ChipEnd + 1, uint16_t{0xFFFF});
    // At least one word must differ from blank, so that the program run has something to pulse.
    Buffer.BufferWindowWords[1] = 0x1234;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_GE(pic16->HighestMclrMv(), 12000) << "Program applies Vpp";
}

TEST_F(Pic16CoreTest, BlankWordsAreSkippedWithTheirClocks)
{
    std::fill_n(Buffer.BufferWindowWords, Config.ChipEnd + 1, uint16_t{0xFFFF});
    Buffer.BufferWindowWords[0x10] = 0x0ABC;
    // A blank word between two programmed ones: it gets no pulse, yet the address must still move
    // past it or 1DEFh would land here.
    Buffer.BufferWindowWords[0x11] = 0xFFFF;
    Buffer.BufferWindowWords[0x12] = 0x1DEF;
    Buffer.BufferWindowWords[0x7FF] = 0x7654;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(pic16->Word(0x10), 0x0ABC);
    EXPECT_EQ(pic16->Word(0x12), 0x1DEF);
    EXPECT_EQ(pic16->Word(0x7FF), 0x7654);
    EXPECT_EQ(pic16->CyclesAt(0x11), 0u);
    EXPECT_EQ(pic16->PulsesCounted(), 3u * 4u) << "one pulse and three more for each word";
}

TEST_F(Pic16CoreTest, WordGetsSinglePulsesThenThreeTimesAsManyBackToBack)
{
    ASSERT_EQ(Device.PulseCount, 25);
    std::fill_n(Buffer.BufferWindowWords, Config.ChipEnd + 1, uint16_t{0xFFFF});
    Buffer.BufferWindowWords[0x20] = 0x55AA;
    Config.BlankCheckBeforeProgram = 0;
    pic16->cyclesNeeded = 4;
    ASSERT_EQ(Run(OpProgram), 1);
    // Four single pulses until the word matches, then 3 x 4 = 12 more, 16 in all.
    EXPECT_EQ(pic16->CyclesAt(0x20), 4u + 12u);

    InsertBlankChip();
    pic16->cyclesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    // The tries run out before the 25 pulses the cells need, and no threefold series follows a
    // word that did not match.
    EXPECT_EQ(pic16->CyclesAt(0x20), 24u) << "at most PulseCount - 1 single pulses";
    EXPECT_EQ(Step.BufferIndex, 0x20u);
}

TEST_F(Pic16CoreTest, ProgramTakesTheBufferByteSwappedWhenByteSwapIsSet)
{
    const std::vector<uint16_t> image = FillRandomWords(344, Config.ChipEnd + 1, 0xFFFF);
    Config.ByteSwap = 1;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    // A buffer word 1234h must stand in the chip as 3412h. The read below swaps again, which gives
    // back the original image.
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        ASSERT_EQ(pic16->Word(a), static_cast<uint16_t>((image[a] << 8) | (image[a] >> 8))) << a;
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), image);
}

TEST_F(Pic16CoreTest, ReadLeavesTheConfigurationWordInPageOneAndPageZeroInTheWindow)
{
    ClearBuffer();
    pic16->SetConfigWord(0x0015);
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Pic.PicConfigWord, 0x0015);
    EXPECT_EQ(Buffer.BufferWindowWords[Pic16ConfigWordIndex], 0) << "page 0 is not written";
    // The configuration word lives outside page 0, so its page has to be brought into the window
    // to be seen; page 0 is put back afterwards.
    ASSERT_EQ(SwapToPage(Pic16ConfigPageAddress, 0), 1);
    EXPECT_EQ(Buffer.BufferWindowWords[Pic16ConfigWordIndex], 0x0015);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    EXPECT_TRUE(LogHas("Oscillator: RC oscillator"));
    EXPECT_TRUE(LogHas("Watchdog Timer: WDT enabled, postscaler = 64"));
    EXPECT_TRUE(LogHas("Memory Protect: Extended microcontroller mode"));
}

TEST_F(Pic16CoreTest, ReadFailsWhenTheConfigurationPageCannotBeBroughtIn)
{
    ClearBuffer();
    ASSERT_EQ(Buffer.PageCount, 1);
    // The old storage is moved into the wrapper before the wrapper takes its place, so ownership
    // passes on and the buffer keeps a valid storage object.
    Buffer.SwapFile = std::make_unique<FullDiskStorage>(std::move(Buffer.SwapFile));
    pic16->SetConfigWord(0x0015);
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas("Read error!"));
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Buffer.BufferWindowWords[Pic16ConfigWordIndex], 0) << "word 7E00h of page 0 is left alone";
    EXPECT_FALSE(LogHas("Oscillator: RC oscillator"));
    EXPECT_TRUE(SocketIdle());

    // Nor does the dialog open on page 0.
    int opened = 0;
    window.onOptionDialog = [&](const std::string&) { ++opened; };
    LogLineNumber line = 0;
    // The option command needs the same page, so it must end before the dialog opens, and the
    // counter stays at 0.
    RunOptionCommand(&line);
    EXPECT_EQ(opened, 0);
}

struct LocationCase {
    const char* label;
    // Copied over Device.Variant, as one demo part stands in for both variants.
    uint8_t variant;
    // The word as the dialog would compose it; the locations that get pulses depend on it and on
    // the variant.
    int32_t config;
    uint16_t programmed; // the configuration word afterwards: the locations cleared
};

void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const LocationCase kLocationCases[] = {
    {"AllClearVariant0",  0, 0x0000, 0xFFA0}, // locations 0-4 and 6
    {"AllClearVariant1",  1, 0x0000, 0x7FA0}, // and 15
    {"ProtectedVariant1", 1, 0x00AF, 0x7FAF}, // bits 4 and 6 clear: location 15
    {"ExtendedVariant1",  1, 0x001F, 0xFFBF}, // bit 4 set: only location 6
    {"NothingChosen",     1, 0xFFFF, 0xFFFF},
};
// clang-format on

class Pic16CoreLocationTest : public Pic16CoreTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(Pic16CoreLocationTest, ProgramConfigProgramsTheLocationsTheWordClears)
{
    const LocationCase& c = GetParam();
    Device.Variant = c.variant;
    Pic.PicConfigWord = c.config;
    ASSERT_EQ(InOptionDialog(PicRoutines().ProgramConfig), 1);
    EXPECT_EQ(pic16->ConfigWord(), c.programmed);
    // Each configuration bit has its own address, FE00h plus the bit number. A 0 in the word means
    // one pulse there, a 1 means none.
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(pic16->CyclesAt(0xFE00 + b), (c.programmed >> b) & 1 ? 0u : 1u) << b;
    // For FFA0h the inverted word is 005Fh, so six pulses. The inner cast matters: ~ works on a
    // promoted int, whose upper bits would be counted too.
    EXPECT_EQ(pic16->PulsesCounted(), static_cast<uint64_t>(std::popcount(static_cast<uint16_t>(~c.programmed))));
    EXPECT_TRUE(SocketIdle());

    Pic.PicConfigWord = 0;
    ASSERT_EQ(ReadConfigInDialog(), 1);
    EXPECT_EQ(Pic.PicConfigWord, c.programmed);
}

INSTANTIATE_TEST_SUITE_P(Words, Pic16CoreLocationTest, ::testing::ValuesIn(kLocationCases),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace
} // namespace velora::test
