// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CPLDs programmed through a test access port, JtagCpld218, JtagCpld264 and
// JtagCpld265 (algorithms as in the tag): TCK, TDI and TMS driven bit by bit
// through a programmer register, TDO read from another. Every entry first reads
// the chip's identification. The array is written row by row from row 0, the
// row select moved on by one bit each row: JtagCpld218 with its own map, eight
// planes in parallel through register 9; JtagCpld264 and JtagCpld265 with the
// maps of ParCpld260 and ParCpld261, the plane bits one after the other
// through TDI.
#include "algorithms/common/frame.h"
#include "algorithms/logic/par_cpld.h"
#include "algorithms/logic/par_cpld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = JtagCpldRegisters;

// Instructions.
constexpr int kIdentification26x = 0x01;
constexpr int kAddress = 0x03;
constexpr int kProgramData26x = 0x04;
constexpr int kErasePulse = 0x05;
constexpr int kProgramPulse = 0x06;
constexpr int kReadData26x = 0x07;
constexpr int kSecurePulse = 0x08;
constexpr int kIdentification218 = 0x0C;
constexpr int kProgramData218 = 0x0D;
constexpr int kReadData218 = 0x0E;
constexpr int kEnable = 0x0F;

constexpr int kEnableValue = 8;
constexpr int kEnableBits = 5;
constexpr uint32_t kIrCapture = 0x01;
constexpr int kVppPin218 = 13;
constexpr int kVppLevel = 92;
constexpr int kAllPlanes = 0xFF;

struct JtagMember {
    bool Is218;
    int PortRegister;
    int TdoRegister;
    int IrBits;
    int ResetClocks;
    int AddressBits; // the address register, one bit per row
    uint32_t Id;
    int IdBits;
    /// The map JtagCpld264 and JtagCpld265 share with their row-shifted twins.
    const ParCpldMap* (*Map)();
};

const ParCpldMap* NoMap()
{
    return nullptr;
}
const ParCpldMap* Map264()
{
    return &ParCpld260Map();
}
const ParCpldMap* Map265()
{
    return &ParCpld261Map();
}

// clang-format off
//                              port        TDO          IR reset rows  ID         bits
constexpr JtagMember k218 = {true,  Reg::Port218, Reg::Tdo218, 5,  5, 80, 0x16,       7,  NoMap};
constexpr JtagMember k264 = {false, Reg::Port,    Reg::Tdo,    6, 10, 62, 0x07458003, 32, Map264};
constexpr JtagMember k265 = {false, Reg::Port,    Reg::Tdo,    6, 10, 62, 0x07058003, 32, Map265};
// clang-format on

int Tdo(const JtagMember& m)
{
    return ReadReg(m.TdoRegister) & 1;
}

void Clock(const JtagMember& m, int tms, int tdi = 0)
{
    const int v = 4 * tms + 2 * tdi;
    WriteReg(m.PortRegister, v);
    WriteReg(m.PortRegister, v + 1);
    WriteReg(m.PortRegister, v);
    if (!m.Is218)
        WriteReg(m.PortRegister, 0);
}

void Reset(const JtagMember& m)
{
    for (int i = 0; i < m.ResetClocks; ++i)
        Clock(m, 1);
}

void ShiftIr(const JtagMember& m, int code)
{
    for (const int tms : {1, 1, 0, 0})
        Clock(m, tms);
    uint32_t captured = 0;
    for (int i = 0; i < m.IrBits; ++i) {
        captured |= static_cast<uint32_t>(Tdo(m)) << i;
        Clock(m, i == m.IrBits - 1 ? 1 : 0, (code >> i) & 1);
    }
    Clock(m, 1);
    Clock(m, 0);
    // JtagCpld218 reads TDO during the scan and ignores it.
    if (!m.Is218 && captured != kIrCapture)
        Step.ErrorFlag = 1;
}

void EnterShiftDr(const JtagMember& m)
{
    for (const int tms : {1, 0, 0})
        Clock(m, tms);
}

void LeaveShiftDr(const JtagMember& m)
{
    Clock(m, 1);
    Clock(m, 0);
}

/// A data scan of `count` bits, bit i of the scan `bit(i)`; returns the first
/// 32 TDO bits, least significant first.
template <class Bit>
uint32_t DataScan(const JtagMember& m, int count, Bit&& bit)
{
    EnterShiftDr(m);
    uint32_t out = 0;
    for (int i = 0; i < count; ++i) {
        if (i < 32)
            out |= static_cast<uint32_t>(Tdo(m)) << i;
        Clock(m, i == count - 1 ? 1 : 0, bit(i));
    }
    LeaveShiftDr(m);
    return out;
}

uint32_t ValueScan(const JtagMember& m, int count, uint32_t value)
{
    return DataScan(m, count, [value](int i) { return i < 32 ? static_cast<int>((value >> i) & 1) : 0; });
}

void Pulse(const JtagMember& m, int ms)
{
    if (m.Is218)
        WriteReg(Reg::Control, 5);
    Link.DelayMsOp(ms);
    if (m.Is218)
        WriteReg(Reg::Control, 1);
}

void PowerDown(const JtagMember& m, int vcc)
{
    Reset(m);
    if (m.Is218) {
        WriteReg(Reg::Control, 3);
        WriteReg(Reg::ReadDrive218, 0);
        SwitchSupply(DacVppOdd, kVppPin218, 0, 50);
        Link.DelayUsOp(100);
        SwitchVcc(0, vcc);
        WriteReg(Reg::Control, 2);
    } else {
        SwitchVcc(0, vcc);
        WriteReg(Reg::Control, 0);
    }
}

auto PowerScopeOf(const JtagMember& m, int mode)
{
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = 50;
        Device.Vccp = vcc * 10;
    }
    return PowerScope([&m](int v) { PowerDown(m, v); }, vcc);
}
using Power = decltype(PowerScopeOf(k218, 0));

int PowerUp(const JtagMember& m, Power& power)
{
    if (m.Is218)
        Step.BlankValue = 1;
    else
        Step.ErasedValue = 0;
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    if (m.Is218) {
        WriteReg(Reg::Control, 3);
        SwitchVcc(1, vcc);
        Link.DelayMsOp(1);
        SwitchSupply(DacVppOdd, kVppPin218, 1, kVppLevel);
        WriteReg(Reg::ReadDrive218, 2);
        Link.DelayUsOp(10);
        WriteReg(Reg::Control, 1);
    } else {
        WriteReg(Reg::Control, 1);
        SwitchVcc(1, vcc);
        Link.DelayMsOp(1);
    }
    Reset(m);
    Clock(m, 0);

    uint32_t id = 0;
    if (m.Is218) {
        ShiftIr(m, kEnable);
        ValueScan(m, kEnableBits, kEnableValue);
        ShiftIr(m, kIdentification218);
        id = ValueScan(m, m.IdBits, 0) & 0x7F;
    } else {
        ShiftIr(m, kIdentification26x);
        id = ValueScan(m, m.IdBits, 0);
        if (id == m.Id) {
            ShiftIr(m, kEnable);
            ValueScan(m, kEnableBits, kEnableValue);
        }
    }
    if (id != m.Id) {
        if (m.Is218)
            power.Down();
        return FailWithoutUnit(" Incorrect device ID");
    }
    return 1;
}

int ProgramBits(const ParCpldMap& map)
{
    return map.Planes * map.Positions;
}

void SelectFirstRow(const JtagMember& m)
{
    ShiftIr(m, kAddress);
    DataScan(m, m.AddressBits, [&m](int i) { return i == m.AddressBits - 1 ? 1 : 0; });
}

void NextRow(const JtagMember& m)
{
    ShiftIr(m, kAddress);
    ValueScan(m, 1, 0);
}

// Shift-DR of JtagCpld218's 99-position register, each position's planes set
// on register 9 before its clock, then register 9 = FFh and Update-DR.
template <class Planes>
void ShiftPlanes218(const JtagMember& m, Planes&& planes)
{
    ShiftIr(m, kProgramData218);
    EnterShiftDr(m);
    for (int p = 0; p < kJtagCpld218Positions; ++p) {
        WriteReg(Reg::Planes218, planes(p));
        Clock(m, p == kJtagCpld218Positions - 1 ? 1 : 0);
    }
    WriteReg(Reg::Planes218, kAllPlanes);
    LeaveShiftDr(m);
}

void PreProgram(const JtagMember& m)
{
    ShiftIr(m, kAddress);
    ValueScan(m, m.AddressBits, 0);
    if (m.Is218) {
        ShiftPlanes218(m, [](int) { return 0; });
        ShiftIr(m, kProgramPulse);
        Pulse(m, 50);
        return;
    }
    ShiftIr(m, kProgramData26x);
    ValueScan(m, ProgramBits(*m.Map()), 0);
    ShiftIr(m, kProgramPulse);
    Pulse(m, 100);
}

void PrimeRead(const JtagMember& m)
{
    if (m.Is218) {
        ShiftPlanes218(m, [](int p) { return p == kJtagCpld218Positions - 1 ? kAllPlanes : 0; });
        return;
    }
    ShiftIr(m, kProgramData26x);
    const int bits = ProgramBits(*m.Map());
    DataScan(m, bits, [bits](int i) { return i == bits - 1 ? 1 : 0; });
}

void ProgramRow218(const JtagMember& m, int row)
{
    ShiftPlanes218(m, [row](int p) {
        const uint32_t fuse = JtagCpld218ProgramFuse(row, p);
        if (fuse == kNoCpldFuse)
            return kAllPlanes;
        uint32_t bits = 0;
        for (int k = 0; k < kJtagCpld218Planes; ++k)
            bits |= TransferFuseBit(fuse + static_cast<uint32_t>(k) * kJtagCpld218Spacing, k, 0, ModeProgram);
        Step.BufferData = static_cast<int32_t>(bits);
        return static_cast<int>(bits);
    });
}

void ReadRow218(const JtagMember& m, int row, int mode)
{
    ShiftIr(m, kReadData218);
    EnterShiftDr(m);
    WriteReg(Reg::Control, 3);
    WriteReg(Reg::ReadDrive218, 3);
    for (int k = 0; k < kJtagCpld218Positions; ++k) {
        Step.ChipData = ReadReg(Reg::Planes218);
        const uint32_t fuse = JtagCpld218ReadFuse(row, k);
        if (fuse != kNoCpldFuse)
            for (int plane = 0; plane < kJtagCpld218Planes; ++plane)
                TransferFuseBit(fuse + static_cast<uint32_t>(plane) * kJtagCpld218Spacing, plane,
                                static_cast<uint32_t>(Step.ChipData), mode);
        Clock(m, 0);
    }
    WriteReg(Reg::ReadDrive218, 2);
    WriteReg(Reg::Control, 1);
    for (const int tms : {1, 1, 0})
        Clock(m, tms);
}

// Programming order: the highest plane first, each from position 0 up.
void ProgramRow26x(const JtagMember& m, const ParCpldMap& map, int row)
{
    ShiftIr(m, kProgramData26x);
    const int bits = ProgramBits(map);
    DataScan(m, bits, [&](int b) {
        const int plane = map.Planes - 1 - b / map.Positions;
        const int p = b % map.Positions;
        const uint32_t fuse = ParCpldFuse(map, row, p, plane);
        uint32_t bit = fuse == kNoCpldFuse ? 0 : TransferFuseBit(fuse, 0, 0, ModeProgram);
        if (ParCpldIsArchitecture(map, row, p))
            bit ^= 1;
        Step.BufferData = static_cast<int32_t>(bit);
        return static_cast<int>(bit);
    });
}

// Reading order: plane 0 first, each from its last position down. Each special
// position is checked against the fuse it was programmed with: its index c is
// its place in the programming-order list, whichever way the row runs.
void ReadRow26x(const JtagMember& m, const ParCpldMap& map, int row, int mode)
{
    ShiftIr(m, kReadData26x);
    EnterShiftDr(m);
    const int bits = ProgramBits(map);
    for (int b = 0; b < bits; ++b) {
        Step.ChipData = Tdo(m);
        const int plane = b / map.Positions;
        const int p = map.Positions - 1 - b % map.Positions;
        const uint32_t fuse = ParCpldFuse(map, row, p, plane);
        const bool skipped = mode == ModeBlankCheck && ParCpldIsArchitecture(map, row, p);
        if (fuse != kNoCpldFuse && !skipped)
            TransferFuseBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
        const bool last = b == bits - 1;
        Clock(m, last ? 1 : 0, last ? 1 : 0);
    }
    LeaveShiftDr(m);
}

int Walk(const JtagMember& m, int mode)
{
    Step.ErrorFlag = 0;
    // JtagCpld218 runs every pass at the programming Vcc.
    auto power = PowerScopeOf(m, m.Is218 ? ModeProgram : mode);
    if (PowerUp(m, power) != 1)
        return -1;
    if (mode == ModeProgram) {
        PreProgram(m);
        SelectFirstRow(m);
    } else {
        SelectFirstRow(m);
        PrimeRead(m);
    }
    const ParCpldMap* map = m.Map();
    for (int row = 0; row < m.AddressBits; ++row) {
        if (mode == ModeProgram) {
            if (m.Is218)
                ProgramRow218(m, row);
            else
                ProgramRow26x(m, *map, row);
            ShiftIr(m, kProgramPulse);
            Pulse(m, 50);
        } else if (m.Is218) {
            ReadRow218(m, row, mode);
        } else {
            ReadRow26x(m, *map, row, mode);
        }
        NextRow(m);
        if (Step.ErrorFlag == 1 || Link.LinkLost)
            return -1;
    }
    return 1;
}

int JtagRun(const JtagMember& m, int mode)
{
    return Walk(m, mode);
}

int JtagProgram(const JtagMember& m)
{
    return Walk(m, ModeProgram);
}

int JtagErase(const JtagMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) != 1)
        return -1;
    ShiftIr(m, kAddress);
    DataScan(m, m.AddressBits, [](int) { return 1; });
    ShiftIr(m, kErasePulse);
    Pulse(m, 100);
    return 1;
}

int JtagSecure(const JtagMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) != 1)
        return -1;
    ShiftIr(m, kSecurePulse);
    Pulse(m, 50);
    return 1;
}

template <const JtagMember& Member>
constexpr FamilyModule JtagCpldFamily(const char* tag, FamilyFacts facts = {})
{
    return {
        .Tag = tag,
        .Run = MemberRun<JtagRun, Member>,
        .Program = MemberStep<JtagProgram, Member>,
        .Erase = MemberStep<JtagErase, Member>,
        .Secure = MemberStep<JtagSecure, Member>,
        .OptionName = nullptr,
        .Option = nullptr,
        .Facts = facts,
    };
}

} // namespace

const FamilyModule JtagCpld218Family = JtagCpldFamily<k218>("JtagCpld218");
// The user field of the JEDEC file starts at the architecture fuses.
const FamilyModule JtagCpld264Family = JtagCpldFamily<k264>("JtagCpld264", {.JedecUserFieldStart = 7724});
const FamilyModule JtagCpld265Family = JtagCpldFamily<k265>("JtagCpld265", {.JedecUserFieldStart = 15072});

} // namespace velora
