// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20RA10IdNibble (algorithm 210): a 20RA10-layout PLD of 40 array rows of 80
// positions, ten output groups of eight, and an architecture row at address 63.
// It is told on Pld22V10IdNibble with its own copies: its identification (row
// 40, bits 0-3, at level 9.5 V) runs at the operation's Vcc, its level is ramped
// up on pin 3, and its program pulse is at the programming level.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_word.h"
#include "algorithms/logic/pld_word_common.h"
#include "algorithms/logic/pld_word_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = PldWordRegisters;

// clang-format off
// Identification value: pulse, programming and read level (0.1 V), one level
// for everything.
constexpr IdNibbleLevels Pld20RA10IdNibbleLevels[] = {
    {2, 95, 95, 95, 0, 0},
    {3, 92, 92, 92, 0, 0},
};
// clang-format on

constexpr int kArrayRows = 40;
constexpr int kRows = 41;
constexpr int kPositions = 80;
constexpr int kGroups = 10;
constexpr int kArchAddress = 63;
constexpr int kArchFuseBase = 3200;   // read: bit k is fuse 3200 + k
constexpr int kArchProgramTop = 3209; // program: position 8q carries fuse 3209 - q
constexpr int kIdRow = 40;
constexpr int kIdLevel = 95;
constexpr int kSecurityRow = 62;
constexpr int kLevelPin = 15; // socket pin 15 (package pin 3) on the Vpp-odd rail
constexpr int kPulsePin = 16; // socket pin 16 (package pin 4) on the Vpp-even rail
constexpr int kRowPulseWidth = 50;
constexpr int kEraseWidth = 100;
constexpr int kIdle = 0;
constexpr int kProgramMode = 4;
constexpr int kEraseMode = 12;

// Ten output groups of eight product terms: the g-th of group k in array row r
// is fuse 320k + 40g + r; a marker at the last position of each group.
constexpr uint16_t Pld20RA10IdNibbleFirstFuse[] = {0, 320, 640, 960, 1280, 1600, 1920, 2240, 2560, 2880};
constexpr uint8_t Pld20RA10IdNibbleGroupRows[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr uint8_t Pld20RA10IdNibbleReadMarkers[] = {7, 15, 23, 31, 39, 47, 55, 63, 71, 79};

constexpr WordGroupLayout kLayout = {
    .Positions = kPositions,
    .Stride = 40,
    .FirstFuse = Pld20RA10IdNibbleFirstFuse,
    .GroupRows = Pld20RA10IdNibbleGroupRows,
    .ReadMarkers = Pld20RA10IdNibbleReadMarkers,
};

IdNibbleState Pld20RA10IdNibbleState;

int RowAddress(int row)
{
    return row < kArrayRows ? row : kArchAddress;
}

void PowerWithLevel(int vcc, int level)
{
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayMsOp(1);
    SwitchVppPin(kLevelPin, 1);
    RampVoltageUp(DacVppOdd, 0, level, 5, 10);
    WriteReg(Reg::SerialLines, 4);
}

void Pld20RA10IdNibblePowerDown(int vcc)
{
    WriteReg(Reg::ModeLines, kIdle);
    WriteReg(Reg::SerialLines, 0);
    WriteReg(Reg::ControlLines, 3);
    SetVoltage(DacVppOdd, 50);
    SwitchVppPin(kLevelPin, 0);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayMsOp(1);
}

auto PowerScopeOf(int mode)
{
    return PowerScope([](int v) { Pld20RA10IdNibblePowerDown(v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(0));

// The identification at the operation's Vcc, then the chip powered at the
// programming level (mode 1) or the read level.
int Pld20RA10IdNibblePowerUp(int mode, Power& power)
{
    PowerWithLevel(power.Vcc(), kIdLevel);
    WordPldSelectRow(kIdRow);
    WordPldClockBits(kPositions, 1);
    WordPldStartRead();
    WordPldReadWord();
    power.Down();
    if (!TakeIdNibbleLevels(Pld20RA10IdNibbleLevels, Step.ChipData & 0x0F, Pld20RA10IdNibbleState))
        return -1;
    const IdNibbleState& s = Pld20RA10IdNibbleState;
    PowerWithLevel(power.Vcc(), mode == ModeProgram ? s.ProgramLevel : s.ReadLevel);
    power.On(power.Vcc());
    return 1;
}

void ProgramPulse()
{
    SwitchVppPin(kPulsePin, 1);
    SetVoltage(DacVppEven, Pld20RA10IdNibbleState.ProgramLevel);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(kRowPulseWidth);
    WriteReg(Reg::ControlLines, 3);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kPulsePin, 0);
}

// --- the fuse order ---

int ProgramSlots(int row)
{
    return row < kArrayRows ? kPositions : kGroups;
}

uint32_t ProgramFuse(int row, int slot)
{
    if (row < kArrayRows)
        return GroupProgramFuse(kLayout, row, slot); // 3160 - 40s + r
    return static_cast<uint32_t>(kArchProgramTop - slot);
}

/// The fuse shift position s of `row` carries, NoFuse for the architecture row's
/// positions between its fuses (they are sent as 0).
uint32_t PositionFuse(int row, int s, uint32_t*)
{
    if (row < kArrayRows)
        return ProgramFuse(row, s);
    return s % 8 == 0 ? ProgramFuse(row, s / 8) : NoFuse;
}

int ReadUnits(int row)
{
    return row < kArrayRows ? GroupReads(kLayout) : 1;
}

int ReadBits(int)
{
    return kGroups;
}

uint32_t ReadFuse(int row, int g, int k)
{
    if (row < kArrayRows)
        return GroupReadFuse(kLayout, row, g, k);
    return static_cast<uint32_t>(kArchFuseBase + k);
}

constexpr PldFuseOrder kOrder = {kRows, ProgramSlots, ProgramFuse, ReadUnits, ReadBits, ReadFuse};

// --- the entries ---

constexpr GroupedRowsModule kRowsModule = {
    .Layout = kLayout,
    .Order = kOrder,
    .ArrayRows = kArrayRows,
    .RowAddress = RowAddress,
    .SelectRow = WordPldSelectRow,
    .ClockAfterEachRead = true,
};

int Pld20RA10IdNibbleRun(int mode)
{
    auto power = PowerScopeOf(mode);
    if (Pld20RA10IdNibblePowerUp(mode, power) == -1)
        return -1;
    return GroupedRowsRun(kRowsModule, mode);
}

int Pld20RA10IdNibbleProgram()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld20RA10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    GroupedRowsProgram(kRowsModule, PositionFuse, ProgramPulse); // no register-0 write before the pulse
    return 1;
}

int Pld20RA10IdNibbleSecure()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld20RA10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    WordPldSelectRow(kSecurityRow);
    WordPldClockBits(kPositions, 0);
    ProgramPulse();
    return 1;
}

int Pld20RA10IdNibbleErase()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld20RA10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    WriteReg(Reg::ModeLines, kProgramMode);
    SwitchVppPin(kPulsePin, 1);
    SetVoltage(DacVppEven, Pld20RA10IdNibbleState.ProgramLevel);
    WriteReg(Reg::ModeLines, kEraseMode);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(kEraseWidth);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::ModeLines, kProgramMode);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kPulsePin, 0);
    WriteReg(Reg::ModeLines, kIdle);
    Link.DelayMsOp(1);
    return 1;
}

} // namespace

const PldFuseOrder& Pld20RA10IdNibbleFuseOrder()
{
    return kOrder;
}

const FamilyModule Pld20RA10IdNibbleFamily = {
    .Tag = "Pld20RA10IdNibble",
    .Run = Pld20RA10IdNibbleRun,
    .Program = Pld20RA10IdNibbleProgram,
    .Erase = Pld20RA10IdNibbleErase,
    .Secure = Pld20RA10IdNibbleSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Pld20RA10IdNibbleState>,
};

} // namespace velora
