// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Eprom (algorithm 101): the EPROM microcontroller without an encryption
// table. Each try is a single pulse of PulseWidth, up to PulseCount tries per
// byte; the programming voltage is approached from 1.0 V below for every pulse.
// Its power-down leaves the reset of the programmer to the operation driver.
#include "algorithms/mcu/mcu51_families.h"

#include "algorithms/mcu/mcu51_pass.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int RegLow = 0;
constexpr int RegHigh = 1;
constexpr int RegModeCode = 2;
constexpr int RegStrobe = 3;
constexpr int RegLines = 4;
constexpr int RegEngine = 5;
constexpr int RegData = 9;

// clang-format off
constexpr int CodeProgram = 0x0E;
constexpr int CodeRead    = 0x0C;
constexpr int CodeLock    = 0x03;
// clang-format on

constexpr int GroundPin = 33;
constexpr int VppPin = 35;
constexpr int RestLevel = 50;     // 5.0 V
constexpr int ApproachStep = 10;  // 1.0 V

void Mcu51EpromPowerUp(int mode)
{
    int& vcc = Mcu51.Eprom.Vcc;
    Step.ProgressInterval = 16;
    vcc = Mcu51PassVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(RegStrobe, 0xFF);
    WriteReg(RegLines, 0x43);
    WriteReg(RegEngine, 0x0C);
    SwitchGroundPin(GroundPin, 1);
    SwitchVcc(1, vcc);
    SwitchSupply(DacVppOdd, VppPin, 1, RestLevel);
    Link.DelayMsOp(1);
}

void Mcu51EpromPowerDown()
{
    WriteReg(RegStrobe, 0xFF);
    SwitchVppPin(VppPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, Mcu51.Eprom.Vcc);
    SwitchGroundPin(GroundPin, 0);
}

void Mcu51EpromReadByte()
{
    WriteReg(RegStrobe, 0xFE);
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(RegData);
    WriteReg(RegStrobe, 0xFF);
    Link.DelayUsOp(10);
}

void Mcu51EpromPulse()
{
    const int vpp = Device.Vpp / 10;
    WriteReg(RegEngine, 0x06);
    SetVoltage(DacVppOdd, vpp - ApproachStep);
    SetVoltage(DacVppOdd, vpp);
    Link.DelayUsOp(10);
    WriteReg(RegLines, 0xC3);
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    WriteReg(RegLines, 0x43);
    SetVoltage(DacVppOdd, RestLevel);
    Link.DelayUsOp(10);
    WriteReg(RegEngine, 0x0E);
}

bool Mcu51EpromProgramByte()
{
    return Mcu51Retry(Device.PulseCount, [] {
        Mcu51EpromPulse();
        Mcu51EpromReadByte();
        return Step.ChipData == Step.BufferData;
    });
}

} // namespace

int Mcu51EpromProgram()
{
    Mcu51EpromPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeProgram);
    const int result = Mcu51ProgramPass(static_cast<uint32_t>(Step.AddressStep), [](uint32_t address, bool, bool pulse) {
        WriteReg(RegHigh, (address >> 8) & 0xFF);
        WriteReg(RegLow, address & 0xFF);
        WriteReg(RegData, Step.BufferData);
        return !pulse || Mcu51EpromProgramByte();
    });
    Mcu51EpromPowerDown();
    return result;
}

int Mcu51EpromRun(int mode)
{
    Mcu51EpromPowerUp(mode);
    WriteReg(RegModeCode, CodeRead);
    const int result = Mcu51RunPass(mode, false, [](uint32_t address, bool) {
        WriteReg(RegLow, address & 0xFF);
        WriteReg(RegHigh, (address >> 8) & 0xFF);
        Mcu51EpromReadByte();
    });
    Mcu51EpromPowerDown();
    return result;
}

int Mcu51EpromSecure()
{
    Mcu51EpromPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeLock);
    WriteReg(RegData, 0xFF);
    Mcu51EpromPulse();
    Mcu51EpromPowerDown();
    return 1;
}

const FamilyModule Mcu51EpromModule = {
    "Mcu51Eprom", Mcu51EpromRun, Mcu51EpromProgram, nullptr, Mcu51EpromSecure, nullptr, nullptr, nullptr,
};

} // namespace velora
