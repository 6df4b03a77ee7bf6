// SPDX-License-Identifier: GPL-3.0-or-later
//
// At89C5x20Pin (algorithm 106): the 20-pin AT89C5x-type part, addressed by its
// own counter, which starts at 0 at power-up and takes one step for every pulse
// on XTAL1. Mode codes go to register 0, bit 3 of register 2 is the write
// strobe, and Vpp is put on RST/Vpp (socket pin 15) for each write and for the
// erase only. Writes are not read back: a wrong byte shows in the verify.
//
// Program, Run and Secure first check the signature in a power-up of their own.
// Since the counter always starts at the chip's first address, a chip range
// that does not start at 0 is refused rather than put at the wrong addresses.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/flash_mcu_common.h"
#include "algorithms/mcu/flash_mcu_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = At89C5x20PinRegisters;

// clang-format off
constexpr int CodeSignature = 0x00;
constexpr int CodeErase     = 0x01;
constexpr int CodeLockBit2  = 0x03;
constexpr int CodeRead      = 0x0C;
constexpr int CodeProgram   = 0x0E;
constexpr int CodeLockBit1  = 0x0F;

constexpr int LinesReset    = 0x07;
constexpr int LinesRead     = 0x03;
constexpr int LinesWrite    = 0x01;
constexpr int StrobeIdle    = 0x03;
constexpr int StrobeOn      = 0x0B;
// clang-format on

constexpr int VppPin = 15;
constexpr int RestLevel = 50; // 5.0 V
constexpr int ProgressEvery = 16;

void At89C5x20PinPowerDown(int vcc)
{
    WriteReg(Reg::Lines, LinesReset);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto At89C5x20PinPowerUp(int mode)
{
    Step.ProgressInterval = ProgressEvery;
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(Reg::Clock, 0x00);
    WriteReg(Reg::Lines, LinesReset);
    SwitchVcc(1, vcc);
    PowerScope power(At89C5x20PinPowerDown, vcc);
    Link.DelayMsOp(11);
    WriteReg(Reg::Strobe, StrobeIdle);
    WriteReg(Reg::Lines, LinesRead);
    return power;
}

void At89C5x20PinClockAddress()
{
    Link.DelayUsOp(10);
    WriteReg(Reg::Clock, 0x01);
    WriteReg(Reg::Clock, 0x00);
}

int At89C5x20PinCheckId()
{
    std::array<int, 3> signature{};
    {
        const auto power = At89C5x20PinPowerUp(ModeRead);
        WriteReg(Reg::Mode, CodeSignature);
        for (int& byte : signature) {
            byte = ReadReg(Reg::Data);
            At89C5x20PinClockAddress();
        }
    }
    if (signature[0] == Device.ManufacturerCode && signature[1] == Device.DeviceCode && signature[2] == 0xFF)
        return 1;
    return FailWithoutUnit(" Incorrect device ID.");
}

/// The chip counts from its first address; another chip start is refused.
bool ChipStartAtZero()
{
    if (Config.ChipStart == 0)
        return true;
    RefuseStep(" This chip counts its addresses from 0: set the chip start to 000000h.");
    return false;
}

/// The PROG strobe with Vpp on RST/Vpp around it, `hold` waiting while it is on.
template <typename Hold>
void At89C5x20PinStrobe(Hold&& hold)
{
    SwitchSupply(DacVppOdd, VppPin, 1, DeviceVpp());
    WriteReg(Reg::Strobe, StrobeOn);
    hold();
    WriteReg(Reg::Strobe, StrobeIdle);
    SwitchSupply(DacVppOdd, VppPin, 0, RestLevel);
}

/// BufferData with the mode already in register 0.
int At89C5x20PinWriteByte()
{
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::Lines, LinesWrite);
    At89C5x20PinStrobe([] { Link.DelayUsOp(10); });
    WriteReg(Reg::Lines, LinesRead);
    return WaitReadyLine(Reg::Ready);
}

} // namespace

int At89C5x20PinProgram()
{
    if (!ChipStartAtZero() || At89C5x20PinCheckId() != 1)
        return -1;
    const auto power = At89C5x20PinPowerUp(ModeProgram);
    WriteReg(Reg::Mode, CodeProgram);
    return ProgramPass([](uint32_t, bool) {
        if (Step.BufferData != 0xFF && At89C5x20PinWriteByte() != 1)
            return -1;
        At89C5x20PinClockAddress();
        return 1;
    });
}

int At89C5x20PinRun(int mode)
{
    if (!ChipStartAtZero() || At89C5x20PinCheckId() != 1)
        return -1;
    const auto power = At89C5x20PinPowerUp(ModeRead);
    WriteReg(Reg::Mode, CodeRead);
    return ReadPass(mode, [](uint32_t, bool) {
        Step.ChipData = ReadReg(Reg::Data);
        At89C5x20PinClockAddress();
    });
}

int At89C5x20PinSecure()
{
    if (At89C5x20PinCheckId() != 1)
        return -1;
    const auto power = At89C5x20PinPowerUp(ModeProgram);
    // A lock write that never gets ready did not take: the part is not secured.
    Step.BufferData = 0xFF;
    WriteReg(Reg::Mode, CodeLockBit1);
    if (At89C5x20PinWriteByte() != 1)
        return -1;
    if (FlashMcuSettings.At89C5x20PinProtect != 0) {
        WriteReg(Reg::Mode, CodeLockBit2);
        if (At89C5x20PinWriteByte() != 1)
            return -1;
    }
    return 1;
}

int At89C5x20PinErase()
{
    const auto power = At89C5x20PinPowerUp(ModeProgram);
    WriteReg(Reg::Mode, CodeErase);
    At89C5x20PinStrobe([] { Link.DelayMsOp(10); });
    // The erase is good only when the array reads erased, from the address
    // counter's 0 on.
    WriteReg(Reg::Mode, CodeRead);
    for (uint32_t a = 0; a < Device.DeviceSize; ++a) {
        if (Link.LinkLost)
            return -1;
        Step.ChipData = ReadReg(Reg::Data);
        if (Step.ChipData != 0xFF)
            return -1;
        At89C5x20PinClockAddress();
    }
    return 1;
}

const FamilyModule At89C5x20PinModule = {
    .Tag = "At89C5x20Pin",
    .Run = At89C5x20PinRun,
    .Program = At89C5x20PinProgram,
    .Erase = At89C5x20PinErase,
    .Secure = At89C5x20PinSecure,
    .OptionName = "At89C5x20PinOption",
    .Option = At89C5x20PinOption,
    .ResetState = ResetFlashMcuSettings,
};

} // namespace velora
