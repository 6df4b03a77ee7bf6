// SPDX-License-Identifier: GPL-3.0-or-later
//
// OtpMcu160 (algorithms 160 and 161): an OTP microcontroller that counts its own
// addresses. The image steps the chip's counter after every byte; the counter
// starts at 0 when the mode is entered (socket pin 25 onto the programming
// rail), so a pass always runs from chip address 0. A chip range that starts
// elsewhere is refused before the socket is powered: it would program and
// compare the bytes of the wrong addresses.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/otp_mcu_hv.h"
#include "algorithms/mcu/otp_mcu_registers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = OtpCtrRegisters;

constexpr int ModePin = 25; // onto channel 1 (the programming voltage)
constexpr int SecondRail = 110; // 11.0 V on channel 2

constexpr int LinesPowerUp = 0x07;
constexpr int LinesIdle = 0x16;
constexpr int LinesClearCounter = 0x1E;
constexpr int LinesPulse = 0x12;
constexpr int LinesRead = 0x14;
constexpr int CodePowerUp = 0x06;
constexpr int CodeIdle = 0x07;

void Mcu160PowerDown(int vcc)
{
    SwitchVppPin(ModePin, 0);
    Link.DelayUsOp(10);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto Mcu160Power(int mode)
{
    Step.ProgressInterval = 16;
    const int vcc = ModeVcc(mode);
    PrepareSocket(0, vcc);
    ConnectGround(1);
    SetVoltages(DeviceVpp(), SecondRail, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, LinesPowerUp);
    WriteReg(Reg::PulseCode, CodePowerUp);
    SwitchVcc(1, vcc);
    WriteReg(Reg::PulseCode, CodeIdle);
    Link.DelayUsOp(100);
    WriteReg(Reg::Lines, LinesIdle);
    Link.DelayMsOp(1);
    SwitchVppPin(ModePin, 1);
    WriteReg(Reg::Lines, LinesClearCounter);
    WriteReg(Reg::Lines, LinesIdle);
    return PowerScope(Mcu160PowerDown, vcc);
}

void Mcu160Pulse(uint32_t width)
{
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::PulseCode, OtpHvPulseCode(width));
    WriteReg(Reg::Lines, LinesPulse);
    Link.DelayPulseUsOp(width);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::PulseCode, CodeIdle);
}

void Mcu160ReadByte()
{
    WriteReg(Reg::Lines, LinesRead);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Lines, LinesIdle);
}

void Mcu160NextAddress()
{
    WriteReg(Reg::AddressClock, 0x01);
    WriteReg(Reg::AddressClock, 0x00);
}

/// The chip's counter starts at 0: a range from elsewhere is refused.
bool Mcu160RangeFromZero()
{
    if (Config.ChipStart == 0)
        return true;
    RefuseStep(" This device is read and programmed from address 0000h: set Chip start to 0.");
    return false;
}

int OtpMcu160Program()
{
    if (!Mcu160RangeFromZero())
        return -1;
    const auto power = Mcu160Power(ModeProgram);
    return ProgramPass(
        [](uint32_t, bool) {
            const int result = OtpHvProgramByte(Mcu160Pulse, Mcu160ReadByte);
            Mcu160NextAddress();
            return result;
        },
        1);
}

int OtpMcu160Run(int mode)
{
    if (!Mcu160RangeFromZero())
        return -1;
    const auto power = Mcu160Power(mode);
    return ReadPass(mode, [](uint32_t, bool) {
        Mcu160ReadByte();
        Mcu160NextAddress();
    });
}

} // namespace

const FamilyModule OtpMcu160Module = {
    .Tag = "OtpMcu160",
    .Run = OtpMcu160Run,
    .Program = OtpMcu160Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
