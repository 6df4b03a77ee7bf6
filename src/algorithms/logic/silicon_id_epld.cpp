// SPDX-License-Identifier: GPL-3.0-or-later
//
// One engine serves the four members, told apart by a constant description:
// the blocks and their register bits, row or column addressing, the wiring of
// the programming voltage, the silicon ID layout and the library table.
//
// Every entry reads the silicon ID (row 124, column 0 on the column-addressed
// member) first and takes the erase time, the pulse time and the programming
// voltage from it; a chip whose ID does not check out is refused with
// " Invalid Chip ID" before anything is written. A line is programmed by
// clocking its 80 positions into the blocks' shift registers (position 79
// first) and pulsing; it is read after a read pattern is clocked in, sixteen
// positions a pass, the pattern moved one place between passes.
//
// Run and Program need the member's library table: without it, or with a
// section shorter than the table (which would read every later word as fuse
// 0), they refuse before touching the socket. Erase and Secure need no table.
#include "algorithms/logic/silicon_id_epld.h"

#include "algorithms/common/frame.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <cstring>

namespace velora {

namespace {

/// The registers of the row-addressed members' images (sim/README.md).
struct EeEpldRegisters {
    static constexpr int Row = 0;
    static constexpr int ReadEnable = 1; // 8 reading, 6 erasing
    static constexpr int Control = 2;    // 6 the program pulse, 5 sense, 2 the erase pulse, 1 idle
    static constexpr int Shift = 3;      // block bits, shift clock, read clock
    static constexpr int Lines = 4;
    static constexpr int RowHigh = 5; // bit 0 row bit 5, bit 1 row bit 6, for rows above 127
    static constexpr int ReadData = 6;
};

/// The registers of the column-addressed member's image.
struct Epld96Registers {
    static constexpr int Shift = 0;        // block bits, shift clock, read clock
    static constexpr int ColumnSelect = 1; // bit 3 clock; bits 0-1 array chain data, bit 2 configuration chain data
    static constexpr int Erase = 2;        // 2 while erasing
    static constexpr int Control = 3;      // 7 program, 5 sense, 3 erase, 1 idle
    static constexpr int Pulse = 4;        // 0Dh the pulse, 5 idle
    static constexpr int ReadData = 6;
};

using Reg = EeEpldRegisters;
using Reg96 = Epld96Registers;

constexpr int kTbeTable[8] = {10, 20, 30, 40, 60, 100, 200, 500};
constexpr int kTpgTable[32] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,  28,  30,  34,
                               36, 38, 40, 44, 48, 52, 56, 60, 66, 72, 80, 90, 100, 130, 160, 200};
constexpr int kVpgTable[8] = {112, 115, 117, 120, 122, 125, 127, 130};

constexpr int kMaxBlocks = 6;
constexpr int kReadSlots = 16;
constexpr int kPasses = 5;
constexpr int kIdRow = 124;
constexpr int kSecureRow = 116;
constexpr int kRowRegisterLimit = 127;
constexpr int kArraySelectSteps = 108;
constexpr int kConfigSelectSteps = 37;
constexpr int kSubRowsMax = 10;
constexpr int kAdapterR = 82;
constexpr int kVccLevel = 50;
constexpr int kVppLevel = 120;
constexpr int kReadPinLevel = 35;
constexpr int kLatchReadBank = 5; // latch 5 of register 28

/// Where the silicon ID keeps its bytes.
enum class IdLayout : uint8_t {
    BitBytes,       // byte d bit b at block-0 position 8d + b; codes in bytes 0 and 1
    PositionBytes,  // bytes 2k, 2k + 1 from block k; codes from block 0 positions 1, 6, ...
    PositionBytes5, // bytes 0-9 from blocks 0-4, the codes being bytes 8 and 9
};

/// How the programming voltage is wired.
enum class Wiring : uint8_t {
    Pin46,     // socket pin 46 on channel 2, no read pin
    ByAdapter, // adapter 'R': pin 46 on channel 2, read pin 4; else pin 33 on channel 1, read pin 35
    Pin33,     // pin 33 on channel 1, read pin 35
};

/// The module's state while an entry runs: the row buffer, the copy of the ID
/// row, the decoded parameters and the wiring.
struct SiliconIdState {
    uint8_t Buffer[kMaxBlocks][kSiliconIdPositions] = {};
    uint8_t IdCopy[kMaxBlocks][kSiliconIdPositions] = {};
    int Tbe = 0;
    int Tpg = 0;
    int Vpg = 0;
    int VppPin = 33;
    int VppChannel = DacVppOdd;
    int ReadPin = 35;
    bool Adapter = false;
};

struct SiliconIdMember {
    SiliconIdLayout Layout;
    int ShiftClock;
    int ReadClock;
    bool ByColumn;
    bool TwoBlockRead; // the two-block read: own pattern, the read clock senses
    Wiring Power;
    IdLayout Id;
    const char* Text;
    int RevId; // -1: none
    int IdSettleUs;
    int PowerUpEnd; // register 4 at the end of the power-up, -1 none
    SiliconIdState* State;
};

SiliconIdState AlteraEeEpld2State;
SiliconIdState AlteraEeEpld4State;
SiliconIdState AlteraEeEpld6State;
SiliconIdState Altera96EpldState;

constexpr int kListed232[] = {88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 104, 105, 112, 113};
constexpr int kListedRows[] = {88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 112, 113};
constexpr int kListedColumns[] = {89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100};
constexpr int kGroupRows[] = {128, 160, 192, 224};
constexpr int kGroupColumns[] = {36, 26, 11, 1};

// clang-format off
//                                       alg  blk section var   stride  none   width origin first listed          groups         S   B  writes inverted
constexpr SiliconIdMember k232 = {{232, 2, 57,  false, 2080, 20000, 80, 88, 0, kListed232,     {},            0,  0, false, 97},
                                  0x04, 0x08, false, true,  Wiring::Pin46,     IdLayout::BitBytes,       "ALTERA9",  -1, 1000, -1, &AlteraEeEpld2State};
constexpr SiliconIdMember k233 = {{233, 4, 59,  true,  2224, 30000, 16, 88, 0, kListedRows,    kGroupRows,    8,  3, true,  97},
                                  0x10, 0x20, false, false, Wiring::ByAdapter, IdLayout::PositionBytes,  "ALTERA9",   0,  100, -1, &AlteraEeEpld4State};
constexpr SiliconIdMember k234 = {{234, 6, 63,  true,  2240, 60000, 16, 88, 0, kListedRows,    kGroupRows,    10, 4, true,  97},
                                  0x40, 0x80, false, false, Wiring::Pin33,     IdLayout::PositionBytes5, "ALTERA9",   0, 1000,  2, &AlteraEeEpld6State};
constexpr SiliconIdMember k290 = {{290, 4, 271, false, 1680, 30000, 16, 0,  1, kListedColumns, kGroupColumns, 8,  3, false, 100},
                                  0x10, 0x20, true,  false, Wiring::ByAdapter, IdLayout::PositionBytes,  "ALTERA96",  1,  100,  5, &Altera96EpldState};
// clang-format on

constexpr const SiliconIdMember* kMembers[] = {&k232, &k233, &k234, &k290};

int IdLine(const SiliconIdMember& m)
{
    return m.ByColumn ? 0 : kIdRow;
}

int ShiftRegisterOf(const SiliconIdMember& m)
{
    return m.ByColumn ? Reg96::Shift : Reg::Shift;
}

int ReadDataOf(const SiliconIdMember& m)
{
    return m.ByColumn ? Reg96::ReadData : Reg::ReadData;
}

int AllBlocks(const SiliconIdMember& m)
{
    return (1 << m.Layout.Blocks) - 1;
}

bool IsRegular(const SiliconIdLayout& layout, int line)
{
    return line >= layout.RegularFirst && line < layout.RegularFirst + kSiliconIdRegularLines;
}

/// SiliconIdEpldShift: one position of every block's shift register.
void Shift(const SiliconIdMember& m, int bits)
{
    const int reg = ShiftRegisterOf(m);
    WriteReg(reg, bits | m.ShiftClock);
    WriteReg(reg, bits);
    WriteReg(reg, 0);
}

void ReadClock(const SiliconIdMember& m)
{
    const int reg = ShiftRegisterOf(m);
    WriteReg(reg, m.ReadClock);
    WriteReg(reg, 0);
}

/// The positions of the row buffer, 79 first, into the shift registers.
void ShiftBuffer(const SiliconIdMember& m)
{
    const SiliconIdState& s = *m.State;
    for (int i = kSiliconIdPositions - 1; i >= 0; --i) {
        int bits = 0;
        for (int k = 0; k < m.Layout.Blocks; ++k)
            if (s.Buffer[k][i] != 0)
                bits |= 1 << k;
        Shift(m, bits);
    }
}

/// The read pattern: sixteen groups of 0, 0, 0, 0, 1; on the two-block member's
/// rows 112 and 113 eight groups of ten with 1 at the first and last.
void ShiftReadPattern(const SiliconIdMember& m, int line)
{
    const int ones = AllBlocks(m);
    if (m.TwoBlockRead && (line == 112 || line == 113)) {
        for (int g = 0; g < 8; ++g)
            for (int p = 0; p < 10; ++p)
                Shift(m, p == 0 || p == 9 ? ones : 0);
        return;
    }
    for (int g = 0; g < kReadSlots; ++g)
        for (int p = 0; p < 5; ++p)
            Shift(m, p == 4 ? ones : 0);
}

/// The column select of the column-addressed member: a 1 clocked in at the
/// step of the column, a 0 at every other. `config` selects a column of the
/// configuration groups; a column that matches no step selects none.
void SelectColumn(int column, bool config)
{
    const int steps = config ? kConfigSelectSteps : kArraySelectSteps;
    for (int s = 0; s < steps; ++s) {
        if (column == steps - (config ? 0 : 1) - s) {
            const int data = config ? 0x04 : 0x03;
            WriteReg(Reg96::ColumnSelect, data);
            WriteReg(Reg96::ColumnSelect, data | 0x08);
            WriteReg(Reg96::ColumnSelect, data);
            WriteReg(Reg96::ColumnSelect, 0);
        } else {
            WriteReg(Reg96::ColumnSelect, 0x08);
            WriteReg(Reg96::ColumnSelect, 0);
        }
    }
}

/// SiliconIdEpldSetRow; rows above 127 put bits 5 and 6 in register 5.
void SetRow(int row)
{
    if (row <= kRowRegisterLimit) {
        WriteReg(Reg::Row, row);
        return;
    }
    WriteReg(Reg::Row, row & 0x9F);
    WriteReg(Reg::RowHigh, ((row >> 5) & 1) | ((row >> 5) & 2));
}

/// Addresses a line: a row, an array column, or (config) a group column.
void SetLine(const SiliconIdMember& m, int line, bool config = false)
{
    if (m.ByColumn)
        SelectColumn(line, config);
    else
        SetRow(line);
}

/// SiliconIdEpldProgramRow: the row buffer into a line.
void ProgramLine(const SiliconIdMember& m, int line, bool config = false)
{
    ShiftBuffer(m);
    SetLine(m, line, config);
    const uint32_t tpg = static_cast<uint32_t>(m.State->Tpg);
    if (m.ByColumn) {
        WriteReg(Reg96::Control, 7);
        WriteReg(Reg96::Pulse, 0x0D);
        Link.DelayMsOp(tpg);
        WriteReg(Reg96::Pulse, 5);
        WriteReg(Reg96::Control, 1);
    } else {
        WriteReg(Reg::Control, 7);
        WriteReg(Reg::Control, 6);
        Link.DelayMsOp(tpg);
        WriteReg(Reg::Control, 7);
        WriteReg(Reg::Control, 1);
    }
    Shift(m, 0);
}

/// Sixteen reads of the read data, bit k to block k position 5 (15 - j) + q.
void ReadSlots(const SiliconIdMember& m, int q)
{
    SiliconIdState& s = *m.State;
    for (int j = 0; j < kReadSlots; ++j) {
        if (j > 0)
            ReadClock(m);
        const int v = ReadReg(ReadDataOf(m));
        for (int k = 0; k < m.Layout.Blocks; ++k)
            s.Buffer[k][5 * (kReadSlots - 1 - j) + q] = static_cast<uint8_t>((v >> k) & 1);
    }
}

/// SiliconIdEpldReadRow, after the read pattern: `passes` passes of sixteen
/// positions into the row buffer.
void ReadLine(const SiliconIdMember& m, int line, int passes, bool config = false)
{
    const SiliconIdState& s = *m.State;
    if (!m.TwoBlockRead)
        SetLine(m, line, config);
    for (int q = 0; q < passes; ++q) {
        if (m.ByColumn) {
            WriteReg(Reg96::Shift, m.ReadClock);
            WriteReg(Reg96::Control, 5);
            WriteReg(Reg96::Shift, 0);
            ReadSlots(m, q);
            WriteReg(Reg96::Control, 1);
        } else if (m.TwoBlockRead) {
            WriteReg(Reg::Row, line);
            ReadClock(m);
            WriteReg(Reg::ReadEnable, 8);
            ReadSlots(m, q);
            WriteReg(Reg::ReadEnable, 0);
            WriteReg(Reg::Control, 1);
        } else {
            WriteReg(Reg::ReadEnable, 8);
            SwitchVccPin(s.ReadPin, 1);
            WriteReg(Reg::Shift, m.ReadClock);
            WriteReg(Reg::Control, 5);
            WriteReg(Reg::Shift, 0);
            SwitchVccPin(s.ReadPin, 0);
            WriteReg(Reg::ReadEnable, 0);
            ReadSlots(m, q);
            WriteReg(Reg::Control, 1);
        }
        if (q + 1 < passes)
            Shift(m, 0);
    }
}

/// Read pattern and read of a line, with its number of passes.
void PrimeAndRead(const SiliconIdMember& m, int line, bool config = false)
{
    ShiftReadPattern(m, line);
    const bool full = m.TwoBlockRead || (!config && (IsRegular(m.Layout, line) || line == IdLine(m)));
    ReadLine(m, line, full ? kPasses : 1, config);
}

// ---------------------------------------------------------------------------
// Power

void PowerDown(const SiliconIdMember& m, int vcc)
{
    const SiliconIdState& s = *m.State;
    if (m.ByColumn)
        WriteReg(Reg96::Pulse, 6);
    WriteReg(Reg::Lines, 3);
    SwitchSupply(s.VppChannel, s.VppPin, 0, kVccLevel);
    Link.DelayUsOp(m.Power == Wiring::Pin46 ? 4 : 10);
    SwitchVcc(0, vcc);
    if (m.Power != Wiring::Pin46 && !s.Adapter)
        SetUpperLatch(RegDedicatedVcc, kLatchReadBank, 0);
    Link.DelayMsOp(100);
    WriteReg(Reg::Lines, 0);
}

/// Whether the member's table is open: the section opened and holds the whole
/// table. Its absence is logged; when the entry `needs` the table, as the
/// refusal of the entry's work.
bool OpenTable(const SiliconIdMember& m, bool needs)
{
    const int section = SiliconIdSection(m.Layout, Device.Variant);
    if (OpenLibrarySection(section) >= SiliconIdTableBytes(m.Layout))
        return true;
    if (needs)
        RefuseStep(" Library block %d is missing or short", section);
    else
        LogMessage(" Library block %d is missing or short", section);
    return false;
}

/// SiliconIdEpldPowerUp. The table opens first; when it is needed (`needTable`)
/// and missing, the socket is not powered and `*table` is false.
auto PowerUp(const SiliconIdMember& m, int mode, bool needTable, bool* table)
{
    SiliconIdState& s = *m.State;
    if (mode == ModeProgram)
        Device.Vccp = kVccLevel * 10;
    const int vcc = mode == ModeProgram ? kVccLevel : Step.StepVcc;
    PowerScope power([&m](int v) { PowerDown(m, v); }, vcc);
    s.Adapter = m.Power == Wiring::ByAdapter && Device.AdapterCode == kAdapterR;
    if (m.Power == Wiring::Pin46 || s.Adapter) {
        s.VppPin = 46;
        s.VppChannel = DacVppEven;
        s.ReadPin = 4;
    } else {
        s.VppPin = 33;
        s.VppChannel = DacVppOdd;
        s.ReadPin = 35;
    }
    *table = OpenTable(m, needTable);
    if (!*table && needTable) {
        power.Down();
        return power;
    }
    PrepareSocket(0, vcc);
    if (s.Adapter)
        SetVoltages(0, 0, 0, 0);
    else
        SetVoltages(0, 0, kReadPinLevel, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    if (m.ByColumn) {
        WriteReg(Reg96::Control, 1);
        WriteReg(Reg96::Pulse, 6);
    } else {
        WriteReg(Reg::Control, 1);
        WriteReg(Reg::Lines, 3);
    }
    if (m.Power != Wiring::Pin46 && !s.Adapter)
        SetUpperLatch(RegDedicatedVcc, kLatchReadBank, 1);
    SwitchVcc(1, vcc);
    if (s.Adapter)
        SetVoltage(DacVccEven, kReadPinLevel);
    Link.DelayUsOp(10);
    SwitchSupply(s.VppChannel, s.VppPin, 1, kVppLevel);
    WriteReg(Reg::Lines, 7);
    Link.DelayUsOp(25);
    WriteReg(Reg::Lines, 6);
    if (m.PowerUpEnd >= 0)
        WriteReg(Reg::Lines, m.PowerUpEnd);
    return power;
}

// ---------------------------------------------------------------------------
// Identification

/// A byte from block `block`, most significant bit first at positions first,
/// first + 5, ..., first + 35.
int PositionByte(const SiliconIdState& s, int block, int first)
{
    int v = 0;
    for (int b = 0; b < 8; ++b)
        v = (v << 1) | (s.Buffer[block][first + 5 * b] & 1);
    return v;
}

/// The ten ID bytes of the row buffer.
std::array<int, 10> IdBytes(const SiliconIdMember& m)
{
    const SiliconIdState& s = *m.State;
    std::array<int, 10> bytes{};
    switch (m.Id) {
    case IdLayout::BitBytes:
        for (int d = 0; d < 10; ++d)
            for (int b = 0; b < 8; ++b)
                bytes[static_cast<size_t>(d)] |= (s.Buffer[0][8 * d + b] & 1) << b;
        break;
    case IdLayout::PositionBytes:
    case IdLayout::PositionBytes5: {
        const int textBlocks = m.Id == IdLayout::PositionBytes5 ? 5 : 4;
        for (int k = 0; k < textBlocks; ++k) {
            bytes[static_cast<size_t>(2 * k)] = PositionByte(s, k, 0);
            bytes[static_cast<size_t>(2 * k + 1)] = PositionByte(s, k, 40);
        }
        if (m.Id == IdLayout::PositionBytes) {
            bytes[8] = PositionByte(s, 0, 1);
            bytes[9] = PositionByte(s, 0, 41);
        }
        break;
    }
    }
    return bytes;
}

/// Decodes and checks the silicon ID in the row buffer, setting Tbe, Tpg and Vpg.
bool DecodeId(const SiliconIdMember& m)
{
    SiliconIdState& s = *m.State;
    const std::array<int, 10> b = IdBytes(m);
    const size_t textLength = std::strlen(m.Text);
    const size_t textFirst = m.Id == IdLayout::BitBytes ? 2 : 0;
    for (size_t i = 0; i < textLength; ++i)
        if (b[textFirst + i] != static_cast<unsigned char>(m.Text[i]))
            return false;
    if (m.Id == IdLayout::BitBytes) {
        s.Tbe = kTbeTable[b[0] & 7];
        s.Tpg = kTpgTable[(b[0] >> 3) & 31];
        s.Vpg = kVpgTable[b[1] & 7];
        return true;
    }
    // Every code indexes its table: the fields are exactly as wide as the tables
    // are long, so only the text and the RevID can refuse a chip.
    if ((b[9] & 31) != m.RevId)
        return false;
    s.Tbe = kTbeTable[(b[8] >> 5) & 7];
    s.Tpg = kTpgTable[b[8] & 31];
    s.Vpg = kVpgTable[(b[9] >> 5) & 7];
    return true;
}

/// SiliconIdEpldCheckId: reads and checks the ID row and keeps a copy of it.
int CheckId(const SiliconIdMember& m, int mode)
{
    SiliconIdState& s = *m.State;
    PrimeAndRead(m, IdLine(m));
    std::memcpy(s.IdCopy, s.Buffer, sizeof s.IdCopy);
    if (!DecodeId(m)) {
        return FailWithoutUnit(" Invalid Chip ID");
    }
    // The ID's programming level goes on the channel that feeds the
    // programming pin (channel 2 for pin 46, channel 1 for pin 33).
    if (m.Power == Wiring::Pin46)
        SetVoltage(s.VppChannel, mode == ModeProgram ? s.Vpg : kVppLevel);
    else if (mode == ModeProgram)
        SetVoltage(s.VppChannel, s.Vpg);
    Link.DelayUsOp(static_cast<uint32_t>(m.IdSettleUs));
    return 1;
}

// ---------------------------------------------------------------------------
// The walk

uint16_t Word(const SiliconIdMember& m, int line, int slot, int block)
{
    return LibraryWord(SiliconIdWordIndex(m.Layout, line, slot, block));
}

int PositionOfSlot(const SiliconIdLayout& layout, int slot)
{
    return layout.ListedWidth == kSiliconIdPositions ? slot : 5 * slot;
}

/// SiliconIdEpldCheckBit.
int CheckBit(uint32_t fuse, int bit, int mode, bool inverted)
{
    Step.FailAddress = fuse;
    if (inverted && mode != ModeBlankCheck)
        bit ^= 1;
    return CheckReadBit(fuse, 0, static_cast<uint32_t>(bit), mode);
}

/// Checks every fuse of the line in the row buffer.
int CheckLine(const SiliconIdMember& m, int line, int mode)
{
    const SiliconIdLayout& layout = m.Layout;
    const SiliconIdState& s = *m.State;
    const bool inverted = line == layout.InvertedLine;
    for (int k = 0; k < layout.Blocks; ++k) {
        if (IsRegular(layout, line)) {
            for (int i = 0; i < kSiliconIdPositions; ++i)
                if (CheckBit(SiliconIdRegularFuse(layout, line, i, k), s.Buffer[k][i], mode, false) != 1)
                    return -1;
            continue;
        }
        for (int slot = 0; slot < layout.ListedWidth; ++slot) {
            const uint16_t fuse = Word(m, line, slot, k);
            if (fuse >= layout.NoFuse)
                continue;
            if (CheckBit(fuse, s.Buffer[k][PositionOfSlot(layout, slot)], mode, inverted) != 1)
                return -1;
        }
    }
    return 1;
}

/// Reads the sub-rows of a group and checks its fuses: p is the first sub-row
/// holding 0 (S when none does); the column-addressed member reads its base
/// column S times.
int CheckGroup(const SiliconIdMember& m, int base, int mode)
{
    const SiliconIdLayout& layout = m.Layout;
    const SiliconIdState& s = *m.State;
    uint8_t p[kMaxBlocks][kReadSlots];
    for (int k = 0; k < layout.Blocks; ++k)
        for (int j = 0; j < kReadSlots; ++j)
            p[k][j] = static_cast<uint8_t>(layout.SubRows);
    for (int sub = 0; sub < layout.SubRows; ++sub) {
        const int line = m.ByColumn ? base : base + sub;
        PrimeAndRead(m, line, m.ByColumn);
        for (int k = 0; k < layout.Blocks; ++k)
            for (int j = 0; j < kReadSlots; ++j)
                if (p[k][j] == layout.SubRows && s.Buffer[k][5 * j] == 0)
                    p[k][j] = static_cast<uint8_t>(sub);
    }
    for (int k = 0; k < layout.Blocks; ++k)
        for (int j = 0; j < kReadSlots; ++j)
            for (int g = 0; g < layout.GroupFuses; ++g) {
                const uint16_t fuse = Word(m, base + g, j, k);
                if (fuse >= layout.NoFuse)
                    continue;
                if (mode == ModeBlankCheck) {
                    Step.FailAddress = fuse;
                    if (ReportProgress(fuse) != 1 || p[k][j] != layout.SubRows)
                        return -1;
                    continue;
                }
                const int bit = (p[k][j] >> (layout.GroupFuses - 1 - g)) & 1;
                if (CheckBit(fuse, bit, mode, false) != 1)
                    return -1;
            }
    return 1;
}

/// The lines a pass walks, in order: the regular ones, then the listed ones.
template <typename Each>
int ForEachLine(const SiliconIdLayout& layout, Each&& each)
{
    for (int r = 0; r < kSiliconIdRegularLines; ++r)
        if (each(layout.RegularFirst + r) != 1)
            return -1;
    for (const int line : layout.ListedLines)
        if (each(line) != 1)
            return -1;
    return 1;
}

int SiliconIdRun(const SiliconIdMember& m, int mode)
{
    bool table = false;
    auto power = PowerUp(m, mode, true, &table);
    if (!table || CheckId(m, mode) != 1)
        return -1;
    const int lines = ForEachLine(m.Layout, [&](int line) {
        PrimeAndRead(m, line);
        return CheckLine(m, line, mode);
    });
    if (lines != 1)
        return -1;
    for (const int base : m.Layout.GroupBases)
        if (CheckGroup(m, base, mode) != 1)
            return -1;
    return 1;
}

/// Fills the row buffer for a line from the fuse map: regular lines at every
/// position, listed lines at their listed positions (1 where a position has no
/// fuse), the other positions keeping the previous line's values.
int FillLine(const SiliconIdMember& m, int line)
{
    const SiliconIdLayout& layout = m.Layout;
    SiliconIdState& s = *m.State;
    const bool inverted = line == layout.InvertedLine;
    for (int k = 0; k < layout.Blocks; ++k) {
        if (IsRegular(layout, line)) {
            for (int i = 0; i < kSiliconIdPositions; ++i) {
                const uint32_t fuse = SiliconIdRegularFuse(layout, line, i, k);
                Step.FailAddress = fuse;
                if (ReportProgress(fuse) != 1)
                    return -1;
                s.Buffer[k][i] = static_cast<uint8_t>(GetBufferBit(fuse));
            }
            continue;
        }
        for (int slot = 0; slot < layout.ListedWidth; ++slot) {
            const uint16_t fuse = Word(m, line, slot, k);
            const int bit = fuse >= layout.NoFuse ? 1 : GetBufferBit(fuse) ^ (inverted ? 1 : 0);
            s.Buffer[k][PositionOfSlot(layout, slot)] = static_cast<uint8_t>(bit);
        }
    }
    return 1;
}

/// Programs a group: at each position p from its B fuses (the base line's word
/// w the most significant), 0 in sub-row p and 1 in the others; a position
/// without a fuse, or a p past the last sub-row, gets 1 in every sub-row.
int ProgramGroup(const SiliconIdMember& m, int base)
{
    const SiliconIdLayout& layout = m.Layout;
    SiliconIdState& s = *m.State;
    int p[kMaxBlocks][kReadSlots];
    for (int k = 0; k < layout.Blocks; ++k)
        for (int j = 0; j < kReadSlots; ++j) {
            const uint16_t w = Word(m, base, j, k);
            p[k][j] = -1;
            if (w >= layout.NoFuse)
                continue;
            Step.FailAddress = w;
            if (ReportProgress(w) != 1)
                return -1;
            int value = 0;
            for (int g = 0; g < layout.GroupFuses; ++g)
                value = (value << 1) | GetBufferBit(static_cast<uint32_t>(w) + static_cast<uint32_t>(g));
            p[k][j] = value;
        }
    for (int sub = 0; sub < layout.SubRows && sub < kSubRowsMax; ++sub) {
        for (int k = 0; k < layout.Blocks; ++k)
            for (int j = 0; j < kReadSlots; ++j)
                s.Buffer[k][5 * j] = p[k][j] == sub ? 0 : 1;
        ProgramLine(m, base + sub);
    }
    return 1;
}

int SiliconIdProgram(const SiliconIdMember& m)
{
    bool table = false;
    auto power = PowerUp(m, ModeProgram, true, &table);
    if (!table || CheckId(m, ModeProgram) != 1)
        return -1;
    SiliconIdState& s = *m.State;
    const int lines = ForEachLine(m.Layout, [&](int line) {
        if (line == m.Layout.ListedLines.front())
            for (int k = 0; k < m.Layout.Blocks; ++k)
                std::memset(s.Buffer[k], 1, kReadSlots);
        if (FillLine(m, line) != 1)
            return -1;
        ProgramLine(m, line);
        return 1;
    });
    if (lines != 1)
        return -1;
    if (m.Layout.WritesGroups)
        for (const int base : m.Layout.GroupBases)
            if (ProgramGroup(m, base) != 1)
                return -1;
    return 1;
}

int SiliconIdErase(const SiliconIdMember& m)
{
    bool table = false;
    auto power = PowerUp(m, ModeProgram, false, &table);
    if (CheckId(m, ModeProgram) != 1)
        return -1;
    SiliconIdState& s = *m.State;
    const uint32_t tbe = static_cast<uint32_t>(s.Tbe);
    if (m.ByColumn) {
        WriteReg(Reg96::Control, 3);
        WriteReg(Reg96::Erase, 2);
        WriteReg(Reg96::Pulse, 0x0D);
        Link.DelayMsOp(tbe);
        WriteReg(Reg96::Pulse, 5);
        for (const int v : {0x0A, 8, 0})
            WriteReg(Reg96::Erase, v);
        WriteReg(Reg96::Control, 1);
    } else {
        WriteReg(Reg::Control, 3);
        WriteReg(Reg::ReadEnable, 6);
        WriteReg(Reg::Control, 2);
        Link.DelayMsOp(tbe);
        WriteReg(Reg::Control, 3);
        WriteReg(Reg::ReadEnable, 0);
        WriteReg(Reg::Control, 1);
    }
    // The erase clears the ID row too: it is written back from the copy (the
    // two-block member with 1s in block 1 positions 0-9).
    std::memcpy(s.Buffer, s.IdCopy, sizeof s.Buffer);
    if (m.TwoBlockRead)
        std::memset(s.Buffer[1], 1, 10);
    ProgramLine(m, IdLine(m));
    return 1;
}

int SiliconIdSecure(const SiliconIdMember& m)
{
    if (m.ByColumn) {
        // Its security cells sit in no column the select can reach: claiming
        // success would leave the chip readable.
        RefuseStep(" Security bits not reachable on this device");
        return -1;
    }
    bool table = false;
    auto power = PowerUp(m, ModeProgram, false, &table);
    if (CheckId(m, ModeProgram) != 1)
        return -1;
    std::memset(m.State->Buffer, 0, sizeof m.State->Buffer);
    ProgramLine(m, kSecureRow);
    return 1;
}

} // namespace

const SiliconIdLayout* SiliconIdEpldLayout(int algorithm)
{
    for (const SiliconIdMember* m : kMembers)
        if (m->Layout.Algorithm == algorithm)
            return &m->Layout;
    return nullptr;
}

int SiliconIdSection(const SiliconIdLayout& layout, int variant)
{
    return layout.Section + (layout.VariantSections ? variant : 0);
}

uint32_t SiliconIdTableBytes(const SiliconIdLayout& layout)
{
    return 2u * layout.BlockStride * static_cast<uint32_t>(layout.Blocks);
}

uint32_t SiliconIdWordIndex(const SiliconIdLayout& layout, int line, int slot, int block)
{
    return static_cast<uint32_t>(line - layout.ListedOrigin) * static_cast<uint32_t>(layout.ListedWidth) +
           static_cast<uint32_t>(slot) + layout.BlockStride * static_cast<uint32_t>(block);
}

uint32_t SiliconIdRegularFuse(const SiliconIdLayout& layout, int line, int position, int block)
{
    // The two-block member's columns run 0-4 up and 9-5 down in every group of ten.
    int column = position;
    if (layout.ListedWidth == kSiliconIdPositions) {
        const int inGroup = position % 10;
        column = position - inGroup + (inGroup < 5 ? inGroup : 14 - inGroup);
    }
    return 88u * static_cast<uint32_t>(column) + static_cast<uint32_t>(line - layout.RegularFirst) +
           kSiliconIdBlockFuses * static_cast<uint32_t>(block);
}

constexpr RunEntry AlteraEeEpld2Run = MemberRun<SiliconIdRun, k232>;
constexpr StepEntry AlteraEeEpld2Program = MemberStep<SiliconIdProgram, k232>;
constexpr StepEntry AlteraEeEpld2Erase = MemberStep<SiliconIdErase, k232>;
constexpr StepEntry AlteraEeEpld2Secure = MemberStep<SiliconIdSecure, k232>;
constexpr RunEntry AlteraEeEpld4Run = MemberRun<SiliconIdRun, k233>;
constexpr StepEntry AlteraEeEpld4Program = MemberStep<SiliconIdProgram, k233>;
constexpr StepEntry AlteraEeEpld4Erase = MemberStep<SiliconIdErase, k233>;
constexpr StepEntry AlteraEeEpld4Secure = MemberStep<SiliconIdSecure, k233>;
constexpr RunEntry AlteraEeEpld6Run = MemberRun<SiliconIdRun, k234>;
constexpr StepEntry AlteraEeEpld6Program = MemberStep<SiliconIdProgram, k234>;
constexpr StepEntry AlteraEeEpld6Erase = MemberStep<SiliconIdErase, k234>;
constexpr StepEntry AlteraEeEpld6Secure = MemberStep<SiliconIdSecure, k234>;
constexpr RunEntry Altera96EpldRun = MemberRun<SiliconIdRun, k290>;
constexpr StepEntry Altera96EpldProgram = MemberStep<SiliconIdProgram, k290>;
constexpr StepEntry Altera96EpldErase = MemberStep<SiliconIdErase, k290>;
constexpr StepEntry Altera96EpldSecure = MemberStep<SiliconIdSecure, k290>;

const FamilyModule AlteraEeEpld2Family = {
    .Tag = "AlteraEeEpld2",
    .Run = AlteraEeEpld2Run,
    .Program = AlteraEeEpld2Program,
    .Erase = AlteraEeEpld2Erase,
    .Secure = AlteraEeEpld2Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<AlteraEeEpld2State>,
};

const FamilyModule AlteraEeEpld4Family = {
    .Tag = "AlteraEeEpld4",
    .Run = AlteraEeEpld4Run,
    .Program = AlteraEeEpld4Program,
    .Erase = AlteraEeEpld4Erase,
    .Secure = AlteraEeEpld4Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<AlteraEeEpld4State>,
};

const FamilyModule AlteraEeEpld6Family = {
    .Tag = "AlteraEeEpld6",
    .Run = AlteraEeEpld6Run,
    .Program = AlteraEeEpld6Program,
    .Erase = AlteraEeEpld6Erase,
    .Secure = AlteraEeEpld6Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<AlteraEeEpld6State>,
};

const FamilyModule Altera96EpldFamily = {
    .Tag = "Altera96Epld",
    .Run = Altera96EpldRun,
    .Program = Altera96EpldProgram,
    .Erase = Altera96EpldErase,
    .Secure = Altera96EpldSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Altera96EpldState>,
};

} // namespace velora
