// SPDX-License-Identifier: GPL-3.0-or-later
//
// A row is programmed by shifting its positions in, position 0 first (the
// fuse-map bit of the position's table word, 1 where the word marks no fuse),
// then its Gray-coded address, and pulsing; it is read by shifting the address
// in, loading the row and shifting it out. The table is the open library
// section, so a fuse number never comes from the program itself.
//
// The section opens at every power-up. Without it (or with a section shorter
// than its table, which would read every later position as fuse 0) Run and
// Program end with -1; Erase and Secure need no table and still power the socket
// and do their work.
#include "algorithms/logic/lib_map_pld.h"

#include "algorithms/common/frame.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

/// The registers of the "libpld" image classes (sim/README.md).
struct LibMapRegisters {
    static constexpr int Mode = 0;    // 1 a pulse programs the addressed row, 0 it erases, 2 reading
    static constexpr int Serial = 1;  // bit 0 clock, bit 1 data
    static constexpr int Load = 2;    // bit 0 loads the addressed row into the register
    static constexpr int Control = 4; // bit 3 the program or erase pulse
    static constexpr int SerialOut = 9;
};
using Reg = LibMapRegisters;

constexpr int kModeErase = 0;
constexpr int kModeProgramRow = 1;
constexpr int kModeRead = 2;

struct LibMapMember {
    LibMapLayout Layout;
    int AddressBits;
    int VppPin; // socket pin at 12.0 V on DAC channel 1
    int ClockOne[4];
    int ClockZero[4];
    int ClockZeroWrites;
    int IdleControl;        // register 4 before Vcc and at power-down
    int EditControl;        // register 4 after the edit level
    int ReadyControl;       // register 4 at the end of the power-up, -1 none
    int PulseControl;       // register 4 during a pulse
    int AfterPulse;         // register 4 after a pulse
    bool ClockLastPosition; // a clock after the last position of a row read
    bool Secure84;
};

// clang-format off
constexpr LibMapMember kLibMapPld84 = {
    {207, 84, 255, 21930, 60000}, 7, 3, {6, 7, 6, 4}, {4, 5, 4, 4}, 4, 6, 7, 5, 13, 5, false, true,
};
constexpr LibMapMember kLibMapPld46 = {
    {209, 46, 132, 6072, 9000}, 6, 13, {2, 3, 2, 0}, {1, 0, 0, 0}, 3, 2, 3, -1, 11, 3, true, false,
};
// clang-format on

void ClockBit(const LibMapMember& m, int bit)
{
    if (bit) {
        for (int v : m.ClockOne)
            WriteReg(Reg::Serial, v);
    } else {
        for (int i = 0; i < m.ClockZeroWrites; ++i)
            WriteReg(Reg::Serial, m.ClockZero[i]);
    }
}

void SelectRow(const LibMapMember& m, int address)
{
    for (int bit = m.AddressBits - 1; bit >= 0; --bit)
        ClockBit(m, (address >> bit) & 1);
}

void ProgramPulse(const LibMapMember& m, int width)
{
    WriteReg(Reg::Mode, kModeProgramRow);
    WriteReg(Reg::Control, m.PulseControl);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::Control, m.AfterPulse);
    WriteReg(Reg::Mode, kModeErase);
}

void LoadStrobe()
{
    WriteReg(Reg::Load, 1);
    Link.DelayUsOp(10);
    WriteReg(Reg::Load, 0);
}

int OperationVcc(const LibMapMember& m, int mode)
{
    if (mode != ModeProgram)
        return Step.StepVcc;
    const int vcc = !m.Secure84 && Device.Variant == 0 ? 30 : 50;
    Device.Vccp = vcc * 10; // the record keeps it in 0.01 V
    return vcc;
}

void PowerDown(const LibMapMember& m, int vcc)
{
    if (m.Secure84) {
        WriteReg(Reg::Control, 7);
        Link.DelayUsOp(100);
    }
    SwitchSupply(DacVppOdd, m.VppPin, 0, 50);
    Link.DelayUsOp(100);
    WriteReg(Reg::Control, m.IdleControl);
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

/// Whether the member's table is open: the section opened and holds the whole
/// table.
bool OpenTable(const LibMapMember& m)
{
    return OpenLibrarySection(m.Layout.Section) >= 2 * m.Layout.Words;
}

/// Opens the table and powers the socket; `table` says whether the table
/// opened. Without it an entry that needs the table (`needTable`) does not power
/// up; the scope's power-down still runs, as at every way out.
auto PowerUp(const LibMapMember& m, int mode, bool needTable, bool* table)
{
    PowerScope power([&m](int v) { PowerDown(m, v); }, OperationVcc(m, mode));
    *table = OpenTable(m);
    if (!*table && needTable)
        return power;
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Mode, 0);
    WriteReg(Reg::Serial, 0);
    WriteReg(Reg::Load, 0);
    WriteReg(Reg::Control, m.IdleControl);
    SwitchVcc(1, vcc);
    Link.DelayUsOp(500);
    SwitchSupply(DacVppOdd, m.VppPin, 1, 120);
    WriteReg(Reg::Control, m.EditControl);
    Link.DelayUsOp(500);
    if (m.ReadyControl >= 0)
        WriteReg(Reg::Control, m.ReadyControl);
    return power;
}

uint16_t TableWord(const LibMapMember& m, int row, int position)
{
    return LibraryWord(LibMapWordIndex(m.Layout, row, position));
}

int LibMapRun(const LibMapMember& m, int mode)
{
    bool table = false;
    auto power = PowerUp(m, mode, true, &table);
    if (!table)
        return -1;
    WriteReg(Reg::Mode, kModeRead);
    const int last = m.Layout.Positions - 1;
    int result = 1;
    for (int r = 0; r < m.Layout.Rows; ++r) {
        SelectRow(m, LibMapRowAddress(m.Layout, r));
        LoadStrobe();
        for (int p = 0; p <= last; ++p) {
            Step.ChipData = ReadReg(Reg::SerialOut);
            if (p != last || m.ClockLastPosition)
                ClockBit(m, 0);
            const uint16_t fuse = TableWord(m, r, p);
            if (fuse >= m.Layout.NoFuse)
                continue;
            result = CheckReadBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                return -1;
        }
    }
    return result;
}

int LibMapProgram(const LibMapMember& m)
{
    bool table = false;
    auto power = PowerUp(m, ModeProgram, true, &table);
    if (!table)
        return -1;
    for (int r = 0; r < m.Layout.Rows; ++r) {
        for (int p = 0; p < m.Layout.Positions; ++p) {
            const uint16_t fuse = TableWord(m, r, p);
            int bit = 1;
            if (fuse < m.Layout.NoFuse) {
                ReportProgressUntested(fuse);
                bit = GetBufferBit(fuse);
            }
            ClockBit(m, bit);
        }
        SelectRow(m, LibMapRowAddress(m.Layout, r));
        ProgramPulse(m, 10);
    }
    return 1;
}

int LibMapErase(const LibMapMember& m)
{
    bool table = false;
    auto power = PowerUp(m, ModeProgram, false, &table);
    WriteReg(Reg::Control, m.PulseControl);
    Link.DelayMsOp(100);
    WriteReg(Reg::Control, m.AfterPulse);
    return 1;
}

int LibMapSecure(const LibMapMember& m)
{
    bool table = false;
    {
        auto power = PowerUp(m, ModeProgram, false, &table);
        WriteReg(Reg::Mode, kModeErase);
        if (m.Secure84) {
            for (int i = 0; i < 254; ++i)
                ClockBit(m, 1);
            ClockBit(m, 0);
            SelectRow(m, 124);
        } else {
            ClockBit(m, 0);
            for (int i = 0; i < 131; ++i)
                ClockBit(m, 1);
            SelectRow(m, 59);
        }
        ProgramPulse(m, 10);
    }
    if (!m.Secure84)
        return 1;

    // Read the security cell back: it must have gone to 0.
    auto power = PowerUp(m, ModeRead, false, &table);
    WriteReg(Reg::Mode, kModeRead);
    for (int i = 0; i < 255; ++i)
        ClockBit(m, 0);
    SelectRow(m, 62);
    LoadStrobe();
    ClockBit(m, 0);
    Step.ChipData = ReadReg(Reg::SerialOut) & 1;
    power.Down();
    return Step.ChipData == 1 ? -1 : 1;
}

} // namespace

const LibMapLayout& LibMapPld84Layout()
{
    return kLibMapPld84.Layout;
}

const LibMapLayout& LibMapPld46Layout()
{
    return kLibMapPld46.Layout;
}

uint32_t LibMapWordIndex(const LibMapLayout& layout, int row, int position)
{
    const auto fromEnd = static_cast<uint32_t>(layout.Positions - 1 - position);
    if (layout.Rows == 84) {
        if (row < 42)
            return 43 * fromEnd + static_cast<uint32_t>(row);
        return 10965 + 43 * fromEnd + static_cast<uint32_t>(row - 42);
    }
    return static_cast<uint32_t>(layout.Rows) * fromEnd + static_cast<uint32_t>(row);
}

int LibMapRowAddress(const LibMapLayout& layout, int row)
{
    const auto gray = [](int r) { return r ^ (r >> 1); };
    if (layout.Rows == 84 && row >= 42)
        return 0x40 | gray(row - 42);
    return gray(row);
}

constexpr RunEntry LibMapPld84Run = MemberRun<LibMapRun, kLibMapPld84>;
constexpr StepEntry LibMapPld84Program = MemberStep<LibMapProgram, kLibMapPld84>;
constexpr StepEntry LibMapPld84Erase = MemberStep<LibMapErase, kLibMapPld84>;
constexpr StepEntry LibMapPld84Secure = MemberStep<LibMapSecure, kLibMapPld84>;
constexpr RunEntry LibMapPld46Run = MemberRun<LibMapRun, kLibMapPld46>;
constexpr StepEntry LibMapPld46Program = MemberStep<LibMapProgram, kLibMapPld46>;
constexpr StepEntry LibMapPld46Erase = MemberStep<LibMapErase, kLibMapPld46>;
constexpr StepEntry LibMapPld46Secure = MemberStep<LibMapSecure, kLibMapPld46>;

const FamilyModule LibMapPld84Family = {
    .Tag = "LibMapPld84",
    .Run = LibMapPld84Run,
    .Program = LibMapPld84Program,
    .Erase = LibMapPld84Erase,
    .Secure = LibMapPld84Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

const FamilyModule LibMapPld46Family = {
    .Tag = "LibMapPld46",
    .Run = LibMapPld46Run,
    .Program = LibMapPld46Program,
    .Erase = LibMapPld46Erase,
    .Secure = LibMapPld46Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
