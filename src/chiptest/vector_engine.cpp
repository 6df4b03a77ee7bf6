// SPDX-License-Identifier: GPL-3.0-or-later
//
// Between vectors the bias stays at pull-down, the last value the read pass
// wrote; the next channel selection (a supply switching at the end) writes
// RegControl from the shadow again.
#include "chiptest/vector_engine.h"

#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/registers.h"
#include "link/supply.h"
#include "platform/close_signals.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace velora {

namespace {

// One count of the 10 us timer while the bias resistors settle a released pin.
constexpr uint32_t kBiasSettleUs = 1;

// HeldPins has one bit per socket pin, with pin 1 in bit 0.
bool Held(const VectorRun& run, int socketPin)
{
    return (run.HeldPins >> (socketPin - 1)) & 1;
}

// Pins the programmer must not drive: unused ones, the supply pins, and those whose level is to be
// read from the device.
bool IsReleased(char c)
{
    return c == PinUnused || c == PinExpectZ || c == PinExpectHigh || c == PinExpectLow || c == PinVcc ||
           c == PinGround;
}

bool IsChecked(char c)
{
    return c == PinExpectZ || c == PinExpectHigh || c == PinExpectLow;
}

// Pull-up read `up`, pull-down read `down`: driven low, driven high, floating,
// or a pin that follows neither (left blank).
char ReadBackOf(int up, int down)
{
    if (up == down)
        return up ? PinExpectHigh : PinExpectLow;
    return up ? static_cast<char>(PinExpectZ) : ' ';
}

// The first n characters of `text` (n at most 48), then a NUL.
void CopyVector(std::array<char, kMaxVectorPins + 1>& to, const char* text, int n)
{
    std::memcpy(to.data(), text, static_cast<size_t>(n));
    to[static_cast<size_t>(n)] = '\0';
}

// Collects the digits and skips everything else, so "5.0V" gives 50 and a minus sign has no
// effect. Text without digits counts as 0 before the clamp. The cap of 1000 at each digit keeps
// long input from overflowing.
int ClampedDigits(std::string_view text, int low, int high)
{
    long value = 0;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            value = std::min<long>(value * 10 + (c - '0'), 1000);
    }
    return static_cast<int>(std::clamp<long>(value, low, high));
}

bool ValidPinCount(int n)
{
    return n >= 1 && n <= kMaxVectorPins;
}

} // namespace

// Whole vectors only: 65536 bytes hold 4681 vectors of 14 pins, and the last 2 bytes stay unused.
// The check on n also prevents a division by zero.
int VectorCapacity(size_t bytes, int n)
{
    if (!ValidPinCount(n))
        return 0;
    return static_cast<int>(std::min(bytes, kVectorListBytes) / static_cast<size_t>(n));
}

// Counts up to the first vector whose first byte is 0. A completely filled list needs no end mark,
// as the capacity is tested before the byte is read.
int CountVectors(std::span<const uint8_t> list, int n)
{
    const int capacity = VectorCapacity(list.size(), n);
    int count = 0;
    while (count < capacity && list[static_cast<size_t>(count) * static_cast<size_t>(n)] != 0)
        ++count;
    return count;
}

// The span points into the buffer's own vector, so it is valid only until that vector is resized.
std::span<uint8_t> VectorList(int list)
{
    std::vector<uint8_t>& bytes = Buffer.VectorBuffer[static_cast<size_t>(list)];
    return {bytes.data(), std::min(bytes.size(), kVectorListBytes)};
}

// Applies one vector in four passes over all pins: release, drive, clock, read. The order lets the
// data inputs settle on their levels before a clock edge, and outputs are read only after the
// clocks. Returns 1 when every checked pin matches, also when none is checked, else -1. Only
// checked positions of run.ReadBack are written, so the caller blanks it first.
int ApplyVectorTo(VectorRun& run, int n, const char* vector, int xValue)
{
    if (!ValidPinCount(n))
        return -1;
    // Pass 1: release.
    for (int k = 1; k <= n; ++k)
        if (IsReleased(vector[k - 1]))
            SetPin(VectorSocketPin(n, k), PinRelease);
    // Pass 2: drive every input, clocks at their resting level.
    for (int k = 1; k <= n; ++k) {
        const int pin = VectorSocketPin(n, k);
        // A held pin carries a supply, so a drive or clock character there is ignored in this pass
        // and the next.
        if (Held(run, pin))
            continue;
        switch (vector[k - 1]) {
        // A clock rests at the level opposite to its pulse, so PinClockHigh starts low and
        // PinClockLow starts high.
        case PinClockHigh:
        case PinDriveLow: SetPin(pin, PinLow); break;
        case PinClockLow:
        case PinDriveHigh: SetPin(pin, PinHigh); break;
        case PinDriveX: SetPin(pin, xValue ? PinHigh : PinLow); break;
        default: break;
        }
    }
    // Pass 3: clock pulses.
    for (int k = 1; k <= n; ++k) {
        const int pin = VectorSocketPin(n, k);
        if (Held(run, pin))
            continue;
        if (vector[k - 1] == PinClockHigh)
            PulsePin(pin, PulseHighLow);
        else if (vector[k - 1] == PinClockLow)
            PulsePin(pin, PinLow);
    }
    // Pass 4: read every checked pin with both biases; all of them, even after a
    // mismatch, so the read-back is complete.
    int result = 1;
    for (int k = 1; k <= n; ++k) {
        const char expected = vector[k - 1];
        if (!IsChecked(expected))
            continue;
        const int pin = VectorSocketPin(n, k);
        // Two reads tell a driven pin from a floating one: a driven pin keeps its level under both
        // biases, a floating one follows them. Up 1 and down 0 therefore gives PinExpectZ.
        WriteReg(RegControl, CtlBiasOn);
        Link.DelayUsOp(kBiasSettleUs);
        const int up = ReadPin(pin);
        WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
        Link.DelayUsOp(kBiasSettleUs);
        const int down = ReadPin(pin);
        const char got = ReadBackOf(up, down);
        run.ReadBack[static_cast<size_t>(k - 1)] = got;
        if (got != expected)
            result = -1;
    }
    return result;
}

// Stops at the first vector that fails. An empty list, or a pin count out of range, never enters
// the loop and returns -1.
int RunVectorList(VectorRun& run, int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress)
{
    const int count = CountVectors(vectors, n);
    int result = -1;
    for (int i = 0; i < count; ++i) {
        // Looked at between vectors, so a vector once begun is always completed. RunVectorTest
        // still switches the supplies off after this return.
        if (CloseRequested())
            return VectorRunBroken;
        run.ReadBack.fill(' ');
        run.ReadBack[static_cast<size_t>(n)] = '\0';
        CopyVector(run.Vector, reinterpret_cast<const char*>(&vectors[static_cast<size_t>(i) * static_cast<size_t>(n)]),
                   n);
        result = ApplyVectorTo(run, n, run.Vector.data(), xValue);
        // Comes before the failure check, so the stored vector, read-back and index are those of
        // the failing vector.
        if (showProgress)
            ShowRunProgress(run, run.Vector.data(), run.ReadBack.data(), i);
        if (result == -1)
            break;
        // A negative delay would turn into a huge wait in the unsigned cast.
        Link.DelayMsOp(static_cast<uint32_t>(std::max(delayMs, 0)));
    }
    return result;
}

// Keeps the vector and its read-back for VectorFailMessage, then moves the bar. This is done even
// when the count is 0 and no bar can be computed.
void ShowRunProgress(VectorRun& run, const char* vector, const char* readBack, int index)
{
    std::strncpy(run.LastVector.data(), vector, kMaxVectorPins);
    std::strncpy(run.LastReadBack.data(), readBack, kMaxVectorPins);
    run.LastIndex = index;
    const int count = run.VectorCount;
    if (count <= 0)
        return;
    if (count < 100) {
        // With 30 vectors each one adds 3, so index 29 shows 87; ShowVectorResult fills the bar on
        // a pass.
        SetProgressBar((100 / count) * index);
    } else if (index / (count / 100 + 1) == run.ShownPercent) {
        // With 250 vectors the divisor is 3, so the bar moves on every third index. This relies on
        // ShownPercent starting at 0 and the indexes coming in sequence.
        SetProgressBar(run.ShownPercent);
        run.ShownPercent += 1;
    }
}

int ApplyVector(int n, const char* vector, int xValue)
{
    return ApplyVectorTo(ChipTest.VectorTestRun, n, vector, xValue);
}

int RunVectors(int n, std::span<const uint8_t> vectors, int xValue, int delayMs)
{
    return RunVectorList(ChipTest.VectorTestRun, n, vectors, xValue, delayMs, true);
}

void ShowVectorProgress(const char* vector, const char* readBack, int index)
{
    ShowRunProgress(ChipTest.VectorTestRun, vector, readBack, index);
}

std::string VectorFailMessage(const VectorRun& run)
{
    return std::string("Vector Test Fail.") + "\nTest In:" + run.LastVector.data() +
           "\nTest Out:" + run.LastReadBack.data() + "\nLocation:" + std::to_string(run.LastIndex + 1);
}

// Any result other than 1 and -1, such as a broken run, shows no message and only resets the
// progress.
void ShowVectorResult(int result, const VectorRun& run, const char* passText)
{
    if (result == 1) {
        SetProgressBar(100);
        Window().ShowMessage(passText, "", MessageButtons::Ok);
    } else if (result == -1) {
        Window().ShowMessage(VectorFailMessage(run), "", MessageButtons::Ok);
    }
    ResetProgress();
}

// Skips the download when the pin image is already loaded. A programmer that isn't detected gets a
// message box.
bool PrepareVectorLink()
{
    if (DetectProgrammer(DetectQuiet) != 1) {
        Window().ShowMessage(CommunicationErrorText, "Error", MessageButtons::Ok);
        return false;
    }
    // DownloadConfiguration logs why it failed; running on another image would
    // drive the socket with that image's patterns.
    return Link.CurrentDownloadNumber == PinConfigDownloadNumber || DownloadConfiguration(PinConfigDownloadNumber) == 1;
}

// Returns 0 when the test could not start, otherwise the result of RunVectors. The socket is
// powered only after the pin count, link and list have been checked.
int RunVectorTest()
{
    VectorRun& run = ChipTest.VectorTestRun;
    const TestSettings& settings = ChipTest.Vector;
    const int n = DevicePackage().PinCount;
    if (!ValidPinCount(n)) {
        LogMessage("The vector test needs a device of 1 to 48 pins.");
        return 0;
    }
    const std::span<const uint8_t> list = VectorList(kVectorTestList);
    run.VectorCount = CountVectors(list, n);
    if (!PrepareVectorLink())
        return 0;
    if (run.VectorCount == 0) {
        Window().ShowMessage(ErrorText(ErrBufferEmpty), "", MessageButtons::Ok);
        return 0;
    }

    // Ground is connected before Vcc is switched on, and below Vcc goes off before ground is
    // removed, so the device isn't powered without its ground.
    ResetProgrammer();
    PrepareSocket(1, settings.TestVcc);
    ReleasePins(1, SocketPinCount);
    ConnectGround(1);
    Link.DelayMsOp(10);
    SwitchVcc(1, settings.TestVcc);
    Link.DelayMsOp(100);

    // Must be set before the run, or vector characters at the supply pins would drive them.
    run.HeldPins = DeviceSupplyPinMask();
    run.ShownPercent = 0;
    const int result = RunVectors(n, list, settings.XValue, settings.VectorDelay);

    SwitchVcc(0, settings.TestVcc);
    ConnectGround(0);
    ResetProgrammer();

    ShowVectorResult(result, run, "Vector Test Pass.");
    return result;
}

int TestVccFromText(std::string_view text)
{
    return ClampedDigits(text, kMinTestVcc, kMaxTestVcc);
}

// The value is in tenths of a volt, 50 giving "5.0V", which TestVccFromText reads as 50 again
// before its clamp.
std::string FormatTestVcc(int vcc)
{
    return FormatText("%d.%dV", vcc / 10, vcc % 10);
}

int VectorDelayFromText(std::string_view text)
{
    return ClampedDigits(text, 0, kMaxVectorDelay);
}

std::string FormatVectorDelay(int ms)
{
    return FormatText("%02dMs", ms);
}

} // namespace velora
