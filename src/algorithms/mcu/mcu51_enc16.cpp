// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Enc16 (algorithm 104): the member with a 16-byte encryption table and two
// security bits. Its address is multiplexed on register 0: the high byte is
// latched while register 3 holds 63h, the low byte follows with 43h; registers 1
// and 2 give the device mode (code, table or security bits), taken over by the
// 73h-63h edge of register 3. The programming voltage is a fixed 12.7 V on the
// package's Vpp pin, switched for every try; table bytes are read back like code
// bytes, security bits only after all bursts.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu51_common.h"
#include "algorithms/mcu/mcu51_families.h"
#include "algorithms/mcu/mcu51_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = Mcu51Enc16Registers;

enum DeviceMode : int { ModeCode = 0, ModeTable = 1, ModeSecurityBit1 = 2, ModeSecurityBit2 = 3 };

// clang-format off
// Register 1 and 2 by device mode.
constexpr uint8_t ModeRegisterA[4] = {0xA5, 0x25, 0x65, 0x65};
constexpr uint8_t ModeRegisterB[4] = {0xFD, 0xFD, 0xFD, 0xFC};
// clang-format on

constexpr int TableBytes = 16;
constexpr int ByteTries = 25;
constexpr int FixedPulses = 25;
constexpr int SecureBursts = 5;
constexpr uint32_t PulseUs = 100;
constexpr int FixedVpp = 127; // 12.7 V, whatever the device record says
constexpr int RestLevel = 50; // 5.0 V
constexpr int SecurityBit1 = 0x80;
constexpr int SecurityBit2 = 0x40;

void Mcu51Enc16SetMode(int deviceMode)
{
    WriteReg(Reg::DeviceMode, ModeRegisterA[deviceMode]);
    WriteReg(Reg::SecuritySelect, ModeRegisterB[deviceMode]);
    WriteReg(Reg::Lines, 0x73);
    Link.DelayUsOp(100);
    WriteReg(Reg::Lines, 0x63);
    Link.DelayUsOp(100);
}

void Mcu51Enc16PowerUp(int vcc, int deviceMode)
{
    Step.ProgressInterval = 16;
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(RestLevel, RestLevel, RestLevel, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::SecuritySelect, 0xFC);
    WriteReg(Reg::Lines, 0x47);
    SwitchVcc(1, vcc);
    if (Device.Variant == 1) {
        SwitchGroundPin(28, 1);
        SwitchVccPin(29, 1);
    }
    Link.DelayUsOp(100);
    Mcu51Enc16SetMode(deviceMode);
    WriteReg(Reg::Lines, 0x43);
}

void Mcu51Enc16PowerDown(int vcc)
{
    SwitchVcc(0, vcc);
    if (Device.Variant == 1) {
        SwitchVccPin(29, 0);
        SwitchGroundPin(28, 0);
    }
    ResetProgrammer();
}

// Powers up at the Vcc of `vccMode` with the chip in `deviceMode`.
auto Mcu51Enc16Power(int vccMode, int deviceMode)
{
    const int vcc = ModeVcc(vccMode);
    Mcu51Enc16PowerUp(vcc, deviceMode);
    return PowerScope(Mcu51Enc16PowerDown, vcc);
}

void Mcu51Enc16LatchHigh(int high)
{
    WriteReg(Reg::Lines, 0x63);
    WriteReg(Reg::Address, high);
    WriteReg(Reg::Lines, 0x43);
}

void Mcu51Enc16ReadByte()
{
    Link.DelayUsOp(10);
    Step.ChipData = ReadReg(Reg::Data);
}

bool Mcu51Enc16ProgramTry(int pulses)
{
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::Lines, 0x42);
    SwitchVpp(1, FixedVpp);
    Link.DelayUsOp(10);
    Mcu51PulseTrain(Reg::Lines, 0xC2, 0x42, pulses, PulseUs);
    WriteReg(Reg::Lines, 0x43);
    SwitchVpp(0, RestLevel);
    Mcu51Enc16ReadByte();
    return Step.ChipData == Step.BufferData;
}

bool Mcu51Enc16ProgramByte()
{
    return RetryUntilRight(ByteTries, [] { return Mcu51Enc16ProgramTry(Device.PulseCount); });
}

int Mcu51Enc16ReadSecurity()
{
    const auto power = Mcu51Enc16Power(ModeRead, ModeSecurityBit1);
    Mcu51Enc16ReadByte();
    return Step.ChipData;
}

void Mcu51Enc16SecureBursts(int deviceMode)
{
    const auto power = Mcu51Enc16Power(ModeProgram, deviceMode);
    for (int i = 0; i < SecureBursts; ++i)
        Mcu51Enc16ProgramTry(FixedPulses);
}

} // namespace

int Mcu51Enc16Program()
{
    Link.DelayMsOp(100);
    const auto power = Mcu51Enc16Power(ModeProgram, ModeCode);
    return ProgramPass([](uint32_t address, bool first) {
        if (HighByteDue(address, first))
            Mcu51Enc16LatchHigh((address >> 8) & 0xFF);
        WriteReg(Reg::Address, address & 0xFF);
        return Step.BufferData == 0xFF || Mcu51Enc16ProgramByte() ? 1 : -1;
    });
}

int Mcu51Enc16Run(int mode)
{
    const auto power = Mcu51Enc16Power(mode, ModeCode);
    return ReadPass(mode, [](uint32_t address, bool first) {
        if (HighByteDue(address, first))
            Mcu51Enc16LatchHigh((address >> 8) & 0xFF);
        WriteReg(Reg::Address, address & 0xFF);
        Mcu51Enc16ReadByte();
        Mcu51DecodeChipData(address);
    });
}

int Mcu51Enc16ProgramEncryption()
{
    const auto power = Mcu51Enc16Power(ModeProgram, ModeTable);
    Mcu51Enc16LatchHigh(0);
    for (int i = 0; i < TableBytes; ++i) {
        ReportProgressUntested(static_cast<uint32_t>(i));
        Step.BufferData = Encryption.EncTable[static_cast<size_t>(i)];
        WriteReg(Reg::Address, i);
        if (Step.BufferData != 0xFF && !Mcu51Enc16ProgramByte())
            return -1;
    }
    return 1;
}

int Mcu51Enc16Secure()
{
    Step.BufferData = 0xFF;
    const int security = Mcu51Enc16ReadSecurity();
    if (security & SecurityBit1)
        LogMessage(" Device Secured!(Security bit 1)");
    if (security & SecurityBit2)
        LogMessage(" Device Secured!(Security bit 2)");
    if ((security & (SecurityBit1 | SecurityBit2)) == (SecurityBit1 | SecurityBit2))
        return -1;
    Mcu51Enc16SecureBursts(ModeSecurityBit1);
    if (Encryption.SecMode != SecLockBit1)
        Mcu51Enc16SecureBursts(ModeSecurityBit2);
    return Mcu51Enc16ReadSecurity() & (SecurityBit1 | SecurityBit2) ? 1 : -1;
}

const FamilyModule Mcu51Enc16Module = {
    "Mcu51Enc16",     Mcu51Enc16Run,      Mcu51Enc16Program, nullptr,
    Mcu51Enc16Secure, "EncryptionOption", EncryptionOption,  Mcu51Enc16ProgramEncryption,
};

} // namespace velora
