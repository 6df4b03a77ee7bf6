// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51OptionReg (algorithm 100): the model of the EPROM microcontrollers with
// encryption tables. The address goes to registers 0 and 1 for every byte; mode
// codes go to register 2; register 4 carries the control lines, whose bit 7 is the
// programming pulse. The Vpp rail sits on the chip's EA/Vpp pin at 5.0 V from
// power-up on and is raised to Vpp only for each burst of pulses.
//
// Code bytes are read back, with up to 25 tries of a burst of PulseCount pulses
// each; the table, the option register and the lock bits get one burst of 25
// pulses. The option register is then read back as the signature read shows it,
// and its Program reports ok only when it reads the value asked. Secure checks
// lock bit 2 by the code it hides (mcu51_common.h).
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

using Reg = Mcu51OptRegisters;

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

// The pins and the control-line base chosen at power-up from the adapter and
// the Variant.
struct Mcu51OptionRegState {
    int GroundPin = 33;
    int VppPin = 35;
    int ControlBase = 0x02;
};

Mcu51OptionRegState Mcu51OptionReg;

Mcu51OptionRegState& S()
{
    return Mcu51OptionReg;
}

// Powers up for `vcc` and returns the level switched on, which is raised for
// the low-voltage parts.
int Mcu51OptionRegPowerUp(int vcc)
{
    Mcu51OptionRegState& s = S();
    if (Device.AdapterCode == 'R') {
        s.GroundPin = Device.Variant == 2 ? 35 : 34;
        s.VppPin = 37;
    } else {
        s.GroundPin = 33;
        s.VppPin = 35;
    }
    PrepareSocket(1, vcc);
    s.ControlBase = Device.Variant == 1 ? 0x00 : 0x02;
    ConnectGround(1);
    SetVoltages(RestLevel, 0, 0, 0);
    WriteReg(Reg::Strobe, 0xFF);
    WriteReg(Reg::Lines, s.ControlBase | 0x04);
    WriteReg(Reg::Engine, 0x0C);
    Link.DelayMsOp(100);
    if (vcc <= RaisedVccLimit)
        vcc += VccRaise;
    SwitchVcc(1, vcc);
    WriteReg(Reg::Engine, 0x1E);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, s.ControlBase | 0x41);
    SwitchGroundPin(s.GroundPin, 1);
    SwitchVppPin(s.VppPin, 1);
    Link.DelayMsOp(100);
    return vcc;
}

void Mcu51OptionRegPowerDown(int vcc)
{
    SwitchVppPin(S().VppPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto Mcu51OptionRegPower(int mode)
{
    return PowerScope(Mcu51OptionRegPowerDown, Mcu51OptionRegPowerUp(ModeVcc(mode)));
}

// Every read leaves the mode at program.
void Mcu51OptionRegReadByte()
{
    WriteReg(Reg::Mode, CodeRead);
    WriteReg(Reg::Strobe, 0xFE);
    Link.DelayUsOp(20);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Strobe, 0xFF);
    WriteReg(Reg::Mode, CodeProgram);
    Link.DelayUsOp(10);
}

void Mcu51OptionRegPulses(int n)
{
    const int base = S().ControlBase;
    WriteReg(Reg::Engine, 0x16);
    SetVoltage(DacVppOdd, DeviceVpp());
    Link.DelayUsOp(10);
    Mcu51PulseTrain(Reg::Lines, base | 0xC1, base | 0x41, n, PulseUs);
    SetVoltage(DacVppOdd, RestLevel);
    Link.DelayUsOp(10);
    WriteReg(Reg::Engine, 0x1E);
}

bool Mcu51OptionRegProgramByte()
{
    return RetryUntilRight(ByteTries, [] {
        Mcu51OptionRegPulses(Device.PulseCount);
        Mcu51OptionRegReadByte();
        return Step.ChipData == Step.BufferData;
    });
}

// Reads signature rows (at register 0, with register 1 left alone) inside
// `read`, the signature mode and the read strobe on around it.
template <typename Read>
void InSignatureMode(Read&& read)
{
    WriteReg(Reg::Mode, CodeSignature);
    WriteReg(Reg::Strobe, 0xFE);
    read();
    WriteReg(Reg::Strobe, 0xFF);
}

int ReadSignatureRow(uint8_t address)
{
    WriteReg(Reg::AddressLow, address);
    return ReadReg(Reg::Data);
}

void WriteAddress(uint32_t address)
{
    WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

} // namespace

int Mcu51OptionRegProgram()
{
    const auto power = Mcu51OptionRegPower(ModeProgram);
    WriteReg(Reg::Mode, CodeProgram);
    return ProgramPass([](uint32_t address, bool) {
        WriteAddress(address);
        WriteReg(Reg::Data, Step.BufferData);
        return Step.BufferData == 0xFF || Mcu51OptionRegProgramByte() ? 1 : -1;
    });
}

int Mcu51OptionRegRun(int mode)
{
    const auto power = Mcu51OptionRegPower(mode);
    WriteReg(Reg::Mode, CodeRead);
    return ReadPass(mode, [](uint32_t address, bool) {
        WriteAddress(address);
        Mcu51OptionRegReadByte();
        Mcu51DecodeChipData(address);
    });
}

int Mcu51OptionRegProgramEncryption()
{
    const auto power = Mcu51OptionRegPower(ModeProgram);
    WriteReg(Reg::Mode, CodeEncryption);
    for (int i = 0; i < UsedEncSize(); ++i) {
        ReportProgressUntested(static_cast<uint32_t>(i));
        const uint8_t key = Encryption.EncTable[static_cast<size_t>(i)];
        WriteReg(Reg::AddressLow, i);
        WriteReg(Reg::Data, key);
        if (key != 0xFF)
            Mcu51OptionRegPulses(FixedPulses);
    }
    return 1;
}

int Mcu51OptionRegSecure()
{
    Step.BufferData = 0xFF;
    const auto power = Mcu51OptionRegPower(ModeProgram);
    // Lock bit 2 shows as code that no longer reads out: a byte that does now is
    // the probe.
    const int shown = Encryption.SecMode != SecLockBit1 ? 2 : 0;
    const auto readAt = [](uint32_t address) {
        WriteAddress(address);
        Mcu51OptionRegReadByte();
    };
    Mcu51HiddenCodeProbe probe;
    if (shown != 0)
        probe.Find(Mcu51RangeUnits(), [&](uint32_t i) { readAt(Config.ChipStart + i); });
    WriteReg(Reg::Data, 0xFF);
    WriteReg(Reg::Mode, CodeLockBit1);
    Mcu51OptionRegPulses(FixedPulses);
    if (Encryption.SecMode != SecLockBit1) {
        WriteReg(Reg::Mode, CodeLockBits23);
        Mcu51OptionRegPulses(FixedPulses);
    }
    if (Encryption.SecMode == SecLockBits123) {
        WriteReg(Reg::Mode, CodeLockBits23);
        WriteReg(Reg::Strobe, 0x00);
        Mcu51OptionRegPulses(FixedPulses);
    }
    WriteReg(Reg::Strobe, 0xFF);
    const int pulsed = Encryption.SecMode == SecLockBits123 ? 3 : Encryption.SecMode == SecLockBits12 ? 2 : 1;
    return Mcu51HiddenCodeResult(probe, pulsed, shown, [&] { readAt(Config.ChipStart + probe.unit); });
}

int Mcu51OptionRegReadSignature()
{
    const auto power = Mcu51OptionRegPower(ModeRead);
    InSignatureMode([] {
        for (const SignatureRow& row : SignatureRows) {
            const int value = ReadSignatureRow(row.address);
            LogMessage(row.format, value);
            if (row.address == OptionRegisterAddress)
                Encryption.OptionRegister = value;
        }
    });
    return 1;
}

int Mcu51OptionRegProgramOption()
{
    const int asked = Encryption.OptionRegister & 0xFF;
    int read = 0xFF;
    {
        const auto power = Mcu51OptionRegPower(ModeProgram);
        WriteReg(Reg::Mode, CodeOption);
        WriteReg(Reg::Data, asked);
        WriteReg(Reg::AddressLow, OptionRegisterAddress);
        Mcu51OptionRegPulses(FixedPulses);
        InSignatureMode([&] { read = ReadSignatureRow(OptionRegisterAddress); });
    }
    if (read == asked && !Link.LinkLost) {
        LogMessage("Program Option Register ok!");
        return 1;
    }
    LogMessage(" Option Register asked %02Xh, read %02Xh", asked, read);
    LogMessage("Program Option Register error!");
    return -1;
}

const FamilyModule Mcu51OptionRegModule = {
    .Tag = "Mcu51OptionReg",
    .Run = Mcu51OptionRegRun,
    .Program = Mcu51OptionRegProgram,
    .Erase = nullptr,
    .Secure = Mcu51OptionRegSecure,
    .OptionName = "EncryptionOption",
    .Option = EncryptionOption,
    .ProgramEncryption = Mcu51OptionRegProgramEncryption,
    .ResetState = ResetPrivateState<Mcu51OptionReg>,
};

} // namespace velora
