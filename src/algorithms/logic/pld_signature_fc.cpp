// SPDX-License-Identifier: GPL-3.0-or-later
//
// PldSignatureFc (algorithm 241): 40 array rows of 160 positions in sixteen
// groups of ten, five architecture rows of sixteen bits and a row of two
// configuration bits. A bus on register 10 carries the serial data and the row
// address into the chip, strobed by register 1. The chip answers FCh on register
// 9 with 9.0 V on pin 2 at power-up and is refused otherwise. Its words are read
// inverted; its architecture and configuration bits are of the other sense (an
// erased one reads 0, hence its blank check passes them), each shifted as ten
// equal bits, inverted.
#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/pld_word.h"
#include "algorithms/logic/pld_word_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <iterator>

namespace velora {

namespace {

using Reg = PldFcRegisters;

// clang-format off
// The address sent for row index r.
constexpr uint8_t PldSignatureFcRowAddress[] = {
    19, 17, 15, 13, 11,  9,  7,  5,  3,  1,
     2,  0,  6,  4, 10,  8, 14, 12, 18, 16, 22, 20, 26, 24, 30, 28, 34, 32, 38, 36,
    27, 25, 31, 29, 35, 33, 39, 37, 23, 21,
    40, 42, 44, 43, 41, 45,
};
// clang-format on

constexpr int kRows = 46;
constexpr int kArrayRows = 40;
constexpr int kConfigRow = 45;
constexpr int kSecurityAddress = 46;
constexpr int kGroups = 16;
constexpr int kRun = 10; // positions per group, and per architecture bit
constexpr int kArrayReads = 10;
constexpr int kSignature = 0xFC;
constexpr int kSignatureLevel = 90;
constexpr int kEditLevel = 92;
constexpr int kSignaturePin = 14; // socket pin 14 (package pin 2) on the Vpp-even rail
constexpr int kEditPin = 25;      // socket pin 25 (package pin 13) on the Vpp-odd rail
constexpr int kPulsePin = 26;     // socket pin 26 (package pin 14) on the Vpp-even rail
constexpr int kPulseWidth = 100;
constexpr int kReady = 8;
constexpr int kRead = 9;
constexpr int kProgramSelect = 0x08;
constexpr int kEraseSelect = 0x20;
constexpr int kConfigFuse = 6480; // bit 9; 6481 on bit 8

static_assert(std::size(PldSignatureFcRowAddress) == kRows);

void ClockData(int bit)
{
    WriteReg(Reg::Bus, bit);
    WriteReg(Reg::StrobeLines, 1);
    WriteReg(Reg::StrobeLines, 0);
    WriteReg(Reg::Bus, 0);
}

void LoadAddress(int address)
{
    WriteReg(Reg::Bus, address * 4);
    WriteReg(Reg::StrobeLines, 2);
    WriteReg(Reg::StrobeLines, 0);
    WriteReg(Reg::Bus, 0);
}

/// The word read, inverted.
uint32_t ReadInvertedWord()
{
    Step.ChipData = ReadReg(Reg::WordLow) + 256 * ReadReg(Reg::WordHigh);
    return ~static_cast<uint32_t>(Step.ChipData) & 0xFFFF;
}

void PldSignatureFcPowerDown(int vcc)
{
    WriteReg(Reg::ControlLines, 3);
    SetVoltage(DacVppOdd, 50);
    SwitchVppPin(kEditPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayMsOp(1);
}

auto PowerScopeOf(int mode)
{
    return PowerScope([](int v) { PldSignatureFcPowerDown(v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(0));

int PldSignatureFcPowerUp(Power& power)
{
    const int vcc = power.Vcc();
    PrepareSocket(1, vcc);
    SetVoltages(50, 50, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayMsOp(1);
    SwitchVppPin(kSignaturePin, 1);
    SetVoltage(DacVppEven, kSignatureLevel);
    Link.DelayUsOp(20);
    Step.ChipData = ReadReg(Reg::WordLow);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kSignaturePin, 0);
    if (Step.ChipData != kSignature) {
        power.Down();
        return FailWithoutUnit(" Invalid device!");
    }
    SwitchVppPin(kEditPin, 1);
    SetVoltage(DacVppOdd, kEditLevel);
    WriteReg(Reg::ModeLines, kReady);
    Link.DelayUsOp(10);
    WriteReg(Reg::ControlLines, 1);
    return 1;
}

/// A strobe with the program controls `controls` (the erase writes 20h first).
void Strobe(int controls)
{
    SwitchVppPin(kPulsePin, 1);
    SetVoltage(DacVppEven, kEditLevel);
    if (controls & kEraseSelect)
        WriteReg(Reg::ProgramControls, kEraseSelect);
    WriteReg(Reg::ProgramControls, controls);
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(kPulseWidth);
    WriteReg(Reg::ControlLines, 1);
    if (controls & kEraseSelect)
        WriteReg(Reg::ProgramControls, kEraseSelect);
    WriteReg(Reg::ProgramControls, 0);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kPulsePin, 0);
}

// --- the fuse order ---

int ProgramSlots(int row)
{
    if (row < kArrayRows)
        return kGroups * kRun;
    return row == kConfigRow ? 2 : kGroups;
}

uint32_t ProgramFuse(int row, int slot)
{
    const auto r = static_cast<uint32_t>(row);
    const auto s = static_cast<uint32_t>(slot);
    if (row < kArrayRows) {
        if (slot < 80)
            return (159 - s) * 40 + r;
        const uint32_t t = s - 80;
        return 400 * (t / 10) + 360 - 40 * (t % 10) + r;
    }
    if (row == kConfigRow)
        return kConfigFuse + s;
    return slot < 8 ? 6435 - 5 * s + r : 6360 + 5 * (s - 8) + r;
}

int ReadUnits(int row)
{
    return row < kArrayRows ? kArrayReads : 1;
}

int ReadBits(int)
{
    return kGroups;
}

/// The fuse of bit `bit` of the g-th word of `row`; NoFuse for the bits row 45
/// does not use.
uint32_t ReadFuse(int row, int g, int bit)
{
    const auto r = static_cast<uint32_t>(row);
    if (row < kArrayRows) {
        // Bit 15 - b carries group b for b below 8, bit b - 8 the others.
        const auto b = static_cast<uint32_t>(bit < 8 ? bit + 8 : 15 - bit);
        return 400 * b + 40 * static_cast<uint32_t>(g) + r;
    }
    if (row == kConfigRow)
        return bit == 9 ? kConfigFuse : bit == 8 ? kConfigFuse + 1 : NoFuse;
    const auto s = static_cast<uint32_t>(bit);
    return bit < 8 ? 6400 + 5 * s + r : 6395 - 5 * (s - 8) + r;
}

constexpr PldFuseOrder kOrder = {kRows, ProgramSlots, ProgramFuse, ReadUnits, ReadBits, ReadFuse};

// --- the entries ---

int PldSignatureFcRun(int mode)
{
    auto power = PowerScopeOf(mode);
    if (PldSignatureFcPowerUp(power) == -1)
        return -1;
    int result = 1;
    for (int r = 0; r < kRows && result != -1; ++r) {
        WriteReg(Reg::ControlLines, 1);
        // The array's markers: of each group of ten only the tenth bit is 1 (200h,
        // bit 0 first); the other rows shift zeros.
        for (int s = 0; s < kGroups * kRun; ++s)
            ClockData(r < kArrayRows && s % kRun == kRun - 1);
        LoadAddress(PldSignatureFcRowAddress[r]);
        WriteReg(Reg::ControlLines, 3);
        WriteReg(Reg::ModeLines, kRead);
        for (int g = 0; g < ReadUnits(r) && result != -1; ++g) {
            const uint32_t word = ReadInvertedWord();
            if (r < kArrayRows)
                ClockData(0);
            for (int bit = 0; bit < kGroups; ++bit) {
                const uint32_t fuse = ReadFuse(r, g, bit);
                if (fuse == NoFuse)
                    continue;
                result = CheckReadBit(fuse, bit, word, mode);
                if (result == -1)
                    break;
            }
        }
        WriteReg(Reg::ModeLines, kReady);
    }
    return result;
}

int PldSignatureFcProgram()
{
    auto power = PowerScopeOf(ModeProgram);
    if (PldSignatureFcPowerUp(power) == -1)
        return -1;
    for (int r = 0; r < kRows; ++r) {
        for (int slot = 0; slot < ProgramSlots(r); ++slot) {
            const uint32_t fuse = ProgramFuse(r, slot);
            ReportProgressUntested(fuse); // a break does not stop programming
            const int bit = GetBufferBit(fuse);
            if (r < kArrayRows) {
                ClockData(bit);
            } else {
                // Ten equal bits, inverted: ten 0 for a fuse at 1.
                for (int i = 0; i < kRun; ++i)
                    ClockData(bit ^ 1);
            }
        }
        LoadAddress(PldSignatureFcRowAddress[r]);
        Strobe(kProgramSelect);
    }
    return 1;
}

int PldSignatureFcSecure()
{
    auto power = PowerScopeOf(ModeProgram);
    if (PldSignatureFcPowerUp(power) == -1)
        return -1;
    LoadAddress(kSecurityAddress);
    Strobe(kProgramSelect);
    return 1;
}

int PldSignatureFcErase()
{
    auto power = PowerScopeOf(ModeProgram);
    if (PldSignatureFcPowerUp(power) == -1)
        return -1;
    Strobe(kEraseSelect | kProgramSelect);
    return 1;
}

} // namespace

const PldFuseOrder& PldSignatureFcFuseOrder()
{
    return kOrder;
}

const FamilyModule PldSignatureFcFamily = {
    .Tag = "PldSignatureFc",
    .Run = PldSignatureFcRun,
    .Program = PldSignatureFcProgram,
    .Erase = PldSignatureFcErase,
    .Secure = PldSignatureFcSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .Facts = {.BlankCheckFuses = 6400},
};

} // namespace velora
