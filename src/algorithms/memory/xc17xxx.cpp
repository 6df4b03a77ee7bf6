// SPDX-License-Identifier: GPL-3.0-or-later
//
// Xc17xxx (algorithm 30) and Xc17xxx32 (algorithm 34): one-time-programmable
// serial configuration PROMs read and written as a stream without addresses,
// through the clock-count engine of the xc17 image (a count of clocks in
// register 8, bytes through register 6). The programming voltage goes to socket
// pin 27 on supply 1; between pulses that pin rests at IdlePinLevel. Every pass
// starts with the identification check in a power cycle of its own; Xc17xxx also
// reads the RESET polarity bit in another. A read streams from device address 0
// after power-on, a program pass writes from unit 0 after entering programming
// mode: a chip start other than 0 is refused before power-up.
//
// Xc17xxx programs units of 4 (Variant 0) or 8 bytes and verifies only Variant 2
// in the program pass; Xc17xxx32 programs 32-bit words and never verifies there.
// Both take their bytes from the page window byte by byte and move the window at
// 10000h, so a device above 64 KB neither wraps nor runs past it. The RESET
// polarity location is one-time programmable: the RESET polarity dialog can only
// make RESET active low.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "algorithms/memory/serial_prom.h"
#include "algorithms/memory/serial_prom_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstdint>

namespace velora {

namespace {

using Reg = Xc17Registers;

constexpr int kOn = 1;
constexpr int kOff = 0;

constexpr int kVppPin = 27;
constexpr int kVppChannel = DacVppOdd;
constexpr int kMaxClocksPerLoad = 200;
constexpr int kFiveVolts = 50;

constexpr int kLinesAdvance = 0x01;
constexpr int kLinesRead = 0x02;
constexpr int kLinesIdle = 0x03;
constexpr int kShiftIn = 1;
constexpr int kShiftIdle = 3;
constexpr int kShiftDown = 2;
constexpr int kPolarityBit = 0x04;
constexpr uint32_t kPolarityPulseUs = 5000;

/// What one entry call derives and keeps.
struct Xc17Call {
    int UnitBytes = 4;
    int Vcc = kFiveVolts;
    int IdlePinLevel = kFiveVolts;
    /// Register 9 bit 2 at the polarity position: 0 RESET active high.
    int ResetPolarityBit = 0;
    /// The programming-mode waits: 10 us (Xc17xxx) or 50 us (Xc17xxx32).
    uint32_t EntryWaitUs = 10;
    bool Words32 = false;
};

void WaitEngine()
{
    WaitSerialEngine(Reg::Status);
}

void Clocks(int n)
{
    if (n > kMaxClocksPerLoad) {
        for (int i = 0; i < n / kMaxClocksPerLoad && !Link.LinkLost; ++i) {
            WriteReg(Reg::Clocks, kMaxClocksPerLoad);
            WaitEngine();
        }
        n %= kMaxClocksPerLoad;
        if (n == 0)
            return;
    }
    WriteReg(Reg::Clocks, n);
    WaitEngine();
}

int ReadByte(int reg)
{
    WriteReg(Reg::Clocks, 8);
    WaitEngine();
    return ReadReg(reg);
}

void WriteByte(int b)
{
    WriteReg(Reg::Shift, b & 0xFF);
    WriteReg(Reg::Clocks, 8);
    WaitEngine();
}

void AdvanceUnit()
{
    WriteReg(Reg::ControlLines, kLinesAdvance);
    Clocks(1);
    WriteReg(Reg::ControlLines, kLinesIdle);
}

void VppPulse(const Xc17Call& call, uint32_t width)
{
    SetVoltage(kVppChannel, DeviceVpp());
    Link.DelayPulseUsOp(width);
    SetVoltage(kVppChannel, call.IdlePinLevel);
}

void PowerDown(const Xc17Call& call)
{
    if (call.Words32) {
        WriteReg(Reg::ControlLines, 0);
        WriteReg(Reg::EntryLines, 0);
        Link.DelayMsOp(1);
        SwitchVppPin(kVppPin, kOff);
        SwitchVcc(kOff, call.Vcc);
        SetVoltages(0, 0, 0, 0);
        return;
    }
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::EntryLines, 0);
    Link.DelayMsOp(1);
    SwitchVppPin(kVppPin, kOff);
    Link.DelayUsOp(10);
    SwitchVcc(kOff, call.Vcc);
    WriteReg(Reg::ShiftMode, kShiftDown);
    ResetProgrammer();
}

// Powers the chip in normal mode; the scope powers it down.
auto PowerOn(const Xc17Call& call)
{
    if (!call.Words32) {
        PrepareSerialSocket(0, 33);
    }
    WriteReg(Reg::ShiftMode, kShiftIdle);
    WriteReg(Reg::EntryLines, 0);
    WriteReg(Reg::ControlLines, kLinesIdle);
    SwitchVcc(kOn, call.Vcc);
    if (!call.Words32)
        Link.DelayUsOp(100);
    SwitchVppPin(kVppPin, kOn);
    SetVoltage(kVppChannel, call.IdlePinLevel);
    Link.DelayMsOp(1);
    return PowerScope([&call](int) { PowerDown(call); }, call.Vcc);
}

// The entry sequence under the programming voltage, after a power-on.
void EnterProgramMode(const Xc17Call& call)
{
    SetVoltage(kVppChannel, DeviceVpp());
    Link.DelayUsOp(call.EntryWaitUs);
    WriteReg(Reg::EntryLines, 0x02);
    WriteReg(Reg::EntryLines, 0x00);
    WriteReg(Reg::EntryLines, 0x0E);
    SetVoltage(kVppChannel, call.Words32 ? call.IdlePinLevel : kFiveVolts);
    Link.DelayUsOp(call.EntryWaitUs);
    Clocks(1);
}

auto ProgramModeOn(const Xc17Call& call)
{
    auto power = PowerOn(call);
    EnterProgramMode(call);
    return power;
}

/// The next window byte for the unit byte at device address `a`, the window
/// moved on once it is used up. A byte past ChipEnd is FFh, which burns nothing:
/// the last unit of a range that ends inside it leaves the rest unprogrammed.
bool TakeWindowByte(int& b, uint64_t a)
{
    if (a > Config.ChipEnd) {
        b = 0xFF;
        return true;
    }
    if (Step.BufferIndex >= kWindowMoveBytes)
        return false;
    b = Buffer.BufferWindow[Step.BufferIndex];
    Step.BufferIndex += 1;
    return MovePageForNextUnit(ModeProgram, a);
}

/// Steps the byte just read (ChipData) at device address `a`; a byte of the
/// last unit past ChipEnd is read off the stream but neither stored nor
/// compared.
int StepStreamByte(int mode, uint64_t a)
{
    if (a > Config.ChipEnd)
        return 1;
    return StepByte(mode) == 1 && MovePageForNextUnit(mode, a) ? 1 : -1;
}

/// The unit walk of both modules: `unit(a)` at every UnitBytes-th address of the
/// chip range, after the progress report and the lost-module check.
template <typename Unit>
int UnitPass(int unitBytes, Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; a += static_cast<uint64_t>(unitBytes))
        if (!PassGoesOn(static_cast<uint32_t>(a)) || unit(static_cast<uint32_t>(a)) != 1)
            return -1;
    return 1;
}

void LogPolarity(int mode, const Xc17Call& call)
{
    if (mode != ModeRead)
        return;
    if (call.ResetPolarityBit == 0)
        LogMessage(" RESET active high(default).");
    else
        LogMessage(" RESET active low.");
}

// ---------------------------------------------------------------------------
// Xc17xxx

int CheckId(const Xc17Call& call)
{
    const Xc17xxxPositions& at = Xc17xxxPositionsOf(Device.Variant);
    int manufacturer = -1;
    int device = -1;
    {
        const auto power = ProgramModeOn(call);
        WriteReg(Reg::ControlLines, kLinesAdvance);
        Clocks(at.Identification);
        WriteReg(Reg::ControlLines, kLinesIdle);
        WriteReg(Reg::ControlLines, kLinesRead);
        manufacturer = ReadByte(Reg::IdShift);
        device = ReadByte(Reg::IdShift);
    }
    if (!Link.LinkLost && manufacturer == Device.ManufacturerCode && (device >> 4) == Device.DeviceCode)
        return 1;
    return FailWithoutUnit(" Manufacturer or Device ID Error.");
}

void ReadResetPolarity(Xc17Call& call)
{
    const auto power = ProgramModeOn(call);
    WriteReg(Reg::ShiftMode, kShiftIn);
    WriteReg(Reg::Shift, 0xFF);
    WriteReg(Reg::ControlLines, kLinesAdvance);
    Clocks(Xc17xxxPositionsOf(Device.Variant).Polarity);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::ControlLines, kLinesRead);
    call.ResetPolarityBit = ReadReg(Reg::Status) & kPolarityBit;
}

int Setup(Xc17Call& call, int mode)
{
    call.UnitBytes = Device.Variant == 0 ? 4 : 8;
    call.IdlePinLevel = kFiveVolts;
    call.Vcc = kFiveVolts;
    if (CheckId(call) != 1)
        return -1;
    ReadResetPolarity(call);
    if (Link.LinkLost)
        return -1;
    if (mode == ModeProgram) {
        call.Vcc = Device.Vccp / 10;
        call.IdlePinLevel = kFiveVolts;
    } else if (mode == ModeVerify) {
        call.Vcc = Step.StepVcc;
        call.IdlePinLevel = Device.SubVariant == 1 ? 52 : Device.SubVariant == 2 ? 37 : Step.StepVcc;
    } else {
        call.Vcc = Step.StepVcc;
        call.IdlePinLevel = Step.StepVcc;
    }
    return 1;
}

// Variant 2's read-back of the unit just pulsed: true when it reads right.
bool UnitReadsRight(const Xc17Call& call, const uint8_t* unit)
{
    WriteReg(Reg::ControlLines, kLinesRead);
    bool right = true;
    for (int i = 0; i < call.UnitBytes && right; ++i) {
        Step.ChipData = ReadByte(Reg::Shift);
        Step.BufferData = unit[i];
        right = Step.ChipData == unit[i];
    }
    WriteReg(Reg::ControlLines, kLinesIdle);
    return right && !Link.LinkLost;
}

int ProgramUnit(const Xc17Call& call, uint32_t a)
{
    WriteReg(Reg::ShiftMode, kShiftIn);
    uint8_t unit[8];
    bool blank = true;
    for (int i = 0; i < call.UnitBytes; ++i) {
        int b = 0xFF;
        if (!TakeWindowByte(b, uint64_t{a} + static_cast<uint64_t>(i)))
            return -1;
        unit[i] = static_cast<uint8_t>(b);
        blank = blank && b == 0xFF;
    }
    if (blank)
        return 1;
    for (int i = 0; i < call.UnitBytes; ++i)
        WriteByte(unit[i]);
    WriteReg(Reg::ShiftMode, kShiftIdle);
    VppPulse(call, static_cast<uint32_t>(Device.PulseWidth));
    if (Device.Variant != 2)
        return Link.LinkLost ? -1 : 1;
    for (int extra = 0; extra < 2; ++extra) {
        if (UnitReadsRight(call, unit))
            return 1;
        VppPulse(call, static_cast<uint32_t>(std::max(Device.OverProgramPulse, 0)));
    }
    return UnitReadsRight(call, unit) ? 1 : -1;
}

int Xc17xxxProgram()
{
    if (!SerialStreamFromFirstByte())
        return -1;
    Xc17Call call;
    if (Setup(call, ModeProgram) != 1)
        return -1;
    const auto power = ProgramModeOn(call);
    return UnitPass(call.UnitBytes, [&call](uint32_t a) {
        if (ProgramUnit(call, a) != 1)
            return -1;
        AdvanceUnit();
        return 1;
    });
}

int Xc17xxxRun(int mode)
{
    if (!SerialStreamFromFirstByte())
        return -1;
    Xc17Call call;
    if (Setup(call, mode) != 1)
        return -1;
    const auto power = PowerOn(call);
    WriteReg(Reg::EntryLines, 0x0E);
    LogPolarity(mode, call);
    WriteReg(Reg::ControlLines, call.ResetPolarityBit == 0 ? 0x00 : 0x02);
    return UnitPass(call.UnitBytes, [&call, mode](uint32_t a) {
        for (int i = 0; i < call.UnitBytes; ++i) {
            Step.ChipData = ReadByte(Reg::Shift);
            if (StepStreamByte(mode, uint64_t{a} + static_cast<uint64_t>(i)) != 1)
                return -1;
        }
        return Link.LinkLost ? -1 : 1;
    });
}

// ---------------------------------------------------------------------------
// Xc17xxx32

void Setup32Levels(Xc17Call& call, int mode)
{
    call.Words32 = true;
    call.UnitBytes = 4;
    call.EntryWaitUs = 50;
    if (mode == ModeProgram) {
        call.Vcc = Device.Vccp / 10;
        call.IdlePinLevel = 60;
    } else {
        call.Vcc = Step.StepVcc;
        call.IdlePinLevel = kFiveVolts;
    }
    PrepareSerialSocket(0, call.Vcc);
}

int CheckId32(Xc17Call& call)
{
    int manufacturer = -1;
    int device = -1;
    {
        const auto power = ProgramModeOn(call);
        WriteReg(Reg::ControlLines, kLinesAdvance);
        Clocks(Xc17xxxPositionsOf(Device.Variant).Identification32);
        WriteReg(Reg::ControlLines, kLinesIdle);
        WriteReg(Reg::ControlLines, kLinesRead);
        call.ResetPolarityBit = ReadReg(Reg::Status) & kPolarityBit;
        manufacturer = ReadByte(Reg::Shift);
        device = ReadByte(Reg::Shift);
    }
    if (!Link.LinkLost && manufacturer == Device.ManufacturerCode && device == Device.DeviceCode)
        return 1;
    return FailWithoutUnit(" Invalid device ID.");
}

int Setup32(Xc17Call& call, int mode)
{
    Setup32Levels(call, mode);
    return CheckId32(call);
}

void LoadWord32(const uint8_t* word)
{
    WriteReg(Reg::ControlLines, kLinesRead);
    WriteReg(Reg::ControlLines, kLinesIdle);
    WriteReg(Reg::ShiftMode, kShiftIn);
    for (int i = 0; i < 4; ++i)
        WriteByte(word[i]);
    WriteReg(Reg::ShiftMode, kShiftIdle);
}

int Xc17xxx32Program()
{
    if (!SerialStreamFromFirstByte())
        return -1;
    Xc17Call call;
    if (Setup32(call, ModeProgram) != 1)
        return -1;
    const auto power = ProgramModeOn(call);
    return UnitPass(4, [&call](uint32_t a) {
        uint8_t word[4];
        bool blank = true;
        for (uint32_t i = 0; i < 4; ++i) {
            int v = 0xFF;
            if (!TakeWindowByte(v, uint64_t{a} + i))
                return -1;
            word[i] = static_cast<uint8_t>(v);
            blank = blank && v == 0xFF;
        }
        if (!blank) {
            LoadWord32(word);
            VppPulse(call, static_cast<uint32_t>(Device.PulseWidth));
        }
        AdvanceUnit();
        return Link.LinkLost ? -1 : 1;
    });
}

int Xc17xxx32Run(int mode)
{
    if (!SerialStreamFromFirstByte())
        return -1;
    Xc17Call call;
    if (Setup32(call, mode) != 1)
        return -1;
    const auto power = PowerOn(call);
    WriteReg(Reg::EntryLines, 0x0E);
    LogPolarity(mode, call);
    const int lines = call.ResetPolarityBit == 0 ? 0x00 : 0x02;
    WriteReg(Reg::ControlLines, lines);
    return UnitPass(4, [lines, mode](uint32_t a) {
        for (uint64_t i = 0; i < 4; ++i) {
            Step.ChipData = ReadByte(Reg::Shift);
            if (StepStreamByte(mode, uint64_t{a} + i) != 1)
                return -1;
        }
        WriteReg(Reg::ControlLines, lines | 0x01);
        WriteReg(Reg::ControlLines, lines);
        return Link.LinkLost ? -1 : 1;
    });
}

} // namespace

SerialPromState SerialProm;

const Xc17xxxPositions& Xc17xxxPositionsOf(int variant)
{
    const auto last = Xc17xxxClockPositions.size() - 1;
    return Xc17xxxClockPositions[variant >= 0 && static_cast<size_t>(variant) < last ? static_cast<size_t>(variant)
                                                                                     : last];
}

int Xc17xxxProgramResetPolarity()
{
    Xc17Call call;
    if (Setup(call, ModeProgram) != 1)
        return -1;
    {
        const auto power = ProgramModeOn(call);
        WriteReg(Reg::ControlLines, kLinesAdvance);
        WriteReg(Reg::ShiftMode, kShiftIn);
        Clocks(Xc17xxxPositionsOf(Device.Variant).Polarity);
        WriteReg(Reg::ControlLines, kLinesIdle);
        WriteReg(Reg::ShiftMode, kShiftIn);
        for (int i = 0; i < call.UnitBytes; ++i)
            WriteByte(0x00);
        WriteReg(Reg::ShiftMode, kShiftIdle);
        VppPulse(call, kPolarityPulseUs);
    }
    Xc17Call check = call;
    check.Vcc = kFiveVolts;
    check.IdlePinLevel = kFiveVolts;
    ReadResetPolarity(check);
    return check.ResetPolarityBit != 0 && !Link.LinkLost ? 1 : -1;
}

// The polarity word follows the data: at the device's size in words, whatever
// the chip range, so that a narrowed range does not burn it over a data word.
int Xc17xxx32ProgramResetPolarity()
{
    Xc17Call call;
    if (Setup32(call, ModeProgram) != 1)
        return -1;
    WriteReg(Reg::ControlLines, kLinesIdle);
    {
        const auto power = ProgramModeOn(call);
        WriteReg(Reg::ControlLines, kLinesAdvance);
        Clocks(static_cast<int>(std::min<uint32_t>(Device.DeviceSize / 4, 0x7FFFFFFF)));
        WriteReg(Reg::ControlLines, kLinesIdle);
        const uint8_t zero[4] = {0, 0, 0, 0};
        LoadWord32(zero);
        VppPulse(call, static_cast<uint32_t>(Device.PulseWidth));
    }
    // Reported good only when the polarity now reads active low.
    Xc17Call check = call;
    check.Vcc = kFiveVolts;
    check.IdlePinLevel = kFiveVolts;
    return CheckId32(check) == 1 && check.ResetPolarityBit != 0 ? 1 : -1;
}

void ShowOptXc17xxx()
{
    Window().ShowOptionDialog(kOptXc17xxxForm);
}

int Xc17xxxOption()
{
    SerialProm.LastPolarityResult = 0;
    ShowOptXc17xxx();
    return SerialProm.LastPolarityResult;
}

int Xc17xxx32Option()
{
    return Xc17xxxOption();
}

const FamilyModule Xc17xxxModule = {
    .Tag = "Xc17xxx",
    .Run = Xc17xxxRun,
    .Program = Xc17xxxProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "Xc17xxxOption",
    .Option = Xc17xxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialProm>,
};

const FamilyModule Xc17xxx32Module = {
    .Tag = "Xc17xxx32",
    .Run = Xc17xxx32Run,
    .Program = Xc17xxx32Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "Xc17xxx32Option",
    .Option = Xc17xxx32Option,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialProm>,
};

} // namespace velora
