// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld22V10B (algorithm 230): a 22V10-layout member of the stored-ID PLDs, on the
// JEDEC map. A row's 132 positions are shifted in first and its six address bits
// after them, bit 0 first; register 0 chooses the architecture register (1) or
// an erase (3). Its nine-byte ID chooses the bulk-erase width; the list ends with
// an empty text, which stands for any chip whose first packed byte is 00h.
#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/pld_stored_id.h"
#include "algorithms/logic/pld_stored_id_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = PldStoredIdRegisters;

constexpr const char* Pld22V10BIds[] = {
    "1F22V10B0",
    "",
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
    "\x42\x0C\x8C\x6A\x4C\x4C\x62\x8C",
};

constexpr int kIdBytes = 9;
constexpr int kPositions = 132;
constexpr int kRows = 45; // array rows 0-43 and row 44, then the architecture
constexpr int kArrayRows = 44;
constexpr int kUesRow = 44;
constexpr int kUesFirstPosition = 68;
constexpr uint32_t kUesFuseBase = 5828;
constexpr int kArchPositions = 20;
constexpr uint32_t kArchFuseBase = 5808;
constexpr int kIdRow = 58;
constexpr int kSecurityRow = 61;
constexpr int kVppPin = 14; // socket pin 14 (package pin 2) on the Vpp-even rail
constexpr int kEditLevel = 125;
constexpr int kProgramPulse = 10;
constexpr int kClearPulse = 1;
constexpr int kFirstErasePulse = 50; // for the first ID; the others 350
constexpr int kOtherErasePulse = 350;
constexpr uint32_t kNoFuseProgress = 7000; // what a position without a fuse reports
constexpr int kRowMode = 0;
constexpr int kArchMode = 1;
constexpr int kEraseMode = 3;

StoredIdState Pld22V10BState;

void SelectRow(int address)
{
    for (int bit = 0; bit < 6; ++bit)
        StoredIdClockBit((address >> bit) & 1);
}

void Pld22V10BPowerDown(int vcc)
{
    WriteReg(Reg::ControlLines, 3);
    SwitchSupply(DacVppEven, kVppPin, 0, 50);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
}

auto PowerScopeOf(int mode)
{
    return PowerScope([](int v) { Pld22V10BPowerDown(v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(0));

int Pld22V10BPowerUp(Power& power)
{
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 50, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::LoadLines, 4);
    SwitchSupply(DacVppEven, kVppPin, 1, kEditLevel);
    WriteReg(Reg::LoadLines, 6);
    Link.DelayUsOp(100);

    SelectRow(kIdRow);
    StoredIdLoad();
    std::array<uint8_t, kIdBytes> packed{};
    ReadPackedId(Reg::SerialOut, kPositions, kIdBytes, IdPacking::LastByteLowBitFirst, packed.data());
    StoredIdState& s = Pld22V10BState;
    s.IdIndex = MatchStoredId(packed.data(), Pld22V10BIds, kIdBytes);
    if (s.IdIndex < 0) {
        power.Down();
        return FailWithoutUnit(" Invalid Chip ID.");
    }
    s.ProgramPulse = kProgramPulse;
    s.ErasePulse = s.IdIndex == 0 ? kFirstErasePulse : kOtherErasePulse;
    return 1;
}

// --- the fuse order ---

int Positions(int row)
{
    return row < kRows ? kPositions : kArchPositions;
}

/// The fuse of position p of `row` (row 45 the architecture register); NoFuse
/// for the positions of row 44 before its UES fuses.
uint32_t Fuse(int row, int p)
{
    const auto up = static_cast<uint32_t>(p);
    if (row < kArrayRows)
        return 44 * up + static_cast<uint32_t>(row);
    if (row == kUesRow)
        return p < kUesFirstPosition ? NoFuse : kUesFuseBase + up - kUesFirstPosition;
    // Pairs of the architecture fuses, the odd one first: 5809, 5808, 5811, ...
    return kArchFuseBase + (up & ~1u) + (1 - (up & 1));
}

int OneBit(int)
{
    return 1;
}

uint32_t ReadFuse(int row, int p, int)
{
    return Fuse(row, p);
}

constexpr PldFuseOrder kOrder = {kRows + 1, Positions, Fuse, Positions, OneBit, ReadFuse};

/// The walk over the rows and the architecture register: each position's bit
/// from `bitOf(fuse)` clocked in (0 where there is no fuse), and `progress` set,
/// a progress report for each position that a break ends with -1.
template <typename BitOf>
int Walk(BitOf&& bitOf, bool progress, int width)
{
    for (int r = 0; r <= kRows; ++r) {
        const bool arch = r == kRows;
        if (arch)
            WriteReg(Reg::ModeLines, kArchMode);
        for (int p = 0; p < Positions(r); ++p) {
            const uint32_t fuse = Fuse(r, p);
            if (progress && ReportProgress(fuse == NoFuse ? kNoFuseProgress : fuse) != 1)
                return -1;
            StoredIdClockBit(fuse == NoFuse ? 0 : bitOf(fuse));
        }
        if (!arch)
            SelectRow(r);
        StoredIdProgramPulse(width);
        if (arch)
            WriteReg(Reg::ModeLines, kRowMode);
    }
    return 1;
}

void BulkErase()
{
    WriteReg(Reg::ModeLines, kEraseMode);
    StoredIdProgramPulse(Pld22V10BState.ErasePulse);
    WriteReg(Reg::ModeLines, kRowMode);
}

void Clear()
{
    Walk([](uint32_t) { return 0; }, false, kClearPulse);
}

// --- the entries ---

int Pld22V10BRun(int mode)
{
    auto power = PowerScopeOf(mode);
    if (Pld22V10BPowerUp(power) == -1)
        return -1;
    int result = 1;
    SelectRow(0);
    for (int r = 0; r <= kRows && result != -1; ++r) {
        const bool arch = r == kRows;
        if (arch)
            WriteReg(Reg::ModeLines, kArchMode);
        StoredIdLoad();
        const int positions = Positions(r);
        for (int p = 0; p < positions; ++p) {
            const uint32_t fuse = Fuse(r, p);
            if (ReportProgress(fuse == NoFuse ? kNoFuseProgress : fuse) != 1) {
                result = -1;
                break;
            }
            Step.ChipData = ReadReg(Reg::SerialOut) & 1;
            if (p != positions - 1)
                StoredIdClockBit(0);
            if (fuse == NoFuse)
                continue;
            result = CheckReadBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
        if (arch)
            WriteReg(Reg::ModeLines, kRowMode);
        else if (result != -1)
            SelectRow(r + 1);
    }
    return result;
}

int Pld22V10BProgram()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld22V10BPowerUp(power) == -1)
        return -1;
    return Walk([](uint32_t fuse) { return GetBufferBit(fuse); }, true, kProgramPulse);
}

int Pld22V10BErase()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld22V10BPowerUp(power) == -1)
        return -1;
    BulkErase();
    Clear();
    BulkErase();
    Clear();
    BulkErase();
    return 1;
}

int Pld22V10BSecure()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Pld22V10BPowerUp(power) == -1)
        return -1;
    SelectRow(kSecurityRow);
    StoredIdProgramPulse(kProgramPulse);
    return 1;
}

} // namespace

const PldFuseOrder& Pld22V10BFuseOrder()
{
    return kOrder;
}

const FamilyModule Pld22V10BFamily = {
    .Tag = "Pld22V10B",
    .Run = Pld22V10BRun,
    .Program = Pld22V10BProgram,
    .Erase = Pld22V10BErase,
    .Secure = Pld22V10BSecure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Pld22V10BState>,
};

} // namespace velora
