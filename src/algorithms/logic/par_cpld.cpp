// SPDX-License-Identifier: GPL-3.0-or-later
//
// The row-shifted CPLDs ParCpld212-ParCpld217, ParCpld260 and ParCpld261
// (algorithms as in the tag): one engine, told each member by a constant
// description. A row select is clocked to the row (the 214 shifts the row number
// itself), then the row's B positions go through the data register, one bit of
// each of P planes per position: in for programming, position 0 first, out for
// reading, position B - 1 first. Every pass visits the rows from row 0 upward,
// powering up and down by itself; the chip reads no identification.
#include "algorithms/logic/par_cpld.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/par_cpld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = ParCpldRegisters;

/// The pre-program step of a member, in the order it runs: the row select
/// filled with ones (AllRowClocks row clocks with the row input 1), the data
/// register set (or register 3 cleared) and clocked, row clocks or a shifted row
/// number, then a program pulse.
struct PreProgramSteps {
    int AllRowClocks;
    int DataValue; // -1: register 3 = 0 in its place
    int DataClocks;
    int RowClocks;
    int ShiftedRow; // -1: none
    int PulseMs;
};

struct ParCpldMember {
    const ParCpldMap& (*Map)();
    int DataRegister;
    /// Row clocks that select row 0; 0 for the member that shifts the row number.
    int SelectClocks;
    /// Row clocks that select every row for the erase; 0: the erase selects none.
    int EraseClocks;
    PreProgramSteps PreProgram;
    int ProgramVcc;  // 0.1 V
    bool Vpp260;     // channel 1 on socket pin 15 ('R' adapter) or 11; else channel 2 on pin 12
    bool SecureHeld; // register 0 stays at 3 after the secure pulse
};

constexpr int kProgramPulseMs = 50;
constexpr int kErasePulseMs = 100;
constexpr int kSecurePulseMs = 50;
constexpr int kVppLevel = 92;
constexpr int kRowBits214 = 6;

constexpr int kCommandNone = 0;
constexpr int kCommandErase = 1;
constexpr int kCommandProgram = 2;
constexpr int kCommandSecure = 3;

// clang-format off
//                                          all-row data  data  row  shifted pulse
constexpr ParCpldMember k260 = {ParCpld260Map, 6, 62, 62, {62, 0x0F, 72,  0, -1, 100}, 52, true,  false};
constexpr ParCpldMember k261 = {ParCpld261Map, 6, 62, 62, {62, 0x0F, 68,  0, -1, 100}, 50, false, false};
constexpr ParCpldMember k212 = {ParCpld212Map, 9, 61, 61, { 0, 0x00, 56, 61, -1, 100}, 50, false, false};
constexpr ParCpldMember k213 = {ParCpld213Map, 9, 61, 61, { 0, 0x00, 72, 61, -1, 100}, 50, false, true};
constexpr ParCpldMember k216 = {ParCpld216Map, 9, 61, 61, { 0, 0x00, 54, 61, -1, 100}, 50, false, false};
constexpr ParCpldMember k217 = {ParCpld217Map, 9, 61, 61, { 0, 0x00, 70, 61, -1, 100}, 50, false, false};
constexpr ParCpldMember k214 = {ParCpld214Map, 6,  0,  0, { 0, 0x00, 70,  0, 44,  50}, 50, false, false};
constexpr ParCpldMember k215 = {ParCpld215Map, 6, 66, 50, { 0,   -1, 66, 50, -1,  50}, 50, false, false};
// clang-format on

struct VppRoute {
    int Channel;
    int Pin;
};

VppRoute VppOf(const ParCpldMember& m)
{
    if (m.Vpp260)
        return {DacVppOdd, Device.AdapterCode == 'R' ? 15 : 11};
    return {DacVppEven, 12};
}

int PlaneMask(const ParCpldMap& map)
{
    return map.Planes == 8 ? 0xFF : 0x0F;
}

void Clock(int line)
{
    WriteReg(Reg::Clocks, line);
    WriteReg(Reg::Clocks, 0);
}

void Clocks(int line, int count)
{
    for (int i = 0; i < count; ++i)
        Clock(line);
}

void Pulse(int ms)
{
    WriteReg(Reg::Control, Reg::ControlPulse);
    Link.DelayMsOp(ms);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

void Command(int command, int ms)
{
    WriteReg(Reg::Command, command);
    Pulse(ms);
}

void ParCpldPowerDown(const ParCpldMember& m, int vcc)
{
    const VppRoute vpp = VppOf(m);
    ParCpldSwitchOff(vcc, vpp.Channel, vpp.Pin, Reg::RowInput);
}

auto PowerUp(const ParCpldMember& m, int mode)
{
    Step.ErasedValue = 0;
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = m.ProgramVcc;
        Device.Vccp = vcc * 10;
    }
    PowerScope power([&m](int v) { ParCpldPowerDown(m, v); }, vcc);
    const VppRoute vpp = VppOf(m);
    ParCpldSwitchOn(vcc, vpp.Channel, vpp.Pin, Reg::RowInput, Reg::RowInputZero);
    return power;
}

void ShiftRowNumber(int row)
{
    for (int i = 0; i < kRowBits214; ++i) {
        if ((row >> i) & 1)
            WriteReg(Reg::RowInput, Reg::RowInputOne);
        Clock(Reg::RowClock);
        WriteReg(Reg::RowInput, Reg::RowInputZero);
    }
}

void SelectRow(const ParCpldMember& m, int row)
{
    if (m.SelectClocks == 0) {
        ShiftRowNumber(row);
        return;
    }
    if (row != 0) {
        Clock(Reg::RowClock);
        return;
    }
    for (int i = 0; i < m.SelectClocks; ++i) {
        if (i == m.SelectClocks - 1)
            WriteReg(Reg::RowInput, Reg::RowInputOne);
        Clock(Reg::RowClock);
        WriteReg(Reg::RowInput, Reg::RowInputZero);
    }
}

void PreProgram(const ParCpldMember& m)
{
    const PreProgramSteps& s = m.PreProgram;
    if (s.AllRowClocks > 0) {
        WriteReg(Reg::RowInput, Reg::RowInputOne);
        Clocks(Reg::RowClock, s.AllRowClocks);
        WriteReg(Reg::RowInput, Reg::RowInputZero);
    }
    if (s.DataValue < 0)
        WriteReg(Reg::ReadEnable, 0);
    else
        WriteReg(m.DataRegister, s.DataValue);
    Clocks(Reg::DataClock, s.DataClocks);
    Clocks(Reg::RowClock, s.RowClocks);
    if (s.ShiftedRow >= 0)
        ShiftRowNumber(s.ShiftedRow);
    WriteReg(Reg::Command, kCommandProgram);
    Pulse(s.PulseMs);
    WriteReg(Reg::Command, kCommandNone);
}

// Programs one row: each position's plane bits (architecture positions
// complemented) clocked in, then the program pulse.
void ProgramRow(const ParCpldMember& m, const ParCpldMap& map, int row)
{
    SelectRow(m, row);
    for (int p = 0; p < map.Positions; ++p) {
        uint32_t bits = 0;
        for (int k = 0; k < map.Planes; ++k) {
            const uint32_t fuse = ParCpldFuse(map, row, p, k);
            if (fuse != kNoCpldFuse)
                bits |= TransferFuseBit(fuse, k, 0, ModeProgram);
        }
        if (ParCpldIsArchitecture(map, row, p))
            bits = ~bits & 0xFFu; // every bit of the register inverted
        Step.BufferData = static_cast<int32_t>(bits);
        WriteReg(m.DataRegister, static_cast<int>(bits));
        Clock(Reg::DataClock);
    }
    WriteReg(Reg::Command, kCommandProgram);
    Pulse(kProgramPulseMs);
    WriteReg(Reg::Command, kCommandNone);
}

// Reads one row out, position B - 1 first, each plane bit checked or stored
// for the fuse its position carries; a failing fuse sets ErrorFlag and the row
// goes on.
void ReadRow(const ParCpldMember& m, const ParCpldMap& map, int row, int mode)
{
    WriteReg(m.DataRegister, 0);
    for (int i = 0; i < map.Positions; ++i) {
        if (i == map.Positions - 1)
            WriteReg(m.DataRegister, PlaneMask(map));
        Clock(Reg::DataClock);
    }
    SelectRow(m, row);
    WriteReg(Reg::Control, Reg::ControlHold);
    WriteReg(Reg::ReadEnable, 1);
    const bool skipArchitecture =
        mode == ModeBlankCheck && map.ArchitectureFuse != nullptr && row == kParCpldArchitectureRow;
    for (int k = 0; k < map.Positions; ++k) {
        Step.ChipData = ReadReg(m.DataRegister);
        if (k != map.Positions - 1)
            Clock(Reg::DataClock);
        if (skipArchitecture)
            continue;
        const int p = map.Positions - 1 - k;
        for (int plane = 0; plane < map.Planes; ++plane) {
            const uint32_t fuse = ParCpldFuse(map, row, p, plane);
            if (fuse != kNoCpldFuse)
                TransferFuseBit(fuse, plane, static_cast<uint32_t>(Step.ChipData), mode);
        }
    }
    WriteReg(Reg::ReadEnable, 0);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

int Walk(const ParCpldMember& m, int mode)
{
    const ParCpldMap& map = m.Map();
    Step.ErrorFlag = 0;
    auto power = PowerUp(m, mode);
    if (mode == ModeProgram)
        PreProgram(m);
    for (int i = 0; i < ParCpldPassRows(map); ++i) {
        const int row = ParCpldPassRow(map, i);
        if (mode == ModeProgram)
            ProgramRow(m, map, row);
        else
            ReadRow(m, map, row, mode);
        if (Step.ErrorFlag == 1 || Link.LinkLost)
            return -1;
    }
    return 1;
}

int ParCpldRun(const ParCpldMember& m, int mode)
{
    return Walk(m, mode);
}

int ParCpldProgram(const ParCpldMember& m)
{
    return Walk(m, ModeProgram);
}

int ParCpldErase(const ParCpldMember& m)
{
    auto power = PowerUp(m, ModeProgram);
    if (m.EraseClocks > 0) {
        WriteReg(Reg::RowInput, Reg::RowInputOne);
        Clocks(Reg::RowClock, m.EraseClocks);
        WriteReg(Reg::RowInput, Reg::RowInputZero);
    }
    Command(kCommandErase, kErasePulseMs);
    WriteReg(Reg::Command, kCommandNone);
    return 1;
}

int ParCpldSecure(const ParCpldMember& m)
{
    auto power = PowerUp(m, ModeProgram);
    Command(kCommandSecure, kSecurePulseMs);
    if (!m.SecureHeld)
        WriteReg(Reg::Command, kCommandNone);
    return 1;
}

template <const ParCpldMember& Member>
constexpr FamilyModule ParCpldFamily(const char* tag, FamilyFacts facts = {})
{
    return {
        .Tag = tag,
        .Run = MemberRun<ParCpldRun, Member>,
        .Program = MemberStep<ParCpldProgram, Member>,
        .Erase = MemberStep<ParCpldErase, Member>,
        .Secure = MemberStep<ParCpldSecure, Member>,
        .OptionName = nullptr,
        .Option = nullptr,
        .Facts = facts,
    };
}

} // namespace

void ParCpldSwitchOn(int vcc, int vppChannel, int vppPin, int idleRegister, int idleValue)
{
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Control, Reg::ControlHold);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(1);
    SwitchSupply(vppChannel, vppPin, 1, kVppLevel);
    WriteReg(idleRegister, idleValue);
    Link.DelayUsOp(10);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

void ParCpldSwitchOff(int vcc, int vppChannel, int vppPin, int idleRegister)
{
    WriteReg(Reg::Control, Reg::ControlHold);
    WriteReg(idleRegister, 0);
    SwitchSupply(vppChannel, vppPin, 0, 50);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    WriteReg(Reg::Control, Reg::ControlOff);
}

const FamilyModule ParCpld212Family = ParCpldFamily<k212>("ParCpld212");
const FamilyModule ParCpld213Family = ParCpldFamily<k213>("ParCpld213");
const FamilyModule ParCpld214Family = ParCpldFamily<k214>("ParCpld214");
const FamilyModule ParCpld215Family = ParCpldFamily<k215>("ParCpld215");
const FamilyModule ParCpld216Family = ParCpldFamily<k216>("ParCpld216");
const FamilyModule ParCpld217Family = ParCpldFamily<k217>("ParCpld217");
// The user field of the JEDEC file starts at the architecture fuses.
const FamilyModule ParCpld260Family = ParCpldFamily<k260>("ParCpld260", {.JedecUserFieldStart = 7724});
const FamilyModule ParCpld261Family = ParCpldFamily<k261>("ParCpld261", {.JedecUserFieldStart = 15072});

} // namespace velora
