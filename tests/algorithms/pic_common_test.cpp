// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PIC common layer without hardware: the per-word step handler, the buffer
// checksums, the ID and configuration records of hex files and the configuration
// codec, on a buffer laid out as a PIC device image.
#include "algorithms/mcu/pic_common.h"

#include "algorithms/mcu/pic_config_table.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "buffer/data_file_support.h"
#include "buffer/hex_files.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velora::test {
namespace {

// Drives the PIC helpers by seeding the global Device, Config, Step, Buffer and Pic state, calling
// a routine and checking what it returns, stores or logs. The fixture starts each test from a
// zeroed buffer window and a device of 400h words under algorithm 111, and tests of other
// algorithms switch with UseDevice. Buffer words are reached through a window on one 64 KB page,
// so the checksum and record tests move it with SwapToPage before writing a word of another page.
// The codec tests turn choices in Pic into a configuration word and back.
class PicCommonTest : public ProgramTest {
protected:
    PicCommonTest()
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function, which a
        // constructor does not allow.
        EXPECT_EQ(InitBuffers(), 1);
        // The checksum tests expect exact sums of the few words they set, so leftover buffer
        // content would break them.
        std::fill_n(Buffer.BufferWindowWords, PicPageWords, uint16_t{0});
        UseDevice(111, 0x400);
    }

    // Leaves Variant, SubVariant and the buffer alone. A test that changes device midway keeps its
    // words but must set a variant of its own where the result depends on one.
    static void UseDevice(int algorithm, uint32_t words)
    {
        Device.AlgorithmNumber = algorithm;
        Device.DeviceKind = KindMicro;
        Device.WordWidth = 16;
        Device.DeviceSize = words;
        Config.ChipStart = 0;
        Config.ChipEnd = words - 1;
    }

    // The index counts words of the page the window holds now: after a SwapToPage the same n names
    // a different buffer word.
    static uint16_t& Word(uint32_t n) { return Buffer.BufferWindowWords[n]; }

    static bool Logged(const std::string& start)
    {
        // A match at position 0 only, so the argument is the start of a line. All lines logged so
        // far count, and a test that needs a fresh message clears Log.Lines first.
        return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    /// The records `append` writes into an Intel file.
    static std::string Records(bool (*append)(HexRecordWriter&), int type = HexIntel)
    {
        StringSink sink;
        {
            // The text is flushed before sink.text is read, and both writers are gone before the
            // string is returned.
            TextSink text(sink);
            HexRecordWriter records(text, type);
            EXPECT_TRUE(append(records));
            text.Flush();
        }
        return sink.text;
    }
};

// ---------------------------------------------------------------------------
// StepPicWord

struct StepCase {
    const char* name;
    int mode;
    int32_t blank;
    // Wider than the 16-bit buffer word, so a case can hand over bits that a read has to drop,
    // such as 12345h stored as 2345h.
    int32_t chip;
    uint16_t buffer;
    int result;
    uint32_t indexAfter; // from 10, AddressStep 2
    uint16_t bufferAfter;
};

// GoogleTest finds this by argument lookup and shows the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepPicWordTest : public PicCommonTest, public ::testing::WithParamInterface<StepCase> {};

// clang-format off
const StepCase kStepCases[] = {
    {"BlankCheckTakesTheExactBlankWord",      ModeBlankCheck, 0x0FFF, 0x0FFF, 0x0000,  1, 11, 0x0000},
    {"BlankCheckFailsOnBitsAboveTheCore",     ModeBlankCheck, 0x0FFF, 0x1FFF, 0x0000, -1, 10, 0x0000},
    {"VerifyComparesUnderTheCoreWidth",       ModeVerify,     0x0FFF, 0x1FFF, 0x0FFF,  1, 12, 0x0FFF},
    {"VerifyFailsOnADifferentWord",           ModeVerify,     0x3FFF, 0x1234, 0x1235, -1, 10, 0x1235},
    {"ReadStoresTheLow16Bits",                ModeRead,       0x3FFF, 0x12345, 0x0000, 1, 12, 0x2345},
    {"ProgramModeIsNoCheckOfItsOwn",          ModeProgram,    0x3FFF, 0x0000, 0x1111,  1, 10, 0x1111},
};
// clang-format on

TEST_P(StepPicWordTest, HandlesTheWordAtBufferIndex)
{
    const StepCase& c = GetParam();
    Step.BufferIndex = 10;
    // A step of 2 tells the two ways of advancing apart: a passed blank check moves the index from
    // 10 to 11, a passed verify or read from 10 to 12. A failure leaves it at 10, on the word that
    // failed.
    Step.AddressStep = 2;
    Step.BlankWordValue = c.blank;
    Step.ChipData = c.chip;
    Word(10) = c.buffer;
    EXPECT_EQ(StepPicWord(c.mode), c.result);
    EXPECT_EQ(Step.BufferIndex, c.indexAfter);
    EXPECT_EQ(Word(10), c.bufferAfter);
    // BufferData keeps the word as it was before the step, also in a read: there the buffer ends
    // as 2345h while BufferData still shows 0000h.
    EXPECT_EQ(Step.BufferData & 0xFFFF, c.buffer);
}

INSTANTIATE_TEST_SUITE_P(Modes, StepPicWordTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PicCommonTest, StepPicWordStopsAtTheEndOfTheWindow)
{
    Step.BlankWordValue = 0x3FFF;
    for (int mode : {ModeRead, ModeVerify, ModeCompare}) {
        // The first index past the window. The step has to fail without touching the index, since
        // a word handled here would lie outside the window.
        Step.BufferIndex = kWindowMoveWords;
        EXPECT_EQ(StepPicWord(mode), -1) << mode;
        EXPECT_EQ(Step.BufferIndex, kWindowMoveWords);
    }
}

TEST_F(PicCommonTest, CompareLinesAgreeWithVerifyOnTheCoreWidth)
{
    StringSink sink;
    {
        TextSink report(sink);
        Step.CompareFile = &report;
        Step.BlankWordValue = 0x3FFF;
        Step.AddressStep = 1;
        Word(0) = 0xFFFF; // a blank buffer word as a file of FFh bytes leaves it
        Word(1) = 0x1234;
        Step.BufferIndex = 0;
        // The buffer's FFFFh cut to the blank value 3FFFh equals the chip's 3FFFh, so word 0 gives
        // no line. Word 1 differs, 1234h against 1235h, and gives the single line expected below.
        // Both steps return 1: unlike a verify, a compare goes on after a difference.
        for (int32_t chip : {0x3FFF, 0x1235}) {
            Step.ChipData = chip;
            EXPECT_EQ(StepPicWord(ModeCompare), 1);
        }
        // Step must not keep a pointer to the report, which ends with this block.
        Step.CompareFile = nullptr;
        report.Flush();
    }
    EXPECT_EQ(sink.text, "00000001h:(1234)-(1235)\r\n");
}

// ---------------------------------------------------------------------------
// Checksums

TEST_F(PicCommonTest, TwelveBitChecksumAddsTheConfigurationWordWithItsHighBitsSet)
{
    UseDevice(110, 0x200);
    Word(3) = 0x1ABC; // counted as ABCh
    Word(0xFFF) = 0x0000;
    // A configuration word of 0000h counts as FF0h, so the high eight of its twelve bits are set
    // before it is added. 0FFFh has them already and counts as FFFh.
    EXPECT_EQ(ChecksumPic12(), 0xABCu + 0xFF0u);
    Word(0xFFF) = 0x0FFF;
    EXPECT_EQ(ChecksumPic12(), 0xABCu + 0xFFFu);
}

TEST_F(PicCommonTest, KeepLastDevicesLeaveTheirLastWordOutOfTheChecksum)
{
    // clang-format off
    const struct { int algorithm; uint32_t (*sum)(); bool counted; } cases[] = {
        {110, ChecksumPic12, true},
        {114, ChecksumPic12, false},
        {111, ChecksumPic14, true},
        {115, ChecksumPic14, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        UseDevice(c.algorithm, 0x200);
        // Only the last word changes between the two sums, so they differ exactly when the
        // algorithm counts that word.
        Word(Config.ChipEnd) = 0;
        const uint32_t before = c.sum();
        Word(Config.ChipEnd) = 0x0123;
        EXPECT_EQ(c.sum() != before, c.counted) << c.algorithm;
    }
}

TEST_F(PicCommonTest, FourteenBitChecksumMasksTheConfigurationWordByVariant)
{
    Word(0) = 0x3FFF;
    Word(Pic14ConfigWordIndex) = 0xFFFF;
    Device.Variant = 1;
    // The configuration word FFFFh counts only under its variant's mask, here 3F7Fh. The flash
    // checksum further down cuts the same word to 1Fh for its Variant 0.
    EXPECT_EQ(ChecksumPic14(), 0x3FFFu + 0x3F7Fu);
    UseDevice(112, 0x400);
    Word(Pic14FlashDataByteIndex / 2) = 0x5555; // the data EEPROM is not summed
    Device.Variant = 0;
    EXPECT_EQ(ChecksumPic14Flash(), 0x3FFFu + 0x1Fu);
}

TEST_F(PicCommonTest, ChecksumsRefuseWhatTheirTablesAndPageZeroCannotHold)
{
    // A refused checksum returns the value already in Config.CheckSum, so a recognisable number
    // shows that nothing was summed.
    Config.CheckSum = 0x1234;
    Device.Variant = 6;
    EXPECT_EQ(ChecksumPic14(), 0x1234u);
    EXPECT_TRUE(Logged(" No checksum mask for Variant 6"));
    Device.Variant = 3;
    EXPECT_EQ(ChecksumPic14Flash(), 0x1234u);
    Device.Variant = 0;
    // One word past page zero, whose last word is 7FFFh.
    Config.ChipEnd = PicPageWords;
    // Drops the variant messages, so the line found below comes from the chip end check.
    Log.Lines.clear();
    EXPECT_EQ(ChecksumPic14(), 0x1234u);
    EXPECT_EQ(ChecksumPic12(), 0x1234u);
    EXPECT_EQ(ChecksumPic16(), 0x1234u);
    EXPECT_TRUE(Logged(" Chip end 8000h lies past"));
}

TEST_F(PicCommonTest, SixteenBitChecksumTakesTheConfigurationWordFromPageOne)
{
    UseDevice(113, 0x400);
    Word(7) = 0xFFFF;
    ASSERT_EQ(SwapToPage(Pic16ConfigPageAddress, 1), 1);
    Word(Pic16ConfigWordIndex) = 0xFFFF;
    ASSERT_EQ(SwapToPage(0, 1), 1);
    Device.Variant = 0;
    // Variant 0 counts the whole configuration word, and Variant 1 cuts FFFFh to 15Fh. The other
    // FFFFh is word 7 of the program.
    EXPECT_EQ(ChecksumPic16(), 0xFFFFu + 0xFFFFu);
    Device.Variant = 1;
    EXPECT_EQ(ChecksumPic16(), 0xFFFFu + 0x15Fu);
    EXPECT_EQ(Buffer.CurrentPage, 0);
}

TEST_F(PicCommonTest, ChecksumReadsPageZeroWhateverPageTheWindowHolds)
{
    Word(5) = 0x0100;
    const uint32_t onPageZero = ChecksumPic14();
    ASSERT_EQ(SwapToPage(0x20000, 1), 1);
    // Fills page 2 with words that would change the sum if the checksum read the window as it
    // stands. Afterwards the window must be back on page 2.
    std::fill_n(Buffer.BufferWindowWords, PicPageWords, uint16_t{0x3FFF});
    EXPECT_EQ(ChecksumPic14(), onPageZero);
    EXPECT_EQ(Buffer.CurrentPage, 2);
}

// ---------------------------------------------------------------------------
// Hex records

TEST_F(PicCommonTest, TwelveBitRecordsLieBehindTheDeviceWhateverTheChipEnd)
{
    UseDevice(114, 0x200);
    for (uint32_t k = 0; k < 4; ++k)
        Word(0x200 + k) = static_cast<uint16_t>(0xFF00 | (k + 1)); // only the low bytes go out
    Word(0xFFF) = 0x0FEA;
    // Records count bytes, so word 200h lies at 0400h and word FFFh at 1FFEh, low byte first.
    // FF01h goes out as 01 00: the high byte of an ID word is replaced by zero.
    const std::string expected = ":080400000100020003000400EA\r\n:021FFE00EA0FE8\r\n";
    EXPECT_EQ(Records(AppendPic12HexRecords), expected);
    // A shorter chip range must not move the ID words, whose place follows from the device size.
    Config.ChipEnd = 0xFF;
    EXPECT_EQ(Records(AppendPic12HexRecords), expected);
}

TEST_F(PicCommonTest, FourteenBitRecordsComeFromPageZeroWhateverPageTheWindowHolds)
{
    for (uint32_t k = 0; k < 4; ++k)
        Word(Pic14IdWordIndex + k) = static_cast<uint16_t>(5 + k);
    Word(Pic14ConfigWordIndex) = 0x3F71;
    ASSERT_EQ(SwapToPage(0x10000, 1), 1);
    EXPECT_EQ(Records(AppendPic14HexRecords), ":0840000005000600070008009E\r\n:02400E00713F00\r\n");
    EXPECT_EQ(Buffer.CurrentPage, 1);
}

TEST_F(PicCommonTest, SixteenBitRecordAnnouncesItsPage)
{
    UseDevice(113, 0x400);
    ASSERT_EQ(SwapToPage(Pic16ConfigPageAddress, 1), 1);
    Word(Pic16ConfigWordIndex) = 0x0115;
    ASSERT_EQ(SwapToPage(0, 1), 1);
    // The type 02 record sets segment 1000h, which adds 10000h to the addresses after it. With
    // FC00h that makes byte address 1FC00h, and 0115h follows as 15 01.
    EXPECT_EQ(Records(AppendPic16HexRecords), ":020000021000EC\r\n:02FC00001501EC\r\n");
    // The appender still returns true, as Records expects, so the omitted record shows only in the
    // log.
    EXPECT_EQ(Records(AppendPic16HexRecords, HexTektronix), "");
    EXPECT_TRUE(Logged(" The configuration word at 1FC00h does not fit"));
}

TEST_F(PicCommonTest, OurHexLoaderReadsTheRecordsBack)
{
    const uint16_t ids[4] = {0x3, 0xC, 0x0, 0xF};
    for (uint32_t k = 0; k < 4; ++k)
        Word(Pic14IdWordIndex + k) = ids[k];
    Word(Pic14ConfigWordIndex) = 0x3FB5;
    // The appender writes no end-of-file record, so the test adds one to make a complete file.
    const std::string file = Records(AppendPic14HexRecords) + ":00000001FF\r\n";
    // Overwrites the words first, so the values checked below can only come from the loaded file.
    std::fill_n(Buffer.BufferWindowWords, PicPageWords, uint16_t{0xAAAA});
    MemorySource source({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
    ASSERT_EQ(LoadHexFile(source, 0, 0), 1);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Word(Pic14IdWordIndex + k), ids[k]) << k;
    EXPECT_EQ(Word(Pic14ConfigWordIndex), 0x3FB5);
}

TEST_F(PicCommonTest, TwelveBitIdWordsPastPageZeroAreRefused)
{
    // The four ID words would take 7FFEh to 8001h, and the last two lie past page zero.
    UseDevice(114, PicPageWords - 2);
    EXPECT_EQ(Records(AppendPic12HexRecords), "");
    EXPECT_TRUE(Logged(" The ID words after 7FFEh device words"));
}

// ---------------------------------------------------------------------------
// The configuration codec

TEST_F(PicCommonTest, SixteenBitMemoryProtectBitsFourAndSixBecomeOneValue)
{
    UseDevice(113, 0x400);
    Device.SubVariant = 8;
    // Bits 0, 2 and 4 are set. Bit 4 becomes bit 0 of the memory-protect value, giving 1, while
    // bit 6 would become its bit 1, giving 2.
    Pic.PicConfigWord = 0x0015;
    ASSERT_TRUE(DecodePicConfiguration());
    EXPECT_EQ(Pic.PicChoiceValues[PicFieldOscillator], 1);
    EXPECT_EQ(Pic.PicChoiceValues[PicFieldWdtTimer], 1);
    EXPECT_EQ(Pic.PicChoiceValues[PicFieldMemProtect], 1);
    Pic.PicConfigWord = 0;
    ASSERT_TRUE(EncodePicConfiguration());
    EXPECT_EQ(Pic.PicConfigWord, 0x0015);
    Pic.PicChoiceValues[PicFieldMemProtect] = 2;
    ASSERT_TRUE(EncodePicConfiguration());
    EXPECT_EQ(Pic.PicConfigWord, 0x0045) << "value bit 1 is word bit 6";
}

class PicRecordTest : public PicCommonTest, public ::testing::WithParamInterface<int> {};

TEST_P(PicRecordTest, EveryChoiceEncodesOnItsOwnBitsAndDecodesBack)
{
    const int sub = GetParam();
    Device.SubVariant = static_cast<uint8_t>(sub);
    if (PicConfigTable[static_cast<size_t>(sub)].Routines == PicModuleId::Pic16Core)
        UseDevice(113, 0x400); // its memory-protect bits lie apart, which only 113 remaps
    const PicConfigRecord& record = PicConfigTable[static_cast<size_t>(sub)];
    const uint16_t choiceBits = PicChoiceBits(record.BitLayout);
    // Each value of each field, the other fields at their last value.
    for (int field = 0; field < PicFieldCount; ++field) {
        const size_t texts = record.ChoiceTexts[static_cast<size_t>(field)].size();
        for (size_t value = 0; value < texts; ++value) {
            for (int n = 0; n < PicFieldCount; ++n) {
                const size_t count = record.ChoiceTexts[static_cast<size_t>(n)].size();
                // A field without choices has to hold 0, because that is what decoding is expected
                // to give back for it.
                Pic.PicChoiceValues[static_cast<size_t>(n)] = count ? static_cast<int32_t>(count - 1) : 0;
            }
            Pic.PicChoiceValues[static_cast<size_t>(field)] = static_cast<int32_t>(value);
            const auto chosen = Pic.PicChoiceValues;
            ASSERT_TRUE(EncodePicConfiguration());
            EXPECT_EQ(Pic.PicConfigWord & ~choiceBits, 0) << "field " << field << " value " << value;
            // No field may keep its old value: a decode that skipped one would leave -1 and fail
            // the comparison.
            Pic.PicChoiceValues.fill(-1);
            ASSERT_TRUE(DecodePicConfiguration());
            EXPECT_EQ(Pic.PicChoiceValues, chosen) << "field " << field << " value " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, PicRecordTest, ::testing::Range(0, PicConfigRecordCount));

TEST_F(PicCommonTest, CustomerIdTravelsAsFourNibbles)
{
    Device.SubVariant = 2;
    Pic.PicCustomerId = {'A', 'B', '\0'};
    ASSERT_TRUE(EncodePicConfiguration());
    // Each character gives two ID words, low nibble first: 'A' is 41h and becomes 1, 4. Decoding
    // joins them the same way, so 3, 5 is 53h, 'S', and Ah, 6 is 6Ah, 'j'.
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{1, 4, 2, 4}));
    Pic.PicCustomerId = {'A', '\0', '\0'};
    ASSERT_TRUE(EncodePicConfiguration());
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{1, 4, 0, 0}));
    Pic.PicIdWords = {0x3, 0x5, 0xA, 0x6};
    ASSERT_TRUE(DecodePicConfiguration());
    EXPECT_EQ(std::string(Pic.PicCustomerId.data()), "Sj");
}

TEST_F(PicCommonTest, SubVariantPastTheTableIsRefused)
{
    Device.SubVariant = 16;
    Pic.PicConfigWord = 0x1234;
    // Marker values, like the configuration word above: a refused decode or encode must leave both
    // as they are.
    Pic.PicChoiceValues.fill(7);
    EXPECT_FALSE(DecodePicConfiguration());
    EXPECT_FALSE(EncodePicConfiguration());
    EXPECT_EQ(Pic.PicConfigWord, 0x1234);
    EXPECT_EQ(Pic.PicChoiceValues[0], 7);
    EXPECT_TRUE(Logged(" No PIC configuration record for SubVariant 16."));
    EXPECT_EQ(PicConfigRecordFor(16), nullptr);
}

} // namespace
} // namespace velora::test
