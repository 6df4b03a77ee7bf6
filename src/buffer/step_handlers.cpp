// SPDX-License-Identifier: GPL-3.0-or-later
//
// The handlers run once per device unit, so they do one comparison and one index
// update; the display is touched only when the percentage shown changes.
//
// Every store goes through a bounded index: a unit that lies past the spare bytes
// of the window fails the step instead of writing beyond it. Reads of units in the
// spare bytes see the start of the next page, as the window was loaded; reads
// further out (a blank check counts on without moving the window) wrap into the
// page, where their value is not used.
#include "buffer/step_handlers.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/module_check.h"
#include "platform/close_signals.h"
#include "platform/port_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace velora {

namespace {

// Buffer units per device unit and the first unit, by Config.Split 0-6 (byte,
// even, odd, word0-word3).
constexpr int32_t kSplitStep[7] = {1, 2, 2, 4, 4, 4, 4};
constexpr int32_t kSplitOffset[7] = {0, 0, 1, 0, 1, 2, 3};

constexpr uint64_t kEventsIntervalUs = 20000;

inline uint32_t ReadIndex(uint32_t index, uint32_t limit, uint32_t pageMask)
{
    return index < limit ? index : (index & pageMask);
}

// The end of a unit's handling: a failed check leaves BufferIndex on the unit.
inline int Advance(bool ok, uint32_t units)
{
    if (!ok)
        return -1;
    Step.BufferIndex += units;
    return 1;
}

void LetEventsThrough()
{
    const uint64_t now = HostNowUs();
    if (now < Step.EventsDueUs)
        return;
    Step.EventsDueUs = now + kEventsIntervalUs;
    Window().ProcessEvents();
}

void ShowPercent(int percent, const char* addressFormat, uint32_t address)
{
    Window().SetStatusText(0, FormatText("%d%%", percent));
    Window().SetStatusText(1, FormatText(addressFormat, address));
}

} // namespace

int BeginBufferStep()
{
    if (Config.Split >= 0 && Config.Split <= 6) {
        Step.AddressStep = kSplitStep[Config.Split];
        Step.SplitOffset = kSplitOffset[Config.Split];
    }
    Step.ProgressInterval = 256;
    Step.ProgressUnits = 0;
    Step.FailAddress = 0;
    Step.SocketIndex = 0;
    Step.StepPageCount = 0;
    Step.ErrorFlag = 0;
    Step.ChipData = 0;
    Step.BufferData = 0;
    Step.ReportEachFuse = 1;
    Step.Refused = false;
    Step.NoUnitFailure = false;
    Step.PageNotMoved = false;
    Step.BreakSeen = false;
    const bool words = Device.WordWidth > 8;
    Step.WindowUnits = words ? 0x8000 : 0x10000;
    if (Device.DeviceKind == KindPld) {
        Step.BlankValue = 1;
        Step.ErasedValue = 1;
    } else {
        Step.BlankValue = 0xFF;
        Step.BlankWordValue = 0xFFFF;
    }
    Step.StepVcc = Device.ReadVcc;
    const uint32_t inPage = Config.BufferStart & (kPageBytes - 1);
    Step.BufferIndex = (words ? inPage / 2 : inPage) + static_cast<uint32_t>(Step.SplitOffset);
    // A window that could not be moved holds another page (the one it held, or
    // what a failed read left of it): a pass on it would program, verify or
    // store the wrong page's bytes, so the step is refused. The page move has
    // said why.
    const int moved = SwapToPage(Config.BufferStart, 1);
    if (moved != 1)
        Step.Refused = true;
    ResetProgress();
    return moved;
}

namespace {

void LogStepLine(const char* format, va_list args)
{
    char line[kLogLineLimit + 1];
    std::vsnprintf(line, sizeof line, format, args);
    LogMessage("%s", line);
}

} // namespace

int RefuseStep(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogStepLine(format, args);
    va_end(args);
    Step.Refused = true;
    return -1;
}

int FailWithoutUnit(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogStepLine(format, args);
    va_end(args);
    Step.NoUnitFailure = true;
    return -1;
}

int PageMoveFailed()
{
    Step.NoUnitFailure = true;
    Step.PageNotMoved = true;
    return -1;
}

int StepByte(int mode)
{
    const uint32_t i = Step.BufferIndex;
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    uint8_t* window = Buffer.BufferWindow;
    Step.BufferData = window[ReadIndex(i, kWindowMoveBytes, kPageBytes - 1)];
    switch (mode) {
    case ModeRead:
        if (i >= kWindowMoveBytes)
            return -1;
        window[i] = static_cast<uint8_t>(Step.ChipData);
        return Advance(true, step);
    case ModeBlankCheck: return Advance(Step.ChipData == Step.BlankValue, 1);
    case ModeProgram:
    case ModeVerify: return Advance(Step.ChipData == Step.BufferData, step);
    case ModeCompare: return Advance(WriteCompareLine() == 1, step);
    case ModeEraseCheck: return Advance(Step.ChipData == Step.ErasedValue, 1);
    default: return 1;
    }
}

int StepWord(int mode)
{
    const uint32_t i = Step.BufferIndex;
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    uint16_t* words = Buffer.BufferWindowWords;
    const bool swap = Config.ByteSwap != 0;
    int32_t buffer = words[ReadIndex(i, kWindowMoveWords, 0x7FFF)];
    if (swap)
        SwapBytes(buffer);
    Step.BufferData = buffer;
    switch (mode) {
    case ModeRead:
        if (i >= kWindowMoveWords)
            return -1;
        if (swap)
            SwapBytes(Step.ChipData);
        words[i] = static_cast<uint16_t>(Step.ChipData);
        return Advance(true, step);
    case ModeBlankCheck: return Advance(Step.ChipData == Step.BlankWordValue, 1);
    case ModeVerify: return Advance(Step.ChipData == Step.BufferData, step);
    case ModeCompare: return Advance(WriteCompareLine() == 1, step);
    default: return 1;
    }
}

int WriteCompareLine()
{
    if (Step.BufferData == Step.ChipData || !Step.CompareFile)
        return 1;
    const auto address =
        static_cast<unsigned long>(static_cast<uint32_t>(Step.StepPageCount) * Step.WindowUnits + Step.BufferIndex);
    // The report's lines have a fixed width: the values are cut to the unit.
    char line[40];
    int n = Device.WordWidth <= 8 ? std::snprintf(line, sizeof line, "%08lXh:(%02X)-(%02X)\r\n", address,
                                                  unsigned(Step.BufferData) & 0xFF, unsigned(Step.ChipData) & 0xFF)
                                  : std::snprintf(line, sizeof line, "%08lXh:(%04X)-(%04X)\r\n", address,
                                                  unsigned(Step.BufferData) & 0xFFFF, unsigned(Step.ChipData) & 0xFFFF);
    Step.CompareFile->Append(line, static_cast<size_t>(n));
    if (Step.CompareFile->Failed()) {
        PrintErrorMessage(ErrDiskWrite);
        return -1;
    }
    return 1;
}

int WriteCompareStep()
{
    return WriteCompareLine();
}

int NextBufferPage()
{
    if (!CheckModuleAnswersEvery())
        return -1;
    // The unit the pass has reached lies in the page that cannot be brought in:
    // the chip was never judged there.
    if (Buffer.CurrentPage >= 0xFFFF) {
        PrintErrorMessage(ErrSwapCreate);
        return PageMoveFailed();
    }
    // A page move that fails has said why (a full disk, a failed write or read);
    // so has one that left the window holding no page.
    if (Buffer.CurrentPage == kNoPage ||
        SwapToPage((static_cast<uint32_t>(Buffer.CurrentPage) << 16) + kPageBytes, 1) != 1)
        return PageMoveFailed();
    if (Step.WindowUnits != 0)
        Step.BufferIndex %= Step.WindowUnits;
    Step.StepPageCount += 1;
    return 1;
}

int NextBufferPageIf(int flag)
{
    return flag != 0 ? NextBufferPage() : 1;
}

int KeepBufferPageIf(int flag)
{
    return flag == 0 || CheckModuleAnswersEvery() ? 1 : -1;
}

namespace {

// The progress report's answer to a break. A pass that stops at it (`stops`)
// ends where the user stopped: `address` is noted for the driver's stop line.
// Only the first break of a step is noted: a pass that finishes its unit (a
// word, a row) before it ends reports the unit's later fuses too, and the stop
// stays where the pass saw it. A pass that does not test the answer goes on,
// so nothing is noted: whatever it meets after the break is its own result.
int BreakAt(uint32_t address, bool stops)
{
    if (stops && !Step.BreakSeen) {
        Step.BreakSeen = true;
        Step.BreakAddress = address;
    }
    return 3;
}

int Report(uint32_t address, bool stops)
{
    // A close signal breaks the operation off as the Stop button does.
    if (CloseRequested())
        Step.UserBreak = 1;
    if (Step.UserBreak)
        return BreakAt(address, stops);
    LetEventsThrough();
    if (Step.UserBreak)
        return BreakAt(address, stops);
    if (!CheckModuleAnswersEvery())
        return ProgressLinkLost;

    if (Device.DeviceKind == KindPld) {
        Step.ProgressTick += 1;
        const int64_t tick = Step.ProgressTick;
        if (Step.ProgressUnits != 0) {
            // The percentage of the family's units reported so far: a list of a
            // few dozen locations reaches 100% as well as one of thousands.
            const int64_t q = std::min<int64_t>(tick * 100 / Step.ProgressUnits, 100);
            if (q > Step.ProgressPercent) {
                Step.ProgressPercent = static_cast<int32_t>(q);
                SetProgressBar(Step.ProgressPercent);
                ShowPercent(Step.ProgressPercent, "%u", address);
            }
            return 1;
        }
        // The percentage of fuses reported so far, rising by at most 1 per report.
        const uint32_t size = Device.DeviceSize;
        const int64_t q = size >= 100 ? tick / (size / 100) : size > 0 ? tick * 100 / size : 0;
        if (q > Step.ProgressPercent) {
            SetProgressBar(Step.ProgressPercent);
            Step.ProgressPercent += 1;
            ShowPercent(Step.ProgressPercent, "%u", address);
        }
        return 1;
    }

    const uint32_t start = Config.ChipStart;
    const uint32_t end = Config.ChipEnd;
    if (address < start || end < start)
        return 1;
    const uint32_t q = (address - start) / ((end - start) / 100 + 1);
    if (static_cast<int64_t>(q) > Step.ProgressPercent) {
        Step.ProgressPercent = static_cast<int32_t>(q);
        SetProgressBar(Step.ProgressPercent);
        ShowPercent(Step.ProgressPercent, "%x", address);
    }
    return 1;
}

} // namespace

int ReportProgress(uint32_t address)
{
    return Report(address, true);
}

void ReportProgressUntested(uint32_t address)
{
    Report(address, false);
}

int ReportProgressEvery(uint32_t address)
{
    const int32_t interval = Step.ProgressInterval;
    if (interval > 1 && address % static_cast<uint32_t>(interval) != 0)
        return 1;
    return ReportProgress(address);
}

void ResetProgress()
{
    SetProgressBar(0);
    Step.ProgressPercent = 0;
    Step.ProgressTick = 0;
    Step.EventsDueUs = 0;
}

void SetProgressBar(int position)
{
    Window().SetProgress(position);
}

void ShowElapsedTime(int tenths)
{
    Window().SetStatusText(1, FormatText("%d.%d sec", tenths / 10, tenths % 10));
}

int ShowTestProgress(uint32_t done, uint32_t total)
{
    const int percent = total > 0 ? static_cast<int>(uint64_t(done) * 100 / total) : 100;
    SetProgressBar(percent);
    ShowPercent(percent, "%x", done);
    return 1;
}

void ClearStatusBar()
{
    ResetProgress();
    Window().SetStatusText(0, "");
    Window().SetStatusText(1, "");
}

} // namespace velora
