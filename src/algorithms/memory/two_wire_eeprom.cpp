// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two-wire serial EEPROM modules I2cEeprom (algorithm 11), Eeprom24xxx (16)
// and Eeprom24Fxxx (14). Their images share one byte-shift engine: register 3
// moves the bus lines directly (bit 0 data, bit 1 clock; 0Ch hands them back to
// the engine), register 4 sets the data line's mode, register 6 holds the byte
// shifted out or in and register 7 runs the clocks and reads busy and the data
// line. Every transfer is built from those writes; the modules differ in how
// they send and receive (Eeprom24xxx reads each acknowledge under direct control
// and polls for the end of a write, the others wait a fixed time).
//
// Program passes write whole pages from the window; a range that starts inside a
// device page writes a short first page up to the boundary, since a page write
// rolls over inside its page and would otherwise land on the bytes before
// ChipStart. Passes move the page window when BufferIndex has used it up, so a
// range that crosses a 64 KB page of the buffer never reads past the window.
//
// Eeprom24Fxxx finds its protect register at word address FFh of the block that
// holds the device's last address (two bytes FFh, FFh for Variant 2): the chip
// range and the buffer range may both end elsewhere.
//
// Every pass and every protect-register access reads the acknowledge of its
// first device select: a socket without an answering part (empty, or a part
// that is not powered or not strapped to the select) fails there with a line
// that says so, instead of reading the data line the pull-up holds high as FFh
// bytes. The later selects keep each module's own way (I2cEeprom and
// Eeprom24Fxxx look at no acknowledge, Eeprom24xxx polls it after a write).
// The protect-register functions, which the option dialogs call with the
// dialog left open, end with the programmer reset as the driver leaves it. A
// protect-register write counts only when the register reads back with the
// bits asked: a write the chip refuses starts no write cycle, so neither the
// acknowledge poll nor a fixed wait tells it from one that took.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_eeprom_registers.h"
#include "algorithms/memory/serial_engine.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <initializer_list>
#include <utility>

namespace velora {

SerialEepromState SerialEeprom;

namespace {

using Reg = TwoWireRegisters;

constexpr int kLinesToEngine = 0x0C;
// The clock raised by hand for the acknowledge: Eeprom24xxx's image leaves the
// data line to the chip in receive mode (02h); the others drive it at bit 0 in
// any mode, so they leave it high (03h) for the chip to pull low.
constexpr int kAckClockPolled = 0x02;
constexpr int kAckClockLeft = 0x03;
constexpr int kModeIdle = 2;
constexpr int kAckPolls = 100;
constexpr uint32_t kAckPollUs = 100;

constexpr int kOn = 1;
constexpr int kOff = 0;

// The data-line modes of a module: drive, release (receive).
struct TwoWireModes {
    int Drive;
    int Release;
};
constexpr TwoWireModes kPlainModes{1, 3};
constexpr TwoWireModes kModes24Fxxx{9, 0x0B};

uint8_t Low(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

void Lines(std::initializer_list<int> values)
{
    for (const int v : values)
        WriteReg(Reg::BusLines, v);
}

// Data high with the clock low, both high, data falling while the clock is high.
void Start()
{
    Lines({0x01, 0x03, 0x02, kLinesToEngine});
}

// Data low with the clock high, data rising while the clock is high.
void Stop()
{
    Lines({0x02, 0x03, 0x01, kLinesToEngine});
}

void WaitEngine()
{
    WaitSerialEngine(Reg::Engine);
}

// Eight data clocks and the acknowledge clock; the acknowledge is not looked at.
void SendUnchecked(const TwoWireModes& modes, uint32_t value)
{
    WriteReg(Reg::DataMode, modes.Drive);
    WriteReg(Reg::Shift, Low(value));
    WriteReg(Reg::Engine, 9);
    WaitEngine();
}

// Eight data clocks, then the acknowledge clock raised by hand (bus lines
// `ackClock`) with the data line released: true when the chip pulls it low.
bool SendAcknowledged(const TwoWireModes& modes, uint32_t value, int ackClock)
{
    WriteReg(Reg::DataMode, modes.Drive);
    WriteReg(Reg::Shift, Low(value));
    WriteReg(Reg::Engine, 8);
    WaitEngine();
    WriteReg(Reg::DataMode, modes.Release);
    WriteReg(Reg::BusLines, ackClock);
    const bool acknowledged = (ReadReg(Reg::Engine) & 1) == 0;
    WriteReg(Reg::BusLines, kLinesToEngine);
    WriteReg(Reg::DataMode, modes.Drive);
    return acknowledged && !Link.LinkLost;
}

// Eeprom24xxx's send: ErrorFlag = 1 when the chip did not acknowledge.
void SendChecked(uint32_t value)
{
    Step.ErrorFlag = SendAcknowledged(kPlainModes, value, kAckClockPolled) ? 0 : 1;
}

// A first device select that nothing acknowledged: no part answers in the
// socket. The result of the pass or access.
int PartDoesNotAnswer()
{
    if (Link.LinkLost)
        return -1;
    return FailWithoutUnit(" The part does not answer: its device select is not acknowledged.");
}

// Eight clocks in; then, unless it is the last byte, the engine's acknowledge
// clock.
void ReceiveClocked(const TwoWireModes& modes, bool acknowledge)
{
    WriteReg(Reg::DataMode, modes.Release);
    WriteReg(Reg::Engine, 8);
    WaitEngine();
    Step.ChipData = ReadReg(Reg::Shift);
    if (acknowledge) {
        WriteReg(Reg::DataMode, modes.Drive);
        WriteReg(Reg::Engine, 1);
        WaitEngine();
    }
}

// Eight clocks in, then the acknowledge (0) or its refusal (1) clocked by hand.
void ReceiveDirect(int noAcknowledge)
{
    WriteReg(Reg::DataMode, kPlainModes.Release);
    WriteReg(Reg::Engine, 8);
    WaitEngine();
    Step.ChipData = ReadReg(Reg::Shift);
    WriteReg(Reg::DataMode, kPlainModes.Drive);
    Lines({noAcknowledge, noAcknowledge + 2, noAcknowledge, kLinesToEngine});
}

void TwoWirePowerDown(int vcc)
{
    WriteReg(Reg::DataMode, kModeIdle);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

// The power-up the three modules share; `select` < 0 leaves register 0 as it
// is. The scope powers down again, with ResetProgrammer after it for
// Eeprom24xxx (`reset`).
auto TwoWirePower(int mode, uint32_t settleMs, int driveMode, int select, bool reset)
{
    const int vcc = ModeVcc(mode);
    Step.ProgressInterval = 16;
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    if (select >= 0)
        WriteReg(Reg::SelectLines, select);
    WriteReg(Reg::DataMode, kModeIdle);
    SwitchVcc(kOn, vcc);
    WriteReg(Reg::DataMode, kPlainModes.Release);
    Link.DelayMsOp(settleMs);
    WriteReg(Reg::DataMode, driveMode);
    return PowerScope(
        [reset](int switchedVcc) {
            TwoWirePowerDown(switchedVcc);
            if (reset)
                ResetProgrammer();
        },
        vcc);
}

// Advances BufferIndex past a page of `n` bytes from device address `a`,
// written from the window.
bool PageDone(uint32_t a, uint32_t n)
{
    Step.BufferIndex += n;
    return MovePageForNextUnit(ModeProgram, uint64_t{a} + n - 1);
}

// ---------------------------------------------------------------------------
// I2cEeprom (algorithm 11)

void I2cSend(uint32_t value)
{
    SendUnchecked(kPlainModes, value);
}

// A device select, its acknowledge read when `check`: false when it is not
// acknowledged.
bool I2cSelect(uint32_t value, bool check)
{
    if (check)
        return SendAcknowledged(kPlainModes, value, kAckClockLeft);
    I2cSend(value);
    return true;
}

// The device byte of address a for Variant 1: A0h with address bits 8-10 as
// block bits; A0h for Variant 2.
uint32_t I2cDeviceByte(int variant, uint32_t a)
{
    return variant == 1 ? (((a >> 8) * 2) | 0xA0) : 0xA0;
}

// The address phase of a read from a: Variant 0 the word address with the read
// bit; Variants 1 and 2 the device byte and the address, a repeated start and
// the read select. With `check` the first select's acknowledge is read: false
// when nothing acknowledged it.
bool I2cReadAddress(int variant, uint32_t a, bool check)
{
    Start();
    if (variant == 0)
        return I2cSelect(a * 2 + 1, check);
    const uint32_t d = I2cDeviceByte(variant, a);
    if (!I2cSelect(d, check))
        return false;
    if (variant == 2)
        I2cSend(a >> 8);
    I2cSend(a);
    Start();
    I2cSend(d | 1);
    return true;
}

auto I2cEepromPower(int mode)
{
    return TwoWirePower(mode, 1, kPlainModes.Drive, 0x00, false);
}

int I2cEepromRun(int mode)
{
    const uint32_t s = Config.ChipStart;
    const int variant = Device.Variant;
    const auto power = I2cEepromPower(ModeRead);
    if (variant <= 2 && !I2cReadAddress(variant, s, true)) {
        Stop();
        return PartDoesNotAnswer();
    }
    const int result = ReadPass(mode, [variant](uint32_t a, bool first) {
        bool lastOfBlock = false;
        if (variant == 1) {
            // Block bits in the device byte: a new random read at every block.
            if (!first && (a & 0xFF) == 0)
                I2cReadAddress(variant, a, false);
            lastOfBlock = (a & 0xFF) == 0xFF;
        }
        ReceiveClocked(kPlainModes, !lastOfBlock);
        if (lastOfBlock)
            Stop();
    });
    Stop();
    return result;
}

int I2cEepromProgram()
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page))
        return -1;
    const auto power = I2cEepromPower(ModeProgram);
    WriteReg(Reg::SelectLines, Device.SubVariant == 1 ? 0x08 : 0x00);
    bool first = true;
    return ForEachSerialPage(page, [&first](uint32_t a, uint32_t n) {
        Start();
        const int variant = Device.Variant;
        // The first page's select tells whether a part answers at all.
        const bool check = std::exchange(first, false);
        if (!I2cSelect(variant == 0 ? a * 2 : I2cDeviceByte(variant, a), check)) {
            Stop();
            return PartDoesNotAnswer();
        }
        if (variant != 0 && variant != 1)
            I2cSend(a >> 8);
        if (variant != 0)
            I2cSend(a);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            I2cSend(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return PageDone(a, n) ? 1 : -1;
    });
}

// ---------------------------------------------------------------------------
// Eeprom24xxx (algorithm 16)

uint32_t Eeprom24xxxDeviceByte(uint32_t a)
{
    return Device.Variant == 0 ? 0xA0 : (((a >> 7) | 0xA0) & 0xFE);
}

// Where the protect register is: FFFFh for Variant 0, FFFh otherwise.
uint32_t Eeprom24xxxProtectAddress()
{
    return Device.Variant == 0 ? 0xFFFF : 0xFFF;
}

auto Eeprom24xxxPower(int mode)
{
    return TwoWirePower(mode, 10, kPlainModes.Drive, 0x00, true);
}

// Start, the device byte and the address of a; false when the device byte was
// not acknowledged.
bool Eeprom24xxxSendAddress(uint32_t a)
{
    Start();
    SendChecked(Eeprom24xxxDeviceByte(a));
    const bool answered = Step.ErrorFlag == 0;
    if (Device.Variant == 0)
        SendChecked(a >> 8);
    SendChecked(a);
    return answered;
}

// Up to 100 selects 100 us apart until the chip acknowledges: its write is done.
int Eeprom24xxxAckPoll(uint32_t a)
{
    for (int poll = 0; poll < kAckPolls && !Link.LinkLost; ++poll) {
        Start();
        SendChecked(Eeprom24xxxDeviceByte(a));
        Stop();
        if (Step.ErrorFlag == 0)
            return 1;
        Link.DelayUsOp(kAckPollUs);
    }
    return -1;
}

// One byte into the protect register; false when its select was not
// acknowledged.
bool Eeprom24xxxProtectWrite(uint32_t value)
{
    const bool answered = Eeprom24xxxSendAddress(Eeprom24xxxProtectAddress());
    SendChecked(value);
    Stop();
    return answered;
}

bool Eeprom24xxxWriteEnable()
{
    return Eeprom24xxxProtectWrite(0x02);
}

int Eeprom24xxxRun(int mode)
{
    const auto power = Eeprom24xxxPower(ModeRead);
    if (!Eeprom24xxxSendAddress(Config.ChipStart)) {
        Stop();
        return PartDoesNotAnswer();
    }
    Start();
    SendChecked(0xA1);
    const int result = ReadPass(mode, [](uint32_t, bool) { ReceiveDirect(0); });
    // A break or a failed unit powers down without the stop condition.
    if (result == 1)
        Stop();
    return result;
}

int Eeprom24xxxProgram()
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page))
        return -1;
    const auto power = Eeprom24xxxPower(ModeProgram);
    if (!Eeprom24xxxWriteEnable())
        return PartDoesNotAnswer();
    return ForEachSerialPage(page, [](uint32_t a, uint32_t n) {
        Eeprom24xxxSendAddress(a);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            SendChecked(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        if (Eeprom24xxxAckPoll(a) != 1)
            return -1;
        return PageDone(a, n) ? 1 : -1;
    });
}

// ---------------------------------------------------------------------------
// Eeprom24Fxxx (algorithm 14)

void F24Send(uint32_t value)
{
    SendUnchecked(kModes24Fxxx, value);
}

int Eeprom24FxxxSelect()
{
    switch (Device.SubVariant) {
    case 0: return 0x02;
    case 1: return 0x05;
    case 2: return 0x04;
    case 3: return 0x00;
    default: return -1;
    }
}

// `reset`: the programmer reset after the power-down, for the protect-register
// functions of the dialog.
auto Eeprom24FxxxPower(int mode, bool reset = false)
{
    return TwoWirePower(mode, 1, kModes24Fxxx.Drive, Eeprom24FxxxSelect(), reset);
}

// Device bytes from 80h for Variant 0, from 00h otherwise, with block bits.
uint32_t Eeprom24FxxxDeviceByte(uint32_t a)
{
    const uint32_t base = Device.Variant == 0 ? 0x80 : 0x00;
    return base | ((a >> 8) * 2);
}

// Where the protect register is: word address FFh in the block of the device's
// last byte; FFFFh for Variant 2.
uint32_t Eeprom24FxxxProtectAddress()
{
    const uint32_t last = Device.DeviceSize > 0 ? Device.DeviceSize - 1 : 0;
    return Device.Variant == 2 ? 0xFFFF : last | 0xFF;
}

// The device select of address a (write direction): A0h for Variant 2.
uint32_t Eeprom24FxxxSelectOf(uint32_t a)
{
    return Device.Variant == 2 ? 0xA0 : Eeprom24FxxxDeviceByte(a);
}

// Start, the device select and the address of a (write direction), the select's
// acknowledge read when `check`: false when it is not acknowledged.
bool Eeprom24FxxxAddress(uint32_t a, bool check)
{
    Start();
    const uint32_t d = Eeprom24FxxxSelectOf(a);
    if (check) {
        if (!SendAcknowledged(kModes24Fxxx, d, kAckClockLeft))
            return false;
    } else {
        F24Send(d);
    }
    if (Device.Variant == 2)
        F24Send(a >> 8);
    F24Send(a);
    return true;
}

// The address phase of a read from a: its address, a repeated start and the
// read select; false when the first select is not acknowledged (`check`).
bool Eeprom24FxxxReadAddress(uint32_t a, bool check)
{
    if (!Eeprom24FxxxAddress(a, check))
        return false;
    Start();
    F24Send(Eeprom24FxxxSelectOf(a) | 1);
    return true;
}

// 02h, then 06h into the protect register; no stop follows either: the next
// transfer begins with its own start. False when the first select was not
// acknowledged.
bool Eeprom24FxxxSetWriteEnable()
{
    if (!Eeprom24FxxxAddress(Eeprom24FxxxProtectAddress(), true))
        return false;
    F24Send(0x02);
    Eeprom24FxxxAddress(Eeprom24FxxxProtectAddress(), false);
    F24Send(0x06);
    return true;
}

int Eeprom24FxxxRun(int mode)
{
    const auto power = Eeprom24FxxxPower(ModeRead);
    if (!Eeprom24FxxxReadAddress(Config.ChipStart, true)) {
        Stop();
        return PartDoesNotAnswer();
    }
    const int result = ReadPass(mode, [](uint32_t, bool) { ReceiveClocked(kModes24Fxxx, true); });
    // A break powers down without the stop condition.
    if (result == 1)
        Stop();
    return result;
}

int Eeprom24FxxxProgram()
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page))
        return -1;
    const auto power = Eeprom24FxxxPower(ModeProgram);
    if (!Eeprom24FxxxSetWriteEnable()) {
        Stop();
        return PartDoesNotAnswer();
    }
    return ForEachSerialPage(page, [](uint32_t a, uint32_t n) {
        Eeprom24FxxxAddress(a, false);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            F24Send(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return PageDone(a, n) ? 1 : -1;
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The protect registers, for the option dialogs.

namespace {

// The protect-register bits a write sets: block protect (bits 3-4) and WPEN or
// PPEN (bit 7); the latches (bits 1-2) are volatile.
constexpr uint32_t kProtectBits = 0x98;

// Whether the protect register read into ChipData holds the bits of `wanted`;
// logs the value asked and the value read when it does not.
bool ProtectRegisterHolds(int wanted)
{
    const auto read = static_cast<uint32_t>(Step.ChipData) & 0xFF;
    const auto asked = static_cast<uint32_t>(wanted) & kProtectBits;
    if ((read & kProtectBits) == asked)
        return true;
    LogMessage(" The protect register did not take the value written (%02Xh): it reads %02Xh.",
               static_cast<unsigned>(asked), static_cast<unsigned>(read));
    return false;
}

} // namespace

int Eeprom24xxxReadProtect()
{
    bool answered = false;
    {
        const auto power = Eeprom24xxxPower(ModeRead);
        answered = Eeprom24xxxSendAddress(Eeprom24xxxProtectAddress());
        if (answered) {
            Start();
            SendChecked(0xA1);
            ReceiveDirect(1);
        }
        Stop();
    }
    if (!answered)
        return PartDoesNotAnswer();
    return Link.LinkLost ? -1 : 1;
}

int Eeprom24xxxWriteProtect()
{
    const int wanted = Step.BufferData;
    int result = [] {
        const auto power = Eeprom24xxxPower(ModeProgram);
        if (!Eeprom24xxxProtectWrite(0x02))
            return PartDoesNotAnswer();
        Eeprom24xxxProtectWrite(0x06);
        Eeprom24xxxProtectWrite(static_cast<uint32_t>(Step.BufferData) | 0x02);
        return Eeprom24xxxAckPoll(Eeprom24xxxProtectAddress());
    }();
    // A write the chip refused (its register locked by WPEN with the write-protect
    // pin high) starts no write cycle, so the poll passes at once: the write counts
    // only when the register reads back with the bits asked.
    if (result == 1)
        result = Eeprom24xxxReadProtect() == 1 && ProtectRegisterHolds(wanted) ? 1 : -1;
    Step.BufferData = wanted;
    SerialEeprom.LastOptionResult = result;
    return result;
}

namespace {

// Reads the protect register into ChipData in a power cycle of its own; false
// when no part answered or the module was lost.
bool Eeprom24FxxxReadRegister()
{
    const auto power = Eeprom24FxxxPower(ModeRead, true);
    if (!Eeprom24FxxxReadAddress(Eeprom24FxxxProtectAddress(), true)) {
        Stop();
        PartDoesNotAnswer();
        return false;
    }
    ReceiveClocked(kModes24Fxxx, true);
    Stop();
    return !Link.LinkLost;
}

} // namespace

int Eeprom24FxxxReadProtect()
{
    if (!Eeprom24FxxxReadRegister())
        return -1;
    LogMessage(" Protect Register : %02x", static_cast<unsigned>(Step.ChipData) & 0xFF);
    SerialEeprom.Eeprom24FxxxBlockProtect = (static_cast<uint32_t>(Step.ChipData) >> 3) & 3;
    SerialEeprom.Eeprom24FxxxPpen = (static_cast<uint32_t>(Step.ChipData) >> 7) & 1;
    return 1;
}

int Eeprom24FxxxWriteProtect()
{
    Step.BufferData =
        static_cast<int32_t>((SerialEeprom.Eeprom24FxxxBlockProtect << 3) | (SerialEeprom.Eeprom24FxxxPpen << 7));
    bool answered = false;
    {
        const auto power = Eeprom24FxxxPower(ModeProgram, true);
        answered = Eeprom24FxxxSetWriteEnable();
        if (answered) {
            Eeprom24FxxxAddress(Eeprom24FxxxProtectAddress(), false);
            F24Send(static_cast<uint32_t>(Step.BufferData) | 0x02);
        }
        Stop();
        if (answered)
            Link.DelayMsOp(10);
    }
    if (!answered)
        PartDoesNotAnswer();
    // Past its first select the module looks at no acknowledge: the write
    // counts only when the register reads back with its block protect and PPEN
    // bits.
    const int wanted = Step.BufferData;
    const bool right = answered && !Link.LinkLost && Eeprom24FxxxReadRegister() && ProtectRegisterHolds(wanted);
    Step.BufferData = wanted;
    const int result = right ? 1 : -1;
    SerialEeprom.LastOptionResult = result;
    return result;
}

void ShowOpt24xxx()
{
    Window().ShowOptionDialog(kOpt24xxxForm);
}

int Eeprom24xxxOption()
{
    SerialEeprom.LastOptionResult = 0;
    ShowOpt24xxx();
    return SerialEeprom.LastOptionResult;
}

int Eeprom24FxxxOption()
{
    SerialEeprom.LastOptionResult = 0;
    Window().ShowOptionDialog(kOpt24FxxxForm);
    return SerialEeprom.LastOptionResult;
}

const FamilyModule I2cEepromModule = {
    .Tag = "I2cEeprom",
    .Run = I2cEepromRun,
    .Program = I2cEepromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialEeprom>,
};

const FamilyModule Eeprom24xxxModule = {
    .Tag = "Eeprom24xxx",
    .Run = Eeprom24xxxRun,
    .Program = Eeprom24xxxProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "Eeprom24xxxOption",
    .Option = Eeprom24xxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialEeprom>,
};

const FamilyModule Eeprom24FxxxModule = {
    .Tag = "Eeprom24Fxxx",
    .Run = Eeprom24FxxxRun,
    .Program = Eeprom24FxxxProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "Eeprom24FxxxOption",
    .Option = Eeprom24FxxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialEeprom>,
};

} // namespace velora
