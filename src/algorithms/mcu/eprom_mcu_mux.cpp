// SPDX-License-Identifier: GPL-3.0-or-later
//
// EpromMcu102 (algorithm 102) and EpromMcu103 (103): EPROM microcontrollers on a
// multiplexed bus, the low address byte and the data sharing register 9, whose
// unprogrammed cells read 00h. Both enter their programming mode with socket pin
// 11 raised above 5 V for the whole entry. 103 pulses through the image with pin
// 30 at the programming voltage for the whole pass, overprograms adaptively
// (3 x n x PulseWidth after a match at try n) and has a security location at 1Fh
// that answers with pin 31 grounded; 102 pulses by raising pin 29 to 23.0 or
// 18.0 V (by Variant) while pin 30 is at the programming voltage.
//
// Neither resets the programmer at power-down: the driver's reset after the
// operation idles the socket.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/otp_mcu_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = McuMuxRegisters;

constexpr int ModePin = 11;     // on channel 3
constexpr int HighPulsePin = 29; // 102: on channel 1, the pulse
constexpr int VppPin = 30;      // on channel 2
constexpr int SecurityPin = 31; // 103: grounded to reach the security location
constexpr int RestLevel = 50;
constexpr uint32_t SecurityAddress = 0x1F;

constexpr int LinesIdle = 0x06;
constexpr int LinesLatchOpen = 0x04;
constexpr int LinesLatched = 0x05;
constexpr int LinesRead = 0x07;
constexpr int PulseOff = 0x09;
constexpr int PulseOn = 0x0D;
constexpr int ControlEntry = 0x0B;
constexpr int ControlRead = 0x0F;
constexpr int ControlIdle = 0x0D;

/// 102's raised level, of pin 11 and of the pulse on pin 29, in 0.1 V.
int HighLevel102()
{
    return Device.Variant == 1 ? 230 : 180;
}

/// The power-up of both: 103 presets its pulse line, 102 puts its pulse pin (29)
/// on channel 1 at 5.0 V; the mode pin then rises to `modeLevel`. Returns the Vcc
/// chosen.
int MuxPowerUp(int mode, bool pulsePin, int modeLevel)
{
    Step.BlankValue = 0x00;
    Step.ProgressInterval = 16;
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Control, ControlEntry);
    if (!pulsePin)
        WriteReg(Reg::PulseLines, PulseOff);
    SwitchVcc(1, vcc);
    SwitchSupply(DacVccOdd, ModePin, 1, RestLevel);
    if (pulsePin)
        SwitchSupply(DacVppOdd, HighPulsePin, 1, RestLevel);
    SwitchSupply(DacVppEven, VppPin, 1, RestLevel);
    WriteReg(Reg::Control, ControlRead);
    Link.DelayUsOp(100);
    WriteReg(Reg::Lines, LinesLatchOpen);
    SetVoltage(DacVccOdd, modeLevel);
    Link.DelayUsOp(100);
    WriteReg(Reg::Control, ControlIdle);
    return vcc;
}

void Mcu103PowerDown(int vcc)
{
    SwitchVppPin(VppPin, 0);
    SwitchSupply(DacVccOdd, ModePin, 0, RestLevel);
    SwitchVcc(0, vcc);
}

/// Pin 11 at the programming voltage, in every mode.
auto Mcu103Power(int mode)
{
    return PowerScope(Mcu103PowerDown, MuxPowerUp(mode, false, DeviceVpp()));
}

void Mcu102PowerDown(int vcc)
{
    SwitchVppPin(HighPulsePin, 0);
    SwitchVppPin(VppPin, 0);
    SwitchVccPin(ModePin, 0);
    SwitchVcc(0, vcc);
}

auto Mcu102Power(int mode)
{
    return PowerScope(Mcu102PowerDown, MuxPowerUp(mode, true, HighLevel102()));
}

void Mcu103LatchLow(uint32_t a)
{
    WriteReg(Reg::Lines, LinesLatchOpen);
    WriteReg(Reg::Data, a & 0xFF);
    WriteReg(Reg::Lines, LinesLatched);
    Link.DelayUsOp(50);
}

void Mcu102LatchLow(uint32_t a)
{
    WriteReg(Reg::Lines, LinesLatchOpen);
    WriteReg(Reg::Data, a & 0xFF);
    Link.DelayUsOp(10);
    WriteReg(Reg::Lines, LinesLatched);
}

void MuxReadByte()
{
    WriteReg(Reg::Control, ControlRead);
    WriteReg(Reg::Lines, LinesRead);
    Link.DelayUsOp(100);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Lines, LinesLatched);
    WriteReg(Reg::Control, ControlIdle);
}

void Mcu103Pulse(uint32_t width)
{
    WriteReg(Reg::PulseLines, PulseOn);
    Link.DelayPulseUsOp(width);
    WriteReg(Reg::PulseLines, PulseOff);
}

/// Up to PulseCount - 1 pulses of PulseWidth; after the match at pulse n one of
/// 3 x n x PulseWidth.
int Mcu103ProgramByte()
{
    if (Step.BufferData == 0x00)
        return 1;
    const auto width = static_cast<uint32_t>(Device.PulseWidth);
    for (int n = 1; n <= Device.PulseCount - 1; ++n) {
        Mcu103Pulse(width);
        MuxReadByte();
        if (Step.ChipData == Step.BufferData) {
            Mcu103Pulse(3 * static_cast<uint32_t>(n) * width);
            return 1;
        }
    }
    return -1;
}

void Mcu102Pulse()
{
    SetVoltage(DacVppEven, DeviceVpp());
    Link.DelayUsOp(50);
    SetVoltage(DacVppOdd, HighLevel102());
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    SetVoltage(DacVppOdd, RestLevel);
    Link.DelayUsOp(50);
    SetVoltage(DacVppEven, RestLevel);
    Link.DelayUsOp(50);
}

int Mcu102ProgramByte()
{
    if (Step.BufferData == 0x00)
        return 1;
    return RetryUntilRight(Device.PulseCount,
                           [] {
                               WriteReg(Reg::Data, Step.BufferData);
                               Mcu102Pulse();
                               MuxReadByte();
                               return Step.ChipData == Step.BufferData;
                           })
               ? 1
               : -1;
}

template <void (*LatchLow)(uint32_t)>
void MuxAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    LatchLow(address);
}

int EpromMcu103Program()
{
    const auto power = Mcu103Power(ModeProgram);
    SetVoltage(DacVppEven, DeviceVpp());
    return ProgramPass([](uint32_t address, bool first) {
        MuxAddress<Mcu103LatchLow>(address, first);
        WriteReg(Reg::Data, Step.BufferData);
        return Mcu103ProgramByte();
    });
}

int EpromMcu103Run(int mode)
{
    const auto power = Mcu103Power(ModeRead);
    return ReadPass(mode, [](uint32_t address, bool first) {
        MuxAddress<Mcu103LatchLow>(address, first);
        MuxReadByte();
    });
}

/// The security location reads FFh on a secured chip; otherwise FFh is
/// programmed there.
int EpromMcu103Secure()
{
    const auto power = Mcu103Power(ModeProgram);
    SwitchGroundPin(SecurityPin, 1);
    SetVoltage(DacVppEven, DeviceVpp());
    Mcu103LatchLow(SecurityAddress);
    MuxReadByte();
    int result;
    if (Step.ChipData == 0xFF) {
        FailWithoutUnit(" Device Secured!");
        result = -1;
    } else {
        Step.BufferData = 0xFF;
        WriteReg(Reg::Data, 0xFF);
        result = Mcu103ProgramByte();
    }
    SwitchGroundPin(SecurityPin, 0);
    SetVoltage(DacVppEven, RestLevel);
    return result;
}

int EpromMcu102Program()
{
    const auto power = Mcu102Power(ModeProgram);
    return ProgramPass([](uint32_t address, bool first) {
        MuxAddress<Mcu102LatchLow>(address, first);
        return Mcu102ProgramByte();
    });
}

int EpromMcu102Run(int mode)
{
    const auto power = Mcu102Power(ModeRead);
    return ReadPass(mode, [](uint32_t address, bool first) {
        MuxAddress<Mcu102LatchLow>(address, first);
        MuxReadByte();
    });
}

} // namespace

const FamilyModule EpromMcu102Module = {
    .Tag = "EpromMcu102",
    .Run = EpromMcu102Run,
    .Program = EpromMcu102Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

const FamilyModule EpromMcu103Module = {
    .Tag = "EpromMcu103",
    .Run = EpromMcu103Run,
    .Program = EpromMcu103Program,
    .Erase = nullptr,
    .Secure = EpromMcu103Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
