// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51OptionReg (algorithm 100): the model of the EPROM microcontrollers with
// encryption tables. The address goes to registers 0 and 1 for every byte; mode
// codes go to register 2; register 4 carries the control lines, whose bit 7 is the
// programming pulse. The Vpp rail sits on the chip's EA/Vpp pin at 5.0 V from
// power-up on and is raised to Vpp only for each burst of pulses.
//
// Only code bytes are read back, with up to 25 tries of a burst of PulseCount
// pulses each; the table, the option register and the lock bits get one burst of
// 25 pulses without a read-back.
#include "algorithms/mcu/mcu51_families.h"

#include "algorithms/mcu/mcu51_pass.h"
#include "core/log.h"
#include "device/encryption_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

// Registers of the microcontroller image, as this member uses them.
constexpr int RegLow = 0;
constexpr int RegHigh = 1;
constexpr int RegModeCode = 2;
constexpr int RegStrobe = 3; // bit 0 low: the chip drives the data bus
constexpr int RegLines = 4;  // control lines; bit 7 the programming pulse
constexpr int RegEngine = 5;
constexpr int RegData = 9;

// clang-format off
// Mode codes of register 2.
constexpr int CodeProgram    = 0x0E;
constexpr int CodeRead       = 0x0C;
constexpr int CodeEncryption = 0x0A;
constexpr int CodeLockBit1   = 0x0F;
constexpr int CodeLockBits23 = 0x03; // lock bit 3 with register 3 = 00h
constexpr int CodeSignature  = 0x00;
constexpr int CodeOption     = 0x02;

struct SignatureRow {
    uint8_t address;
    const char* format;
};
constexpr SignatureRow SignatureRows[] = {
    {0x30, "Manufacturer    : %02X"},
    {0x31, "Model           : %02X"},
    {0x60, "Extension       : %02X"},
    {0xFC, "Option Register : %02X"},
};
// clang-format on
constexpr uint8_t OptionRegisterAddress = 0xFC;

constexpr int ByteTries = 25;
constexpr int FixedPulses = 25;
constexpr uint32_t PulseUs = 100;
constexpr int RestLevel = 50; // 5.0 V
// At or below 3.5 V the chip gets 0.4 V more than the pass asks for.
constexpr int RaisedVccLimit = 35;
constexpr int VccRaise = 4;

Mcu51OptionRegState& S()
{
    return Mcu51.OptionReg;
}

void Mcu51OptionRegPowerUp(int mode)
{
    Mcu51OptionRegState& s = S();
    if (Device.AdapterCode == 'R') {
        s.GroundPin = Device.Variant == 2 ? 35 : 34;
        s.VppPin = 37;
    } else {
        s.GroundPin = 33;
        s.VppPin = 35;
    }
    s.Vcc = Mcu51PassVcc(mode);
    PrepareSocket(1, s.Vcc);
    s.ControlBase = Device.Variant == 1 ? 0x00 : 0x02;
    ConnectGround(1);
    SetVoltages(RestLevel, 0, 0, 0);
    WriteReg(RegStrobe, 0xFF);
    WriteReg(RegLines, s.ControlBase | 0x04);
    WriteReg(RegEngine, 0x0C);
    Link.DelayMsOp(100);
    if (s.Vcc <= RaisedVccLimit)
        s.Vcc += VccRaise;
    SwitchVcc(1, s.Vcc);
    WriteReg(RegEngine, 0x1E);
    Link.DelayMsOp(100);
    WriteReg(RegLines, s.ControlBase | 0x41);
    SwitchGroundPin(s.GroundPin, 1);
    SwitchVppPin(s.VppPin, 1);
    Link.DelayMsOp(100);
}

void Mcu51OptionRegPowerDown()
{
    SwitchVppPin(S().VppPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, S().Vcc);
    ResetProgrammer();
}

// Every read leaves the mode at program.
void Mcu51OptionRegReadByte()
{
    WriteReg(RegModeCode, CodeRead);
    WriteReg(RegStrobe, 0xFE);
    Link.DelayUsOp(20);
    Step.ChipData = ReadReg(RegData);
    WriteReg(RegStrobe, 0xFF);
    WriteReg(RegModeCode, CodeProgram);
    Link.DelayUsOp(10);
}

void Mcu51OptionRegPulses(int n)
{
    const int base = S().ControlBase;
    WriteReg(RegEngine, 0x16);
    SetVoltage(DacVppOdd, Device.Vpp / 10);
    Link.DelayUsOp(10);
    Mcu51PulseTrain(RegLines, base | 0xC1, base | 0x41, n, PulseUs);
    SetVoltage(DacVppOdd, RestLevel);
    Link.DelayUsOp(10);
    WriteReg(RegEngine, 0x1E);
}

bool Mcu51OptionRegProgramByte()
{
    return Mcu51Retry(ByteTries, [] {
        Mcu51OptionRegPulses(Device.PulseCount);
        Mcu51OptionRegReadByte();
        return Step.ChipData == Step.BufferData;
    });
}

void WriteAddress(uint32_t address)
{
    WriteReg(RegHigh, (address >> 8) & 0xFF);
    WriteReg(RegLow, address & 0xFF);
}

} // namespace

int Mcu51OptionRegProgram()
{
    Mcu51OptionRegPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeProgram);
    const int result = Mcu51ProgramPass(static_cast<uint32_t>(Step.AddressStep), [](uint32_t address, bool, bool pulse) {
        WriteAddress(address);
        WriteReg(RegData, Step.BufferData);
        return !pulse || Mcu51OptionRegProgramByte();
    });
    Mcu51OptionRegPowerDown();
    return result;
}

int Mcu51OptionRegRun(int mode)
{
    Mcu51OptionRegPowerUp(mode);
    WriteReg(RegModeCode, CodeRead);
    const int result = Mcu51RunPass(mode, true, [](uint32_t address, bool) {
        WriteAddress(address);
        Mcu51OptionRegReadByte();
    });
    Mcu51OptionRegPowerDown();
    return result;
}

int Mcu51OptionRegProgramEncryption()
{
    Mcu51OptionRegPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeEncryption);
    for (int i = 0; i < UsedEncSize(); ++i) {
        ReportProgress(static_cast<uint32_t>(i));
        const uint8_t key = Encryption.EncTable[static_cast<size_t>(i)];
        WriteReg(RegLow, i);
        WriteReg(RegData, key);
        if (key != 0xFF)
            Mcu51OptionRegPulses(FixedPulses);
    }
    Mcu51OptionRegPowerDown();
    return 1;
}

int Mcu51OptionRegSecure()
{
    Step.BufferData = 0xFF;
    Mcu51OptionRegPowerUp(ModeProgram);
    WriteReg(RegData, 0xFF);
    WriteReg(RegModeCode, CodeLockBit1);
    Mcu51OptionRegPulses(FixedPulses);
    if (Encryption.SecMode != SecLockBit1) {
        WriteReg(RegModeCode, CodeLockBits23);
        Mcu51OptionRegPulses(FixedPulses);
    }
    if (Encryption.SecMode == SecLockBits123) {
        WriteReg(RegModeCode, CodeLockBits23);
        WriteReg(RegStrobe, 0x00);
        Mcu51OptionRegPulses(FixedPulses);
    }
    WriteReg(RegStrobe, 0xFF);
    Mcu51OptionRegPowerDown();
    return 1;
}

int Mcu51OptionRegReadSignature()
{
    Mcu51OptionRegPowerUp(ModeRead);
    WriteReg(RegModeCode, CodeSignature);
    WriteReg(RegStrobe, 0xFE);
    for (const SignatureRow& row : SignatureRows) {
        WriteReg(RegLow, row.address);
        const int value = ReadReg(RegData);
        LogMessage(row.format, value);
        if (row.address == OptionRegisterAddress)
            Encryption.OptionRegister = value;
    }
    WriteReg(RegStrobe, 0xFF);
    Mcu51OptionRegPowerDown();
    return 1;
}

int Mcu51OptionRegProgramOption()
{
    Mcu51OptionRegPowerUp(ModeProgram);
    WriteReg(RegModeCode, CodeOption);
    WriteReg(RegData, Encryption.OptionRegister & 0xFF);
    WriteReg(RegLow, OptionRegisterAddress);
    Mcu51OptionRegPulses(FixedPulses);
    Mcu51OptionRegPowerDown();
    LogMessage("Program Option Register ok!");
    return 1;
}

const FamilyModule Mcu51OptionRegModule = {
    "Mcu51OptionReg", Mcu51OptionRegRun, Mcu51OptionRegProgram, nullptr, Mcu51OptionRegSecure,
    "EncryptionOption", EncryptionOption, Mcu51OptionRegProgramEncryption,
};

} // namespace velora
