// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serially programmed PIC modules end to end: the demo library's devices on
// the simulated programmer, every operation through the operation driver.
#include "algorithms/mcu/pic_common.h"
#include "algorithms/mcu/pic_config_table.h"
#include "buffer/hex_files.h"
#include "buffer/step_state.h"
#include "link/registers.h"
#include "mcu_fixture.h"

#include <ostream>

namespace velora::test {
namespace {

// Takes four serially programmed PIC parts through the common operations, then checks cycle
// counts, configuration words and the dialog's Program button, the last two kinds of check partly
// on the parallel parts too. Tests put an image in the buffer window, set Config, Device or Pic,
// start an operation with Run or a dialog routine with AsDialog, and then examine the simulated
// chip, Step and the log. PicTest holds what the parts differ in: data EEPROM on the flash part,
// and a last word that two parts keep. A fault or a Variant is set up before the operation it is
// meant for, and a fresh chip is inserted where a second run needs blank cells.
struct PicDevice {
    const char* label;
    // The device name for Select; PrintTo shows it as well when a test fails.
    const char* name;
};

void PrintTo(const PicDevice& d, std::ostream* os)
{
    *os << d.name;
}

// clang-format off
constexpr PicDevice kPicDevices[] = {
    {"Pic14Eprom",    "PIC16C71"},
    {"Pic14Flash",    "PIC16F84"},
    {"Pic12KeepLast", "PIC12C508"},
    {"Pic14KeepLast", "PIC12C671"},
};
// clang-format on

std::string DeviceLabel(const ::testing::TestParamInfo<PicDevice>& info)
{
    // Shared by the two suites that take a PicDevice, so a part has the same suffix in both.
    return info.param.label;
}

class PicTest : public McuTest {
protected:
    void Use(const char* name) { Select("MICROCHIP", name); }

    // Algorithm 112 alone has the data EEPROM, so this decides whether data bytes are filled and
    // compared.
    bool Flash() const { return Device.AlgorithmNumber == 112; }
    // Algorithms 114 and 115 leave the last program word as they find it, which shortens the range
    // that tests may expect to be written.
    bool KeepsLast() const { return Device.AlgorithmNumber == 114 || Device.AlgorithmNumber == 115; }
    // Taken from the inserted chip, so it follows the core's width: 0FFFh for 12 bits, 3FFFh for
    // 14.
    uint16_t Blank() const { return pic->BlankWord(); }
    /// The words Program writes: all but the last on the parts that keep it.
    uint32_t WrittenWords() const { return KeepsLast() ? Config.ChipEnd : Config.ChipEnd + 1; }

    std::vector<uint16_t> ChipWords(uint32_t count) const
    {
        std::vector<uint16_t> words;
        for (uint32_t a = 0; a < count; ++a)
            words.push_back(pic->Word(a));
        return words;
    }

    /// Random bytes for the data EEPROM in the buffer (byte 4200h on).
    std::vector<uint8_t> FillRandomData(uint64_t seed)
    {
        // A fixed seed gives the same bytes on each run, so a failure can be repeated.
        std::mt19937_64 random(seed);
        std::vector<uint8_t> bytes(Pic14FlashDataBytes);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // Makes sure that at least one blank byte lies among the data, whatever the seed gives.
        bytes[3] = 0xFF;
        // BufferWindow is indexed in bytes here, whereas BufferWindowWords counts in words.
        std::copy(bytes.begin(), bytes.end(), Buffer.BufferWindow + Pic14FlashDataByteIndex);
        return bytes;
    }

    std::vector<uint8_t> ChipData() const
    {
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < Pic14FlashDataBytes; ++i)
            bytes.push_back(pic->DataByte(i));
        return bytes;
    }

    /// Runs `entry` as the configuration dialog's buttons do: from the Option
    /// command, after the driver's preparation, with the programmer reset after
    /// it.
    int AsDialog(int (*entry)()) { return InOptionDialog(entry); }
};

class PicModuleTest : public PicTest, public ::testing::WithParamInterface<PicDevice> {
protected:
    PicModuleTest() { Use(GetParam().name); }
};

TEST_P(PicModuleTest, RandomImageProgramsVerifiesReadsBackAndCompares)
{
    const std::vector<uint16_t> image = FillRandomWords(330, Config.ChipEnd + 1, Blank());
    // Stays empty on parts without a data EEPROM, and the comparisons below are skipped for them.
    const std::vector<uint8_t> data = Flash() ? FillRandomData(331) : std::vector<uint8_t>{};
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    const uint32_t written = WrittenWords();
    // On a part that keeps its last word the image is one word longer than what reaches the chip,
    // so the comparison stops before it.
    EXPECT_EQ(ChipWords(written), std::vector<uint16_t>(image.begin(), image.begin() + written));
    if (KeepsLast()) {
        EXPECT_EQ(pic->Word(Config.ChipEnd), pic->Calibration()) << "the last word is left alone";
    }
    if (Flash()) {
        EXPECT_EQ(ChipData(), data);
    }

    // Otherwise the read-back could pass on the image left from programming.
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, written), std::vector<uint16_t>(image.begin(), image.begin() + written));
    if (KeepsLast()) {
        // Programming leaves this word out but reading does not, so the buffer now differs from
        // the random image at the last word. That is why the comparison above covers the written
        // words alone.
        EXPECT_EQ(Buffer.BufferWindowWords[Config.ChipEnd], pic->Calibration()) << "a read takes the last word";
    }
    if (Flash()) {
        EXPECT_EQ(std::vector<uint8_t>(Buffer.BufferWindow + Pic14FlashDataByteIndex,
                                       Buffer.BufferWindow + Pic14FlashDataByteIndex + Pic14FlashDataBytes),
                  data);
    }
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(PicModuleTest, ReadLeavesTheIdAndConfigurationWordsWhereTheLayoutHasThem)
{
    // 0F9Ah fits into both word widths, so the same value is stored on 12-bit and 14-bit parts.
    pic->SetWord(pic->ConfigAddress(), static_cast<uint16_t>(Blank() & 0x0F9A));
    for (int k = 0; k < 4; ++k)
        pic->SetWord(pic->IdAddress(k), static_cast<uint16_t>((Blank() & 0x3FF0) | (k + 9)));
    ASSERT_EQ(Run(OpRead), 1);
    const bool twelve = Device.AlgorithmNumber == 114;
    // The 12-bit part has its ID words directly behind the program memory, at an index that
    // depends on the device size; the 14-bit parts use a fixed index.
    const uint32_t id = twelve ? Device.DeviceSize : Pic14IdWordIndex;
    // The cells hold ones above the low nibble, and just the nibble, 9 to 12, reaches the buffer.
    EXPECT_EQ(BufferWords(id, 4), (std::vector<uint16_t>{9, 10, 11, 12}));
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{9, 10, 11, 12}));
    // The flash part's read keeps the low five bits, so 0F9Ah becomes 001Ah there; the other parts
    // keep the whole word.
    const uint16_t config = static_cast<uint16_t>(Blank() & 0x0F9A & (Flash() ? 0x1F : 0xFFFF));
    EXPECT_EQ(Buffer.BufferWindowWords[twelve ? Pic12ConfigWordIndex : Pic14ConfigWordIndex], config);
    EXPECT_EQ(Pic.PicConfigWord, config);
}

TEST_P(PicModuleTest, StuckBitFailsAtItsWord)
{
    constexpr uint32_t kStuck = 0x37;
    pic->stuckAddress = kStuck;
    pic->stuckMask = 0x0004;
    FillRandomWords(332, Config.ChipEnd + 1, Blank());
    // Asks for bit 2 to become 0. With a random word that has this bit at 1, the stuck cell would
    // go unnoticed.
    Buffer.BufferWindowWords[kStuck] = 0x0000;
    Config.BlankCheckBeforeProgram = 0;
    // The program step fails the word itself, without the verify after it.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FormatText("  Chip addr: %06Xh  data: %04Xh", kStuck, 0x0004)));
    EXPECT_EQ(Step.BufferIndex, kStuck);
    // The chip's word after programming: 0000h was wanted and the stuck bit 2 remains.
    EXPECT_EQ(Step.ChipData, 0x0004);
    EXPECT_EQ(pic->Word(kStuck + 1), Blank()) << "nothing is programmed behind the failing word";
    EXPECT_TRUE(SocketIdle());

    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_EQ(Step.BufferIndex, kStuck);
}

TEST_P(PicModuleTest, StuckEngineEndsTheEntryInBoundedTime)
{
    // The simulated chip holds the clock line low, so a shift that has been started does not
    // finish.
    pic->clockHeldLow = true;
    const uint64_t start = module.Clock().NowNs();
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas("Read error!"));
    // Exactly one such line for the whole read: the pass must end at the first shift that hangs
    // instead of reporting it for word after word.
    EXPECT_EQ(
        std::count(Log.Lines.begin(), Log.Lines.end(), " The serial programming engine does not finish its shift."), 1);
    // Measured on the module's simulated clock, so the speed of the computer running the test has
    // no influence.
    EXPECT_LT(module.Clock().NowNs() - start, 1'000'000'000u) << "well within a second of the module's time";
    EXPECT_TRUE(SocketIdle());

    // The same fault is still in force, now met on the way into programming.
    FillRandomWords(333, Config.ChipEnd + 1, Blank());
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(PicModuleTest, ADialogReadThatFailsSaysSoAndKeepsTheDialogsValues)
{
    // The faults are std::function objects because they capture the fixture, and the helper
    // chooses the moment to trigger them.
    const struct { const char* what; std::function<void()> fault; } faults[] = {
        {"stuck engine", [this] { pic->clockHeldLow = true; }},
        {"lost module", [this] { module.UnplugAtAccess = module.Accesses() + 60; }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        ExpectFailedDialogReadKeepsTheDialog(f.fault);
        // Both faults are undone whichever was used, and the programmer is reset after the module
        // is reachable again, so that the next fault starts from a working state.
        pic->clockHeldLow = false;
        module.Unplugged = false;
        ResetProgrammer();
    }
}

TEST_P(PicModuleTest, BreakInMidPassEndsPoweredDown)
{
    FillRandomWords(334, Config.ChipEnd + 1, Blank());
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] {
        // Keeps events due, so that the cycle count is looked at again soon and the break falls
        // early in the pass.
        Step.EventsDueUs = 0;
        if (pic->CyclesCounted() >= 40)
            Step.UserBreak = 1;
    };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // More than 40 is allowed, because cycles may still run before the break is noticed.
    EXPECT_GE(pic->CyclesCounted(), 40u);
    // A word close to the end is still blank, which shows that the pass did not run on to the chip
    // end.
    EXPECT_EQ(pic->Word(Config.ChipEnd - 1), Blank()) << "the pass stopped at the break";
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(pic->InProgrammingMode());
}

TEST_P(PicModuleTest, ConfigurationRoutinesOfItsRecordProgramAndReadBack)
{
    Pic.PicIdWords = {0x1, 0xE, 0x7, 0x8};
    Pic.PicConfigWord = 0x0006;
    ASSERT_EQ(AsDialog(PicRoutines().ProgramConfig), 1);
    // Cleared, so that the values checked below must come from the chip.
    Pic.PicIdWords = {};
    Pic.PicConfigWord = 0;
    // Finds the read routine through the configuration record that SubVariant names, not through
    // PicRoutines, so it also checks that the record leads to routines fitting the part. The
    // lambda captures nothing, which lets it convert to the plain function pointer AsDialog takes.
    ASSERT_EQ(AsDialog([] {
                  const PicConfigRecord* record = PicConfigRecordFor(Device.SubVariant);
                  PicConfigRoutinesOf(record->Routines)->ReadConfig();
                  return 1;
              }),
              1);
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{0x1, 0xE, 0x7, 0x8}));
    // The bits above the low five depend on the part and its variant, so just the chosen ones are
    // compared.
    EXPECT_EQ(Pic.PicConfigWord & 0x1F, 0x06);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(PicModuleTest, BreakOrRangeFaultsNeverLeaveARailOn)
{
    // clang-format off
    const struct { const char* what; uint32_t start; uint32_t end; const char* line; } cases[] = {
        {"chip start",  1,      0x10,   " A PIC device is read and programmed from its word 0: set the chip start to 0."},
        {"past page 0", 0,      0x8000, " Chip end 8000h lies past the first 8000h words of the buffer, where PIC devices are held."},
    };
    // clang-format on
    for (const auto& c : cases) {
        Config.ChipStart = c.start;
        Config.ChipEnd = c.end;
        // Each case must log its own line; one left from the case before would not count as proof.
        Log.Lines.clear();
        EXPECT_EQ(Run(OpBlankCheck), -1) << c.what;
        EXPECT_TRUE(LogHas(c.line)) << c.what;
        // Cycles the chip accepted and cycles it turned down are added, so 0 means that no program
        // cycle was even attempted.
        EXPECT_EQ(pic->CyclesCounted() + pic->CyclesRefused(), 0u);
        EXPECT_TRUE(SocketIdle());
    }
}

TEST_P(PicModuleTest, HexFileOfAReadDeviceLoadsBackWithItsIdAndConfigurationRecords)
{
    const std::vector<uint16_t> image = FillRandomWords(340, Config.ChipEnd + 1, Blank());
    ASSERT_EQ(Run(OpProgram), 1);
    // Written straight into the cells, because the program run does not set the configuration and
    // ID words to known values.
    pic->SetWord(pic->ConfigAddress(), static_cast<uint16_t>(Blank() & 0x0F8A));
    for (int k = 0; k < 4; ++k)
        pic->SetWord(pic->IdAddress(k), static_cast<uint16_t>((Blank() & 0x3FF0) | (k + 3)));
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    const bool twelve = Device.AlgorithmNumber == 114;
    const uint32_t id = twelve ? Device.DeviceSize : Pic14IdWordIndex;
    const uint32_t config = twelve ? Pic12ConfigWordIndex : Pic14ConfigWordIndex;
    // The reference is the buffer as read, not the random image, since on keep-last parts the last
    // word read is the chip's own.
    const std::vector<uint16_t> words = BufferWords(0, Config.ChipEnd + 1);
    const std::vector<uint16_t> ids = BufferWords(id, 4);
    const uint16_t configWord = Buffer.BufferWindowWords[config];

    TempDir dir;
    const std::string file = dir.File("device.hex");
    ASSERT_EQ(SaveHexFile(file, Config.BufferStart, Config.SaveBufferEnd, HexIntel), 1);
    // Whatever stands in the buffer after the load has to come from the file.
    ClearBuffer();
    ASSERT_EQ(LoadHexFile(file, 0, 0), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), words);
    // The 14-bit keep-last part writes no ID or configuration record.
    const bool records = Device.AlgorithmNumber != 115;
    // Without records in the file, these words stay at the zeros that ClearBuffer left.
    EXPECT_EQ(BufferWords(id, 4), records ? ids : std::vector<uint16_t>(4, 0));
    EXPECT_EQ(Buffer.BufferWindowWords[config], records ? configWord : 0);
}

TEST_P(PicModuleTest, BufferChecksumIsTheFamilysAndLeavesAKeptLastWordOut)
{
    FillRandomWords(341, Config.ChipEnd + 1, Blank());
    // BufferChecksum also leaves its result in Config.CheckSum, which the end of this test relies
    // on.
    const uint32_t before = BufferChecksum(Config.BufferStart, Config.BufferEnd);
    EXPECT_EQ(Config.CheckSum, before);
    // Flips one bit in each byte of the last word. The sum must change on parts that program this
    // word and stay the same on those that keep it.
    Buffer.BufferWindowWords[Config.ChipEnd] ^= 0x0101;
    EXPECT_EQ(BufferChecksum(Config.BufferStart, Config.BufferEnd) == before, KeepsLast());
    // Bits above the core's word do not count.
    Buffer.BufferWindowWords[0] ^= 0xC000;
    // Still the result of the call above, from before word 0 was changed. The new call must give
    // the same sum, as bits 14 and 15 lie outside both the 12-bit and the 14-bit word.
    const uint32_t after = Config.CheckSum;
    EXPECT_EQ(BufferChecksum(Config.BufferStart, Config.BufferEnd), after);
}

INSTANTIATE_TEST_SUITE_P(Modules, PicModuleTest, ::testing::ValuesIn(kPicDevices), DeviceLabel);

// ---------------------------------------------------------------------------
// The EPROM cores: program cycles

class PicEpromTest : public PicTest, public ::testing::WithParamInterface<PicDevice> {
protected:
    PicEpromTest() { Use(GetParam().name); }
};

TEST_P(PicEpromTest, WordGetsItsTriesAndThreeTimesAsManyCyclesAgain)
{
    // The expected counts further down depend on this limit.
    ASSERT_EQ(Device.PulseCount, 25);
    // A range of 32 words keeps the test short; on keep-last parts 31 of them are written.
    Config.ChipEnd = 0x1F;
    Config.VerifyAfterProgram = 0;
    const std::vector<uint16_t> image = FillRandomWords(335, 0x20, Blank());
    pic->cyclesNeeded = 5;
    ASSERT_EQ(Run(OpProgram), 1);
    // Five tries until the word reads right and 3 x 5 = 15 more make 20 cycles. A blank word gets
    // none.
    for (uint32_t a = 0; a < WrittenWords(); ++a)
        EXPECT_EQ(pic->CyclesAt(a), image[a] == Blank() ? 0u : 5u + 15u) << a;

    InsertBlankChip();
    pic->cyclesNeeded = 25;
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    // The failure is expected at the first word that is not blank, which is word 1 should the
    // random image start with a blank word.
    const uint32_t first = image[0] == Blank() ? 1 : 0;
    EXPECT_EQ(pic->CyclesAt(first), 24u) << "at most PulseCount - 1 tries";
    // The pass ends at the failing word, so its neighbour has seen no cycle.
    EXPECT_EQ(pic->CyclesAt(first + 1), 0u);
}

// The flash part is left out, since its self-timed writes do not follow this cycle scheme.
INSTANTIATE_TEST_SUITE_P(EpromCores, PicEpromTest, ::testing::Values(kPicDevices[0], kPicDevices[2], kPicDevices[3]),
                         DeviceLabel);

// ---------------------------------------------------------------------------
// The configuration word each ProgramConfig writes

struct ConfigCase {
    // Used as the test-name suffix, so each case needs its own.
    const char* label;
    const char* name;
    // Narrowed to uint8_t when it is copied over Device.Variant.
    int variant;
    int32_t config;   // PicConfigWord as the dialog composes it
    uint16_t written; // the configuration word the chip then holds
};

void PrintTo(const ConfigCase& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const ConfigCase kConfigCases[] = {
    {"EpromOther",          "PIC16C71",  0, 0x0015, 0x3FF5},
    {"EpromProtected1",     "PIC16C71",  1, 0x0005, 0x0085},
    {"EpromOpen1",          "PIC16C71",  1, 0x0035, 0x3FB5},
    {"Eprom2",              "PIC16C71",  2, 0x001A, 0x3F9A},
    {"EpromProtected3",     "PIC16C71",  3, 0x000A, 0x000A},
    {"EpromOpen3",          "PIC16C71",  3, 0x003A, 0x3FBA},
    {"Eprom4",              "PIC16C71",  4, 0x0025, 0x2AE5},
    {"EpromParity5",        "PIC16C71",  5, 0x0015, 0x1515},
    {"EpromIdsOnly",        "PIC16C71",  0, 0x3FFF, 0x3FFF},
    {"FlashOther",          "PIC16F84",  0, 0x0015, 0x3FF5},
    {"FlashProtected1",     "PIC16F84",  1, 0x0003, 0x0003},
    {"FlashOpen1",          "PIC16F84",  1, 0x0013, 0x3FF3},
    {"FlashProtected2",     "PIC16F84",  2, 0x00CB, 0x008B},
    {"FlashOpen2",          "PIC16F84",  2, 0x009B, 0x3FFB},
    {"KeepLast14",          "PIC12C671", 0, 0x0044, 0x2A44},
    {"KeepLast12",          "PIC12C508", 0, 0x000A, 0x000A},
    {"KeepLast12IdsOnly",   "PIC12C508", 0, 0x001F, 0x0FFF},
};
// clang-format on

class PicConfigWriteTest : public PicTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(PicConfigWriteTest, ProgramConfigWritesTheVariantsWordAndTheIds)
{
    const ConfigCase& c = GetParam();
    Use(c.name);
    Device.Variant = static_cast<uint8_t>(c.variant);
    // The order counts: the chip is made to suit the Variant set just before it, and a chip
    // inserted earlier would expect another kind of frame.
    InsertBlankChip(); // a part of that Variant (parity frames on 5)
    Pic.PicIdWords = {0x3, 0x0, 0xC, 0x5};
    Pic.PicConfigWord = c.config;
    EXPECT_EQ(AsDialog(PicRoutines().ProgramConfig), 1);
    // The same choices can give different words: on Variant 1 of the EPROM part 0005h is written
    // as 0085h, with the upper bits cleared, but 0035h as 3FB5h. Variant 5 repeats the low byte,
    // so 0015h becomes 1515h.
    EXPECT_EQ(pic->Word(pic->ConfigAddress()), c.written);
    // An unprogrammed word needs no cycle. On the 12-bit part the choice 001Fh leads to 0FFFh, so
    // just the IDs are programmed.
    if (c.written == pic->BlankWord()) {
        EXPECT_EQ(pic->CyclesAt(pic->ConfigAddress()), 0u) << "nothing programmed at the configuration word";
    }
    // The ID nibble is joined to a fill of ones: nibble 3 gives 3F83h on flash, 3FF3h on the
    // 14-bit EPROM cores and 0FF3h on the 12-bit one.
    const uint16_t idFill = Flash() ? 0x3F80 : static_cast<uint16_t>(pic->BlankWord() & 0x3FF0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pic->Word(pic->IdAddress(k)), idFill | Pic.PicIdWords[static_cast<size_t>(k)]) << k;
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Variants, PicConfigWriteTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& param) { return std::string(param.param.label); });

// The dialog's Program button on every PIC demo part: a configuration the part
// takes says ok, one that does not take says the program failed, and a device
// whose SubVariant names no configuration record fails without a word sent.
class PicDialogProgram : public McuTest, public ::testing::WithParamInterface<const char*> {
protected:
    PicDialogProgram() { Select("MICROCHIP", GetParam()); }

    // Just one of the two simulated chips is present, and the 16-bit core gives its configuration
    // word through a call of its own.
    uint16_t ChipConfig() const { return pic16 ? pic16->ConfigWord() : pic->Word(pic->ConfigAddress()); }
    uint16_t BlankConfig() const { return pic16 ? sim::Pic16CoreChip::kBlankWord : pic->BlankWord(); }

    /// Program clicked with the first choice of every box.
    void ClickProgram()
    {
        InOptionDialog([] {
            const OptPicFields fields = OptPicOpen();
            OptPicInput input;
            // Index 0 is the first choice in a box.
            input.Selected.fill(0);
            Change(fields, input);
            // Cleared after the dialog has opened, so that afterwards the log holds what Program
            // itself says. The checks for a missing ok line depend on it, as an earlier click has
            // logged one.
            Log.Lines.clear();
            OptPicProgram(fields);
            return 1;
        });
    }
};

TEST_P(PicDialogProgram, SaysWhetherTheConfigurationTook)
{
    ClickProgram();
    EXPECT_TRUE(LogHas("Configuration Fuse Program ok!"));
    // The log line alone would not show that cells were changed; at least one bit must differ from
    // blank.
    EXPECT_NE(ChipConfig(), BlankConfig()) << "the choices program some bits";

    InsertBlankChip();
    // Nothing ever takes: EPROM cells that need more cycles than any word gets,
    // flash whose self-timed write outlasts the module's wait.
    (pic16 ? pic16->cyclesNeeded : pic->cyclesNeeded) = 1'000'000;
    // pic is not set for the 16-bit core, which has no such write time to stretch.
    if (pic)
        pic->writeNs = 10'000'000'000;
    ClickProgram();
    EXPECT_TRUE(LogHas("Configuration Fuse Program error!"));
    EXPECT_FALSE(LogHas("Configuration Fuse Program ok!"));
    EXPECT_TRUE(SocketIdle());

    InsertBlankChip();
    Device.SubVariant = 0xEE;
    // Recording starts after the two clicks that did close switches, so the check below concerns
    // the last click alone.
    RecordSwitches();
    ClickProgram();
    EXPECT_TRUE(LogHas("Configuration Fuse Program error!"));
    // The missing record is noticed before power reaches the socket.
    EXPECT_FALSE(AnySwitchClosed());
}

INSTANTIATE_TEST_SUITE_P(Parts, PicDialogProgram,
                         ::testing::Values("PIC16C71", "PIC16F84", "PIC12C508", "PIC12C671", "PIC16C54", "PIC17C42"));

// A configuration word whose cells never program while the ID words take (the
// 12-bit part programs the word before them): the word gets its cycles, and its
// read-back after them fails the dialog's Program.
class PicConfigWordThatDoesNotTake : public PicDialogProgram {};

TEST_P(PicConfigWordThatDoesNotTake, FailsTheDialogsProgram)
{
    pic->stuckAddress = pic->ConfigAddress();
    // Covers the full word, so no bit at the configuration address can be programmed, while the ID
    // words behave normally.
    pic->stuckMask = pic->BlankWord();
    ClickProgram();
    EXPECT_TRUE(LogHas("Configuration Fuse Program error!"));
    EXPECT_FALSE(LogHas("Configuration Fuse Program ok!"));
    // Tells a word that was tried and did not take from one that was skipped; both would read
    // blank.
    EXPECT_GT(pic->CyclesAt(pic->ConfigAddress()), 0u) << "the word was programmed";
    EXPECT_EQ(ChipConfig(), BlankConfig());
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Parts, PicConfigWordThatDoesNotTake,
                         ::testing::Values("PIC16C71", "PIC16F84", "PIC12C508", "PIC12C671"));

// The program-cycle limit of every EPROM PIC demo part (PulseCount - 1 = 24
// cycles a word): a word whose cells need exactly that many programs, one that
// needs one more fails the program step at that word.
class PicCycleLimit : public McuTest, public ::testing::WithParamInterface<const char*> {
protected:
    PicCycleLimit() { Select("MICROCHIP", GetParam()); }
    // Both arms are lvalues of the same type, so the conditional selects the member that receives
    // n.
    void SetCyclesNeeded(int n) { (pic16 ? pic16->cyclesNeeded : pic->cyclesNeeded) = n; }
};

TEST_P(PicCycleLimit, WordThatNeedsTheLimitProgramsAndOneMoreFails)
{
    constexpr int kLimit = 24;
    Config.ChipEnd = 3;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    // Zero asks for each bit to be programmed, so no word counts as blank and is skipped.
    std::fill_n(Buffer.BufferWindowWords, 4, uint16_t{0x0000});
    SetCyclesNeeded(kLimit);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Program ok!"));

    InsertBlankChip();
    // With 25 cycles needed and 24 allowed, the first word already fails.
    SetCyclesNeeded(kLimit + 1);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // Compares just the start of the line, up to the address of word 0; the data shown after it
    // depends on the part.
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(),
                            [](const std::string& l) { return l.rfind("  Chip addr: 000000h  data: ", 0) == 0; }));
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(EpromParts, PicCycleLimit,
                         ::testing::Values("PIC16C71", "PIC12C508", "PIC12C671", "PIC16C54", "PIC17C42"));

// ---------------------------------------------------------------------------
// Member specifics

class Pic14FlashTest : public PicTest {
protected:
    Pic14FlashTest() { Use("PIC16F84"); }
};

TEST_F(Pic14FlashTest, EraseClearsProgramDataAndConfiguration)
{
    FillRandomWords(336, Config.ChipEnd + 1, Blank());
    FillRandomData(337);
    // Fills the program and data memory first, so that the erase has something to clear.
    ASSERT_EQ(Run(OpProgram), 1);
    // Set directly in the cells after programming, as a protected part would refuse a normal
    // program run.
    pic->SetWord(0x2007, 0x0000); // protected
    pic->SetWord(0x2001, 0x0000);
    EXPECT_EQ(Run(OpErase), 1);
    EXPECT_TRUE(LogHas("Erase ok!"));
    // A single bulk erase has to clear program memory, data, configuration and ID words together,
    // even on a protected part.
    EXPECT_EQ(pic->BulkErases(), 1u);
    EXPECT_EQ(ChipWords(Config.ChipEnd + 1), std::vector<uint16_t>(Config.ChipEnd + 1, 0x3FFF));
    EXPECT_EQ(ChipData(), std::vector<uint8_t>(Pic14FlashDataBytes, 0xFF));
    EXPECT_EQ(pic->Word(0x2007), 0x3FFF);
    EXPECT_EQ(pic->Word(0x2001), 0x3FFF);
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_TRUE(SocketIdle());
}

// Protected from the dialog, the part reads zeros and takes no program; only
// the Erase lifts the protection, and then it programs again.
TEST_F(Pic14FlashTest, AProtectedPartReadsZeroRefusesProgramAndProgramsAgainAfterTheErase)
{
    const std::vector<uint16_t> image = FillRandomWords(340, Config.ChipEnd + 1, Blank());
    ASSERT_EQ(Run(OpProgram), 1);
    Pic.PicIdWords = {0x1, 0x2, 0x3, 0x4};
    Pic.PicConfigWord = 0x0003; // code protection on
    // Protection goes on after the image is in; the other way round, the image could not be
    // programmed.
    ASSERT_EQ(AsDialog(PicRoutines().ProgramConfig), 1);
    ASSERT_TRUE(pic->CodeProtected());

    // Fills the buffer with the inverse of the image, so that zeros found after the read must have
    // been put there by it.
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        Buffer.BufferWindowWords[a] = static_cast<uint16_t>(~image[a] & Blank());
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), std::vector<uint16_t>(Config.ChipEnd + 1, 0x0000));
    // The read overwrote the buffer with zeros, so the image is put back for the verify, which
    // then fails against a chip that reads zero.
    std::copy(image.begin(), image.end(), Buffer.BufferWindowWords);
    EXPECT_EQ(Run(OpVerify), -1);
    // With the blank check on, the zeros would already stop the run there, and the program step
    // would not be tested.
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);

    EXPECT_EQ(Run(OpErase), 1);
    EXPECT_FALSE(pic->CodeProtected());
    EXPECT_EQ(Run(OpBlankCheck), 1);
    // Uses the same image, which the erase and the blank check have left in the buffer.
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipWords(Config.ChipEnd + 1), image);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Pic14FlashTest, BlankCheckFailsOnADataByteThatIsNotBlank)
{
    pic->SetDataByte(9, 0x7F);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!"));
    // For data bytes the index counts bytes of the buffer, so byte 9 is reported at the start of
    // the data area plus 9. The program words are blank, so the check gets as far as the data.
    EXPECT_EQ(Step.BufferIndex, Pic14FlashDataByteIndex + 9);
    EXPECT_EQ(Step.ChipData, 0x7F);
}

TEST_F(Pic14FlashTest, WriteSlowerThanTheWaitFailsTheWord)
{
    pic->writeNs = 20'000'000; // 20 ms against the 5 ms the device record waits
    FillRandomWords(338, Config.ChipEnd + 1, Blank());
    // Must not be blank, or the word would be skipped and the failure would come at a later one.
    Buffer.BufferWindowWords[0] = 0x1234;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, 0u);
}

TEST_F(Pic14FlashTest, RecordSevenKeepsDataProtectOffAsOff)
{
    Device.SubVariant = 7;
    Device.Variant = 2;
    // Data protection off (bit 7 set, "Disable"), code protection on (bit 4 clear).
    pic->SetWord(0x2007, 0x3F8B);
    ASSERT_EQ(Run(OpRead), 1);
    // Of 3F8Bh the low byte remains, bit 7 included. The read of this part with its original
    // record keeps just the low five bits, which would turn data protection on when written back.
    EXPECT_EQ(Pic.PicConfigWord, 0x008B);
    EXPECT_EQ(Buffer.BufferWindowWords[Pic14ConfigWordIndex], 0x008B);
    ASSERT_TRUE(DecodePicConfiguration());
    // The choice is an index into the texts of the record, and 1 stands for the entry checked
    // below.
    EXPECT_EQ(Pic.PicChoiceValues[PicFieldDataProtect], 1);
    EXPECT_STREQ(PicConfigTable[7].ChoiceTexts[PicFieldDataProtect][1], "Disable");

    // Written back, the word keeps the protection off.
    InsertBlankChip();
    EXPECT_EQ(AsDialog(PicRoutines().ProgramConfig), 1);
    EXPECT_EQ(pic->Word(0x2007) & 0x80, 0x80);
}

class Pic14EpromTest : public PicTest {
protected:
    Pic14EpromTest() { Use("PIC16C71"); }
};

TEST_F(Pic14EpromTest, ParityFramesOfVariantFiveCarryTheImage)
{
    // Set before the blank chip goes in, as the chip takes its frame format from the Variant at
    // that moment.
    Device.Variant = 5;
    InsertBlankChip();
    ASSERT_TRUE(pic->Personality().parityFrames);
    const std::vector<uint16_t> image = FillRandomWords(339, Config.ChipEnd + 1, Blank());
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipWords(Config.ChipEnd + 1), image);
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferWords(0, Config.ChipEnd + 1), image);

    // Plain frames do not reach a part that checks parity.
    InsertBlankChip();
    // Changed after the chip is inserted: the chip still checks parity while the programmer now
    // sends plain frames, so nothing gets through.
    Device.Variant = 0;
    // Leaves the failure to the program step itself.
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(pic->Word(0), 0x3FFF);
}

TEST_F(Pic14EpromTest, ProgramSkipsBlankWordsButStepsPastThem)
{
    // The two bits above the 14-bit word are set as well, and the words must still count as blank.
    std::fill_n(Buffer.BufferWindowWords, Config.ChipEnd + 1, uint16_t{0xFFFF});
    Buffer.BufferWindowWords[0x10] = 0x0ABC;
    // Far behind the other word, so it lands in the right place just when the blank words between
    // are stepped over.
    Buffer.BufferWindowWords[0x3FF] = 0x1DEF;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(pic->Word(0x10), 0x0ABC);
    EXPECT_EQ(pic->Word(0x3FF), 0x1DEF);
    // Two words with one try and three further cycles each, 8 in all; a blank word that was not
    // skipped would raise the count.
    EXPECT_EQ(pic->CyclesCounted(), 2u * 4u);
}

} // namespace
} // namespace velora::test
