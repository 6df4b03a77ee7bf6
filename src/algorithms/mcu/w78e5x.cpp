// SPDX-License-Identifier: GPL-3.0-or-later
//
// W78E5x (algorithm 108): the W78E5x-type flash microcontrollers. The address
// goes to registers 0 and 1 for every byte; a byte gets one programming pulse
// of PulseWidth and one read-back. The Vpp pin waits at 5.0 V from power-up on
// and is raised to Vpp for the whole program pass, to 14.2 V for the erase. The
// chip runs 0.6 V below the Vcc a mode asks for.
//
// The option byte at FFFFh (bit 0 low locks the chip, bit 1 low enables MOV
// execution) comes from the option dialog. A locked chip reads a wrong
// signature, so every entry but the erase refuses it.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/flash_mcu_common.h"
#include "algorithms/mcu/flash_mcu_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = W78E5xRegisters;

// clang-format off
constexpr int StrobesIdle     = 0x02;
constexpr int StrobesRead     = 0x01; // falls to 00h: latch in the read mode
constexpr int StrobesLatched  = 0x00;
constexpr int StrobesVerify   = 0x03; // falls to 02h: latch in the verify mode
constexpr int StrobesPulse    = 0x0A;
constexpr int ModeNormal      = 0x07;
constexpr int ModeErase       = 0x0F; // also the signature mode
constexpr int LinesReset      = 0x0E;
constexpr int LinesReady      = 0x0B;
constexpr int LinesDrive      = 0x09;
// clang-format on

/// The run mode of the erase: the programming Vcc, no message on a wrong
/// signature.
constexpr int ModeChipErase = 5;
constexpr int VccDrop = 6;      // 0.6 V
constexpr int RestLevel = 50;   // 5.0 V
constexpr int EraseLevel = 142; // 14.2 V
constexpr int ErasePulses = 10;
constexpr int ErasePulseMs = 50;
constexpr uint32_t OptionByteAddress = 0xFFFF;
constexpr int OptionPulses = 4;

void W78E5xSetAddress(uint32_t address)
{
    WriteReg(Reg::AddressLow, address & 0xFF);
    WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
}

void W78E5xReadByte()
{
    WriteReg(Reg::Strobes, StrobesRead);
    WriteReg(Reg::Sockets, SocketSelect(Step.SocketIndex));
    WriteReg(Reg::Strobes, StrobesLatched);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Sockets, 0xFF);
    WriteReg(Reg::Strobes, StrobesIdle);
}

void W78E5xReadBack()
{
    WriteReg(Reg::Strobes, StrobesVerify);
    WriteReg(Reg::Sockets, SocketSelect(Step.SocketIndex));
    WriteReg(Reg::Strobes, StrobesIdle);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Sockets, 0xFF);
}

/// `n` pulses of PulseWidth with BufferData on the bus, then one read-back.
bool W78E5xProgramTry(int n)
{
    WriteReg(Reg::Data, Step.BufferData);
    WriteReg(Reg::Lines, LinesDrive);
    for (int i = 0; i < n; ++i) {
        WriteReg(Reg::Strobes, StrobesPulse);
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        WriteReg(Reg::Strobes, StrobesIdle);
    }
    WriteReg(Reg::Lines, LinesReady);
    W78E5xReadBack();
    return Step.ChipData == Step.BufferData;
}

void W78E5xPowerDown(int vcc)
{
    SwitchVppPin(Mcu51FlashVppPin(), 0);
    Link.DelayUsOp(100);
    WriteReg(Reg::Lines, LinesReset);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

/// Powers up for `mode` and reads the signature; `id` gets the check's result.
auto W78E5xPowerUp(int mode, int& id)
{
    const int vcc = ModeVcc(mode == ModeChipErase ? ModeProgram : mode) - VccDrop;
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, LinesReset);
    WriteReg(Reg::Strobes, StrobesIdle);
    WriteReg(Reg::Sockets, 0xFF);
    WriteReg(Reg::Mode, ModeNormal);
    SwitchVcc(1, vcc);
    PowerScope power(W78E5xPowerDown, vcc);
    WriteReg(Reg::Lines, LinesReady);
    Link.DelayMsOp(100);
    SwitchSupply(DacVppOdd, Mcu51FlashVppPin(), 1, RestLevel);
    Link.DelayMsOp(10);
    WriteReg(Reg::Mode, ModeErase);
    std::array<int32_t, 2> signature{};
    for (uint32_t i = 0; i < signature.size(); ++i) {
        W78E5xSetAddress(i);
        W78E5xReadByte();
        signature[i] = Step.ChipData;
    }
    WriteReg(Reg::Mode, ModeNormal);
    id = signature[0] == Device.ManufacturerCode && signature[1] == Device.DeviceCode ? 1 : -1;
    if (id != 1 && mode != ModeChipErase)
        FailWithoutUnit(" Device secured or incorrect device.");
    return power;
}

/// The programming level on the Vpp pin for a program pass.
void RaiseVpp()
{
    SetVoltage(DacVppOdd, DeviceVpp());
    Link.DelayUsOp(200);
}

} // namespace

int W78E5xProgram()
{
    int id = 0;
    const auto power = W78E5xPowerUp(ModeProgram, id);
    if (id != 1)
        return -1;
    RaiseVpp();
    return ProgramPass([](uint32_t address, bool) {
        W78E5xSetAddress(address);
        return Step.BufferData == 0xFF || W78E5xProgramTry(1) ? 1 : -1;
    });
}

int W78E5xRun(int mode)
{
    int id = 0;
    const auto power = W78E5xPowerUp(ModeRead, id);
    if (id != 1)
        return -1;
    return ReadPass(mode, [](uint32_t address, bool) {
        W78E5xSetAddress(address);
        W78E5xReadByte();
    });
}

int W78E5xErase()
{
    // The signature of a locked chip reads wrong: the erase goes on regardless.
    int id = 0;
    const auto power = W78E5xPowerUp(ModeChipErase, id);
    SetVoltage(DacVppOdd, EraseLevel);
    Link.DelayUsOp(200);
    WriteReg(Reg::Mode, ModeErase);
    for (int cycle = 0; cycle < ErasePulses; ++cycle) {
        W78E5xSetAddress(0);
        WriteReg(Reg::Strobes, StrobesPulse);
        Link.DelayMsOp(ErasePulseMs);
        WriteReg(Reg::Strobes, StrobesIdle);
        WriteReg(Reg::Lines, LinesReady);
        bool blank = true;
        for (uint32_t a = 0; a < Device.DeviceSize && blank; ++a) {
            // A module that stops answering ends the erase rather than read on.
            if (Link.LinkLost)
                return -1;
            W78E5xSetAddress(a);
            W78E5xReadBack();
            blank = Step.ChipData == 0xFF;
        }
        if (blank)
            return 1;
    }
    return -1;
}

int W78E5xProgramOptionBits()
{
    int result = 0;
    {
        const auto power = W78E5xPowerUp(ModeProgram, result);
        if (result == 1) {
            RaiseVpp();
            W78E5xSetAddress(OptionByteAddress);
            const FlashMcuOptions& o = FlashMcuSettings;
            Step.BufferData = ~(((o.MovExec & 1) << 1) | (o.LockBit & 1)) & 0xFF;
            result = W78E5xProgramTry(OptionPulses) ? 1 : -1;
        }
    }
    // Every variant reports what happened: a part that was not reached or whose
    // option byte did not read back is a failure.
    return result;
}

const FamilyModule W78E5xModule = {
    .Tag = "W78E5x",
    .Run = W78E5xRun,
    .Program = W78E5xProgram,
    .Erase = W78E5xErase,
    .Secure = nullptr,
    .OptionName = "W78E5xOption",
    .Option = W78E5xOption,
    .ResetState = ResetFlashMcuSettings,
};

} // namespace velora
