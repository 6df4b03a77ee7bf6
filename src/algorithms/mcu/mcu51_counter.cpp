// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Counter (algorithm 173): the member addressed by the chip's own address
// counter, which starts at 0 after power-up and takes one step for every edge of
// register 1. Every pass therefore begins at the chip's first address. Mode codes
// go to register 0 and bit 3 of register 2 is the programming pulse; Vpp is put on
// socket pin 15 for each burst only. A byte gets one try of PulseCount pulses.
#include "algorithms/mcu/mcu51_families.h"

#include "algorithms/mcu/mcu51_pass.h"
#include "device/encryption_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int RegModeCode = 0;
constexpr int RegClock = 1;
constexpr int RegPulse = 2;
constexpr int RegLines = 4;
constexpr int RegData = 9;

// clang-format off
constexpr int CodeProgram    = 0x0E;
constexpr int CodeRead       = 0x0C;
constexpr int CodeEncryption = 0x0A;
constexpr int CodeLockBit1   = 0x0F;
constexpr int CodeLockBit2   = 0x03;
// clang-format on

constexpr int VppPin = 15;
constexpr int RestLevel = 50; // 5.0 V

Mcu51CounterState& S()
{
    return Mcu51.Counter;
}

void Mcu51CounterPowerUp(int mode)
{
    Mcu51CounterState& s = S();
    Step.ProgressInterval = 16;
    s.Vcc = Mcu51PassVcc(mode);
    PrepareSocket(1, s.Vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(RegLines, 0x07);
    WriteReg(RegClock, 0x01);
    SwitchVcc(1, s.Vcc);
    Link.DelayMsOp(11);
    WriteReg(RegLines, 0x03);
    WriteReg(RegPulse, 0x03);
    WriteReg(RegClock, 0x00);
    s.ClockLevel = 0;
}

void Mcu51CounterPowerDown()
{
    WriteReg(RegLines, 0x07);
    SwitchVcc(0, S().Vcc);
    ResetProgrammer();
}

void Mcu51CounterClockAddress()
{
    Link.DelayUsOp(10);
    S().ClockLevel ^= 1;
    WriteReg(RegClock, S().ClockLevel);
}

void Mcu51CounterReadByte()
{
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(RegData);
}

void Mcu51CounterPulses(int n)
{
    WriteReg(RegData, Step.BufferData);
    WriteReg(RegLines, 0x01);
    SwitchSupply(DacVppOdd, VppPin, 1, Device.Vpp / 10);
    Mcu51PulseTrain(RegPulse, 0x0B, 0x03, n, static_cast<uint32_t>(Device.PulseWidth));
    SwitchSupply(DacVppOdd, VppPin, 0, RestLevel);
    WriteReg(RegLines, 0x03);
}

bool Mcu51CounterProgramByte()
{
    WriteReg(RegModeCode, CodeProgram);
    Mcu51CounterPulses(Device.PulseCount);
    WriteReg(RegModeCode, CodeRead);
    Mcu51CounterReadByte();
    return Step.ChipData == Step.BufferData;
}

} // namespace

int Mcu51CounterProgram()
{
    Mcu51CounterPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeProgram);
    const int result = Mcu51ProgramPass(static_cast<uint32_t>(Step.AddressStep), [](uint32_t, bool, bool pulse) {
        if (pulse && !Mcu51CounterProgramByte())
            return false;
        Mcu51CounterClockAddress();
        return true;
    });
    Mcu51CounterPowerDown();
    return result;
}

int Mcu51CounterRun(int mode)
{
    Mcu51CounterPowerUp(mode);
    WriteReg(RegModeCode, CodeRead);
    const int result = Mcu51RunPass(mode, true, [](uint32_t, bool) {
        Mcu51CounterReadByte();
        Mcu51CounterClockAddress();
    });
    Mcu51CounterPowerDown();
    return result;
}

int Mcu51CounterProgramEncryption()
{
    Mcu51CounterPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeEncryption);
    for (int i = 0; i < UsedEncSize(); ++i) {
        ReportProgress(static_cast<uint32_t>(i));
        Step.BufferData = Encryption.EncTable[static_cast<size_t>(i)];
        if (Step.BufferData != 0xFF)
            Mcu51CounterPulses(Device.PulseCount);
        Mcu51CounterClockAddress();
    }
    Mcu51CounterPowerDown();
    return 1;
}

int Mcu51CounterSecure()
{
    Mcu51CounterPowerUp(ModeProgram);
    Step.BufferData = 0xFF;
    WriteReg(RegModeCode, CodeLockBit1);
    Mcu51CounterPulses(Device.PulseCount);
    // The chip has two lock bits: the third level acts as the second.
    if (Encryption.SecMode != SecLockBit1) {
        WriteReg(RegModeCode, CodeLockBit2);
        Mcu51CounterPulses(Device.PulseCount);
    }
    Mcu51CounterPowerDown();
    return 1;
}

const FamilyModule Mcu51CounterModule = {
    "Mcu51Counter", Mcu51CounterRun, Mcu51CounterProgram, nullptr, Mcu51CounterSecure,
    "EncryptionOption", EncryptionOption, Mcu51CounterProgramEncryption,
};

} // namespace velora
