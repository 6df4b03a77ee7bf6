// SPDX-License-Identifier: GPL-3.0-or-later
//
// At17Cxxx (algorithm 31): serial configuration EEPROMs programmed over two
// wires (device byte A6h to write, A7h to read, two or three address bytes) with
// a programmable RESET/OE polarity. Every pass and every polarity function first
// checks the identification bytes, which the chip gives only with 11.5 V on its
// identification pin, in a power cycle of its own.
//
// The image's engine: register 7 is the byte of an address phase and the data
// level under direct control, register 6 the byte received and the page data
// sent, register 3 the line control (0Ah direct, 08h/04h/0Ch engine), register 4
// the data-line mode (5 drive, 7 release), register 8 the clocks to run, register
// 9 busy (bit 1) and the data line (bit 0).
//
// The 11.5 V goes off before Vcc on every way out of the identification check,
// the failed address phase included: a chip left with 11.5 V on a pin and no
// supply is driven outside its rating.
#include "algorithms/memory/serial_eeprom.h"
#include "algorithms/memory/serial_engine.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

// Registers of the "at17" image.
constexpr int RegAt17Mode = 0;     // 0 powered, 1 power-down, 1/3 polarity write, 4 polarity sense
constexpr int RegAt17Lines = 3;    // line control
constexpr int RegAt17DataMode = 4; // data-line mode
constexpr int RegAt17Page = 6;     // byte received / page data sent
constexpr int RegAt17Send = 7;     // address-phase byte / data level under direct control
constexpr int RegAt17Clocks = 8;   // clocks to run
constexpr int RegAt17Status = 9;   // bit 1 busy, bit 0 data line

constexpr int kLinesDirect = 0x0A;
constexpr int kLinesEngine = 0x0C;
constexpr int kLinesAddress = 0x08;
constexpr int kLinesPageData = 0x04;
constexpr int kDrive = 5;
constexpr int kRelease = 7;
constexpr int kIdle = 2;
constexpr int kAwake = 3;

constexpr int kWriteSelect = 0xA6;
constexpr int kReadSelect = 0xA7;
constexpr uint32_t kIdAddress = 0x40000;
constexpr uint32_t kPolarityPinAddress = 0x3FFF;
constexpr uint32_t kPolarityBytesAddress = 0x20000;
constexpr int kIdSupply = 2; // the Vpp-even rail
constexpr int kIdLevel = 115;

constexpr int kOn = 1;
constexpr int kOff = 0;

void WaitEngine()
{
    WaitSerialEngine(RegAt17Status);
}

void At17CxxxStart()
{
    WriteReg(RegAt17Send, 0xFF);
    WriteReg(RegAt17Lines, kLinesDirect);
    WriteReg(RegAt17Send, 0x00);
    WriteReg(RegAt17Lines, kLinesEngine);
}

void At17CxxxStop()
{
    WriteReg(RegAt17Send, 0x00);
    WriteReg(RegAt17Lines, kLinesDirect);
    WriteReg(RegAt17Send, 0xFF);
    WriteReg(RegAt17Lines, kLinesEngine);
    WriteReg(RegAt17Send, 0x00);
}

// The acknowledge is sampled before its clock: 1 when the chip pulls data low.
int At17CxxxAcknowledge()
{
    WriteReg(RegAt17DataMode, kRelease);
    const bool good = (ReadReg(RegAt17Status) & 1) == 0;
    WriteReg(RegAt17Clocks, 1);
    WaitEngine();
    WriteReg(RegAt17DataMode, kDrive);
    return good && !Link.LinkLost ? 1 : -1;
}

int At17CxxxSend(int reg, uint32_t value)
{
    WriteReg(RegAt17DataMode, kDrive);
    WriteReg(reg, static_cast<int>(value & 0xFF));
    WriteReg(RegAt17Clocks, 8);
    WaitEngine();
    return At17CxxxAcknowledge();
}

// Eight clocks in, then the programmer's acknowledge.
void At17CxxxReceive()
{
    WriteReg(RegAt17Clocks, 8);
    WaitEngine();
    Step.ChipData = ReadReg(RegAt17Page);
    WriteReg(RegAt17DataMode, kDrive);
    WriteReg(RegAt17Clocks, 1);
    WaitEngine();
    WriteReg(RegAt17DataMode, kRelease);
}

int At17CxxxSendAddress(uint32_t a)
{
    if (At17CxxxSend(RegAt17Send, kWriteSelect) != 1)
        return -1;
    if (Device.Variant == 1 && At17CxxxSend(RegAt17Send, a >> 16) != 1)
        return -1;
    if (At17CxxxSend(RegAt17Send, a >> 8) != 1)
        return -1;
    return At17CxxxSend(RegAt17Send, a);
}

void At17CxxxPowerUp(int mode)
{
    SerialEeprom.IdVoltagePin = Device.AdapterCode == 0 ? 24 : 22;
    SerialEeprom.PageSize = Device.PageSize;
    SerialEeprom.Vcc = mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
    PrepareSocket(1, SerialEeprom.Vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(RegAt17DataMode, kIdle);
    WriteReg(RegAt17Lines, kLinesAddress);
    WriteReg(RegAt17Mode, 0);
    SwitchVcc(kOn, SerialEeprom.Vcc);
    WriteReg(RegAt17DataMode, kAwake);
    Link.DelayMsOp(1);
}

void At17CxxxPowerDown()
{
    WriteReg(RegAt17Mode, 1);
    WriteReg(RegAt17DataMode, kIdle);
    SwitchVcc(kOff, SerialEeprom.Vcc);
    ResetProgrammer();
}

int At17CxxxCheckId()
{
    At17CxxxPowerUp(ModeProgram);
    WriteReg(RegAt17DataMode, kDrive);
    SwitchSupply(kIdSupply, SerialEeprom.IdVoltagePin, kOn, kIdLevel);
    int manufacturer = 0;
    int device = 0;
    At17CxxxStart();
    if (At17CxxxSendAddress(kIdAddress) == 1) {
        At17CxxxStart();
        At17CxxxSend(RegAt17Send, kReadSelect);
        WriteReg(RegAt17DataMode, kRelease);
        At17CxxxReceive();
        manufacturer = Step.ChipData;
        At17CxxxReceive();
        device = Step.ChipData;
        At17CxxxStop();
    }
    SwitchSupply(kIdSupply, SerialEeprom.IdVoltagePin, kOff, 0);
    At17CxxxPowerDown();
    if (!Link.LinkLost && manufacturer == Device.ManufacturerCode && device == Device.DeviceCode)
        return 1;
    LogMessage(" Invalid device ID.");
    return -1;
}

int At17CxxxRun(int mode)
{
    if (At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeRead);
    WriteReg(RegAt17DataMode, kDrive);
    At17CxxxStart();
    if (At17CxxxSendAddress(Config.ChipStart) != 1) {
        At17CxxxPowerDown();
        return -1;
    }
    At17CxxxStart();
    At17CxxxSend(RegAt17Send, kReadSelect);
    WriteReg(RegAt17DataMode, kRelease);
    const int result = ForEachSerialAddress([mode](uint32_t) {
        At17CxxxReceive();
        if (StepByte(mode) == -1)
            return -1;
        return SerialPageMoved(mode) ? 1 : -1;
    });
    if (result == 1)
        At17CxxxStop();
    At17CxxxPowerDown();
    return result;
}

int At17CxxxProgram()
{
    if (!SerialPageSizeUsable(Device.PageSize) || At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeProgram);
    WriteReg(RegAt17DataMode, kDrive);
    const int result = ForEachSerialPage(SerialEeprom.PageSize, [](uint32_t a, uint32_t n) {
        At17CxxxStart();
        if (At17CxxxSendAddress(a) != 1)
            return -1;
        WriteReg(RegAt17Lines, kLinesPageData);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            if (At17CxxxSend(RegAt17Page, static_cast<uint32_t>(Step.BufferData)) != 1)
                return -1;
        }
        WriteReg(RegAt17Lines, kLinesAddress);
        At17CxxxStop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        // The page is consecutive window bytes; the index moves by the split step.
        Step.BufferIndex += n * static_cast<uint32_t>(Step.AddressStep);
        return SerialPageMoved(ModeProgram) ? 1 : -1;
    });
    At17CxxxPowerDown();
    return result;
}

} // namespace

int At17CxxxReadResetPolarity()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeRead);
    WriteReg(RegAt17Mode, 4);
    WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
    const int towardLow = ReadReg(RegAt17Status) & 1;
    WriteReg(RegControl, CtlBiasOn);
    const int towardHigh = ReadReg(RegAt17Status) & 1;
    // A pin the chip holds reads the same under either bias: active low.
    SerialEeprom.At17CxxxResetPolarity = towardLow == towardHigh ? 1 : 0;
    At17CxxxPowerDown();
    return Link.LinkLost ? -1 : 1;
}

int At17CxxxProgramResetPolarity()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeProgram);
    WriteReg(RegAt17DataMode, kDrive);
    WriteReg(RegAt17Mode, SerialEeprom.At17CxxxResetPolarity == 0 ? 1 : 3);
    At17CxxxStart();
    int result = At17CxxxSendAddress(kPolarityPinAddress);
    if (result == 1)
        result = At17CxxxSend(RegAt17Send, 0xFF);
    At17CxxxStop();
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    At17CxxxPowerDown();
    return Link.LinkLost ? -1 : result;
}

int At17CxxxReadResetPolarityBytes()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeRead);
    WriteReg(RegAt17DataMode, kDrive);
    At17CxxxStart();
    At17CxxxSendAddress(kPolarityBytesAddress);
    At17CxxxStart();
    At17CxxxSend(RegAt17Send, kReadSelect);
    WriteReg(RegAt17DataMode, kRelease);
    for (int i = 0; i < 4; ++i)
        At17CxxxReceive();
    SerialEeprom.At17CxxxResetPolarity = Step.ChipData == 0xFF ? 0 : 1;
    At17CxxxPowerDown();
    return Link.LinkLost ? -1 : 1;
}

int At17CxxxProgramResetPolarityBytes()
{
    Step.BufferData = SerialEeprom.At17CxxxResetPolarity == 0 ? 0x00 : 0xFF;
    if (At17CxxxCheckId() != 1)
        return -1;
    At17CxxxPowerUp(ModeProgram);
    WriteReg(RegAt17DataMode, kDrive);
    At17CxxxStart();
    int result = At17CxxxSendAddress(kPolarityBytesAddress);
    WriteReg(RegAt17Lines, kLinesPageData);
    for (int i = 0; i < 4 && result == 1; ++i)
        result = At17CxxxSend(RegAt17Page, static_cast<uint32_t>(Step.BufferData));
    WriteReg(RegAt17Lines, kLinesAddress);
    At17CxxxStop();
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    At17CxxxPowerDown();
    return Link.LinkLost ? -1 : result;
}

// Registered without its option entry: the RESET polarity dialog comes with the
// configuration PROMs.
const FamilyModule At17CxxxModule = {"At17Cxxx", At17CxxxRun, At17CxxxProgram, nullptr, nullptr, nullptr, nullptr};

} // namespace velora
