// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Eprom (algorithm 101): the EPROM microcontroller without an encryption
// table. Each try is a single pulse of PulseWidth, up to PulseCount tries per
// byte; the programming voltage is approached from 1.0 V below for every pulse.
// Its power-down leaves the reset of the programmer to the operation driver.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu51_common.h"
#include "algorithms/mcu/mcu51_families.h"
#include "algorithms/mcu/mcu51_registers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = Mcu51OptRegisters;

// clang-format off
constexpr int CodeProgram = 0x0E;
constexpr int CodeRead    = 0x0C;
constexpr int CodeLock    = 0x03;
// clang-format on

constexpr int GroundPin = 33;
constexpr int VppPin = 35;
constexpr int RestLevel = 50;    // 5.0 V
constexpr int ApproachStep = 10; // 1.0 V

void Mcu51EpromPowerUp(int vcc)
{
    Step.ProgressInterval = 16;
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Strobe, 0xFF);
    WriteReg(Reg::Lines, 0x43);
    WriteReg(Reg::Engine, 0x0C);
    SwitchGroundPin(GroundPin, 1);
    SwitchVcc(1, vcc);
    SwitchSupply(DacVppOdd, VppPin, 1, RestLevel);
    Link.DelayMsOp(1);
}

void Mcu51EpromPowerDown(int vcc)
{
    WriteReg(Reg::Strobe, 0xFF);
    SwitchVppPin(VppPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    SwitchGroundPin(GroundPin, 0);
}

auto Mcu51EpromPower(int mode)
{
    const int vcc = ModeVcc(mode);
    Mcu51EpromPowerUp(vcc);
    return PowerScope(Mcu51EpromPowerDown, vcc);
}

void Mcu51EpromReadByte()
{
    WriteReg(Reg::Strobe, 0xFE);
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Strobe, 0xFF);
    Link.DelayUsOp(10);
}

void Mcu51EpromPulse()
{
    const int vpp = DeviceVpp();
    WriteReg(Reg::Engine, 0x06);
    SetVoltage(DacVppOdd, vpp - ApproachStep);
    SetVoltage(DacVppOdd, vpp);
    Link.DelayUsOp(10);
    WriteReg(Reg::Lines, 0xC3);
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    WriteReg(Reg::Lines, 0x43);
    SetVoltage(DacVppOdd, RestLevel);
    Link.DelayUsOp(10);
    WriteReg(Reg::Engine, 0x0E);
}

bool Mcu51EpromProgramByte()
{
    return RetryUntilRight(Device.PulseCount, [] {
        Mcu51EpromPulse();
        Mcu51EpromReadByte();
        return Step.ChipData == Step.BufferData;
    });
}

} // namespace

int Mcu51EpromProgram()
{
    const auto power = Mcu51EpromPower(ModeProgram);
    WriteReg(Reg::Mode, CodeProgram);
    return ProgramPass([](uint32_t address, bool) {
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
        WriteReg(Reg::AddressLow, address & 0xFF);
        WriteReg(Reg::Data, Step.BufferData);
        return Step.BufferData == 0xFF || Mcu51EpromProgramByte() ? 1 : -1;
    });
}

int Mcu51EpromRun(int mode)
{
    const auto power = Mcu51EpromPower(mode);
    WriteReg(Reg::Mode, CodeRead);
    return ReadPass(mode, [](uint32_t address, bool) {
        WriteReg(Reg::AddressLow, address & 0xFF);
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
        Mcu51EpromReadByte();
    });
}

int Mcu51EpromSecure()
{
    const auto power = Mcu51EpromPower(ModeProgram);
    // The single lock bit stops verification too: the probe is a code byte that
    // reads out before the pulse.
    const auto readAt = [](uint32_t address) {
        WriteReg(Reg::AddressLow, address & 0xFF);
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
        Mcu51EpromReadByte();
    };
    WriteReg(Reg::Mode, CodeRead);
    Mcu51HiddenCodeProbe probe;
    probe.Find(Mcu51RangeUnits(), [&](uint32_t i) { readAt(Config.ChipStart + i); });
    WriteReg(Reg::Mode, CodeLock);
    WriteReg(Reg::Data, 0xFF);
    Mcu51EpromPulse();
    WriteReg(Reg::Mode, CodeRead);
    return Mcu51HiddenCodeResult(probe, 1, 1, [&] { readAt(Config.ChipStart + probe.unit); });
}

const FamilyModule Mcu51EpromModule = {
    "Mcu51Eprom", Mcu51EpromRun, Mcu51EpromProgram, nullptr, Mcu51EpromSecure, nullptr, nullptr, nullptr,
};

} // namespace velora
