// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Counter (algorithm 173): the member addressed by the chip's own address
// counter, which starts at 0 after power-up and takes one step for every edge of
// register 1. Every pass therefore begins at the chip's first address, and a
// chip start other than 0 is refused before power-up. Mode codes
// go to register 0 and bit 3 of register 2 is the programming pulse; Vpp is put on
// socket pin 15 for each burst only. A byte gets one try of PulseCount pulses.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu51_common.h"
#include "algorithms/mcu/mcu51_families.h"
#include "algorithms/mcu/mcu51_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = Mcu51CtrRegisters;

// clang-format off
constexpr int CodeProgram    = 0x0E;
constexpr int CodeRead       = 0x0C;
constexpr int CodeEncryption = 0x0A;
constexpr int CodeLockBit1   = 0x0F;
constexpr int CodeLockBit2   = 0x03;
// clang-format on

constexpr int VppPin = 15;
constexpr int RestLevel = 50; // 5.0 V

struct Mcu51CounterState {
    int ClockLevel = 0; // last level written to the chip's address clock
};

Mcu51CounterState Mcu51Counter;

Mcu51CounterState& S()
{
    return Mcu51Counter;
}

void Mcu51CounterPowerUp(int vcc)
{
    Mcu51CounterState& s = S();
    Step.ProgressInterval = 16;
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::ResetLines, 0x07);
    WriteReg(Reg::AddressClock, 0x01);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(11);
    WriteReg(Reg::ResetLines, 0x03);
    WriteReg(Reg::PulseLines, 0x03);
    WriteReg(Reg::AddressClock, 0x00);
    s.ClockLevel = 0;
}

void Mcu51CounterPowerDown(int vcc)
{
    WriteReg(Reg::ResetLines, 0x07);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto Mcu51CounterPower(int mode)
{
    const int vcc = ModeVcc(mode);
    Mcu51CounterPowerUp(vcc);
    return PowerScope(Mcu51CounterPowerDown, vcc);
}

void Mcu51CounterClockAddress()
{
    Link.DelayUsOp(10);
    S().ClockLevel ^= 1;
    WriteReg(Reg::AddressClock, S().ClockLevel);
}

void Mcu51CounterReadByte()
{
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(Reg::Data);
}

void Mcu51CounterPulses(int n)
{
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::ResetLines, 0x01);
    SwitchSupply(DacVppOdd, VppPin, 1, DeviceVpp());
    Mcu51PulseTrain(Reg::PulseLines, 0x0B, 0x03, n, static_cast<uint32_t>(Device.PulseWidth));
    SwitchSupply(DacVppOdd, VppPin, 0, RestLevel);
    WriteReg(Reg::ResetLines, 0x03);
}

bool Mcu51CounterProgramByte()
{
    WriteReg(Reg::Mode, CodeProgram);
    Mcu51CounterPulses(Device.PulseCount);
    WriteReg(Reg::Mode, CodeRead);
    Mcu51CounterReadByte();
    return Step.ChipData == Step.BufferData;
}

/// The counter starts at 0: a pass from another chip start would lay the
/// range onto the chip's first bytes.
bool Mcu51CounterStartsAtZero()
{
    if (Config.ChipStart == 0)
        return true;
    RefuseStep(" This chip counts its addresses from 0: set the chip start to 000000h.");
    return false;
}

} // namespace

int Mcu51CounterProgram()
{
    if (!Mcu51CounterStartsAtZero())
        return -1;
    const auto power = Mcu51CounterPower(ModeProgram);
    WriteReg(Reg::Mode, CodeProgram);
    return ProgramPass([](uint32_t, bool) {
        if (Step.BufferData != 0xFF && !Mcu51CounterProgramByte())
            return -1;
        Mcu51CounterClockAddress();
        return 1;
    });
}

int Mcu51CounterRun(int mode)
{
    if (!Mcu51CounterStartsAtZero())
        return -1;
    const auto power = Mcu51CounterPower(mode);
    WriteReg(Reg::Mode, CodeRead);
    return ReadPass(mode, [](uint32_t address, bool) {
        Mcu51CounterReadByte();
        Mcu51CounterClockAddress();
        Mcu51DecodeChipData(address);
    });
}

int Mcu51CounterProgramEncryption()
{
    const auto power = Mcu51CounterPower(ModeProgram);
    WriteReg(Reg::Mode, CodeEncryption);
    for (int i = 0; i < UsedEncSize(); ++i) {
        ReportProgressUntested(static_cast<uint32_t>(i));
        Step.BufferData = Encryption.EncTable[static_cast<size_t>(i)];
        if (Step.BufferData != 0xFF)
            Mcu51CounterPulses(Device.PulseCount);
        Mcu51CounterClockAddress();
    }
    return 1;
}

int Mcu51CounterSecure()
{
    const auto power = Mcu51CounterPower(ModeProgram);
    // Lock bit 2 shows as code that no longer reads out. The probe walks the
    // counter from the chip's first address and leaves it at the probe byte,
    // where the lock pulses (which take no address) keep it.
    const int shown = Encryption.SecMode != SecLockBit1 ? 2 : 0;
    Mcu51HiddenCodeProbe probe;
    if (shown != 0) {
        WriteReg(Reg::Mode, CodeRead);
        probe.Find(Mcu51RangeUnits(), [](uint32_t i) {
            if (i > 0)
                Mcu51CounterClockAddress();
            Mcu51CounterReadByte();
        });
    }
    Step.BufferData = 0xFF;
    WriteReg(Reg::Mode, CodeLockBit1);
    Mcu51CounterPulses(Device.PulseCount);
    // The chip has two lock bits: the third level acts as the second.
    if (Encryption.SecMode != SecLockBit1) {
        WriteReg(Reg::Mode, CodeLockBit2);
        Mcu51CounterPulses(Device.PulseCount);
    }
    return Mcu51HiddenCodeResult(probe, shown != 0 ? 2 : 1, shown, [] {
        WriteReg(Reg::Mode, CodeRead);
        Mcu51CounterReadByte();
    });
}

const FamilyModule Mcu51CounterModule = {
    .Tag = "Mcu51Counter",
    .Run = Mcu51CounterRun,
    .Program = Mcu51CounterProgram,
    .Erase = nullptr,
    .Secure = Mcu51CounterSecure,
    .OptionName = "EncryptionOption",
    .Option = EncryptionOption,
    .ProgramEncryption = Mcu51CounterProgramEncryption,
    .ResetState = ResetPrivateState<Mcu51Counter>,
};

} // namespace velora
