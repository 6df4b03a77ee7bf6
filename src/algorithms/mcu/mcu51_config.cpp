// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Config (algorithm 107): the member with a 128-byte encryption table, two
// configuration bytes at 80h and 81h and three lock bits whose state it can read.
// Mode codes go to register 4, the address to registers 0 and 1 (the high byte
// only when it changes), and bit 5 of register 5 is the programming pulse. Every
// burst is five pulses of 100 us with Vpp on the package's Vpp pin. The buffer is
// walked one byte per address whatever the split mode. The configuration bytes
// are read back after their bursts as the signature read shows them, and their
// Program reports ok only when both read the values asked.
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

using Reg = Mcu51CfgRegisters;

// clang-format off
// Mode codes of register 4.
constexpr int CodeProgram     = 0x68;
constexpr int CodeRead        = 0x28;
constexpr int CodeEncryption  = 0x6C;
constexpr int CodeLockBit     = 0x6B; // lock bit n at address n
constexpr int CodeSignature   = 0x29;
constexpr int CodeConfig      = 0x69;
constexpr int CodeLockState   = 0x2B;

struct SignatureRow {
    uint8_t address;
    const char* format;
};
constexpr SignatureRow SignatureRows[] = {
    {0x30, "Manufacturer : %02Xh"},
    {0x31, "Model        : %02Xh"},
    {0x60, "Extension    : %02Xh"},
};

struct LockStateRow {
    int state;
    const char* text;
};
constexpr LockStateRow LockStateRows[] = {
    {0, "Lock Bits    : Device not secured."},
    {1, "Lock Bits    : Lock Bit 1 Locked"},
    {3, "Lock Bits    : Lock Bits 1 and 2 Locked"},
    {7, "Lock Bits    : Lock Bit 1,2 and 3 Locked"},
};
// clang-format on
constexpr uint8_t ConfigAddress0 = 0x80;
constexpr uint8_t ConfigAddress1 = 0x81;

constexpr int BurstPulses = 5;
constexpr uint32_t PulseUs = 100;
constexpr int ByteTries = 25;
constexpr int RestLevel = 50; // 5.0 V
constexpr int GroundPin = 34;

void Mcu51ConfigPowerUp(int vcc)
{
    PrepareSocket(0, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(Reg::AddressLow, 0x00);
    WriteReg(Reg::AddressHigh, 0x00);
    WriteReg(Reg::Mode, CodeRead);
    WriteReg(Reg::PulseLines, 0xCB);
    SwitchVcc(1, vcc);
    WriteReg(Reg::PulseLines, 0xD9);
    SwitchGroundPin(GroundPin, 1);
    Link.DelayUsOp(100);
    WriteReg(Reg::PulseLines, 0xDD);
}

void Mcu51ConfigPowerDown(int vcc)
{
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto Mcu51ConfigPower(int mode)
{
    const int vcc = ModeVcc(mode);
    Mcu51ConfigPowerUp(vcc);
    return PowerScope(Mcu51ConfigPowerDown, vcc);
}

void Mcu51ConfigPulses()
{
    SwitchVpp(1, DeviceVpp());
    WriteReg(Reg::PulseLines, 0x5D);
    Mcu51PulseTrain(Reg::PulseLines, 0x7D, 0x5D, BurstPulses, PulseUs);
    WriteReg(Reg::PulseLines, 0xDD);
    SwitchVpp(0, RestLevel);
}

bool Mcu51ConfigProgramByte()
{
    return RetryUntilRight(ByteTries, [] {
        WriteReg(Reg::Mode, CodeProgram);
        Mcu51ConfigPulses();
        WriteReg(Reg::Mode, CodeRead);
        Step.ChipData = ReadReg(Reg::Data);
        return Step.ChipData == Step.BufferData;
    });
}

// Configuration byte `i` (0 or 1), read in the signature mode.
int ReadConfigByte(int i)
{
    WriteReg(Reg::AddressLow, i == 0 ? ConfigAddress0 : ConfigAddress1);
    return ReadReg(Reg::Data);
}

void WriteAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

} // namespace

int Mcu51ConfigProgram()
{
    const auto power = Mcu51ConfigPower(ModeProgram);
    return ProgramPass(
        [](uint32_t address, bool first) {
            WriteAddress(address, first);
            WriteReg(Reg::Data, Step.BufferData);
            return Step.BufferData == 0xFF || Mcu51ConfigProgramByte() ? 1 : -1;
        },
        1);
}

int Mcu51ConfigRun(int mode)
{
    const auto power = Mcu51ConfigPower(mode);
    return ReadPass(mode, [](uint32_t address, bool first) {
        WriteAddress(address, first);
        Link.DelayUsOp(1);
        Step.ChipData = ReadReg(Reg::Data);
        Mcu51DecodeChipData(address);
    });
}

int Mcu51ConfigProgramEncryption()
{
    const auto power = Mcu51ConfigPower(ModeProgram);
    WriteReg(Reg::Mode, CodeEncryption);
    for (int i = 0; i < kEncTableBytes; ++i) {
        ReportProgressUntested(static_cast<uint32_t>(i));
        const uint8_t key = Encryption.EncTable[static_cast<size_t>(i)];
        WriteReg(Reg::AddressLow, i);
        WriteReg(Reg::Data, key);
        if (key != 0xFF)
            Mcu51ConfigPulses();
    }
    return 1;
}

int Mcu51ConfigSecure()
{
    const auto power = Mcu51ConfigPower(ModeProgram);
    WriteReg(Reg::Mode, CodeLockBit);
    Step.BufferData = 0xFF;
    WriteReg(Reg::Data, 0xFF);
    const int lockBits = Encryption.SecMode == SecLockBits123 ? 3 : Encryption.SecMode == SecLockBits12 ? 2 : 1;
    for (int bit = 1; bit <= lockBits; ++bit) {
        WriteReg(Reg::AddressLow, bit);
        Mcu51ConfigPulses();
    }
    // The part shows its lock state: every bit pulsed must read as programmed.
    WriteReg(Reg::Mode, CodeLockState);
    WriteReg(Reg::AddressLow, 0x00);
    const int state = ReadReg(Reg::Data) & 0x07;
    int result = 1;
    for (int bit = 1; bit <= lockBits; ++bit)
        if (!(state >> (bit - 1) & 1)) {
            LogMessage(" Lock bit %d did not take.", bit);
            result = -1;
        }
    return result;
}

int Mcu51ConfigReadSignature()
{
    const auto power = Mcu51ConfigPower(ModeRead);
    WriteReg(Reg::Mode, CodeSignature);
    for (const SignatureRow& row : SignatureRows) {
        WriteReg(Reg::AddressLow, row.address);
        LogMessage(row.format, ReadReg(Reg::Data));
    }
    int32_t* const configBytes[2] = {&Encryption.ConfigByte0, &Encryption.ConfigByte1};
    for (int i = 0; i < 2; ++i) {
        *configBytes[i] = ReadConfigByte(i);
        LogMessage("Config %d     : %02Xh", i, *configBytes[i]);
    }
    WriteReg(Reg::Mode, CodeLockState);
    WriteReg(Reg::AddressLow, 0x00);
    const int state = ReadReg(Reg::Data) & 0x07;
    for (const LockStateRow& row : LockStateRows)
        if (row.state == state)
            LogMessage("%s", row.text);
    return 1;
}

int Mcu51ConfigProgramConfig()
{
    const int asked[2] = {Encryption.ConfigByte0 & 0xFF, Encryption.ConfigByte1 & 0xFF};
    int read[2] = {0xFF, 0xFF};
    {
        const auto power = Mcu51ConfigPower(ModeProgram);
        WriteReg(Reg::Mode, CodeConfig);
        WriteReg(Reg::AddressLow, ConfigAddress0);
        WriteReg(Reg::Data, asked[0]);
        Mcu51ConfigPulses();
        WriteReg(Reg::AddressLow, ConfigAddress1);
        WriteReg(Reg::Data, asked[1]);
        Mcu51ConfigPulses();
        WriteReg(Reg::Mode, CodeSignature);
        for (int i = 0; i < 2; ++i)
            read[i] = ReadConfigByte(i);
    }
    if (read[0] == asked[0] && read[1] == asked[1] && !Link.LinkLost) {
        LogMessage("Configuration Bytes Program ok!");
        return 1;
    }
    LogMessage(" Configuration Bytes asked %02Xh %02Xh, read %02Xh %02Xh", asked[0], asked[1], read[0], read[1]);
    LogMessage("Configuration Bytes Program error!");
    return -1;
}

const FamilyModule Mcu51ConfigModule = {
    "Mcu51Config",     Mcu51ConfigRun,      Mcu51ConfigProgram, nullptr,
    Mcu51ConfigSecure, "Mcu51ConfigOption", Mcu51ConfigOption,  Mcu51ConfigProgramEncryption,
};

} // namespace velora
