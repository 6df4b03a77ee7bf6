// SPDX-License-Identifier: GPL-3.0-or-later
//
// Mcu51FlashPolled (algorithm 118): an 8051-type flash part that erases to 00h
// and is written by commands, with DATA polling on bit 7. Address bits 8-15 go
// to register 1 only at the first address of a pass and where the low byte is
// 00h; Vpp stays on the Vpp pin from power-up to power-down. The part checks no
// signature.
//
// A byte is written as command 40h followed by its complement; the chip reads
// its cells out inverted, so the byte then reads back as itself, and bytes of
// 00h (the erased level) are not written. The chip erase is command 30h twice,
// polled for up to six seconds.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/flash_mcu.h"
#include "algorithms/mcu/flash_mcu_common.h"
#include "algorithms/mcu/flash_mcu_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = Mcu51PolledRegisters;

// clang-format off
constexpr int ChipSelected   = 0x00;
constexpr int ChipIdle       = 0x01;
constexpr int LinesIdle      = 0x43;
constexpr int LinesStrobe    = 0x03;
constexpr int EngineOff      = 0x08;
constexpr int EngineRead     = 0x1E;
constexpr int EngineWrite    = 0x16;
constexpr int CommandProgram = 0x40;
constexpr int CommandErase   = 0x30;
// clang-format on

constexpr int ErasedByte = 0x00;
constexpr int RestLevel = 50; // 5.0 V
constexpr int WritePolls = 50;
constexpr int ErasePolls = 10;
constexpr int EraseWaits = 60;
constexpr uint32_t EraseWaitMs = 100;

void Mcu51FlashPolledPowerDown(int vcc)
{
    SwitchSupply(DacVppOdd, Mcu51FlashVppPin(), 0, RestLevel);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

auto Mcu51FlashPolledPowerUp(int mode)
{
    Step.BlankValue = ErasedByte;
    const int vcc = ModeVcc(mode);
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    WriteReg(Reg::Select, ChipIdle);
    WriteReg(Reg::Outputs, 0xFF);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Engine, EngineOff);
    Link.DelayMsOp(100);
    SwitchVcc(1, vcc);
    PowerScope power(Mcu51FlashPolledPowerDown, vcc);
    WriteReg(Reg::Engine, EngineRead);
    Link.DelayMsOp(10);
    SwitchSupply(DacVppOdd, Mcu51FlashVppPin(), 1, DeviceVpp());
    return power;
}

void Mcu51FlashPolledReadByte()
{
    WriteReg(Reg::Select, ChipSelected);
    WriteReg(Reg::Outputs, 0xFE);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Outputs, 0xFF);
    WriteReg(Reg::Select, ChipIdle);
}

void Mcu51FlashPolledWriteCycle(int data)
{
    WriteReg(Reg::Data, data);
    WriteReg(Reg::Select, ChipSelected);
    WriteReg(Reg::Lines, LinesStrobe);
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Select, ChipIdle);
}

/// Up to `polls` reads 10 us apart until bit 7 reads as in BufferData.
int Mcu51FlashPolledPollData(int polls)
{
    for (int i = 0; i < polls; ++i) {
        Link.DelayUsOp(10);
        Mcu51FlashPolledReadByte();
        if (((Step.ChipData ^ Step.BufferData) & 0x80) == 0)
            return 1;
    }
    return -1;
}

int Mcu51FlashPolledProgramByte()
{
    WriteReg(Reg::Engine, EngineWrite);
    Mcu51FlashPolledWriteCycle(CommandProgram);
    Mcu51FlashPolledWriteCycle(~Step.BufferData & 0xFF);
    WriteReg(Reg::Engine, EngineRead);
    return Mcu51FlashPolledPollData(WritePolls);
}

void WriteAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

} // namespace

int Mcu51FlashPolledProgram()
{
    const auto power = Mcu51FlashPolledPowerUp(ModeProgram);
    return ProgramPass(
        [](uint32_t address, bool first) {
            WriteAddress(address, first);
            return Step.BufferData == ErasedByte ? 1 : Mcu51FlashPolledProgramByte();
        },
        1);
}

int Mcu51FlashPolledRun(int mode)
{
    const auto power = Mcu51FlashPolledPowerUp(ModeRead);
    return ReadPass(mode, [](uint32_t address, bool first) {
        WriteAddress(address, first);
        Mcu51FlashPolledReadByte();
    });
}

int Mcu51FlashPolledErase()
{
    const auto power = Mcu51FlashPolledPowerUp(ModeProgram);
    WriteReg(Reg::Engine, EngineWrite);
    Mcu51FlashPolledWriteCycle(CommandErase);
    Mcu51FlashPolledWriteCycle(CommandErase);
    WriteReg(Reg::Engine, EngineRead);
    // BufferData is 00h from the step's set-up: the poll waits for bit 7 to
    // read 0, the erased level.
    for (int wait = 0; wait < EraseWaits; ++wait) {
        ShowElapsedTime(wait);
        Link.DelayMsOp(EraseWaitMs);
        const int polled = Mcu51FlashPolledPollData(ErasePolls);
        // A module that stops answering reads nothing the poll can trust.
        if (Link.LinkLost)
            return -1;
        if (polled == 1)
            return 1;
    }
    return -1;
}

const FamilyModule Mcu51FlashPolledModule = {
    .Tag = "Mcu51FlashPolled",
    .Run = Mcu51FlashPolledRun,
    .Program = Mcu51FlashPolledProgram,
    .Erase = Mcu51FlashPolledErase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
