// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld22V10IdNibble (algorithm 209): a 22V10-layout PLD of 44 array rows of 132
// product terms in ten output groups, and two architecture rows. A row's address
// is shifted in, then its 132 positions; a program strobe on pin 4 writes it. To
// read an array row the module shifts in one marker per group and reads 17
// words: bit k of the g-th word is the g-th product term of group k. The
// identification nibble, read from row 58 at 9.2 V (8.7 V for SubVariant 1) on
// pin 3, chooses the pulse level on pin 4, the levels on pin 3 and the erase.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_word.h"
#include "algorithms/logic/pld_word_common.h"
#include "algorithms/logic/pld_word_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <iterator>

namespace velora {

namespace {

using Reg = PldWordRegisters;

// clang-format off
// Identification value: pulse level, programming level, read level (0.1 V),
// erase time (DelayMsOp units) and erase repetitions.
constexpr IdNibbleLevels Pld22V10IdNibbleLevels[] = {
    {15, 135, 105, 105, 250, 4},
    { 2,  90,  90,  87,  50, 1},
    { 3,  90,  90,  87,  50, 1},
    {12,  90,  90,  87,  50, 1},
    { 9,  87,  87,  87,  50, 1},
    {10,  87,  87,  87,  50, 1},
    { 8,  92,  92,  92,  50, 1},
};

// The output groups, group k counted from 0.
constexpr uint16_t Pld22V10IdNibbleFirstFuse[] = {5368, 4884, 4312, 3652, 2904, 2156, 1496, 924, 440, 0};
constexpr uint8_t Pld22V10IdNibbleGroupRows[] = {  10,   11,   13,   15,   17,   17,   15,  13,  11, 10};
// The last shift position of each group: where its read marker goes.
constexpr uint8_t Pld22V10IdNibbleReadMarkers[] = { 9,   20,   33,   48,   65,   82,   97, 110, 121, 131};
// The positions at which the rows at addresses 60 and 61 take their next fuse.
constexpr uint8_t Pld22V10IdNibbleProgramMarkers[] = {6, 14, 22, 46, 54, 70, 86, 102, 110, 126};
// clang-format on

constexpr WordGroupLayout kLayout = {
    .Positions = 132,
    .Stride = 44,
    .FirstFuse = Pld22V10IdNibbleFirstFuse,
    .GroupRows = Pld22V10IdNibbleGroupRows,
    .ReadMarkers = Pld22V10IdNibbleReadMarkers,
};

constexpr int kGroups = 10;
constexpr int kArrayRows = 44;
constexpr int kRows = 46;
constexpr int kPositions = 132;
constexpr int kArchFuseBase = 5782; // fuse of group k in row r (44, 45): 5782 + r - 2k
constexpr int kProductTermRow = 57;
constexpr int kIdRow = 58;
constexpr int kSecurityRow = 59;
constexpr int kLevelPin = 15; // socket pin 15 (package pin 3) on the Vpp-odd rail
constexpr int kPulsePin = 16; // socket pin 16 (package pin 4) on the Vpp-even rail
constexpr int kRowPulseWidth = 50;
constexpr int kEraseWidth = 100;
// Register 0 codes.
constexpr int kIdle = 0;
constexpr int kProgramMode = 4;
constexpr int kEraseMode = 12;
constexpr int kPreEraseMode = 20;

static_assert(std::size(Pld22V10IdNibbleFirstFuse) == kGroups && std::size(Pld22V10IdNibbleGroupRows) == kGroups &&
              std::size(Pld22V10IdNibbleReadMarkers) == kGroups &&
              std::size(Pld22V10IdNibbleProgramMarkers) == kGroups);

IdNibbleState Pld22V10IdNibbleState;

int RowAddress(int row)
{
    return row < kArrayRows ? row : 60 + row - kArrayRows;
}

// The identification's Vcc and level: 5.0 V and 9.2 V, or 4.5 V and 8.7 V for
// the type of SubVariant 1.
int IdVcc()
{
    return Device.SubVariant == 0 ? 50 : 45;
}

int IdLevel()
{
    return Device.SubVariant == 0 ? 92 : 87;
}

void PowerWithLevel(int vcc, int level)
{
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayMsOp(1);
    SwitchVppPin(kLevelPin, 1);
    SetVoltage(DacVppOdd, level);
    WriteReg(Reg::SerialLines, 4);
}

void Pld22V10IdNibblePowerDown(int vcc)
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

auto PowerScopeOf(int vcc)
{
    return PowerScope([](int v) { Pld22V10IdNibblePowerDown(v); }, vcc);
}
using Power = decltype(PowerScopeOf(0));

// Reads the identification at its own Vcc and level, then powers the chip at the
// Vcc of `mode` with the programming level (mode 1) or the read level. -1 (with
// the socket down) when the nibble is not in the table.
int Pld22V10IdNibblePowerUp(int mode, Power& power)
{
    PowerWithLevel(power.Vcc(), IdLevel());
    WordPldSelectRow(kIdRow);
    WordPldClockBits(kPositions, 1);
    WordPldStartRead();
    WordPldReadWord();
    power.Down();
    if (!TakeIdNibbleLevels(Pld22V10IdNibbleLevels, (Step.ChipData >> 6) & 0x0F, Pld22V10IdNibbleState))
        return -1;
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = IdVcc();
        Device.Vccp = vcc * 10; // the record keeps it in 0.01 V
    }
    const IdNibbleState& s = Pld22V10IdNibbleState;
    PowerWithLevel(vcc, mode == ModeProgram ? s.ProgramLevel : s.ReadLevel);
    power.On(vcc);
    return 1;
}

void ProgramPulse()
{
    SwitchVppPin(kPulsePin, 1);
    SetVoltage(DacVppEven, Pld22V10IdNibbleState.PulseLevel);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(kRowPulseWidth);
    WriteReg(Reg::ControlLines, 3);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kPulsePin, 0);
}

/// One strobe on the pulse pin at the pulse level in mode `code`.
void ModeStrobe(int code, int width)
{
    WriteReg(Reg::ModeLines, code);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::ModeLines, kProgramMode);
}

// --- the fuse order ---

int ProgramSlots(int row)
{
    return row < kArrayRows ? kPositions : kGroups;
}

uint32_t ProgramFuse(int row, int slot)
{
    if (row < kArrayRows)
        return GroupProgramFuse(kLayout, row, slot);
    return static_cast<uint32_t>(kArchFuseBase + row - 2 * slot);
}

/// The fuse shift position s of `row` carries: an array row's own, or for the
/// architecture rows the fuse of the last programming marker passed, the fuse
/// sent last before the first.
uint32_t PositionFuse(int row, int s, uint32_t* last)
{
    if (row < kArrayRows) {
        *last = GroupProgramFuse(kLayout, row, s);
    } else {
        for (int m = 0; m < kGroups; ++m)
            if (Pld22V10IdNibbleProgramMarkers[m] == s)
                *last = ProgramFuse(row, m);
    }
    return *last;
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
    return static_cast<uint32_t>(kArchFuseBase + row - 2 * k);
}

constexpr PldFuseOrder kOrder = {kRows, ProgramSlots, ProgramFuse, ReadUnits, ReadBits, ReadFuse};

// --- the entries ---

constexpr GroupedRowsModule kRowsModule = {
    .Layout = kLayout,
    .Order = kOrder,
    .ArrayRows = kArrayRows,
    .RowAddress = RowAddress,
    .SelectRow = WordPldSelectRow,
    .ClockAfterEachRead = false,
};

void ProgramRowPulse()
{
    WriteReg(Reg::ModeLines, kProgramMode);
    ProgramPulse();
}

int Pld22V10IdNibbleRun(int mode)
{
    auto power = PowerScopeOf(IdVcc());
    if (Pld22V10IdNibblePowerUp(mode, power) == -1)
        return -1;
    return GroupedRowsRun(kRowsModule, mode);
}

int Pld22V10IdNibbleProgram()
{
    auto power = PowerScopeOf(IdVcc());
    if (Pld22V10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    GroupedRowsProgram(kRowsModule, PositionFuse, ProgramRowPulse);
    if (Device.Variant == 1) {
        // The product-term row: a 1 for each product term with any fuse left at 1.
        WordPldSelectRow(kProductTermRow);
        for (int s = 0; s < kPositions; ++s) {
            const uint32_t first = GroupProgramFuse(kLayout, 0, s);
            int used = 0;
            for (uint32_t i = 0; i < kLayout.Stride; ++i)
                used |= GetBufferBit(first + i);
            WordPldClockBit(used);
        }
        ProgramPulse();
    }
    return 1;
}

int Pld22V10IdNibbleSecure()
{
    auto power = PowerScopeOf(IdVcc());
    if (Pld22V10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    WordPldSelectRow(kSecurityRow);
    WordPldClockBits(kPositions, 0);
    ProgramPulse();
    return 1;
}

int Pld22V10IdNibbleErase()
{
    auto power = PowerScopeOf(IdVcc());
    if (Pld22V10IdNibblePowerUp(ModeProgram, power) == -1)
        return -1;
    const IdNibbleState& s = Pld22V10IdNibbleState;
    for (int i = 0; i < s.EraseRepetitions; ++i) {
        WriteReg(Reg::ModeLines, kProgramMode);
        SwitchVppPin(kPulsePin, 1);
        SetVoltage(DacVppEven, s.PulseLevel);
        ModeStrobe(kPreEraseMode, s.EraseTime);
        ModeStrobe(kEraseMode, kEraseWidth);
        SetVoltage(DacVppEven, 50);
        SwitchVppPin(kPulsePin, 0);
        WriteReg(Reg::ModeLines, kIdle);
        Link.DelayMsOp(1);
    }
    return 1;
}

} // namespace

const PldFuseOrder& Pld22V10IdNibbleFuseOrder()
{
    return kOrder;
}

const FamilyModule Pld22V10IdNibbleFamily = {
    .Tag = "Pld22V10IdNibble",
    .Run = Pld22V10IdNibbleRun,
    .Program = Pld22V10IdNibbleProgram,
    .Erase = Pld22V10IdNibbleErase,
    .Secure = Pld22V10IdNibbleSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Pld22V10IdNibbleState>,
};

} // namespace velora
