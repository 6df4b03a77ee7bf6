// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ic_test.h"

#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "chiptest/lg_library.h"
#include "chiptest/vector_engine.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cctype>

namespace velora {

namespace {

// Calls f(socket pin) for each pin whose character in the first vector is `kind`
// in upper or lower case.
template <typename F>
void ForEachSupplyPin(int n, std::span<const uint8_t> vectors, char kind, F&& f)
{
    // One full vector must be there, or the reads through `next` would run past the span; an empty
    // or short list calls f for no pin.
    if (n < 1 || n > kMaxIcPins || vectors.size() < static_cast<size_t>(n))
        return;
    // k counts socket positions and `next` characters of the vector. `next` advances on the IC's
    // own pins alone, so character 0 belongs to the lowest socket pin the IC covers.
    size_t next = 0;
    for (int k = 0; k < SocketPinCount; ++k) {
        if (!IsDevicePin(k, n))
            continue;
        const int c = std::toupper(vectors[next++]);
        if (c == kind)
            f(k + 1);
    }
}

// "G" or "V" for a ground or Vcc character of a vector, else 0.
int SupplyOf(uint8_t c)
{
    // Both cases of a letter give one value, so "g" in one vector and "G" in another compare as
    // the same supply.
    const int u = std::toupper(c);
    return u == PinGround || u == PinVcc ? u : 0;
}

} // namespace

bool IsDevicePin(int k, int n)
{
    // The IC sits centred about position 24: n = 14 gives 17 <= k < 31, which is socket pins 18 to
    // 31.
    return 24 - n / 2 <= k && k < 24 + n / 2;
}

void SwitchVectorGroundPins(int n, std::span<const uint8_t> vectors, int on)
{
    ForEachSupplyPin(n, vectors, PinGround, [on](int pin) { SwitchGroundPin(pin, on); });
}

void SwitchVectorVccPins(int n, std::span<const uint8_t> vectors, int on)
{
    ForEachSupplyPin(n, vectors, PinVcc, [on](int pin) { SwitchVccPin(pin, on); });
}

uint64_t VectorSupplyPins(int n, std::span<const uint8_t> vectors)
{
    uint64_t mask = 0;
    // For a 14-pin IC with "G" as its 7th character and "V" as its 14th, the pins are 24 and 31
    // and bits 23 and 30 are set. The 1 is 64 bits wide because pins above 32 would not fit a
    // 32-bit shift.
    for (const char kind : {PinGround, PinVcc})
        ForEachSupplyPin(n, vectors, kind, [&mask](int pin) { mask |= uint64_t{1} << (pin - 1); });
    return mask;
}

int VectorWithOtherSupplies(int n, std::span<const uint8_t> vectors)
{
    const int count = CountVectors(vectors, n);
    const auto width = static_cast<size_t>(n);
    // Vector 1 is the reference, so the comparison starts at index 1, and a list of one vector or
    // none yields 0.
    for (int v = 1; v < count; ++v) {
        const auto vector = vectors.subspan(static_cast<size_t>(v) * width, width);
        // Kind counts as well as place: "G" against "V" differs. All signal characters map to 0
        // and so match each other.
        for (size_t i = 0; i < width; ++i)
            if (SupplyOf(vector[i]) != SupplyOf(vectors[i]))
                return v + 1;
    }
    return 0;
}

std::string OtherSuppliesText(int vector)
{
    return FormatText("vector %d puts ground or Vcc on other pins than vector 1", vector);
}

int RunIcVectorsOn(VectorRun& run, int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress)
{
    if (CountVectors(vectors, n) == 0)
        return -1;
    // Set on each call, because auto-find passes the same run for entries whose supplies sit on
    // different pins.
    run.HeldPins = VectorSupplyPins(n, vectors);
    ReleasePins(1, SocketPinCount);
    // Ground goes on before Vcc and comes off after it, so the IC does not have Vcc without its
    // ground.
    SwitchVectorGroundPins(n, vectors, 1);
    Link.DelayMsOp(1);
    SwitchVectorVccPins(n, vectors, 1);
    Link.DelayMsOp(1);
    const int result = RunVectorList(run, n, vectors, xValue, delayMs, showProgress);
    // Reached whatever the list returned, a pass, a failure or a broken run, so the supplies
    // switched on above are switched off here.
    SwitchVectorVccPins(n, vectors, 0);
    SwitchVectorGroundPins(n, vectors, 0);
    return result;
}

int RunIcVectors(int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress)
{
    return RunIcVectorsOn(ChipTest.IcTestRun, n, vectors, xValue, delayMs, showProgress);
}

int ApplyIcVector(int n, const char* vector, int xValue)
{
    return ApplyVectorTo(ChipTest.IcTestRun, n, vector, xValue);
}

void ShowIcTestProgress(const char* vector, const char* readBack, int index)
{
    ShowRunProgress(ChipTest.IcTestRun, vector, readBack, index);
}

int TerminateVectorList()
{
    const int n = ChipTest.Ic.IcPinCount;
    const std::span<uint8_t> list = VectorList(kIcTestList);
    const int count = CountVectors(list, n);
    // With three vectors of 14 pins the slot is bytes 42 to 55. A full list has no such slot, and
    // the subspan would reach past its end.
    if (count < VectorCapacity(list.size(), n)) {
        const auto slot = list.subspan(static_cast<size_t>(count) * static_cast<size_t>(n), static_cast<size_t>(n));
        std::fill(slot.begin(), slot.end(), uint8_t{0});
    }
    return count;
}

int IcPinCountFromText(std::string_view text)
{
    int value = 0;
    // Other characters are skipped. The cap at each digit keeps a long number from overflowing:
    // the largest value before it is 1000 * 10 + 9.
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            value = std::min(value * 10 + (c - '0'), 1000);
    // The odd pin goes before the clamp, whose limits are both even, so the result is even. "15"
    // gives 14, an empty text gives 0 and then 8, and "99" gives 98 and then 48.
    if (value % 2 != 0)
        value -= 1;
    return std::clamp(value, kMinIcPins, kMaxIcPins);
}

namespace {

// The socket as the IC test and auto-find power it: the bias pulled up, the Vcc
// rails at the test level and the programming rails at their lowest.
void PrepareIcSocket(int vcc)
{
    ResetProgrammer();
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, vcc, vcc);
    Link.DelayMsOp(10);
}

} // namespace

int RunIcTest()
{
    IcTestSettings& settings = ChipTest.Ic;
    VectorRun& run = ChipTest.IcTestRun;
    // The list is ended before anything reads it. An empty one passes the supply check, having no
    // vector that differs, and is reported once the link is ready.
    run.VectorCount = TerminateVectorList();
    if (const int other = VectorWithOtherSupplies(settings.IcPinCount, VectorList(kIcTestList))) {
        Window().ShowMessage("The list is refused: " + OtherSuppliesText(other) + ".", "Error", MessageButtons::Ok);
        return 0;
    }
    if (!PrepareVectorLink())
        return 0;
    if (run.VectorCount == 0) {
        Window().ShowMessage(ErrorText(ErrBufferEmpty), "", MessageButtons::Ok);
        return 0;
    }
    PrepareIcSocket(settings.TestVcc);
    run.ShownPercent = 0;
    const int result =
        RunIcVectors(settings.IcPinCount, VectorList(kIcTestList), settings.XValue, settings.VectorDelay, true);
    // Done for each outcome of the run, before the result is shown.
    ResetProgrammer();
    ShowVectorResult(result, run, "Ic Test Pass.");
    return result;
}

std::string AutoFindIc(const LgLibrary& library)
{
    const IcTestSettings& settings = ChipTest.Ic;
    if (!PrepareVectorLink())
        return {};
    PrepareIcSocket(settings.TestVcc);
    std::string found;
    // The search passes a run of its own instead of ChipTest.IcTestRun, and uses it again for each
    // entry.
    VectorRun run;
    bool broken = false;
    for (size_t i = 0; i < library.Entries.size() && !broken; ++i) {
        const LgEntry& entry = library.Entries[i];
        const std::string vectors = GetLgVectors(library, i);
        // `list` is only a view of `vectors`, so the string has to live until the run returns.
        const std::span<const uint8_t> list(reinterpret_cast<const uint8_t*>(vectors.data()), vectors.size());
        const int result = RunIcVectorsOn(run, entry.PinCount, list, settings.XValue, settings.VectorDelay, false);
        // The search goes on after a match, since several entries can describe ICs that behave
        // alike. A negative result for an entry without vectors adds no name.
        if (result == 1)
            found += entry.Name + ",";
        broken = result == VectorRunBroken;
    }
    ResetProgrammer();
    // A search broken off by a close signal has not tried every entry: it
    // names none.
    if (!broken) {
        SetProgressBar(100);
        Window().ShowMessage(found.empty() ? "Device not found!" : found, "", MessageButtons::Ok);
    }
    ResetProgress();
    return found;
}

} // namespace velora
