// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld52Row (algorithm 240): 52 array rows of 150 product terms in twelve output
// groups, and four architecture rows at addresses 60-63. It is told on
// Pld22V10IdNibble with its own copies: its identification (row 58, bits 0-3 of
// register 10) comes in the one power-up, its row select first writes register 0
// = 4, every word read is followed by a clock, and its pulses go to pin 4 through
// a supply switch at the programming level. Variant 0 and 1 are two chip types
// with their own programming markers for the architecture rows; Variant 0 also
// raises pin 3 to the programming level for its pulses and erases in four rounds.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_word.h"
#include "algorithms/logic/pld_word_common.h"
#include "algorithms/logic/pld_word_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <iterator>

namespace velora {

namespace {

using Reg = PldWordRegisters;

// clang-format off
// Identification value: programming level (also the pulse level) and read
// level (0.1 V).
constexpr IdNibbleLevels Pld52RowLevels[] = {
    { 0, 135, 135, 105, 0, 0},
    {15, 135, 135, 105, 0, 0},
    {12,  92,  92,  92, 0, 0},
};

constexpr uint16_t Pld52RowFirstFuse[] = {7280, 6812, 6240, 5564, 4784, 3900, 3016, 2236, 1560, 988, 520, 0};
constexpr uint8_t Pld52RowGroupRows[] = {   10,    9,   11,   13,   15,   17,   17,   15,   13,  11,   9, 10};
constexpr uint8_t Pld52RowReadMarkers[] = {  9,   18,   29,   42,   57,   74,   91,  106,  119, 130, 139, 149};
// The programming markers of the rows at addresses 60-63, by Variant.
constexpr uint8_t Pld52RowProgramMarkers[2][12] = {
    { 6, 14, 22, 30, 54, 70, 78,  94, 110, 126, 134, 142},
    {10, 22, 35, 48, 61, 74, 87, 100, 113, 126, 138, 149},
};
// clang-format on

constexpr WordGroupLayout kLayout = {
    .Positions = 150,
    .Stride = 52,
    .FirstFuse = Pld52RowFirstFuse,
    .GroupRows = Pld52RowGroupRows,
    .ReadMarkers = Pld52RowReadMarkers,
};

constexpr int kGroups = 12;
constexpr int kArrayRows = 52;
constexpr int kRows = 56;
constexpr int kPositions = 150;
constexpr int kArchFuseTop = 7811; // fuse of bit k in row r (52-55): 7811 + 12 (r - 52) - k
constexpr int kIdRow = 58;
constexpr int kIdLevel = 92;
constexpr int kSecurityRow = 59;
constexpr int kLevelPin = 13; // socket pin 13 (package pin 3) on the Vpp-odd rail
constexpr int kPulsePin = 14; // socket pin 14 (package pin 4) on the Vpp-even rail
constexpr int kRowPulseWidth = 50;
constexpr int kPreEraseWidth = 250;
constexpr int kEraseWidth = 100;
constexpr int kEraseRounds = 4;
[[maybe_unused]] constexpr int kIdle = 0;
constexpr int kProgramMode = 4;
constexpr int kAddressMode = 6;
constexpr int kEraseMode = 12;
constexpr int kPreEraseMode = 20;

static_assert(std::size(Pld52RowFirstFuse) == kGroups && std::size(Pld52RowGroupRows) == kGroups &&
              std::size(Pld52RowReadMarkers) == kGroups && std::size(Pld52RowProgramMarkers[0]) == kGroups);

IdNibbleState Pld52RowState;

int RowAddress(int row)
{
    return row < kArrayRows ? row : 60 + row - kArrayRows;
}

/// Only Variant 0 and 1 have programming markers; any other is a chip type this
/// module does not know.
bool KnownVariant()
{
    return Device.Variant == 0 || Device.Variant == 1;
}

void SelectRow(int address)
{
    WriteReg(Reg::ModeLines, kProgramMode);
    WordPldSelectRow(address);
}

void Pld52RowPowerDown(int vcc)
{
    WriteReg(Reg::ControlLines, 3);
    SetVoltage(DacVppOdd, 50);
    SwitchVppPin(kLevelPin, 0);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayMsOp(1);
}

auto PowerScopeOf(int mode)
{
    return PowerScope([](int v) { Pld52RowPowerDown(v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(0));

// Powers the chip, reads its identification at 9.2 V on pin 3 and leaves the
// read level there; -1 (with the socket down) for a value or a Variant the
// module has no table for.
int Pld52RowPowerUp(Power& power)
{
    const int vcc = power.Vcc();
    PrepareSocket(1, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayUsOp(50);
    SwitchVppPin(kLevelPin, 1);
    SetVoltage(DacVppOdd, kIdLevel);
    Link.DelayUsOp(20);
    SelectRow(kIdRow);
    WordPldClockBits(kPositions, 1);
    WordPldStartRead();
    const int id = ReadReg(Reg::WordHigh) & 0x0F;
    if (!KnownVariant()) {
        power.Down();
        return FailWithoutUnit(" Incorrect device ID");
    }
    if (!TakeIdNibbleLevels(Pld52RowLevels, id, Pld52RowState)) {
        power.Down();
        return -1;
    }
    SetVoltage(DacVppOdd, Pld52RowState.ReadLevel);
    return 1;
}

/// Variant 0 raises pin 3 to the programming level for the strobe, Variant 1
/// keeps the read level there.
void WithProgrammingLevel(bool on)
{
    if (Device.Variant != 0)
        return;
    const IdNibbleState& s = Pld52RowState;
    SetVoltage(DacVppOdd, on ? s.ProgramLevel : s.ReadLevel);
    if (on)
        Link.DelayUsOp(10);
}

void Pld52RowProgramPulse(int width)
{
    WithProgrammingLevel(true);
    SwitchSupply(DacVppEven, kPulsePin, 1, Pld52RowState.ProgramLevel);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 3);
    SwitchSupply(DacVppEven, kPulsePin, 0, 50);
    WithProgrammingLevel(false);
}

// The pre-erase (mode 20) and the erase (mode 12) pulse, each on the rows the
// address 56 selects.
void EraseStrobe(int code, int width)
{
    WriteReg(Reg::ModeLines, kAddressMode);
    for (const int bit : {0, 0, 0, 1, 1, 1})
        WordPldClockBit(bit);
    WriteReg(Reg::ModeLines, kProgramMode);
    SwitchSupply(DacVppEven, kPulsePin, 1, Pld52RowState.ProgramLevel);
    WriteReg(Reg::ModeLines, code);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::ModeLines, kProgramMode);
    SwitchSupply(DacVppEven, kPulsePin, 0, 50);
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
    return static_cast<uint32_t>(kArchFuseTop + 12 * (row - kArrayRows) - slot);
}

/// The fuse shift position s of `row` carries: for the architecture rows the
/// fuse of the markers passed before s (a marker's own position still carries
/// the one before it).
uint32_t PositionFuse(int row, int s, uint32_t*)
{
    if (row < kArrayRows)
        return ProgramFuse(row, s);
    int passed = 0;
    for (const uint8_t marker : Pld52RowProgramMarkers[Device.Variant == 1 ? 1 : 0])
        passed += marker < s;
    return ProgramFuse(row, passed);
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
    return ProgramFuse(row, k);
}

constexpr PldFuseOrder kOrder = {kRows, ProgramSlots, ProgramFuse, ReadUnits, ReadBits, ReadFuse};

// --- the entries ---

constexpr GroupedRowsModule kRowsModule = {
    .Layout = kLayout,
    .Order = kOrder,
    .ArrayRows = kArrayRows,
    .RowAddress = RowAddress,
    .SelectRow = SelectRow,
    .ClockAfterEachRead = true,
};

void RowPulse()
{
    Pld52RowProgramPulse(kRowPulseWidth);
}

int Pld52RowRun(int mode)
{
    auto power = PowerScopeOf(mode);
    if (Pld52RowPowerUp(power) == -1)
        return -1;
    return GroupedRowsRun(kRowsModule, mode);
}

int Pld52RowProgram()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld52RowPowerUp(power) == -1)
        return -1;
    GroupedRowsProgram(kRowsModule, PositionFuse, RowPulse);
    return 1;
}

int Pld52RowSecure()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld52RowPowerUp(power) == -1)
        return -1;
    SelectRow(kSecurityRow);
    WordPldClockBits(kPositions, 0);
    Pld52RowProgramPulse(kRowPulseWidth);
    return 1;
}

int Pld52RowErase()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld52RowPowerUp(power) == -1)
        return -1;
    if (Device.Variant == 0) {
        WithProgrammingLevel(true);
        for (int round = 0; round < kEraseRounds; ++round) {
            EraseStrobe(kPreEraseMode, kPreEraseWidth);
            EraseStrobe(kEraseMode, kEraseWidth);
        }
        WithProgrammingLevel(false);
    } else {
        EraseStrobe(kEraseMode, kEraseWidth);
    }
    return 1;
}

} // namespace

const PldFuseOrder& Pld52RowFuseOrder()
{
    return kOrder;
}

const FamilyModule Pld52RowFamily = {
    .Tag = "Pld52Row",
    .Run = Pld52RowRun,
    .Program = Pld52RowProgram,
    .Erase = Pld52RowErase,
    .Secure = Pld52RowSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Pld52RowState>,
};

} // namespace velora
