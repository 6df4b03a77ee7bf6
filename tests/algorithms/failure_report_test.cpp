// SPDX-License-Identifier: GPL-3.0-or-later
//
// The driver's failure report over the word-wide devices: a verify of a blank
// chip against a buffer with one unit changed fails at that unit, and the report
// names it by its chip address in the units of the chip range and by its buffer
// address in bytes, whatever units the family's pass kept its index in. A blank
// check that fails the Program it opens is reported as a Blank check reports
// it: the chip address and the value read, and no buffer line.
#include "algorithms/eprom_fixture.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace velora::test {
namespace {

struct ReportCase {
    const char* label;
    int kind;
    const char* name;
    bool word;          // a buffer word at `at` (a word index), else a byte at byte address `at`
    uint32_t at;
    uint16_t value;     // what the buffer holds there instead of the blank unit
    const char* chip;   // the report's lines: the chip's, then the buffer's (none in a blank check's report)
    const char* buffer;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.label;
}

std::string CaseLabel(const ::testing::TestParamInfo<ReportCase>& p)
{
    return p.param.label;
}

// clang-format off
const ReportCase kCases[] = {
    // The AT90S chip range counts flash bytes: word 123h is chip address 246h. Its
    // EEPROM bytes follow the flash in the buffer, one byte a unit, from ChipEnd + 1.
    {"At90sFlashWord",  KindMicro, "AT90S1200", true,  0x123,  0x1234, "  Chip addr: 000246h  data: FFFFh", "Buffer addr: 000246h  data: 1234h"},
    {"At90sEepromByte", KindMicro, "AT90S1200", false, 0x405,  0x005A, "  Chip addr: 000405h  data: 00FFh", "Buffer addr: 000405h  data: 005Ah"},
    // A 16-bit EPROM counts words, in the second buffer page too.
    {"EpromWord",       KindEprom, "AM27C1024", true,  0x1234, 0x0F0F, "  Chip addr: 001234h  data: FFFFh", "Buffer addr: 002468h  data: 0F0Fh"},
    {"EpromWordPage1",  KindEprom, "AM27C1024", true,  0x8123, 0x0F0F, "  Chip addr: 008123h  data: FFFFh", "Buffer addr: 010246h  data: 0F0Fh"},
    // The PICs count words; the flash part's data EEPROM lies from word address
    // 2100h on, one byte a location, at byte 4200h of the buffer.
    {"PicWord",         KindMicro, "PIC16C71",  true,  0x123,  0x1234, "  Chip addr: 000123h  data: 3FFFh", "Buffer addr: 000246h  data: 1234h"},
    {"PicDataByte",     KindMicro, "PIC16F84",  false, 0x4205, 0x005A, "  Chip addr: 002105h  data: 00FFh", "Buffer addr: 004205h  data: 005Ah"},
    {"PicParallelWord", KindMicro, "PIC16C54",  true,  0x0AB,  0x0123, "  Chip addr: 0000ABh  data: 0FFFh", "Buffer addr: 000156h  data: 0123h"},
    // The word-wide microcontroller counts words from 1040h.
    {"WordMcuWord",     KindMicro, "87C196KB",  true,  0x1100, 0x1234, "  Chip addr: 001100h  data: FFFFh", "Buffer addr: 002200h  data: 1234h"},
};
// clang-format on

class ReportTest : public EpromTest, public ::testing::WithParamInterface<ReportCase> {
protected:
    /// Selects the case's device, with no blank check before programming, and
    /// a blank buffer but for the case's unit.
    void SelectWithTheUnit()
    {
        const ReportCase& c = GetParam();
        Select(c.name, 0, c.kind);
        Config.BlankCheckBeforeProgram = 0;
        ASSERT_EQ(FillBuffer(0, std::max<uint32_t>(Config.BufferEnd, 0xFFFF), 0xFF), 1);
        if (c.word)
            SetBufferWord(c.at, c.value);
        else
            SetBufferByte(c.at, static_cast<uint8_t>(c.value));
    }
};

class FailureReportTest : public ReportTest {};

TEST_P(FailureReportTest, AVerifyNamesTheChangedUnitInTheUnitsOfItsCaptions)
{
    const ReportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SelectWithTheUnit());
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!")) << LogText();
    EXPECT_TRUE(LogHas(c.chip)) << LogText();
    EXPECT_TRUE(LogHas(c.buffer)) << LogText();
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Units, FailureReportTest, ::testing::ValuesIn(kCases), CaseLabel);

// Each chip holds `value` at `at`, the rest of it blank; `chip` is the blank
// check's line, and there is no buffer line.
// clang-format off
const ReportCase kBlankCases[] = {
    {"Eprom",       KindEprom, "AM27C256",  false, 0x1234, 0x005A, " Chip addr: 001234h  data: 005Ah", nullptr},
    {"EpromWord",   KindEprom, "AM27C1024", true,  0x1234, 0x0F0F, " Chip addr: 001234h  data: 0F0Fh", nullptr},
    {"PageEeprom",  KindEprom, "AT28C256",  false, 0x0345, 0x00A5, " Chip addr: 000345h  data: 00A5h", nullptr},
    {"SpiEeprom",   KindEprom, "X25F004",   false, 0x0021, 0x0012, " Chip addr: 000021h  data: 0012h", nullptr},
    {"FlashMcu",    KindMicro, "AT89C51",   false, 0x0456, 0x0042, " Chip addr: 000456h  data: 0042h", nullptr},
};
// clang-format on

class BlankCheckReportTest : public ReportTest {};

TEST_P(BlankCheckReportTest, ABlankCheckThatFailsAProgramIsReportedInItsOwnFormat)
{
    const ReportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SelectWithTheUnit());
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();

    Config.BlankCheckBeforeProgram = 1;
    ClearCounters();
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
    EXPECT_TRUE(LogHas(c.chip)) << LogText();
    for (const std::string& line : Log.Lines) {
        EXPECT_NE(line.rfind("  Chip addr:", 0), 0u) << LogText();
        EXPECT_EQ(line.find("Buffer addr"), std::string::npos) << LogText();
    }
    EXPECT_EQ(Driver.FailureCount, 1);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Families, BlankCheckReportTest, ::testing::ValuesIn(kBlankCases), CaseLabel);

} // namespace
} // namespace velora::test
