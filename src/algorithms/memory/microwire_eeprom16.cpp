// SPDX-License-Identifier: GPL-3.0-or-later
//
// MicrowireEeprom16 (algorithm 10): Microwire EEPROMs of 16-bit words through the
// shift engine of the microwire image. A transfer loads the 16-bit shift value
// (registers 7 high, 6 low), which goes out from its top bit, and runs a count of
// clocks (register 8); the bits from the chip's data out come in at the bottom.
// An instruction is a start bit, the top MicrowireOpcodeBits bits of a 4-bit
// opcode (read 8, write 4, write enable 3, erase 0Ch) and MicrowireAddressBits
// address bits. The end of a write is a fixed wait of PulseWidth or the chip's
// ready level on data out, on register 9 bit 0 or bit 2 by the subtype's ready
// mode.
//
// Every unit moves BufferIndex by 1, whatever the split mode. A subtype outside
// the table is refused before the socket is powered; an engine that stays busy
// counts as a lost module and ends the pass.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "algorithms/memory/serial_prom.h"
#include "algorithms/memory/serial_prom_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = MicrowireRegisters;

constexpr int kOn = 1;

constexpr int OpRead = 0x8;
constexpr int OpWrite = 0x4;
constexpr int OpWriteEnable = 0x3;
constexpr int OpErase = 0xC;

constexpr int kReadyFixed = 0;
[[maybe_unused]] constexpr int kReadyBit0 = 24;
constexpr int kReadyBit2 = 27;
constexpr int kReadyPolls = 1000;
constexpr uint32_t kReadyPollUs = 100;

struct Subtype {
    int OpcodeBits;
    int AddressBits;
    int ReadyMode;
    int SelectBase;
};

Subtype SubtypeOf(int variant)
{
    const auto i = static_cast<size_t>(variant);
    return {MicrowireOpcodeBits[i], MicrowireAddressBits[i], MicrowireReadyMode[i], variant == 10 ? 0x06 : 0x02};
}

bool SubtypeKnown()
{
    if (Device.Variant < kMicrowireSubtypes)
        return true;
    RefuseStep(" Microwire subtype %d is not supported.", Device.Variant);
    return false;
}

int ReadyRouteOf(const Subtype& s)
{
    return s.ReadyMode == kReadyBit2 ? 3 : 1;
}

void Shift(uint32_t value, int clocks)
{
    WriteReg(Reg::ShiftLow, static_cast<int>(value & 0xFF));
    WriteReg(Reg::ShiftHigh, static_cast<int>((value >> 8) & 0xFF));
    WriteReg(Reg::Clocks, clocks);
    WaitSerialEngine(Reg::Status);
}

void OneBit(int b)
{
    WriteReg(Reg::ShiftHigh, b << 7);
    WriteReg(Reg::Clocks, 1);
    WaitSerialEngine(Reg::Status);
}

void Select(const Subtype& s, bool on)
{
    WriteReg(Reg::Select, on ? s.SelectBase | 0x01 : s.SelectBase);
}

void SendOpcode(const Subtype& s, int op)
{
    WriteReg(Reg::ShiftHigh, 0x20);
    WriteReg(Reg::Clocks, 3); // 0, 0, then the start bit
    WaitSerialEngine(Reg::Status);
    WriteReg(Reg::ShiftHigh, op << 4);
    WriteReg(Reg::Clocks, s.OpcodeBits);
    WaitSerialEngine(Reg::Status);
}

void SendAddress(const Subtype& s, uint32_t a)
{
    Shift(a << (16 - s.AddressBits), s.AddressBits);
}

int32_t ReceiveWord()
{
    WriteReg(Reg::Clocks, 15);
    WaitSerialEngine(Reg::Status);
    return ReadReg(Reg::ShiftLow) | (ReadReg(Reg::ShiftHigh) << 8);
}

void WriteEnable(const Subtype& s)
{
    Select(s, true);
    SendOpcode(s, OpWriteEnable);
    SendAddress(s, s.OpcodeBits == 4 ? 0 : 0xFFF);
    Shift(0, 16);
    Select(s, false);
    OneBit(0);
}

int WaitReady(const Subtype& s)
{
    const int readyBit = s.ReadyMode == kReadyBit2 ? 0x04 : 0x01;
    OneBit(0);
    Select(s, true);
    for (int poll = 0; poll < kReadyPolls && !Link.LinkLost; ++poll) {
        OneBit(0);
        Link.DelayUsOp(kReadyPollUs);
        if (ReadReg(Reg::Status) & readyBit) {
            Select(s, false);
            return Link.LinkLost ? -1 : 1;
        }
    }
    return -1;
}

int EndOfWrite(const Subtype& s)
{
    if (s.ReadyMode == kReadyFixed) {
        Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
        return Link.LinkLost ? -1 : 1;
    }
    return WaitReady(s);
}

auto PowerUp(const Subtype& s, int mode)
{
    const int vcc = ModeVcc(mode);
    Step.ProgressInterval = 16;
    Step.AddressStep = 1;
    PrepareSerialSocket(1, vcc);
    WriteReg(Reg::ReadyRoute, 1);
    WriteReg(Reg::Select, 0x02);
    if (s.SelectBase != 0x02)
        WriteReg(Reg::Select, s.SelectBase);
    if (s.ReadyMode == kReadyBit2)
        WriteReg(Reg::ReadyRoute, 3);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(1);
    WriteReg(Reg::Lines, 0x0C);
    return PowerScope(
        [route = ReadyRouteOf(s)](int switchedVcc) {
            WriteReg(Reg::ReadyRoute, route);
            SerialSupplyOff(switchedVcc);
        },
        vcc);
}

int MicrowireEeprom16Run(int mode)
{
    if (!SubtypeKnown())
        return -1;
    const Subtype s = SubtypeOf(Device.Variant);
    const auto power = PowerUp(s, mode);
    return ReadPass<UnitWidth::Word>(mode, [&s](uint32_t a, bool) {
        Select(s, true);
        SendOpcode(s, OpRead);
        SendAddress(s, a);
        OneBit(0);
        Step.ChipData = ReceiveWord();
        Select(s, false);
    });
}

// Erases each address of the range before it is written (SubVariant 1); reports
// no progress.
int EraseEach(const Subtype& s)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        Select(s, true);
        SendOpcode(s, OpErase);
        SendAddress(s, static_cast<uint32_t>(a));
        Shift(0xFFFF, 16);
        Select(s, false);
        if (EndOfWrite(s) != 1)
            return -1;
    }
    return 1;
}

int MicrowireEeprom16Program()
{
    if (!SubtypeKnown())
        return -1;
    const Subtype s = SubtypeOf(Device.Variant);
    const auto power = PowerUp(s, ModeProgram);
    WriteEnable(s);
    if (Device.SubVariant == 1 && EraseEach(s) != 1)
        return -1;
    // Every word is written, FFFFh included.
    return ProgramPass<UnitWidth::Word>(
        [&s](uint32_t a, bool) {
            Select(s, true);
            SendOpcode(s, OpWrite);
            SendAddress(s, a);
            Shift(static_cast<uint32_t>(Step.BufferData), 16);
            Select(s, false);
            return EndOfWrite(s);
        },
        1);
}

} // namespace

const FamilyModule MicrowireEeprom16Module = {
    .Tag = "MicrowireEeprom16",
    .Run = MicrowireEeprom16Run,
    .Program = MicrowireEeprom16Program,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
