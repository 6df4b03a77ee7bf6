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
#include "algorithms/memory/serial_eeprom.h"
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

namespace velora {

SerialEepromState SerialEeprom;

namespace {

// Registers of the two-wire images.
constexpr int RegTwiSelect = 0;   // device select and write-protect lines
constexpr int RegTwiLines = 3;    // direct bus lines
constexpr int RegTwiDataMode = 4; // data-line mode
constexpr int RegTwiShift = 6;    // byte shifted out / in
constexpr int RegTwiEngine = 7;   // clocks to run / bit 1 busy, bit 0 data line

constexpr int kLinesToEngine = 0x0C;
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
        WriteReg(RegTwiLines, v);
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
    WaitSerialEngine(RegTwiEngine);
}

// Eight data clocks and the acknowledge clock; the acknowledge is not looked at.
void SendUnchecked(const TwoWireModes& modes, uint32_t value)
{
    WriteReg(RegTwiDataMode, modes.Drive);
    WriteReg(RegTwiShift, Low(value));
    WriteReg(RegTwiEngine, 9);
    WaitEngine();
}

// Eight data clocks, then the acknowledge read with the clock raised by hand:
// ErrorFlag = 1 when the chip did not acknowledge.
void SendChecked(uint32_t value)
{
    WriteReg(RegTwiDataMode, kPlainModes.Drive);
    WriteReg(RegTwiShift, Low(value));
    WriteReg(RegTwiEngine, 8);
    WaitEngine();
    WriteReg(RegTwiDataMode, kPlainModes.Release);
    WriteReg(RegTwiLines, 0x02);
    Step.ErrorFlag = ReadReg(RegTwiEngine) & 1;
    WriteReg(RegTwiLines, kLinesToEngine);
    WriteReg(RegTwiDataMode, kPlainModes.Drive);
}

// Eight clocks in; then, unless it is the last byte, the engine's acknowledge
// clock.
void ReceiveClocked(const TwoWireModes& modes, bool acknowledge)
{
    WriteReg(RegTwiDataMode, modes.Release);
    WriteReg(RegTwiEngine, 8);
    WaitEngine();
    Step.ChipData = ReadReg(RegTwiShift);
    if (acknowledge) {
        WriteReg(RegTwiDataMode, modes.Drive);
        WriteReg(RegTwiEngine, 1);
        WaitEngine();
    }
}

// Eight clocks in, then the acknowledge (0) or its refusal (1) clocked by hand.
void ReceiveDirect(int noAcknowledge)
{
    WriteReg(RegTwiDataMode, kPlainModes.Release);
    WriteReg(RegTwiEngine, 8);
    WaitEngine();
    Step.ChipData = ReadReg(RegTwiShift);
    WriteReg(RegTwiDataMode, kPlainModes.Drive);
    Lines({noAcknowledge, noAcknowledge + 2, noAcknowledge, kLinesToEngine});
}

int ModeVcc(int mode)
{
    return mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
}

// The power-up the three modules share; `select` < 0 leaves register 0 as it is.
void TwoWirePowerUp(int mode, uint32_t settleMs, int driveMode, int select)
{
    SerialEeprom.PageSize = Device.PageSize;
    Step.ProgressInterval = 16;
    SerialEeprom.Vcc = ModeVcc(mode);
    PrepareSocket(1, SerialEeprom.Vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    if (select >= 0)
        WriteReg(RegTwiSelect, select);
    WriteReg(RegTwiDataMode, kModeIdle);
    SwitchVcc(kOn, SerialEeprom.Vcc);
    WriteReg(RegTwiDataMode, kPlainModes.Release);
    Link.DelayMsOp(settleMs);
    WriteReg(RegTwiDataMode, driveMode);
}

void TwoWirePowerDown()
{
    WriteReg(RegTwiDataMode, kModeIdle);
    SwitchVcc(kOff, SerialEeprom.Vcc);
    ConnectGround(kOff);
}

// Advances BufferIndex past a page written from the window.
bool PageDone(uint32_t n)
{
    Step.BufferIndex += n;
    return SerialPageMoved(ModeProgram);
}

// ---------------------------------------------------------------------------
// I2cEeprom (algorithm 11)

void I2cSend(uint32_t value)
{
    SendUnchecked(kPlainModes, value);
}

void I2cEepromPowerUp(int mode)
{
    TwoWirePowerUp(mode, 1, kPlainModes.Drive, 0x00);
}

int I2cEepromRun(int mode)
{
    const uint32_t s = Config.ChipStart;
    const int variant = Device.Variant;
    I2cEepromPowerUp(ModeRead);
    if (variant == 0) {
        Start();
        I2cSend(s * 2 + 1);
    } else if (variant == 2) {
        Start();
        I2cSend(0xA0);
        I2cSend(s >> 8);
        I2cSend(s);
        Start();
        I2cSend(0xA1);
    }
    const int result = ForEachSerialAddress([&](uint32_t a) {
        bool lastOfBlock = false;
        if (variant == 1) {
            // Block bits in the device byte: a new random read at every block.
            if (a == Config.ChipStart || (a & 0xFF) == 0) {
                const uint32_t d = ((a >> 8) * 2) | 0xA0;
                Start();
                I2cSend(d);
                I2cSend(a);
                Start();
                I2cSend(d | 1);
            }
            lastOfBlock = (a & 0xFF) == 0xFF;
        }
        ReceiveClocked(kPlainModes, !lastOfBlock);
        if (lastOfBlock)
            Stop();
        if (StepByte(mode) == -1)
            return -1;
        return SerialPageMoved(mode) ? 1 : -1;
    });
    Stop();
    TwoWirePowerDown();
    return result;
}

int I2cEepromProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    I2cEepromPowerUp(ModeProgram);
    WriteReg(RegTwiSelect, Device.SubVariant == 1 ? 0x08 : 0x00);
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [](uint32_t a, uint32_t n) {
        Start();
        switch (Device.Variant) {
        case 0: I2cSend(a * 2); break;
        case 1:
            I2cSend(((a >> 8) * 2) | 0xA0);
            I2cSend(a);
            break;
        default:
            I2cSend(0xA0);
            I2cSend(a >> 8);
            I2cSend(a);
            break;
        }
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            I2cSend(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return PageDone(n) ? 1 : -1;
    });
    TwoWirePowerDown();
    return result;
}

// ---------------------------------------------------------------------------
// Eeprom24xxx (algorithm 16)

uint32_t Eeprom24xxxDeviceByte(uint32_t a)
{
    return Device.Variant == 0 ? 0xA0 : (((a >> 7) | 0xA0) & 0xFE);
}

void Eeprom24xxxPowerUp(int mode)
{
    SerialEeprom.ProtectRegisterAddress = Device.Variant == 0 ? 0xFFFF : 0xFFF;
    TwoWirePowerUp(mode, 10, kPlainModes.Drive, 0x00);
}

void Eeprom24xxxPowerDown()
{
    TwoWirePowerDown();
    ResetProgrammer();
}

void Eeprom24xxxSendAddress(uint32_t a)
{
    Start();
    SendChecked(Eeprom24xxxDeviceByte(a));
    if (Device.Variant == 0)
        SendChecked(a >> 8);
    SendChecked(a);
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

void Eeprom24xxxProtectWrite(uint32_t value)
{
    Eeprom24xxxSendAddress(SerialEeprom.ProtectRegisterAddress);
    SendChecked(value);
    Stop();
}

void Eeprom24xxxWriteEnable()
{
    Eeprom24xxxProtectWrite(0x02);
}

int Eeprom24xxxRun(int mode)
{
    Eeprom24xxxPowerUp(ModeRead);
    Eeprom24xxxSendAddress(Config.ChipStart);
    Start();
    SendChecked(0xA1);
    const int result = ForEachSerialAddress([mode](uint32_t) {
        ReceiveDirect(0);
        if (StepByte(mode) == -1)
            return -1;
        return SerialPageMoved(mode) ? 1 : -1;
    });
    if (result == 1)
        Stop();
    Eeprom24xxxPowerDown();
    return result;
}

int Eeprom24xxxProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    Eeprom24xxxPowerUp(ModeProgram);
    Eeprom24xxxWriteEnable();
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [](uint32_t a, uint32_t n) {
        Eeprom24xxxSendAddress(a);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            SendChecked(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        if (Eeprom24xxxAckPoll(a) != 1)
            return -1;
        return PageDone(n) ? 1 : -1;
    });
    Eeprom24xxxPowerDown();
    return result;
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

void Eeprom24FxxxPowerUp(int mode)
{
    SerialEeprom.DeviceAddressBase = Device.Variant == 0 ? 0x80 : 0x00;
    TwoWirePowerUp(mode, 1, kModes24Fxxx.Drive, Eeprom24FxxxSelect());
}

uint32_t Eeprom24FxxxDeviceByte(uint32_t a)
{
    return SerialEeprom.DeviceAddressBase | ((a >> 8) * 2);
}

// The device byte of the protect register: the block of the device's last byte.
uint32_t Eeprom24FxxxProtectByte()
{
    const uint32_t last = Device.DeviceSize > 0 ? Device.DeviceSize - 1 : 0;
    return Eeprom24FxxxDeviceByte(last);
}

// Start and the protect register's address (write direction).
void Eeprom24FxxxProtectAddress()
{
    Start();
    if (Device.Variant == 2) {
        F24Send(0xA0);
        F24Send(0xFF);
        F24Send(0xFF);
    } else {
        F24Send(Eeprom24FxxxProtectByte());
        F24Send(0xFF);
    }
}

// 02h, then 06h into the protect register; no stop follows either: the next
// transfer begins with its own start.
void Eeprom24FxxxSetWriteEnable()
{
    Eeprom24FxxxProtectAddress();
    F24Send(0x02);
    Eeprom24FxxxProtectAddress();
    F24Send(0x06);
}

int Eeprom24FxxxRun(int mode)
{
    const uint32_t s = Config.ChipStart;
    Eeprom24FxxxPowerUp(ModeRead);
    Start();
    if (Device.Variant == 2) {
        F24Send(0xA0);
        F24Send(s >> 8);
        F24Send(s);
        Start();
        F24Send(0xA1);
    } else {
        const uint32_t d = Eeprom24FxxxDeviceByte(s);
        F24Send(d);
        F24Send(s);
        Start();
        F24Send(d | 1);
    }
    const int result = ForEachSerialAddress([mode](uint32_t) {
        ReceiveClocked(kModes24Fxxx, true);
        if (StepByte(mode) == -1)
            return -1;
        return SerialPageMoved(mode) ? 1 : -1;
    });
    if (result == 1)
        Stop();
    TwoWirePowerDown();
    return result;
}

int Eeprom24FxxxProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize))
        return -1;
    Eeprom24FxxxPowerUp(ModeProgram);
    Eeprom24FxxxSetWriteEnable();
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [](uint32_t a, uint32_t n) {
        Start();
        if (Device.Variant == 2) {
            F24Send(0xA0);
            F24Send(a >> 8);
        } else {
            F24Send(Eeprom24FxxxDeviceByte(a));
        }
        F24Send(a);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            F24Send(static_cast<uint32_t>(Step.BufferData));
        }
        Stop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return PageDone(n) ? 1 : -1;
    });
    TwoWirePowerDown();
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// The protect registers, for the option dialogs.

int Eeprom24xxxReadProtect()
{
    Eeprom24xxxPowerUp(ModeRead);
    Eeprom24xxxSendAddress(SerialEeprom.ProtectRegisterAddress);
    Start();
    SendChecked(0xA1);
    ReceiveDirect(1);
    Stop();
    Eeprom24xxxPowerDown();
    return Link.LinkLost ? -1 : 1;
}

int Eeprom24xxxWriteProtect()
{
    Eeprom24xxxPowerUp(ModeProgram);
    Eeprom24xxxProtectWrite(0x02);
    Eeprom24xxxProtectWrite(0x06);
    Eeprom24xxxProtectWrite(static_cast<uint32_t>(Step.BufferData) | 0x02);
    const int result = Eeprom24xxxAckPoll(SerialEeprom.ProtectRegisterAddress);
    Eeprom24xxxPowerDown();
    SerialEeprom.LastOptionResult = result;
    return result;
}

int Eeprom24FxxxReadProtect()
{
    Eeprom24FxxxPowerUp(ModeRead);
    Start();
    if (Device.Variant == 2) {
        F24Send(0xA0);
        F24Send(0xFF);
        F24Send(0xFF);
        Start();
        F24Send(0xA1);
    } else {
        const uint32_t p = Eeprom24FxxxProtectByte();
        F24Send(p);
        F24Send(0xFF);
        Start();
        F24Send(p | 1);
    }
    ReceiveClocked(kModes24Fxxx, true);
    Stop();
    TwoWirePowerDown();
    if (Link.LinkLost)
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
    Eeprom24FxxxPowerUp(ModeProgram);
    Eeprom24FxxxSetWriteEnable();
    Eeprom24FxxxProtectAddress();
    F24Send(static_cast<uint32_t>(Step.BufferData) | 0x02);
    Stop();
    Link.DelayMsOp(10);
    TwoWirePowerDown();
    const int result = Link.LinkLost ? -1 : 1;
    SerialEeprom.LastOptionResult = result;
    return result;
}

void ShowOpt24xxx()
{
    Window().ShowOptionDialog(OptionDialog::BlockProtect24xxx);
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
    Window().ShowOptionDialog(OptionDialog::BlockProtect24Fxxx);
    return SerialEeprom.LastOptionResult;
}

// clang-format off
const FamilyModule I2cEepromModule    = {"I2cEeprom",    I2cEepromRun,    I2cEepromProgram,    nullptr, nullptr, nullptr, nullptr};
const FamilyModule Eeprom24xxxModule  = {"Eeprom24xxx",  Eeprom24xxxRun,  Eeprom24xxxProgram,  nullptr, nullptr,
                                         "Eeprom24xxxOption", Eeprom24xxxOption};
const FamilyModule Eeprom24FxxxModule = {"Eeprom24Fxxx", Eeprom24FxxxRun, Eeprom24FxxxProgram, nullptr, nullptr,
                                         "Eeprom24FxxxOption", Eeprom24FxxxOption};
// clang-format on

} // namespace velora
