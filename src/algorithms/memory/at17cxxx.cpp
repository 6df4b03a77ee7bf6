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

namespace velora {

namespace {

using Reg = At17Registers;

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
    WaitSerialEngine(Reg::Status);
}

void At17CxxxStart()
{
    WriteReg(Reg::Send, 0xFF);
    WriteReg(Reg::LineControl, kLinesDirect);
    WriteReg(Reg::Send, 0x00);
    WriteReg(Reg::LineControl, kLinesEngine);
}

void At17CxxxStop()
{
    WriteReg(Reg::Send, 0x00);
    WriteReg(Reg::LineControl, kLinesDirect);
    WriteReg(Reg::Send, 0xFF);
    WriteReg(Reg::LineControl, kLinesEngine);
    WriteReg(Reg::Send, 0x00);
}

// The acknowledge is sampled before its clock: 1 when the chip pulls data low.
int At17CxxxAcknowledge()
{
    WriteReg(Reg::DataMode, kRelease);
    const bool good = (ReadReg(Reg::Status) & 1) == 0;
    WriteReg(Reg::Clocks, 1);
    WaitEngine();
    WriteReg(Reg::DataMode, kDrive);
    return good && !Link.LinkLost ? 1 : -1;
}

int At17CxxxSend(int reg, uint32_t value)
{
    WriteReg(Reg::DataMode, kDrive);
    WriteReg(reg, static_cast<int>(value & 0xFF));
    WriteReg(Reg::Clocks, 8);
    WaitEngine();
    return At17CxxxAcknowledge();
}

// Eight clocks in, then the programmer's acknowledge.
void At17CxxxReceive()
{
    WriteReg(Reg::Clocks, 8);
    WaitEngine();
    Step.ChipData = ReadReg(Reg::Page);
    WriteReg(Reg::DataMode, kDrive);
    WriteReg(Reg::Clocks, 1);
    WaitEngine();
    WriteReg(Reg::DataMode, kRelease);
}

// The array's address: three bytes for Variant 1, two for the others.
bool At17CxxxThreeByteArray()
{
    return Device.Variant == 1;
}

int At17CxxxSendAddress(uint32_t a, bool threeBytes = At17CxxxThreeByteArray())
{
    if (At17CxxxSend(Reg::Send, kWriteSelect) != 1)
        return -1;
    if (threeBytes && At17CxxxSend(Reg::Send, a >> 16) != 1)
        return -1;
    if (At17CxxxSend(Reg::Send, a >> 8) != 1)
        return -1;
    return At17CxxxSend(Reg::Send, a);
}

// Socket pin 24 takes the identification voltage, or 22 on an adapter.
int At17CxxxIdVoltagePin()
{
    return Device.AdapterCode == 0 ? 24 : 22;
}

// Powers up for `mode`; the scope powers down again and resets the programmer.
auto At17CxxxPower(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::DataMode, kIdle);
    WriteReg(Reg::LineControl, kLinesAddress);
    WriteReg(Reg::ModeLines, 0);
    SwitchVcc(kOn, vcc);
    WriteReg(Reg::DataMode, kAwake);
    Link.DelayMsOp(1);
    return PowerScope(
        [](int switchedVcc) {
            WriteReg(Reg::ModeLines, 1);
            WriteReg(Reg::DataMode, kIdle);
            SwitchVcc(kOff, switchedVcc);
            ResetProgrammer();
        },
        vcc);
}

int At17CxxxCheckId()
{
    const int idPin = At17CxxxIdVoltagePin();
    auto power = At17CxxxPower(ModeProgram);
    WriteReg(Reg::DataMode, kDrive);
    SwitchSupply(kIdSupply, idPin, kOn, kIdLevel);
    int manufacturer = 0;
    int device = 0;
    At17CxxxStart();
    if (At17CxxxSendAddress(kIdAddress) == 1) {
        At17CxxxStart();
        At17CxxxSend(Reg::Send, kReadSelect);
        WriteReg(Reg::DataMode, kRelease);
        At17CxxxReceive();
        manufacturer = Step.ChipData;
        At17CxxxReceive();
        device = Step.ChipData;
        At17CxxxStop();
    }
    // Off before Vcc, on the failed address phase too.
    SwitchSupply(kIdSupply, idPin, kOff, 0);
    power.Down();
    if (!Link.LinkLost && manufacturer == Device.ManufacturerCode && device == Device.DeviceCode)
        return 1;
    return FailWithoutUnit(" Invalid device ID.");
}

int At17CxxxRun(int mode)
{
    if (At17CxxxCheckId() != 1)
        return -1;
    const auto power = At17CxxxPower(ModeRead);
    WriteReg(Reg::DataMode, kDrive);
    At17CxxxStart();
    if (At17CxxxSendAddress(Config.ChipStart) != 1)
        return -1;
    At17CxxxStart();
    At17CxxxSend(Reg::Send, kReadSelect);
    WriteReg(Reg::DataMode, kRelease);
    const int result = ReadPass(mode, [](uint32_t, bool) { At17CxxxReceive(); });
    // A break or a failure powers down without the stop condition.
    if (result == 1)
        At17CxxxStop();
    return result;
}

int At17CxxxProgram()
{
    const int page = Device.PageSize;
    if (!SerialPageSizeUsable(page) || At17CxxxCheckId() != 1)
        return -1;
    const auto power = At17CxxxPower(ModeProgram);
    WriteReg(Reg::DataMode, kDrive);
    return ForEachSerialPage(page, [](uint32_t a, uint32_t n) {
        At17CxxxStart();
        if (At17CxxxSendAddress(a) != 1)
            return -1;
        WriteReg(Reg::LineControl, kLinesPageData);
        for (uint32_t i = 0; i < n; ++i) {
            Step.BufferData = SerialWindowByte(i);
            if (At17CxxxSend(Reg::Page, static_cast<uint32_t>(Step.BufferData)) != 1)
                return -1;
        }
        WriteReg(Reg::LineControl, kLinesAddress);
        At17CxxxStop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        // The page is consecutive window bytes; the index moves by the split step.
        Step.BufferIndex += n * static_cast<uint32_t>(Step.AddressStep);
        return MovePageForNextUnit(ModeProgram, uint64_t{a} + n - 1) ? 1 : -1;
    });
}

} // namespace

int At17CxxxReadResetPolarity()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    {
        const auto power = At17CxxxPower(ModeRead);
        WriteReg(Reg::ModeLines, 4);
        WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
        const int towardLow = ReadReg(Reg::Status) & 1;
        WriteReg(RegControl, CtlBiasOn);
        const int towardHigh = ReadReg(Reg::Status) & 1;
        // A pin the chip holds reads the same under either bias: active low.
        SerialEeprom.At17CxxxResetPolarity = towardLow == towardHigh ? 1 : 0;
    }
    return Link.LinkLost ? -1 : 1;
}

int At17CxxxProgramResetPolarity()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    int result = -1;
    {
        const auto power = At17CxxxPower(ModeProgram);
        WriteReg(Reg::DataMode, kDrive);
        WriteReg(Reg::ModeLines, SerialEeprom.At17CxxxResetPolarity == 0 ? 1 : 3);
        At17CxxxStart();
        result = At17CxxxSendAddress(kPolarityPinAddress);
        if (result == 1)
            result = At17CxxxSend(Reg::Send, 0xFF);
        At17CxxxStop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    }
    return Link.LinkLost ? -1 : result;
}

// The four polarity bytes sit at 20000h, outside the array, on the parts with
// two-byte array addresses too: two bytes would reach array address 0000h, so
// the location always goes out with its three address bytes.
int At17CxxxReadResetPolarityBytes()
{
    if (At17CxxxCheckId() != 1)
        return -1;
    int result = -1;
    {
        const auto power = At17CxxxPower(ModeRead);
        WriteReg(Reg::DataMode, kDrive);
        At17CxxxStart();
        result = At17CxxxSendAddress(kPolarityBytesAddress, true);
        if (result != 1) {
            LogMessage(" The RESET polarity bytes did not answer.");
            return -1;
        }
        At17CxxxStart();
        At17CxxxSend(Reg::Send, kReadSelect);
        WriteReg(Reg::DataMode, kRelease);
        for (int i = 0; i < 4; ++i)
            At17CxxxReceive();
        if (Link.LinkLost)
            return -1;
        SerialEeprom.At17CxxxResetPolarity = Step.ChipData == 0xFF ? 0 : 1;
        // The power-down comes without a stop condition.
    }
    return Link.LinkLost ? -1 : result;
}

int At17CxxxProgramResetPolarityBytes()
{
    Step.BufferData = SerialEeprom.At17CxxxResetPolarity == 0 ? 0x00 : 0xFF;
    if (At17CxxxCheckId() != 1)
        return -1;
    int result = -1;
    {
        const auto power = At17CxxxPower(ModeProgram);
        WriteReg(Reg::DataMode, kDrive);
        At17CxxxStart();
        result = At17CxxxSendAddress(kPolarityBytesAddress, true);
        WriteReg(Reg::LineControl, kLinesPageData);
        for (int i = 0; i < 4 && result == 1; ++i)
            result = At17CxxxSend(Reg::Page, static_cast<uint32_t>(Step.BufferData));
        WriteReg(Reg::LineControl, kLinesAddress);
        At17CxxxStop();
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    }
    return Link.LinkLost ? -1 : result;
}

void ShowOptAt17Cxxx()
{
    Window().ShowOptionDialog(kOptAt17CxxxForm);
}

// The dialog logs what its reads and writes did; the command's result is only
// that the dialog ran.
int At17CxxxOption()
{
    ShowOptAt17Cxxx();
    return 1;
}

const FamilyModule At17CxxxModule = {
    .Tag = "At17Cxxx",
    .Run = At17CxxxRun,
    .Program = At17CxxxProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = "At17CxxxOption",
    .Option = At17CxxxOption,
    .ProgramEncryption = nullptr,
    .ResetState = ResetPrivateState<SerialEeprom>,
};

} // namespace velora
