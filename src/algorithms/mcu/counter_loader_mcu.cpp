// SPDX-License-Identifier: GPL-3.0-or-later
//
// CounterLoaderMcu133, CounterLoaderMcu134 and CounterLoaderMcu135 (algorithms
// 133-135): microcontrollers whose programming firmware takes the memory as a
// byte stream, one byte per clock. Nothing is addressed: the part counts the
// clocks from its own start, so every address of the stream gets exactly its
// clock, and addresses outside the memory windows get filler bytes. 133 and 134
// clock every address from 0 (134 leaves 20h unclocked when the buffer byte
// there is 00h); 135 clocks its window bytes only. Programming has no read-back:
// the part's firmware checks the bytes, the verify step reads them.
//
// The part counts from its own start: a ChipStart other than 0 (for 135, which
// clocks window bytes only, a start past 20h) is refused before power-up, as
// it would shift every byte; so is a range that ends before the first window,
// which holds none of the part's memory. Both refusals name the same range,
// one the part serves. The buffer goes with the chip range from BufferStart
// on, the filler bytes' fixed places too.
//
// EeMorMcu (algorithm 142) is a counter-clocked part with EEPROM and option
// registers and no read: it is programmed in two streams and given both again
// to check, and tells the outcome only by its flag at the end. Its streams
// cover its own address range whatever the chip range says, so a narrower chip
// range is refused before power-up.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu_memory_range.h"
#include "algorithms/mcu/stream_mcu.h"
#include "algorithms/mcu/stream_mcu_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace velora {

namespace {

using Reg = CounterLoaderRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kBusyReads = 10000;
constexpr int kEntryLevel = 120; // 12.0 V on 135's entry pin

struct Range {
    uint32_t First;
    uint32_t Last;
    bool Holds(uint32_t a) const { return a >= First && a <= Last; }
};

bool InAny(std::initializer_list<Range> ranges, uint32_t a)
{
    for (const Range& r : ranges)
        if (r.Holds(a))
            return true;
    return false;
}

template <size_t N>
bool InAny(const Range (&ranges)[N], uint32_t a)
{
    for (const Range& r : ranges)
        if (r.Holds(a))
            return true;
    return false;
}

void Clock()
{
    WriteReg(Reg::Clock, 1);
    WriteReg(Reg::Clock, 0);
}

// A filler address: the byte of `source` with the clock before or after it.
void Filler(uint32_t source, bool clockFirst)
{
    if (clockFirst) {
        Clock();
        WriteReg(Reg::Present, Buffer.BufferWindow[ChipRangeUnit(source)]);
    } else {
        WriteReg(Reg::Present, Buffer.BufferWindow[ChipRangeUnit(source)]);
        Clock();
    }
}

// A window byte: presented, clocked, and given its programming time.
void WindowByte(uint32_t a, uint32_t waitMs, bool skipWaitForZero)
{
    Step.BufferIndex = ChipRangeUnit(a);
    Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
    WriteReg(Reg::Present, Step.BufferData);
    Clock();
    if (!(skipWaitForZero && Step.BufferData == 0x00))
        Link.DelayMsOp(waitMs);
}

// A pass that ran to its end with the module lost did not reach the part.
int PassResult(int result)
{
    return Link.LinkLost ? -1 : result;
}

// The part takes its bytes from `latestStart` on (133 and 134 from 0, 135,
// which clocks window bytes only, from its first window byte): a chip range
// serves it when it starts there or below and reaches its memory, first..last
// (the lowest and highest window address). Both refusals name the range from
// latestStart to the last window byte, or to the device's last byte on a
// device that ends before it (a chip end the settings can take): a range that
// is served. Then the part's bytes from the buffer start must lie in the page
// window.
bool RangeRefused(uint32_t latestStart, uint32_t first, uint32_t last)
{
    const uint32_t served = Device.DeviceSize > first ? std::min(last, Device.DeviceSize - 1) : last;
    return !SequentialChipRangeServed(latestStart, first, served) || !ChipRangeFitsWindow(last);
}

// The mode pairs of the power-ups: register 1 first and second value.
void ModeLines(int mode, int line0)
{
    WriteReg(Reg::ModeA, line0);
    const bool program = mode == ModeProgram;
    WriteReg(Reg::ModeB, program ? 0x0E : 0x0F);
    WriteReg(Reg::ModeB, program ? 0x06 : 0x07);
}

// The start of the power-ups of 134, 135 and 142: the socket with its pull-ups,
// channel 2 at the entry level (0 for none), ground, and 100 ms to settle.
void PrepareWithEntryLevel(int vcc, int entryLevel)
{
    PrepareSocket(1, vcc);
    SetVoltages(0, entryLevel, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
}

// The power-down of 133 and 134: Vcc goes off at the pass's level, as it came.
void Loader13xPowerDown(int)
{
    WriteReg(Reg::ModeA, 0);
    SwitchVpp(kOff, DeviceVpp());
    Link.DelayUsOp(100);
    SwitchVcc(kOff, Step.StepVcc);
    Link.DelayUsOp(100);
    WriteReg(Reg::ModeB, 0);
}

// ---------------------------------------------------------------------------
// CounterLoaderMcu134

// 134 knows the stream layouts of Variants 0-2 only; any other would clock
// nothing and still end in success, so it is refused before power-up.
constexpr uint8_t kLoader134Variants = 3;
// The windows of every Variant lie within these.
constexpr uint32_t k134FirstWindowByte = 0x20;
constexpr uint32_t k134LastWindowByte = 0x1FFF;

bool Loader134Refused()
{
    if (Device.Variant < kLoader134Variants)
        return RangeRefused(0, k134FirstWindowByte, k134LastWindowByte);
    RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
    return true;
}

auto Loader134PowerUp(int mode)
{
    PowerScope power(Loader13xPowerDown, ModeVcc(mode));
    Step.BlankValue = 0x00;
    PrepareWithEntryLevel(Step.StepVcc, 0);
    WriteReg(Reg::Pass, mode == ModeProgram ? 7 : 1);
    WriteReg(Reg::Clock, 0);
    ModeLines(mode, 0x0E);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(10);
    SwitchVpp(kOn, DeviceVpp());
    Link.DelayMsOp(10);
    WriteReg(Reg::ModeA, 0x0F);
    Link.DelayUsOp(100);
    return power;
}

bool Loader134Ready()
{
    for (int n = 0; n < kBusyReads && !Link.LinkLost; ++n)
        if ((ReadReg(Reg::Busy) & 1) == 0)
            return true;
    return false;
}

int CounterLoaderMcu134Program()
{
    if (Loader134Refused())
        return -1;
    const auto power = Loader134PowerUp(ModeProgram);
    if (!Loader134Ready())
        return -1;
    const uint32_t s = Buffer.BufferWindow[ChipRangeUnit(0x20)] == 0x00 ? 0x21 : 0x20;
    const int variant = Device.Variant;
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(200);
        if (variant == 0) {
            if (InAny({{s, 0x4F}, {0x100, 0x12FF}, {0x1F00, 0x1F00}, {0x1FF8, 0x1FFF}}, a))
                WindowByte(a, 6, false);
            else if (a < 0x20)
                Filler(0x20, true);
            else if (Range{0x50, 0xFF}.Holds(a))
                Filler(0x100, true);
            else if (Range{0x1300, 0x1EFF}.Holds(a))
                Filler(0x1F00, true);
            else if (Range{0x1F01, 0x1FF7}.Holds(a))
                Filler(0x1FF8, true);
        } else if (variant == 1) {
            if (InAny({{s, 0x4F}, {0x100, 0x900}, {0x1FF0, 0x1FFF}}, a))
                WindowByte(a, 6, false);
            else if (a < 0x20)
                Filler(0x20, false);
            else if (Range{0x50, 0xFF}.Holds(a))
                Filler(0x100, false);
            else if (Range{0x901, 0xFEF}.Holds(a))
                Filler(0x1FF0, false);
        } else if (variant == 2) {
            if (InAny({{s, 0x4F}, {0x100, 0x12FF}, {0x1EFF, 0x1EFF}, {0x1FF0, 0x1FFF}}, a))
                WindowByte(a, 6, false);
            else if (a < 0x20)
                Filler(0x20, true);
            else if (Range{0x50, 0xFF}.Holds(a))
                Filler(0x100, true);
            else if (Range{0x1300, 0x1EFE}.Holds(a))
                Filler(0x1EFF, true);
            else if (Range{0x1F00, 0x1FEF}.Holds(a))
                Filler(0x1FF0, true);
        }
        return 1;
    }));
}

// The read windows are the windows Program writes: Variant 0's last one is
// 1FF8h-1FFFh, as its program map has it; 1F01h-1FF7h are filler addresses
// there, which a read clocks past.
int CounterLoaderMcu134Run(int mode)
{
    if (Loader134Refused())
        return -1;
    const auto power = Loader134PowerUp(mode);
    const int variant = Device.Variant;
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(120);
        bool window = false;
        if (variant == 0)
            window = InAny({{0x20, 0x4F}, {0x100, 0x12FF}, {0x1F00, 0x1F00}, {0x1FF8, 0x1FFF}}, a);
        else if (variant == 1)
            window = InAny({{0x20, 0x4F}, {0x100, 0x900}, {0x1FF0, 0x1FFF}}, a);
        else
            window = InAny({{0x20, 0x4F}, {0x100, 0x12FF}, {0x1EFF, 0x1EFF}, {0x1FF0, 0x1FFF}}, a);
        if (window) {
            Step.BufferIndex = ChipRangeUnit(a);
            Step.ChipData = ReadReg(Reg::ReadData134);
            Clock();
            if (StepByte(mode) == -1)
                return -1;
        } else if (!(variant == 1 && Range{0xFF0, 0x1FEF}.Holds(a))) {
            Clock();
        }
        if (variant == 2)
            Link.DelayUsOp(120);
        return 1;
    }));
}

// ---------------------------------------------------------------------------
// CounterLoaderMcu133

constexpr Range k133Windows[] = {{0x700, 0xF00}, {0xFF0, 0xFFF}};

auto Loader133PowerUp(int mode)
{
    PowerScope power(Loader13xPowerDown, Step.StepVcc);
    Step.BlankValue = 0x00;
    Step.ProgressInterval = 256;
    PrepareSocket(0, power.Vcc());
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::Pass, mode == ModeProgram ? 7 : 1);
    WriteReg(Reg::Clock, 0);
    ModeLines(mode, 0x08);
    Link.DelayMsOp(100);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(100);
    SwitchVpp(kOn, DeviceVpp());
    Link.DelayMsOp(100);
    WriteReg(Reg::ModeA, 0x09);
    Link.DelayUsOp(100);
    return power;
}

// A byte 00h is clocked without its 3 ms.
int CounterLoaderMcu133Program()
{
    if (RangeRefused(0, k133Windows[0].First, std::end(k133Windows)[-1].Last))
        return -1;
    const auto power = Loader133PowerUp(ModeProgram);
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(100);
        if (InAny(k133Windows, a))
            WindowByte(a, 3, true);
        else if (a < 0x700)
            Filler(0x700, false);
        else if (Range{0xF01, 0xFEF}.Holds(a))
            Filler(0xFF0, false);
        return 1;
    }));
}

int CounterLoaderMcu133Run(int mode)
{
    if (RangeRefused(0, k133Windows[0].First, std::end(k133Windows)[-1].Last))
        return -1;
    const auto power = Loader133PowerUp(mode);
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(40);
        if (InAny(k133Windows, a)) {
            Step.BufferIndex = ChipRangeUnit(a);
            Step.ChipData = ReadReg(Reg::ReadData);
            Clock();
            if (StepByte(mode) == -1)
                return -1;
        } else {
            Clock();
        }
        return 1;
    }));
}

// ---------------------------------------------------------------------------
// CounterLoaderMcu135

constexpr Range k135Windows[] = {{0x20, 0x4F}, {0xA80, 0x1E80}, {0x1FF0, 0x1FFF}};
constexpr int k135ProgramPin = 6;
constexpr int k135OtherEntryPin = 4;

int Loader135EntryPin()
{
    return Device.Variant == 0 ? k135ProgramPin : k135OtherEntryPin;
}

auto Loader135PowerUp(int mode)
{
    PowerScope power(
        [](int) {
            WriteReg(Reg::ModeA, 0);
            if (Device.Variant == 0)
                SwitchVpp(kOff, DeviceVpp());
            else
                SwitchSupply(DacVppEven, k135ProgramPin, kOff, 50);
            Link.DelayUsOp(100);
            SwitchSupply(DacVppEven, Loader135EntryPin(), kOff, 0);
            Link.DelayUsOp(100);
            SwitchVcc(kOff, Step.StepVcc);
            Link.DelayUsOp(100);
            WriteReg(Reg::ModeB, 0);
        },
        ModeVcc(mode));
    Step.BlankValue = 0x00;
    PrepareWithEntryLevel(power.Vcc(), kEntryLevel);
    WriteReg(Reg::Pass, mode == ModeProgram ? 1 : 5);
    WriteReg(Reg::Clock, 0);
    ModeLines(mode, 0x0E);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(10);
    SwitchSupply(DacVppEven, Loader135EntryPin(), kOn, kEntryLevel);
    Link.DelayMsOp(10);
    if (mode == ModeProgram) {
        if (Device.Variant == 0) {
            SwitchVpp(kOn, DeviceVpp());
        } else {
            RampVoltageUp(DacVppEven, kEntryLevel, DeviceVpp(), 5, 10);
            SwitchSupply(DacVppEven, k135ProgramPin, kOn, DeviceVpp());
        }
        Link.DelayMsOp(10);
    }
    WriteReg(Reg::ModeA, 0x0F);
    Link.DelayUsOp(100);
    return power;
}

// A Variant other than 0 wires the part as the 48-pin rows have it: supply on
// socket pin 46, ground on 24, entry on 4 and the programming level on 6. On a
// package of another size those pins are not the part's (on a 40-pin part pin 6
// is its package pin 2, and its supply pin would get nothing), so such a device
// is refused before power-up.
constexpr int k135WiredPins = 48;

bool Loader135Refused()
{
    if (RangeRefused(k135Windows[0].First, k135Windows[0].First, std::end(k135Windows)[-1].Last))
        return true;
    const int pins = PackagePinCount(Device.PackageIndex);
    if (Device.Variant == 0 || pins == k135WiredPins)
        return false;
    RefuseStep(" Variant %d is wired for a %d-pin package (supply on pin 46, programming level on pin 6); this "
               "device's package has %d pins",
               Device.Variant, k135WiredPins, pins);
    return true;
}

int CounterLoaderMcu135Program()
{
    LogMessage("EPROM area only!");
    if (Loader135Refused())
        return -1;
    const auto power = Loader135PowerUp(ModeProgram);
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(120);
        if (InAny(k135Windows, a))
            WindowByte(a, 5, true);
        return 1;
    }));
}

int CounterLoaderMcu135Run(int mode)
{
    LogMessage("EPROM area only!");
    if (Loader135Refused())
        return -1;
    const auto power = Loader135PowerUp(mode);
    return PassResult(AddressPass([&](uint32_t a, bool) {
        Link.DelayUsOp(120);
        if (!InAny(k135Windows, a))
            return 1;
        Step.BufferIndex = ChipRangeUnit(a);
        Step.ChipData = ReadReg(Reg::ReadData);
        Clock();
        if (StepByte(mode) == -1)
            return -1;
        return 1;
    }));
}

// ---------------------------------------------------------------------------
// EeMorMcu
//
// The part takes its EEPROM and option registers in four phases, each a stream
// of one clock per address from 0: the EEPROM bytes (window bytes with their
// programming time, filler bytes between), the two option registers, until the
// part says they are programmed, then the same two streams again for the part to
// check, until it confirms every byte. The part counts clocks, not addresses:
// every phase gives each address from 0 its clock, the filler addresses too, so
// that the bytes it checks are the ones it stored. The phases run over the
// part's own address range, whatever the chip range says; the buffer is read
// from BufferStart on.

using EeReg = EeMorRegisters;

constexpr int kEeMorEntryPin = 12;
constexpr int kEeMorEntryRest = 50; // the channel's level as the entry pin lets go
constexpr int kEeMorErasePass = 5;  // powers up as a pass that does not program
constexpr uint32_t kEeMorLast = 0x3FFF;
constexpr uint32_t kEeMorOptionLow = 0x3F00;
constexpr uint32_t kEeMorOptionHigh = 0x3F01;
// A confirmation that has not come by this address will not come.
constexpr uint32_t kEeMorConfirmEnd = 0x4FFF;
constexpr Range kEeMorWindows[] = {{0x21, 0x4F}, {0x1FC0, 0x3EFF}, {0x3FF0, 0x3FFF}};

void EeMorPowerDown(int vcc)
{
    WriteReg(EeReg::ModeA, 0);
    SwitchSupply(DacVppEven, kEeMorEntryPin, kOff, kEeMorEntryRest);
    Link.DelayUsOp(100);
    SwitchVcc(kOff, vcc);
    Link.DelayUsOp(100);
    WriteReg(EeReg::ModeB, 0);
}

// Powers up with the pass selection of `mode` and lets the part's firmware
// start.
auto EeMorPowerUp(int mode)
{
    PowerScope power(EeMorPowerDown, ModeVcc(mode));
    Step.BlankValue = 0xFF;
    Step.ProgressInterval = 16;
    PrepareWithEntryLevel(power.Vcc(), kEntryLevel);
    WriteReg(EeReg::Pass, mode == ModeProgram ? 1 : 0);
    WriteReg(EeReg::Clock, 0);
    WriteReg(EeReg::ModeA, 0x06);
    WriteReg(EeReg::ModeB, 0x07);
    WriteReg(EeReg::ModeB, 0x03);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(10);
    SwitchSupply(DacVppEven, kEeMorEntryPin, kOn, kEntryLevel);
    Link.DelayMsOp(100);
    WriteReg(EeReg::ModeA, 0x07);
    Link.DelayMsOp(100);
    for (int n = 0; n < 5; ++n)
        Link.DelayMsOp(1);
    return power;
}

// The buffer byte of address `source` presented to the part, and its clock.
void EeMorPresent(uint32_t source)
{
    WriteReg(EeReg::Present, Buffer.BufferWindow[ChipRangeUnit(source)]);
    WriteReg(EeReg::Clock, 1);
    WriteReg(EeReg::Clock, 0);
}

// How a phase ended: at its last address, at the part's flag, or broken off by
// a user break or a lost module.
enum class PhaseEnd { Ran, Flagged, Broken };

// One phase over addresses 0..last: at each the progress report and break rule
// of a pass, then `unit(a)`, true when the part's flag ends the phase.
template <typename Unit>
PhaseEnd EeMorPhase(uint32_t last, Unit&& unit)
{
    for (uint32_t a = 0; a <= last; ++a) {
        if (!PassGoesOn(a))
            return PhaseEnd::Broken;
        if (unit(a))
            return PhaseEnd::Flagged;
    }
    return PhaseEnd::Ran;
}

// An address of the EEPROM phases: a window byte (programming: with its
// programming time), or the filler byte of the window that follows (20h's for
// the addresses up to 20h). The EEPROM phases have no flag: false.
bool EeMorEepromAddress(uint32_t a, bool programming)
{
    if (!InAny(kEeMorWindows, a)) {
        EeMorPresent(a <= 0x20 ? 0x20 : a < 0x1FC0 ? 0x1FC0 : 0x3FF0);
        Link.DelayUsOp(programming ? 30 : 50);
        return false;
    }
    if (programming) {
        Step.BufferIndex = ChipRangeUnit(a);
        Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
    }
    EeMorPresent(a);
    if (programming)
        Link.DelayMsOp(6);
    Link.DelayUsOp(100);
    return false;
}

// An address of the option-register phases: the option bytes at 3F00h and
// 3F01h (programming: with their programming time), the byte of 3F00h before
// them, nothing after; true once the part's flag of the phase reads non-zero.
bool EeMorOptionAddress(uint32_t a, bool programming)
{
    if (a == kEeMorOptionLow || a == kEeMorOptionHigh) {
        EeMorPresent(a);
        if (programming)
            Link.DelayMsOp(7);
        else
            Link.DelayUsOp(40);
    } else if (a < kEeMorOptionLow) {
        EeMorPresent(kEeMorOptionLow);
        Link.DelayUsOp(programming ? 50 : 25);
    }
    return ReadReg(programming ? EeReg::OptionsDone : EeReg::Verified) != 0;
}

// The streams program every cell of the part from its own place in the buffer:
// a narrower chip range would have them write bytes the user left out. The
// bytes from the buffer start on must lie in the page window.
bool EeMorWholeRange()
{
    if (Config.ChipStart != 0 || Config.ChipEnd != kEeMorLast) {
        RefuseStep(" This part is programmed whole: set the chip range to 000000h-%06Xh.", kEeMorLast);
        return false;
    }
    return ChipRangeFitsWindow(kEeMorLast);
}

int EeMorMcuProgram()
{
    if (!EeMorWholeRange())
        return -1;
    const auto power = EeMorPowerUp(ModeProgram);
    if (EeMorPhase(kEeMorLast, [](uint32_t a) { return EeMorEepromAddress(a, true); }) == PhaseEnd::Broken)
        return -1;
    ClearStatusBar();
    if (EeMorPhase(kEeMorLast, [](uint32_t a) { return EeMorOptionAddress(a, true); }) == PhaseEnd::Broken)
        return -1;
    Link.DelayMsOp(10);
    ClearStatusBar();
    if (EeMorPhase(kEeMorLast, [](uint32_t a) { return EeMorEepromAddress(a, false); }) == PhaseEnd::Broken)
        return -1;
    ClearStatusBar();
    const PhaseEnd checked = EeMorPhase(kEeMorConfirmEnd - 1, [](uint32_t a) { return EeMorOptionAddress(a, false); });
    if (checked == PhaseEnd::Broken)
        return -1;
    if (checked == PhaseEnd::Ran) {
        LogMessage("Verification error!");
        return -1;
    }
    return PassResult(1);
}

// Erases with a stream of FFh until the part confirms its blank check; no
// progress is reported.
int EeMorMcuErase()
{
    const auto power = EeMorPowerUp(kEeMorErasePass);
    for (uint32_t a = 0; a < kEeMorConfirmEnd && !Link.LinkLost; ++a) {
        WriteReg(EeReg::Present, 0xFF);
        WriteReg(EeReg::Clock, 1);
        WriteReg(EeReg::Clock, 0);
        Link.DelayUsOp(50);
        if (ReadReg(EeReg::Verified) != 0)
            return PassResult(1);
    }
    if (Link.LinkLost)
        return -1;
    LogMessage("Verification error!");
    return -1;
}

} // namespace

const FamilyModule CounterLoaderMcu133Module = {
    .Tag = "CounterLoaderMcu133",
    .Run = CounterLoaderMcu133Run,
    .Program = CounterLoaderMcu133Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule CounterLoaderMcu134Module = {
    .Tag = "CounterLoaderMcu134",
    .Run = CounterLoaderMcu134Run,
    .Program = CounterLoaderMcu134Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule CounterLoaderMcu135Module = {
    .Tag = "CounterLoaderMcu135",
    .Run = CounterLoaderMcu135Run,
    .Program = CounterLoaderMcu135Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

const FamilyModule EeMorMcuModule = {
    .Tag = "EeMorMcu",
    .Run = nullptr,
    .Program = EeMorMcuProgram,
    .Erase = EeMorMcuErase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
