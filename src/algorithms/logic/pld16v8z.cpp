// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld16V8Z (algorithm 243), the model of the serial PLDs with stored text IDs,
// and the engine of the members on the 16V8/20V8 layouts. Rows are addressed on
// register 0 and shifted on register 2; a load strobe on register 1 puts a row
// into the shift register for reading, and a program pulse on register 4 writes
// the row shifted in. The identification row (58) is read at power-up, packed
// into eight bytes and compared with the member's stored IDs; the model's ID
// chooses its pulse widths.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_stored_id.h"
#include "algorithms/logic/pld_stored_id_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/pal_type_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <iterator>
#include <utility>

namespace velora {

namespace {

using Reg = PldStoredIdRegisters;

// clang-format off
constexpr const char* Pld16V8ZIds[] = {
    "1F16V8C0", "1F16V8C3", "1F16V8Z0", "1F16V8Z3", "1F16V8Z5", "1F16V8Z7",
};
// Program pulse, erase pulse, architecture clear pulse, one row per ID.
constexpr StoredIdTiming Pld16V8ZTiming[] = {
    {20, 200, 1}, {40, 400, 2}, {50, 200, 1}, {200, 400, 2}, {50, 200, 1}, {200, 400, 2},
};
// clang-format on
static_assert(std::size(Pld16V8ZIds) == std::size(Pld16V8ZTiming));

// With a single packing listed, CheckId makes one attempt to match this member's ID.
constexpr IdPacking kPacking[] = {IdPacking::LastByteLowBitFirst};

// CheckId fills this in at power-up with the matched index and the pulse widths, and the program,
// clear and erase steps read their widths from it. They must therefore not run before PowerUp has
// succeeded.
StoredIdState Pld16V8ZState;

// clang-format off
constexpr StoredIdMember kPld16V8Z = {
    .Layout       = Gal16V8Member,
    .VppPin       = 16,
    .PullUp       = 0,
    .VccOddLevel  = 50,
    .VccAtStepVcc = false,
    .SettleUs     = 20,
    .Model        = true,
    .Ids          = Pld16V8ZIds,
    .Timing       = Pld16V8ZTiming,
    .Packings     = kPacking,
    .Refusal      = " Invalid Chip ID.",
    .State        = &Pld16V8ZState,
};
// clang-format on

constexpr int kIdBytes = 8;
constexpr int kIdPositions = 64;
constexpr int kIdRow = 58;
constexpr int kProgramDoneRow = 59;
constexpr int kSecurityRow = 61;
constexpr int kBulkEraseRow = 63;
constexpr int kEditLevel = 110;
constexpr int kEraseLevel = 125;
// The others' fixed widths.
constexpr int kProgramPulse = 10;
constexpr int kBulkErasePulse = 50;
constexpr int kClearPulse = 1;

// The model's load strobes.
constexpr uint8_t kModelIdLoad[] = {2, 6, 7};
// A load ends with 7 in the register, so the row sequence first goes back to 6. The ID sequence
// can start at 2 because PowerUp has just written 6.
constexpr uint8_t kModelRowLoad[] = {6, 2, 6, 7};

/// The model's clock: a 0 writes 0, 1 and a 1 writes 2, 3, the clock left high
/// when `last`; otherwise 0 then 2, 0.
void ModelClockBit(int bit, bool last)
{
    if (bit) {
        WriteReg(Reg::SerialLines, 2);
        WriteReg(Reg::SerialLines, 3);
        // On the last bit the lines stay at 3, so the clock is still high when the program pulse
        // begins. ModelProgramPulse brings them back to 0 afterwards.
        if (!last) {
            WriteReg(Reg::SerialLines, 2);
            WriteReg(Reg::SerialLines, 0);
        }
    } else {
        WriteReg(Reg::SerialLines, 0);
        WriteReg(Reg::SerialLines, 1);
        if (!last)
            WriteReg(Reg::SerialLines, 0);
    }
}

// Holds 5 on the control lines for `width` milliseconds and returns them to 1. The final 0 on the
// serial lines ends the high clock that the caller set up before the pulse.
void ModelProgramPulse(int width)
{
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::SerialLines, 0);
}

void Pulse(const StoredIdMember& m, int width)
{
    if (m.Model)
        ModelProgramPulse(width);
    else
        StoredIdProgramPulse(width);
}

void Load(std::span<const uint8_t> values)
{
    for (const uint8_t v : values)
        WriteReg(Reg::LoadLines, v);
}

void IdLoad(const StoredIdMember& m)
{
    if (m.Model)
        Load(kModelIdLoad);
    else
        StoredIdLoad();
}

void RowLoad(const StoredIdMember& m)
{
    if (m.Model)
        Load(kModelRowLoad);
    else
        StoredIdLoad();
}

// Undoes PowerUp in reverse: the Vpp pin is released before Vcc is switched off, and the control
// lines go to 2 last.
void PowerDown(const StoredIdMember& m, int vcc)
{
    WriteReg(Reg::ControlLines, 3);
    SwitchSupply(DacVppEven, m.VppPin, 0, 50);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
}

// The scope keeps only a pointer to the member, so the member must outlive it. The constexpr
// members at namespace scope do.
auto PowerScopeOf(const StoredIdMember& m, int mode)
{
    return PowerScope([member = &m](int vcc) { PowerDown(*member, vcc); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(std::declval<const StoredIdMember&>(), 0));

// Reads the identification row and compares it with the stored IDs in each of
// the member's packings; the first match chooses the timing.
int CheckId(const StoredIdMember& m)
{
    WriteReg(Reg::ModeLines, kIdRow);
    IdLoad(m);
    std::array<uint8_t, kIdPositions> bits{};
    for (int i = 0; i < kIdPositions; ++i) {
        bits[static_cast<size_t>(i)] = ReadReg(Reg::SerialOut) & 1;
        // The load already presents the first bit, so each read comes before its clock: 64 reads
        // need 63 clocks, and none follows position 63.
        if (i != kIdPositions - 1)
            StoredIdClockBit(0);
    }
    StoredIdState& s = *m.State;
    // A negative index means no match. Resetting it keeps the index of an earlier chip from
    // surviving a failed identification.
    s.IdIndex = -1;
    for (const IdPacking packing : m.Packings) {
        std::array<uint8_t, kIdBytes> packed{};
        // The raw bits are kept apart from the packed bytes, so another packing can be tried
        // without reading the row again.
        PackIdBits(bits.data(), kIdBytes, packing, packed.data());
        s.IdIndex = MatchStoredId(packed.data(), m.Ids, kIdBytes);
        if (s.IdIndex >= 0)
            break;
    }
    if (s.IdIndex < 0)
        return FailWithoutUnit("%s", m.Refusal);
    if (m.Model) {
        // Ids and Timing are parallel tables, which the static_assert on their sizes protects.
        // "1F16V8C3" is index 1 and so gets program pulse 40, erase pulse 400 and clear pulse 2.
        // Only a member with Model set indexes Timing, so the others may leave it empty.
        const StoredIdTiming& t = m.Timing[static_cast<size_t>(s.IdIndex)];
        s.ProgramPulse = t.ProgramPulse;
        s.ErasePulse = t.ErasePulse;
        s.ArchClearPulse = t.ArchClearPulse;
    } else {
        s.ProgramPulse = kProgramPulse;
        s.ErasePulse = kBulkErasePulse;
        s.ArchClearPulse = kClearPulse;
    }
    return 1;
}

// Brings the chip up to the edit level and identifies it. On -1 the socket has already been
// powered down, so the callers can return at once.
int PowerUp(const StoredIdMember& m, Power& power)
{
    const int vcc = power.Vcc();
    PrepareSocket(m.PullUp, vcc);
    SetVoltages(0, 0, m.VccOddLevel, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    // Members with VccAtStepVcc run the chip at the step's own Vcc in every mode; the others use
    // the Vcc that the power scope holds for the mode.
    SwitchVcc(1, m.VccAtStepVcc ? Step.StepVcc : vcc);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::LoadLines, 4);
    // Vpp is raised to 11.0 V while the load lines hold 4. They go to 6 only once it is on, and
    // the settle time passes before the control lines leave 3 for 1.
    SwitchSupply(DacVppEven, m.VppPin, 1, kEditLevel);
    WriteReg(Reg::LoadLines, 6);
    Link.DelayUsOp(static_cast<uint32_t>(m.SettleUs));
    WriteReg(Reg::ControlLines, 1);
    if (CheckId(m) == -1) {
        power.Down();
        return -1;
    }
    return 1;
}

// Every array and UES row, then the architecture row, programmed to 0.
void Clear(const StoredIdMember& m)
{
    const GalRowMember& layout = m.Layout();
    for (int r = 0; r < GalRowCount(layout); ++r) {
        WriteReg(Reg::ModeLines, StoredIdRowAddress(m, r));
        StoredIdClockBits(GalRowLength(layout, r), 0);
        // The architecture row is the last row of the layout and the only one cleared with the
        // width taken from the ID. For "1F16V8Z3" it gets 2 where the other rows get 1.
        const bool arch = r == GalRowCount(layout) - 1;
        Pulse(m, arch ? m.State->ArchClearPulse : kClearPulse);
    }
}

// Pulses the bulk-erase row without shifting any data in. Members other than the model raise Vpp
// from 11.0 V to 12.5 V for the pulse and must lower it again, because Clear, which runs between
// the erases, programs at the edit level. The 100 us waits let the rail settle after each change.
void BulkErase(const StoredIdMember& m)
{
    if (!m.Model) {
        SetVoltage(DacVppEven, kEraseLevel);
        Link.DelayUsOp(100);
    }
    WriteReg(Reg::ModeLines, kBulkEraseRow);
    Pulse(m, m.State->ErasePulse);
    if (!m.Model) {
        SetVoltage(DacVppEven, kEditLevel);
        Link.DelayUsOp(100);
    }
}

} // namespace

// Maps a row index to its chip address: array rows map to themselves, the next index to the
// layout's UES address, and any later index to the architecture row. The index is not
// range-checked.
int StoredIdRowAddress(const StoredIdMember& m, int row)
{
    const GalRowMember& layout = m.Layout();
    if (row < layout.ArrayRows)
        return row;
    return row == layout.ArrayRows ? layout.UesAddress : GalArchitectureRow;
}

int StoredIdRun(const StoredIdMember& m, int mode)
{
    // Bits are checked at chip-order positions, so a verify needs the map converted before the
    // first row. A read converts in the other direction, after the last row.
    if (mode == ModeVerify)
        ConvertPalFuseMap(1);
    auto power = PowerScopeOf(m, mode);
    if (PowerUp(m, power) == -1)
        return -1;
    const GalRowMember& layout = m.Layout();
    int result = 1;
    // A result of -1 leaves both loops but not the function, so the power-down below still runs.
    for (int r = 0; r < GalRowCount(layout) && result != -1; ++r) {
        WriteReg(Reg::ModeLines, StoredIdRowAddress(m, r));
        RowLoad(m);
        const int length = GalRowLength(layout, r);
        for (int j = 0; j < length; ++j) {
            Step.ChipData = ReadReg(Reg::SerialOut) & 1;
            if (j != length - 1)
                StoredIdClockBit(0);
            const uint32_t fuse = GalRowFuse(layout, 1, r, j);
            // ChipData holds just the one bit read, hence bit index 0. The fuse comes from the
            // same GalRowFuse call as in programming, which keeps the two orders identical.
            result = CheckNativeReadBit(fuse + NativeFuseOffset, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    power.Down();
    if (mode == ModeRead)
        ConvertPalFuseMap(2);
    return result;
}

int StoredIdProgram(const StoredIdMember& m)
{
    ConvertPalFuseMap(1);
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) == -1)
        return -1;
    const GalRowMember& layout = m.Layout();
    for (int r = 0; r < GalRowCount(layout); ++r) {
        WriteReg(Reg::ModeLines, StoredIdRowAddress(m, r));
        const int length = GalRowLength(layout, r);
        for (int j = 0; j < length; ++j) {
            const uint32_t fuse = GalRowFuse(layout, 1, r, j);
            // Stopping here leaves the current row unwritten, since its pulse comes only after the
            // last position. Rows already pulsed stay programmed.
            if (ReportProgress(fuse) != 1)
                return -1;
            Step.BufferData = GetBufferBit(fuse + NativeFuseOffset);
            if (m.Model)
                ModelClockBit(Step.BufferData, j == length - 1);
            else
                StoredIdClockBit(Step.BufferData);
        }
        Pulse(m, m.State->ProgramPulse);
    }
    // This comes after the last row, so a run that was stopped early never marks row 59.
    if (m.Model) {
        // One 0 bit into row 59, the clock left high for the pulse.
        WriteReg(Reg::ModeLines, kProgramDoneRow);
        // These two writes are what ModelClockBit(0, true) would send.
        WriteReg(Reg::SerialLines, 0);
        WriteReg(Reg::SerialLines, 1);
        ModelProgramPulse(m.State->ProgramPulse);
    }
    return 1;
}

// Two clearing passes alternate with three bulk erases. The sequence ends on an erase, so the
// zeros that Clear programs are not the last thing done to the array. With an erase pulse of 400,
// the three erases alone take 1.2 s.
int StoredIdErase(const StoredIdMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) == -1)
        return -1;
    BulkErase(m);
    Clear(m);
    BulkErase(m);
    Clear(m);
    BulkErase(m);
    return 1;
}

int StoredIdSecure(const StoredIdMember& m)
{
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) == -1)
        return -1;
    WriteReg(Reg::ModeLines, kSecurityRow);
    if (m.Model) {
        // No row is shifted in: the clock is simply raised for the pulse, and ModelProgramPulse
        // lowers it again.
        WriteReg(Reg::SerialLines, 1);
        ModelProgramPulse(m.State->ProgramPulse);
    } else {
        StoredIdProgramPulse(kProgramPulse);
    }
    return 1;
}

namespace {

// --- the fuse orders of the 16V8 and 20V8 layouts (the members on each share it):
// one bit read per position, as programmed.

template <const GalRowMember& (*Layout)()>
struct LayoutOrder {
    // The layout is a template argument, so these static functions need no captured state and can
    // be stored in PldFuseOrder as plain function pointers.
    static int Positions(int row) { return GalRowLength(Layout(), row); }
    static uint32_t Fuse(int row, int j) { return GalRowFuse(Layout(), 1, row, j); }
    static int OneBit(int) { return 1; }
    static uint32_t ReadFuse(int row, int j, int) { return Fuse(row, j); }
    // Positions serves both as the program slots and as the read units. With one bit per unit,
    // reading and programming walk the fuses in the same order.
    static PldFuseOrder Order() { return {GalRowCount(Layout()), Positions, Fuse, Positions, OneBit, ReadFuse}; }
};

} // namespace

const PldFuseOrder& Pld16V8ZFuseOrder()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const PldFuseOrder order = LayoutOrder<Gal16V8Member>::Order();
    return order;
}

const PldFuseOrder& Pld20V8BFuseOrder()
{
    static const PldFuseOrder order = LayoutOrder<Gal20V8Member>::Order();
    return order;
}

// Binding the member at compile time turns the shared engine functions into entries that take no
// member argument, as the FamilyModule table expects.
constexpr RunEntry Pld16V8ZRun = MemberRun<StoredIdRun, kPld16V8Z>;
constexpr StepEntry Pld16V8ZProgram = MemberStep<StoredIdProgram, kPld16V8Z>;
constexpr StepEntry Pld16V8ZErase = MemberStep<StoredIdErase, kPld16V8Z>;
constexpr StepEntry Pld16V8ZSecure = MemberStep<StoredIdSecure, kPld16V8Z>;

const FamilyModule Pld16V8ZFamily = {
    .Tag = "Pld16V8Z",
    .Run = Pld16V8ZRun,
    .Program = Pld16V8ZProgram,
    .Erase = Pld16V8ZErase,
    .Secure = Pld16V8ZSecure,
    .OptionName = "PalType16V8ZOption",
    .Option = PalType16V8ZOption,
    .ResetState = ResetPrivateState<Pld16V8ZState>,
    .Facts = {.PalTypeList = 0},
};

} // namespace velora
