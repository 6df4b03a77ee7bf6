// SPDX-License-Identifier: GPL-3.0-or-later
//
// EpromMcu109 (algorithm 109): an EPROM microcontroller that latches its address
// from registers 6 (low) and 1 (high) for every byte and takes a programming
// pulse of 1 ms as socket pin 9, its mode-entry pin at 5.0 V, rises to the
// programming voltage. Blank cells read FFh. Its power-down leaves the reset of
// the programmer to the operation driver.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/otp_mcu_registers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = McuLatchRegisters;

constexpr int ModePin = 9; // on channel 1: 5.0 V, the programming voltage for a pulse
constexpr int RestLevel = 50;

constexpr int StrobesIdle = 0x00;
constexpr int StrobeLatch = 0x01;
constexpr int StrobeProgram = 0x02;
constexpr int OutputOn = 0x00;
constexpr int OutputOff = 0xFF;
constexpr int ControlPowerUp = 0x06;
constexpr int ControlIdle = 0x07;
constexpr int ControlAddress = 0x05;

void Mcu109PowerDown(int vcc)
{
    SwitchSupply(DacVppOdd, ModePin, 0, RestLevel);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
}

auto Mcu109Power(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(10);
    WriteReg(Reg::Strobes, StrobesIdle);
    WriteReg(Reg::OutputEnable, OutputOff);
    WriteReg(Reg::Control, ControlPowerUp);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(10);
    SwitchSupply(DacVppOdd, ModePin, 1, RestLevel);
    WriteReg(Reg::Control, ControlIdle);
    return PowerScope(Mcu109PowerDown, vcc);
}

void Mcu109SetAddress(uint32_t a)
{
    WriteReg(Reg::Control, ControlAddress);
    WriteReg(Reg::Data, a & 0xFF);
    WriteReg(Reg::AddressHigh, (a >> 8) & 0xFF);
    WriteReg(Reg::Strobes, StrobeLatch);
    WriteReg(Reg::Strobes, StrobesIdle);
}

void Mcu109Pulse()
{
    WriteReg(Reg::Control, ControlAddress);
    WriteReg(Reg::Strobes, StrobeProgram);
    SetVoltage(DacVppOdd, DeviceVpp());
    Link.DelayMsOp(1);
    SetVoltage(DacVppOdd, RestLevel);
    WriteReg(Reg::Strobes, StrobesIdle);
    WriteReg(Reg::Control, ControlIdle);
}

void Mcu109ReadByte()
{
    WriteReg(Reg::OutputEnable, OutputOn);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::OutputEnable, OutputOff);
}

int Mcu109ProgramByte()
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(Reg::Data, Step.BufferData);
    return RetryUntilRight(Device.PulseCount,
                           [] {
                               Mcu109Pulse();
                               Mcu109ReadByte();
                               return Step.ChipData == Step.BufferData;
                           })
               ? 1
               : -1;
}

int EpromMcu109Program()
{
    const auto power = Mcu109Power(ModeProgram);
    return ProgramPass([](uint32_t address, bool) {
        Mcu109SetAddress(address);
        return Mcu109ProgramByte();
    });
}

int EpromMcu109Run(int mode)
{
    const auto power = Mcu109Power(ModeRead);
    return ReadPass(mode, [](uint32_t address, bool) {
        Mcu109SetAddress(address);
        WriteReg(Reg::Control, ControlIdle);
        Mcu109ReadByte();
    });
}

} // namespace

const FamilyModule EpromMcu109Module = {
    .Tag = "EpromMcu109",
    .Run = EpromMcu109Run,
    .Program = EpromMcu109Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
