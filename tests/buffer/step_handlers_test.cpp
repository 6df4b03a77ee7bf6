// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/step_handlers.h"

#include "buffer/data_file_io.h"
#include "buffer_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;

// What a family's pass does per device unit: the unit into ChipData, the step
// handler, and the page move once the page is used up.
int RunPass(uint32_t units, int mode, const std::function<int32_t(uint32_t)>& value)
{
    const bool words = Device.WordWidth > 8;
    for (uint32_t k = 0; k < units; ++k) {
        Step.ChipData = value(k);
        const int r = words ? StepWord(mode) : StepByte(mode);
        if (r != 1)
            return r;
        if (BufferPageUsedUp() && NextBufferPageIf(mode) != 1)
            return -1;
    }
    return 1;
}

int32_t UnitValue(uint32_t k)
{
    return static_cast<int32_t>((k * 0x9E37u + 0x5Bu) & 0xFFFF);
}

// --- The per-unit handlers -------------------------------------------------

struct StepCase {
    const char* name;
    bool word;
    int mode;
    int32_t buffer; // the unit in the buffer
    int32_t chip;   // what the device read
    bool byteSwap;
    int result;
    uint32_t advance;
    int32_t stored; // the unit in the buffer afterwards
    int32_t bufferData;
};

// clang-format off
const StepCase kStepCases[] = {
    // name                     word   mode            buffer  chip    swap   result adv stored  BufferData
    {"ByteReadStoresLowByte",   false, ModeRead,       0xFF,   0x1A5,  false,  1,    2,  0xA5,   0xFF},
    {"ByteBlankPasses",         false, ModeBlankCheck, 0x00,   0xFF,   false,  1,    1,  0x00,   0x00},
    {"ByteBlankFails",          false, ModeBlankCheck, 0x00,   0xFE,   false, -1,    0,  0x00,   0x00},
    {"ByteProgramCheckPasses",  false, ModeProgram,    0x55,   0x55,   false,  1,    2,  0x55,   0x55},
    {"ByteVerifyMismatch",      false, ModeVerify,     0x55,   0x54,   false, -1,    0,  0x55,   0x55},
    {"ByteCompareNeverFails",   false, ModeCompare,    0x55,   0x54,   false,  1,    2,  0x55,   0x55},
    {"ByteEraseCheckPasses",    false, ModeEraseCheck, 0xFF,   0x00,   false,  1,    1,  0xFF,   0xFF},
    {"ByteEraseCheckFails",     false, ModeEraseCheck, 0xFF,   0x01,   false, -1,    0,  0xFF,   0xFF},
    {"ByteOtherModeDoesNothing",false, 5,              0x12,   0x34,   false,  1,    0,  0x12,   0x12},
    {"WordReadStores",          true,  ModeRead,       0xFFFF, 0x1234, false,  1,    2,  0x1234, 0xFFFF},
    {"WordReadSwaps",           true,  ModeRead,       0xFFFF, 0x3412, true,   1,    2,  0x1234, 0xFFFF},
    {"WordVerifySwaps",         true,  ModeVerify,     0x1234, 0x3412, true,   1,    2,  0x1234, 0x3412},
    {"WordVerifySwapMismatch",  true,  ModeVerify,     0x1234, 0x1234, true,  -1,    0,  0x1234, 0x3412},
    {"WordBlankPasses",         true,  ModeBlankCheck, 0x0000, 0xFFFF, false,  1,    1,  0x0000, 0x0000},
    {"WordBlankFails",          true,  ModeBlankCheck, 0x0000, 0x00FF, false, -1,    0,  0x0000, 0x0000},
    {"WordProgramIsNotChecked", true,  ModeProgram,    0x1234, 0x0000, false,  1,    0,  0x1234, 0x1234},
    {"WordEraseIsNotChecked",   true,  ModeEraseCheck, 0x1234, 0x0000, false,  1,    0,  0x1234, 0x1234},
    {"WordCompareAdvances",     true,  ModeCompare,    0x1234, 0x1235, false,  1,    2,  0x1234, 0x1234},
};
// clang-format on

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepHandlerCase : public BufferTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepHandlerCase, ChecksStoresAndAdvances)
{
    const StepCase& c = GetParam();
    Device.WordWidth = c.word ? 16 : 8;
    Config.ByteSwap = c.byteSwap;
    Step.AddressStep = 2;
    Step.BlankValue = 0xFF;
    Step.BlankWordValue = 0xFFFF;
    Step.ErasedValue = 0x00;
    Step.BufferIndex = 0x100;
    Step.ChipData = c.chip;
    auto unit = [&]() -> int32_t { return c.word ? Buffer.BufferWindowWords[0x100] : Buffer.BufferWindow[0x100]; };
    if (c.word)
        Buffer.BufferWindowWords[0x100] = static_cast<uint16_t>(c.buffer);
    else
        Buffer.BufferWindow[0x100] = static_cast<uint8_t>(c.buffer);

    EXPECT_EQ(c.word ? StepWord(c.mode) : StepByte(c.mode), c.result);
    EXPECT_EQ(Step.BufferIndex, 0x100 + c.advance);
    EXPECT_EQ(unit(), c.stored);
    EXPECT_EQ(Step.BufferData, c.bufferData);
}

INSTANTIATE_TEST_SUITE_P(Units, StepHandlerCase, ::testing::ValuesIn(kStepCases),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Step start and page crossings -------------------------------------------

TEST_F(BufferTest, BeginBufferStepSetsTheStepGlobals)
{
    Config.Split = 5;
    Config.BufferStart = 0x12340;
    Device.DeviceKind = KindPld;
    Device.WordWidth = 16;
    Device.ReadVcc = 50;
    Step.ChipData = 7;
    Step.ProgressPercent = 40;

    EXPECT_EQ(BeginBufferStep(), 1);
    EXPECT_EQ(Step.AddressStep, 4);
    EXPECT_EQ(Step.SplitOffset, 2);
    EXPECT_EQ(Step.WindowUnits, 0x8000u);
    EXPECT_EQ(Step.BlankValue, 1);
    EXPECT_EQ(Step.ErasedValue, 1);
    EXPECT_EQ(Step.StepVcc, 50);
    EXPECT_EQ(Step.ChipData, 0);
    EXPECT_EQ(Step.ProgressPercent, 0);
    EXPECT_EQ(Buffer.CurrentPage, 1);
    EXPECT_EQ(Buffer.PageCount, 2);
    // BufferStart's place in its page, in 16-bit units, plus the split offset.
    EXPECT_EQ(Step.BufferIndex, 0x2340u / 2 + 2);

    // A split mode outside 0-6 leaves step and offset as they were.
    Config.Split = 9;
    Device.DeviceKind = KindEprom;
    EXPECT_EQ(BeginBufferStep(), 1);
    EXPECT_EQ(Step.AddressStep, 4);
    EXPECT_EQ(Step.BlankValue, 0xFF);
    EXPECT_EQ(Step.BlankWordValue, 0xFFFF);
}

class SplitCrossing : public BufferTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SplitCrossing, StoresAndComparesTheRightUnitsAcrossThePageEnd)
{
    const auto [split, width] = GetParam();
    Config.Split = split;
    Device.WordWidth = static_cast<uint8_t>(width);
    const bool words = width > 8;
    ASSERT_EQ(BeginBufferStep(), 1);
    const uint32_t step = static_cast<uint32_t>(Step.AddressStep);
    const uint32_t offset = static_cast<uint32_t>(Step.SplitOffset);
    const uint32_t units = Step.WindowUnits / step + 8; // well into page 1
    auto value = [words](uint32_t k) { return words ? UnitValue(k) : UnitValue(k) & 0xFF; };

    ASSERT_EQ(RunPass(units, ModeRead, value), 1);
    EXPECT_EQ(Step.StepPageCount, 1);

    // The whole two pages against the image the split should give.
    std::vector<uint8_t> expected(2 * kPageBytes, 0xFF);
    for (uint32_t k = 0; k < units; ++k) {
        const uint32_t u = offset + k * step;
        if (words) {
            expected[2 * u] = static_cast<uint8_t>(value(k));
            expected[2 * u + 1] = static_cast<uint8_t>(value(k) >> 8);
        } else {
            expected[u] = static_cast<uint8_t>(value(k));
        }
    }
    for (uint32_t page = 0; page < 2; ++page) {
        ASSERT_EQ(SwapToPage(page << 16, 0), 1);
        for (uint32_t i = 0; i < kPageBytes; ++i)
            ASSERT_EQ(Buffer.BufferWindow[i], expected[(page << 16) + i]) << "page " << page << " offset " << i;
    }

    ASSERT_EQ(BeginBufferStep(), 1);
    EXPECT_EQ(RunPass(units, ModeVerify, value), 1);

    // A mismatch after the crossing leaves the step on that unit.
    const uint32_t bad = units - 3;
    ASSERT_EQ(BeginBufferStep(), 1);
    EXPECT_EQ(RunPass(units, ModeVerify, [&](uint32_t k) { return k == bad ? value(k) ^ 1 : value(k); }), -1);
    EXPECT_EQ(Step.StepPageCount, 1);
    EXPECT_EQ(Step.StepPageCount * Step.WindowUnits + Step.BufferIndex, offset + bad * step);
    EXPECT_EQ(Step.BufferData, value(bad));
}

INSTANTIATE_TEST_SUITE_P(SplitModes, SplitCrossing,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(8, 16)), [](const auto& param) {
                             return "Split" + std::to_string(std::get<0>(param.param)) + "Width" +
                                    std::to_string(std::get<1>(param.param));
                         });

TEST_F(BufferTest, AnOddStartPassingThePageEndMovesOnInTime)
{
    // Split 3 steps by 4 from FFF1h: 10001h passes the page end without ever
    // being equal to it.
    Config.Split = 3;
    Config.BufferStart = 0xFFF1;
    ASSERT_EQ(BeginBufferStep(), 1);
    ASSERT_EQ(RunPass(6, ModeRead, UnitValue), 1);
    EXPECT_EQ(Buffer.CurrentPage, 1);
    EXPECT_EQ(Step.BufferIndex, 9u);
    EXPECT_EQ(BufferByte(0xFFFD), static_cast<uint8_t>(UnitValue(3)));
    EXPECT_EQ(BufferByte(0x10001), static_cast<uint8_t>(UnitValue(4)));
    EXPECT_EQ(BufferByte(0x10005), static_cast<uint8_t>(UnitValue(5)));
    EXPECT_EQ(BufferByte(0x10000), 0xFF);
}

TEST_F(BufferTest, StoresStayInsideTheWindow)
{
    Step.BufferIndex = 0x20000; // a family that never moved the window
    Step.ChipData = 0x12;
    EXPECT_EQ(StepByte(ModeRead), -1);
    Device.WordWidth = 16;
    EXPECT_EQ(StepWord(ModeRead), -1);
    EXPECT_EQ(Step.BufferIndex, 0x20000u);

    // A blank check counts on past the page without moving the window.
    Device.WordWidth = 8;
    ASSERT_EQ(BeginBufferStep(), 1);
    EXPECT_EQ(RunPass(0x20000, ModeBlankCheck, [](uint32_t) { return 0xFF; }), 1);
    EXPECT_EQ(Step.BufferIndex, 0x20000u);
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Buffer.PageCount, 1);
}

TEST_F(BufferTest, NextBufferPageThatCannotMoveEndsTheStep)
{
    auto& storage = InstallFaultyStorage();
    storage.freeBytes = 0;
    Step.BufferIndex = 0x10000;
    EXPECT_EQ(NextBufferPage(), -1);
    // The full disk is told once, by the page move itself.
    EXPECT_EQ(window.messages, std::vector<std::string>{"Not enough disk space!"});
    EXPECT_FALSE(LogHas("Cannot create swap area."));
    EXPECT_EQ(Step.StepPageCount, 0);
    EXPECT_EQ(Buffer.CurrentPage, 0);
}

// --- Compare lines --------------------------------------------------------

// The report as the driver opens it, over a sink that keeps the bytes in memory
// or refuses every write.
class CompareReport {
public:
    explicit CompareReport(bool refuse = false) : sink_(refuse) { Step.CompareFile = &text_; }
    ~CompareReport() { Step.CompareFile = nullptr; }
    std::string Text()
    {
        text_.Flush();
        return sink_.bytes;
    }

private:
    struct Sink final : ByteSink {
        explicit Sink(bool refuseWrites) : refuse(refuseWrites) {}
        bool Write(const void* data, size_t n) override
        {
            if (refuse)
                return false;
            bytes.append(static_cast<const char*>(data), n);
            return true;
        }
        bool refuse;
        std::string bytes;
    };
    Sink sink_;
    TextSink text_{sink_, 64};
};

TEST_F(BufferTest, CompareLinesOnlyForDifferences)
{
    CompareReport report;
    Step.BufferIndex = 0x1234;
    Step.AddressStep = 1;
    Buffer.BufferWindow[0x1234] = 0xFF;
    Buffer.BufferWindow[0x1235] = 0x00;
    Step.ChipData = 0x00;
    EXPECT_EQ(StepByte(ModeCompare), 1);
    EXPECT_EQ(StepByte(ModeCompare), 1); // equal: no line
    EXPECT_EQ(report.Text(), "00001234h:(FF)-(00)\r\n");

    // Word units, counted from the page the step began in.
    Device.WordWidth = 16;
    Step.WindowUnits = 0x8000;
    Step.StepPageCount = 2;
    Step.BufferIndex = 0x10;
    Buffer.BufferWindowWords[0x10] = 0xBEEF;
    Step.ChipData = 0x1234;
    EXPECT_EQ(StepWord(ModeCompare), 1);
    EXPECT_EQ(report.Text(), "00001234h:(FF)-(00)\r\n00010010h:(BEEF)-(1234)\r\n");
}

TEST_F(BufferTest, CompareLineThatCannotBeWrittenFailsTheStep)
{
    // The report buffers 64 bytes: the fourth line of 21 bytes reaches the sink.
    CompareReport report(true);
    Step.ChipData = 0x00;
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(StepByte(ModeCompare), 1) << line;
    EXPECT_FALSE(LogHas("Disk write failure."));
    EXPECT_EQ(StepByte(ModeCompare), -1);
    EXPECT_TRUE(LogHas("Disk write failure."));
    // Every later line fails too.
    EXPECT_EQ(StepByte(ModeCompare), -1);
}

// --- Progress -------------------------------------------------------------

TEST_F(BufferTest, ProgressFollowsTheChipRange)
{
    Config.ChipStart = 0;
    Config.ChipEnd = 0x1FFF; // divisor 82
    EXPECT_EQ(ReportProgress(81), 1);
    EXPECT_EQ(window.status[0], "");
    EXPECT_EQ(ReportProgress(82), 1);
    EXPECT_EQ(window.status[0], "1%");
    EXPECT_EQ(window.status[1], "52");
    EXPECT_EQ(ReportProgress(0x1FFF), 1);
    EXPECT_EQ(window.status[0], "99%");
    EXPECT_EQ(window.progress, 99);
    EXPECT_EQ(window.status[1], "1fff");

    // Addresses outside the range, or a range that ends before it starts, show
    // nothing instead of a wrapped-around percentage.
    ResetProgress();
    Config.ChipStart = 0x100;
    EXPECT_EQ(ReportProgress(0x10), 1);
    Config.ChipEnd = 0x50;
    EXPECT_EQ(ReportProgress(0x120), 1);
    EXPECT_EQ(Step.ProgressPercent, 0);
}

TEST_F(BufferTest, PldProgressCountsReportsAndGuardsSmallDevices)
{
    Device.DeviceKind = KindPld;
    Device.DeviceSize = 2706; // 27 reports per percent
    for (int i = 0; i < 27; ++i)
        ReportProgress(static_cast<uint32_t>(i));
    EXPECT_EQ(Step.ProgressPercent, 1);
    EXPECT_EQ(window.status[0], "1%");
    EXPECT_EQ(window.status[1], "26");

    // Fewer than 100 fuses: no division by zero, the percentage still rises.
    ResetProgress();
    Device.DeviceSize = 50;
    for (int i = 0; i < 50; ++i)
        ReportProgress(static_cast<uint32_t>(i));
    EXPECT_EQ(Step.ProgressPercent, 50);
    ResetProgress();
    Device.DeviceSize = 0;
    EXPECT_EQ(ReportProgress(0), 1);
    EXPECT_EQ(Step.ProgressPercent, 0);
}

TEST_F(BufferTest, UserBreakMakesTheReportReturnThree)
{
    Config.ChipEnd = 0x1FFF;
    Step.UserBreak = 1;
    EXPECT_EQ(ReportProgress(0x1000), 3);
    EXPECT_EQ(ReportProgressEvery(0x1000), 3);
    EXPECT_EQ(ReportProgressEvery(0x1001), 1); // between report points
    EXPECT_EQ(window.progress, 0);
    EXPECT_EQ(window.status[0], "");

    // The break controls act while the report lets events through.
    Step.UserBreak = 0;
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(ReportProgress(0x1000), 3);
    EXPECT_EQ(window.eventsProcessed, 1);
}

TEST_F(BufferTest, EventsAreLetThroughThrottled)
{
    Config.ChipEnd = 0xFFFFF;
    for (uint32_t a = 0; a < 2000; ++a)
        ASSERT_EQ(ReportProgress(a), 1);
    EXPECT_GE(window.eventsProcessed, 1);
    EXPECT_LT(window.eventsProcessed, 100);
}

TEST_F(BufferTest, ReportProgressEveryUsesTheInterval)
{
    Config.ChipEnd = 0x1FFF;
    Step.ProgressInterval = 16;
    EXPECT_EQ(ReportProgressEvery(0x1F0), 1);
    EXPECT_EQ(Step.ProgressPercent, 6);
    EXPECT_EQ(ReportProgressEvery(0x1FFF), 1);
    EXPECT_EQ(Step.ProgressPercent, 6); // not a report point
    Step.ProgressInterval = 0;          // no division by zero: every address reports
    EXPECT_EQ(ReportProgressEvery(0x1FFF), 1);
    EXPECT_EQ(Step.ProgressPercent, 99);
}

TEST_F(BufferTest, StatusBarHelpers)
{
    ShowElapsedTime(123);
    EXPECT_EQ(window.status[1], "12.3 sec");
    EXPECT_EQ(ShowTestProgress(5, 10), 1);
    EXPECT_EQ(window.progress, 50);
    EXPECT_EQ(window.status[0], "50%");
    EXPECT_EQ(window.status[1], "5");
    EXPECT_EQ(ShowTestProgress(0, 0), 1); // a test of no steps is done
    EXPECT_EQ(window.progress, 100);
    Step.ProgressPercent = 30;
    ClearStatusBar();
    EXPECT_EQ(window.progress, 0);
    EXPECT_EQ(Step.ProgressPercent, 0);
    EXPECT_EQ(window.status[0], "");
    EXPECT_EQ(window.status[1], "");
}

} // namespace
} // namespace velora
