// SPDX-License-Identifier: GPL-3.0-or-later
//
// EeMcu170 (algorithm 170): an electrically erasable microcontroller with its
// mode pin (socket pin 35) at the programming voltage from power-up to
// power-down. Bytes are written by a strobe of 100 us and read back; the erase
// is two steps of 100 ms at 14.0 V (the array, then the security byte), followed
// by a blank check; the security byte is one write of 08h at FFFFh. It runs at
// 4.3 V in every mode but programming, so a verify checks at 4.3 V whatever
// levels the device record gives.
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

using Reg = EeMcuRegisters;

constexpr int ModePin = 35; // on channel 1
constexpr int RestLevel = 50;
constexpr int CheckVcc = 43;   // 4.3 V
constexpr int EraseLevel = 140; // 14.0 V
constexpr int WriteTries = 25;

constexpr int StrobesPowerUp = 0x07;
constexpr int StrobesIdle = 0x06;
constexpr int StrobeWrite = 0x16;
constexpr int StrobeRead = 0x02;
constexpr int StrobeErase = 0x04;
constexpr int ModePowerUp = 0x13;
constexpr int ModeCode = 0x0C;
constexpr int ModeSecurity = 0x0E;
constexpr int ModeEraseArray = 0x0F;
constexpr int ModeEraseSecurity = 0x0D;
constexpr int ControlPowerUp = 0x0E;
constexpr int ControlIdle = 0x0F;
constexpr int ControlWrite = 0x0D;
constexpr uint32_t SecurityAddress = 0xFFFF;
constexpr int SecurityValue = 0x08;

void Mcu170PowerDown(int vcc)
{
    SwitchSupply(DacVppOdd, ModePin, 0, RestLevel);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
}

auto Mcu170Power(int mode)
{
    const int vcc = mode == ModeProgram ? Device.Vccp / 10 : CheckVcc;
    PrepareSocket(0, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(10);
    WriteReg(Reg::Strobes, StrobesPowerUp);
    WriteReg(Reg::Mode, ModePowerUp);
    WriteReg(Reg::Control, ControlPowerUp);
    SwitchVcc(1, vcc);
    WriteReg(Reg::Control, ControlIdle);
    Link.DelayUsOp(100);
    SwitchSupply(DacVppOdd, ModePin, 1, DeviceVpp());
    WriteReg(Reg::Strobes, StrobesIdle);
    Link.DelayMsOp(1);
    WriteReg(Reg::Mode, ModeCode);
    return PowerScope(Mcu170PowerDown, vcc);
}

void Mcu170WriteStrobe()
{
    WriteReg(Reg::Control, ControlWrite);
    WriteReg(Reg::Strobes, StrobeWrite);
    Link.DelayUsOp(100);
    WriteReg(Reg::Strobes, StrobesIdle);
    WriteReg(Reg::Control, ControlIdle);
}

void Mcu170ReadByte()
{
    WriteReg(Reg::Strobes, StrobeRead);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Strobes, StrobesIdle);
}

int Mcu170ProgramByte()
{
    if (Step.BufferData == 0xFF)
        return 1;
    WriteReg(Reg::Data, Step.BufferData);
    return RetryUntilRight(WriteTries,
                           [] {
                               Mcu170WriteStrobe();
                               Mcu170ReadByte();
                               return Step.ChipData == Step.BufferData;
                           })
               ? 1
               : -1;
}

void Mcu170Address(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

void Mcu170EraseStep(int mode)
{
    WriteReg(Reg::Mode, mode);
    WriteReg(Reg::Strobes, StrobeErase);
    Link.DelayMsOp(100);
    WriteReg(Reg::Strobes, StrobesIdle);
}

int EeMcu170Program()
{
    const auto power = Mcu170Power(ModeProgram);
    WriteReg(Reg::Mode, ModeCode);
    return ProgramPass([](uint32_t address, bool first) {
        Mcu170Address(address, first);
        return Mcu170ProgramByte();
    });
}

int EeMcu170Run(int mode)
{
    const auto power = Mcu170Power(ModeRead);
    WriteReg(Reg::Mode, ModeCode);
    return ReadPass(mode, [](uint32_t address, bool first) {
        Mcu170Address(address, first);
        Mcu170ReadByte();
    });
}

int EeMcu170Erase()
{
    const auto power = Mcu170Power(ModeProgram);
    SetVoltage(DacVppOdd, EraseLevel);
    WriteReg(Reg::Data, 0xFF);
    WriteReg(Reg::Control, ControlWrite);
    Mcu170EraseStep(ModeEraseArray);
    Mcu170EraseStep(ModeEraseSecurity);
    WriteReg(Reg::Control, ControlIdle);
    Link.DelayMsOp(1);
    return AddressPass([](uint32_t address, bool first) {
        Mcu170Address(address, first);
        Mcu170ReadByte();
        return Step.ChipData == 0xFF ? 1 : -1;
    });
}

/// One write of 08h at FFFFh; nothing is read back.
int EeMcu170Secure()
{
    const auto power = Mcu170Power(ModeProgram);
    WriteReg(Reg::AddressHigh, (SecurityAddress >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, SecurityAddress & 0xFF);
    WriteReg(Reg::Mode, ModeSecurity);
    WriteReg(Reg::Data, SecurityValue);
    Mcu170WriteStrobe();
    return 1;
}

} // namespace

const FamilyModule EeMcu170Module = {
    .Tag = "EeMcu170",
    .Run = EeMcu170Run,
    .Program = EeMcu170Program,
    .Erase = EeMcu170Erase,
    .Secure = EeMcu170Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
