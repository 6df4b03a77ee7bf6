// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51Config (algorithm 107): the member with a 128-byte encryption table, two
// configuration bytes at 80h and 81h and three lock bits whose state it can read.
// Mode codes go to register 4, the address to registers 0 and 1 (the high byte
// only when it changes), and bit 5 of register 5 is the programming pulse. Every
// burst is five pulses of 100 us with Vpp on the package's Vpp pin. The buffer is
// walked one byte per address whatever the split mode.
#include "algorithms/mcu/mcu51_families.h"

#include "algorithms/mcu/mcu51_pass.h"
#include "core/log.h"
#include "device/encryption_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int RegLow = 0;
constexpr int RegHigh = 1;
constexpr int RegModeCode = 4;
constexpr int RegEngine = 5; // bit 5 the programming pulse
constexpr int RegData = 9;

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

void Mcu51ConfigPowerUp(int mode)
{
    int& vcc = Mcu51.Config.Vcc;
    vcc = Mcu51PassVcc(mode);
    PrepareSocket(0, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(RegLow, 0x00);
    WriteReg(RegHigh, 0x00);
    WriteReg(RegModeCode, CodeRead);
    WriteReg(RegEngine, 0xCB);
    SwitchVcc(1, vcc);
    WriteReg(RegEngine, 0xD9);
    SwitchGroundPin(GroundPin, 1);
    Link.DelayUsOp(100);
    WriteReg(RegEngine, 0xDD);
}

void Mcu51ConfigPowerDown()
{
    SwitchVcc(0, Mcu51.Config.Vcc);
    ResetProgrammer();
}

void Mcu51ConfigPulses()
{
    SwitchVpp(1, Device.Vpp / 10);
    WriteReg(RegEngine, 0x5D);
    Mcu51PulseTrain(RegEngine, 0x7D, 0x5D, BurstPulses, PulseUs);
    WriteReg(RegEngine, 0xDD);
    SwitchVpp(0, RestLevel);
}

bool Mcu51ConfigProgramByte()
{
    return Mcu51Retry(ByteTries, [] {
        WriteReg(RegModeCode, CodeProgram);
        Mcu51ConfigPulses();
        WriteReg(RegModeCode, CodeRead);
        Step.ChipData = ReadReg(RegData);
        return Step.ChipData == Step.BufferData;
    });
}

void WriteAddress(uint32_t address, bool first)
{
    if (Mcu51HighByteDue(address, first))
        WriteReg(RegHigh, (address >> 8) & 0xFF);
    WriteReg(RegLow, address & 0xFF);
}

} // namespace

int Mcu51ConfigProgram()
{
    Mcu51ConfigPowerUp(ModeProgram);
    const int result = Mcu51ProgramPass(1, [](uint32_t address, bool first, bool pulse) {
        WriteAddress(address, first);
        WriteReg(RegData, Step.BufferData);
        return !pulse || Mcu51ConfigProgramByte();
    });
    Mcu51ConfigPowerDown();
    return result;
}

int Mcu51ConfigRun(int mode)
{
    Mcu51ConfigPowerUp(mode);
    const int result = Mcu51RunPass(mode, true, [](uint32_t address, bool first) {
        WriteAddress(address, first);
        Link.DelayUsOp(1);
        Step.ChipData = ReadReg(RegData);
    });
    Mcu51ConfigPowerDown();
    return result;
}

int Mcu51ConfigProgramEncryption()
{
    Mcu51ConfigPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeEncryption);
    for (int i = 0; i < kEncTableBytes; ++i) {
        ReportProgress(static_cast<uint32_t>(i));
        const uint8_t key = Encryption.EncTable[static_cast<size_t>(i)];
        WriteReg(RegLow, i);
        WriteReg(RegData, key);
        if (key != 0xFF)
            Mcu51ConfigPulses();
    }
    Mcu51ConfigPowerDown();
    return 1;
}

int Mcu51ConfigSecure()
{
    Mcu51ConfigPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeLockBit);
    Step.BufferData = 0xFF;
    WriteReg(RegData, 0xFF);
    const int lockBits = Encryption.SecMode == SecLockBits123 ? 3 : Encryption.SecMode == SecLockBits12 ? 2 : 1;
    for (int bit = 1; bit <= lockBits; ++bit) {
        WriteReg(RegLow, bit);
        Mcu51ConfigPulses();
    }
    Mcu51ConfigPowerDown();
    return 1;
}

int Mcu51ConfigReadSignature()
{
    Mcu51ConfigPowerUp(ModeRead);
    WriteReg(RegModeCode, CodeSignature);
    for (const SignatureRow& row : SignatureRows) {
        WriteReg(RegLow, row.address);
        LogMessage(row.format, ReadReg(RegData));
    }
    int32_t* const configBytes[2] = {&Encryption.ConfigByte0, &Encryption.ConfigByte1};
    for (int i = 0; i < 2; ++i) {
        WriteReg(RegLow, i == 0 ? ConfigAddress0 : ConfigAddress1);
        *configBytes[i] = ReadReg(RegData);
        LogMessage("Config %d     : %02Xh", i, *configBytes[i]);
    }
    WriteReg(RegModeCode, CodeLockState);
    WriteReg(RegLow, 0x00);
    const int state = ReadReg(RegData) & 0x07;
    for (const LockStateRow& row : LockStateRows)
        if (row.state == state)
            LogMessage("%s", row.text);
    Mcu51ConfigPowerDown();
    return 1;
}

int Mcu51ConfigProgramConfig()
{
    Mcu51ConfigPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeConfig);
    WriteReg(RegLow, ConfigAddress0);
    WriteReg(RegData, Encryption.ConfigByte0 & 0xFF);
    Mcu51ConfigPulses();
    WriteReg(RegLow, ConfigAddress1);
    WriteReg(RegData, Encryption.ConfigByte1 & 0xFF);
    Mcu51ConfigPulses();
    Mcu51ConfigPowerDown();
    LogMessage("Configuration Bytes Program ok!");
    return 1;
}

const FamilyModule Mcu51ConfigModule = {
    "Mcu51Config", Mcu51ConfigRun, Mcu51ConfigProgram, nullptr, Mcu51ConfigSecure,
    "Mcu51ConfigOption", Mcu51ConfigOption, Mcu51ConfigProgramEncryption,
};

} // namespace velora
