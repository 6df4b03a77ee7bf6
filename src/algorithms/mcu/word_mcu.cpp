// SPDX-License-Identifier: GPL-3.0-or-later
//
// WordMcu (algorithm 144): a microcontroller with 16-bit program words driven
// by command words. Each entry first sends the identification command and
// checks the answer against the row of WordMcuIdTable for the device's Variant;
// then a read or a program command, after which every strobe reads or writes
// the next word from 1040h on. Words below 1040h and above the row's LastWord
// are never touched. The buffer goes with the chip range from BufferStart on.
// As the part counts its words from 1040h whatever address the pass starts at,
// a chip start past 1040h is refused before power-up. Programming has no
// read-back; the verify step finds wrong words. Words go through the buffer's
// word view with its byte swap in both directions.
//
// The power-down leaves Vcc and ground to the driver's ResetProgrammer, as the
// identification check does between its two power-ups.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/mcu_memory_range.h"
#include "algorithms/mcu/stream_mcu.h"
#include "algorithms/mcu/stream_mcu_registers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace velora {

namespace {

using Reg = WordMcuRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr uint32_t kFirstWord = 0x1040;
constexpr int kVppPinA = 5;
constexpr int kVppPinB = 35;
constexpr int kShortCommandVariant = 5;

struct WordMcuRow {
    uint32_t LastWord;
    uint32_t DeviceId;
};

// clang-format off
constexpr WordMcuRow WordMcuIdTable[15] = {
    {0x4FFF, 0x87AC}, {0x27FF, 0x8797}, {0x2FFF, 0x8797}, {0x4FFF, 0x87AF}, {0x6FFF, 0x87BE},
    {0x1FFF, 0x898C}, {0x2FFF, 0x879C}, {0x4FFF, 0x879D}, {0x27FF, 0x8797}, {0x2FFF, 0x8797},
    {0x3FFF, 0x87AF}, {0x4FFF, 0x87AF}, {0x2FFF, 0x8794}, {0x2FFF, 0x8794}, {0x4FFF, 0x89DE},
};
// clang-format on

const WordMcuRow* WordMcuRowOf()
{
    if (static_cast<size_t>(Device.Variant) >= std::size(WordMcuIdTable)) {
        RefuseStep(" Variant %d is not known to this algorithm", Device.Variant);
        return nullptr;
    }
    return &WordMcuIdTable[Device.Variant];
}

void WordMcuCommand(int high, int low)
{
    WriteReg(Reg::WordHigh, high);
    WriteReg(Reg::WordLow, low);
    WriteReg(Reg::Bus, 8);
    WriteReg(Reg::Command, 5);
    Link.DelayUsOp(200);
    WriteReg(Reg::Command, 6);
}

void WordMcuReadWord()
{
    Step.ChipData = 0;
    WriteReg(Reg::Bus, 1);
    Link.DelayUsOp(5);
    Step.ChipData = ReadReg(Reg::ReadLow) | ReadReg(Reg::ReadHigh) << 8;
    WriteReg(Reg::Bus, 9);
}

void WordMcuProgramWord()
{
    WriteReg(Reg::Bus, 8);
    WriteReg(Reg::WordLow, Step.BufferData & 0xFF);
    WriteReg(Reg::WordHigh, (Step.BufferData >> 8) & 0xFF);
    Link.DelayUsOp(5);
    WriteReg(Reg::Bus, 0);
    Link.DelayUsOp(500);
    WriteReg(Reg::Bus, 8);
}

// The programming pins open first, then the supply: no way out leaves Vcc for
// the driver's reset to open.
void WordMcuPowerDown(int vcc)
{
    WriteReg(Reg::Command, 0);
    WriteReg(Reg::Bus, 0);
    SwitchSupply(DacVppOdd, kVppPinB, kOff, 50);
    Link.DelayUsOp(100);
    SwitchSupply(DacVppOdd, kVppPinA, kOff, 50);
    Link.DelayUsOp(100);
    SwitchVcc(kOff, vcc);
    for (const int reg : {Reg::EngineA, Reg::WordLow, Reg::WordHigh, Reg::EngineB, Reg::ReadHigh})
        WriteReg(reg, 0);
}

auto WordMcuPowerUp()
{
    PowerScope power(WordMcuPowerDown, Step.StepVcc);
    Step.ProgressInterval = 256;
    PrepareSocket(1, power.Vcc());
    SetVoltages(DeviceVpp(), 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    WriteReg(Reg::Bus, 8);
    WriteReg(Reg::Command, 3);
    WriteReg(Reg::EngineB, 7);
    Link.DelayUsOp(100);
    SwitchVcc(kOn, power.Vcc());
    Link.DelayMsOp(100);
    SwitchSupply(DacVppOdd, kVppPinA, kOn, DeviceVpp());
    Link.DelayMsOp(10);
    SwitchSupply(DacVppOdd, kVppPinB, kOn, DeviceVpp());
    Link.DelayMsOp(10);
    WriteReg(Reg::EngineA, 5);
    WriteReg(Reg::Command, 7);
    return power;
}

int WordMcuCheckId(const WordMcuRow& row)
{
    int result = 1;
    {
        const auto power = WordMcuPowerUp();
        WordMcuCommand(0x00, 0x70);
        Link.DelayUsOp(60);
        WordMcuReadWord();
        if (static_cast<uint32_t>(Step.ChipData) != row.DeviceId || Link.LinkLost) {
            FailWithoutUnit("Incorrect Device ID or Device Is Secured!");
            result = -1;
        }
    }
    ResetProgrammer();
    return result;
}

// The part hands out its words from 1040h on: a pass that started later would
// lay the range there.
bool WordMcuStartRefused()
{
    if (Config.ChipStart <= kFirstWord)
        return false;
    RefuseStep(" This device takes its words from %04Xh on: set the chip start to %Xh or below.", kFirstWord,
               kFirstWord);
    return true;
}

// The words of the pass: 1040h to the row's last word, within the chip range.
// The buffer goes with the chip range from BufferStart on, as in every pass: a
// word the part does not serve moves BufferIndex past its unit as a served word
// does (a blank check by one), and the window moves to the next page once this
// one is used up.
template <typename Each>
int WordMcuPass(const WordMcuRow& row, int mode, Each&& each)
{
    const int result = AddressPass([&](uint32_t a, bool) {
        if (a < kFirstWord || a > row.LastWord)
            PassOverUnit(mode);
        else if (each() != 1)
            return -1;
        return MovePageForNextUnit(mode, a) ? 1 : -1;
    });
    return Link.LinkLost ? -1 : result;
}

int WordMcuRun(int mode)
{
    const WordMcuRow* row = WordMcuRowOf();
    if (!row || WordMcuStartRefused() || WordMcuCheckId(*row) != 1)
        return -1;
    const auto power = WordMcuPowerUp();
    if (Device.Variant == kShortCommandVariant)
        WordMcuCommand(0x00, 0x80);
    else
        WordMcuCommand(0x20, 0x80);
    return WordMcuPass(*row, mode, [mode] {
        WordMcuReadWord();
        return StepWord(mode);
    });
}

int WordMcuProgram()
{
    const WordMcuRow* row = WordMcuRowOf();
    if (!row || WordMcuStartRefused() || WordMcuCheckId(*row) != 1)
        return -1;
    const auto power = WordMcuPowerUp();
    if (Device.Variant == kShortCommandVariant)
        WordMcuCommand(0xA0, 0x80);
    else
        WordMcuCommand(0x20, 0x81);
    return WordMcuPass(*row, ModeProgram, [] {
        if (Step.BufferIndex >= kWindowMoveWords)
            return -1;
        Step.BufferData = BufferUnitAt<UnitWidth::Word>(Step.BufferIndex);
        WordMcuProgramWord();
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return 1;
    });
}

} // namespace

const FamilyModule WordMcuModule = {
    .Tag = "WordMcu",
    .Run = WordMcuRun,
    .Program = WordMcuProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
