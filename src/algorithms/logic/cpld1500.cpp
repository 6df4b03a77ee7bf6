// SPDX-License-Identifier: GPL-3.0-or-later
//
// Cpld1500 (algorithm 242): a 1500-type CPLD of 152 rows and row 254, 177
// positions each, on the JEDEC map, its ID in row 255. The row number goes to
// register 0, the row's bits through register 2 and the serial output comes back
// on register 6; position 176 is put on the data line only, where the program
// pulse takes it. Variant 0 is the type that first takes an entry sequence on
// pins 1 and 43 and shifts its rows with Vcc raised to 6.2 V; with Variant 1
// position 176 of row 5 holds a fuse too. The ID chooses the pulse widths.
#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/pld_stored_id.h"
#include "algorithms/logic/pld_stored_id_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = PldStoredIdRegisters;

constexpr const char* Cpld1500Ids[] = {
    "001F15000000",
    "001F15000003",
    "001F1500A000",
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
};
// Program pulse and erase pulse by ID: 5 and 50 for the first and third, 20 and
// 200 for the second and fourth.
constexpr int16_t Cpld1500ProgramPulse[] = {5, 20, 5, 20};
constexpr int16_t Cpld1500ErasePulse[] = {50, 200, 50, 200};

constexpr int kIdBytes = 12;
constexpr int kPositions = 177;
constexpr int kLastPosition = 176;
constexpr int kArrayRows = 152;
constexpr int kRows = 153; // rows 0-151, then row 254
constexpr int kSpecialRow = 254;
constexpr int kIdRow = 255;
constexpr int kBulkEraseRow = 246;
constexpr int kEditPin = 3;   // socket pin 3 (package pin 1) on the Vpp-odd rail
constexpr int kEntryPin = 45; // socket pin 45 (package pin 43), the entry sequence's
constexpr int kEditLevel = 110;
constexpr int kRaisedVcc = 62;
constexpr int kEntryClocks = 32;
constexpr int kClearPulse = 1;

StoredIdState Cpld1500State;

bool RaisesVcc()
{
    return Device.Variant == 0;
}

int RowOf(int row)
{
    return row < kArrayRows ? row : kSpecialRow;
}

void SetVccRails(int level)
{
    SetVoltage(DacVccOdd, level);
    SetVoltage(DacVccEven, level);
}

// The row loaded at 5.0 V, then Vcc raised again to shift it out.
void Cpld1500SelectRow(int row)
{
    WriteReg(Reg::ModeLines, row);
    if (RaisesVcc()) {
        SetVccRails(50);
        Link.DelayUsOp(20);
    }
    StoredIdLoad();
    if (RaisesVcc())
        SetVccRails(kRaisedVcc);
}

void Cpld1500PowerDown(int vcc)
{
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::LoadLines, 4);
    SwitchSupply(DacVppOdd, kEditPin, 0, 50);
    Link.DelayUsOp(50);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 0);
}

auto PowerScopeOf(int mode)
{
    return PowerScope([](int v) { Cpld1500PowerDown(v); }, GalOperationVcc(mode));
}
using Power = decltype(PowerScopeOf(0));

// Variant 0's way into its edit mode: a clock with pins 1 and 43 high, 32
// clocks with pin 1 low, pin 43 high again, then Vcc at 6.2 V and pin 1 high.
void EntrySequence()
{
    WriteReg(Reg::ModeLines, 1);
    SwitchVppPin(kEntryPin, 1);
    WriteReg(Reg::SerialLines, 1);
    SwitchVppPin(kEntryPin, 0);
    WriteReg(Reg::LoadLines, 7);
    SwitchSupply(DacVppOdd, kEditPin, 0, 50);
    WriteReg(Reg::ControlLines, 3);
    for (int i = 0; i < kEntryClocks; ++i) {
        WriteReg(Reg::SerialLines, 0);
        WriteReg(Reg::SerialLines, 1);
    }
    WriteReg(Reg::LoadLines, 2);
    SwitchSupply(DacVppOdd, kEntryPin, 1, kEditLevel);
    WriteReg(Reg::SerialLines, 0);
    SwitchSupply(DacVppOdd, kEntryPin, 0, 0);
    WriteReg(Reg::LoadLines, 6);
    SetVccRails(kRaisedVcc);
    WriteReg(Reg::ControlLines, 1);
    SwitchSupply(DacVppOdd, kEditPin, 1, kEditLevel);
}

int Cpld1500PowerUp(Power& power)
{
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 1);
    SwitchVcc(1, vcc);
    WriteReg(Reg::LoadLines, 4);
    SwitchSupply(DacVppOdd, kEditPin, 1, kEditLevel);
    WriteReg(Reg::LoadLines, 6);
    Link.DelayUsOp(100);
    if (RaisesVcc())
        EntrySequence();

    Cpld1500SelectRow(kIdRow);
    std::array<uint8_t, kIdBytes> packed{};
    ReadPackedId(Reg::CpldSerialOut, kPositions, kIdBytes, IdPacking::LastByteLowBitFirst, packed.data());
    StoredIdState& s = Cpld1500State;
    s.IdIndex = MatchStoredId(packed.data(), Cpld1500Ids, kIdBytes);
    if (s.IdIndex < 0) {
        FailWithoutUnit(" Invalid Chip ID.");
        power.Down();
        return -1;
    }
    s.ProgramPulse = Cpld1500ProgramPulse[s.IdIndex];
    s.ErasePulse = Cpld1500ErasePulse[s.IdIndex];
    return 1;
}

// --- the fuse order ---

int Positions(int)
{
    return kPositions;
}

/// The fuse of position p of row index `row`; NoFuse where the row has none.
uint32_t Fuse(int row, int p)
{
    const int r = RowOf(row);
    const auto up = static_cast<uint32_t>(p);
    if (p <= 159)
        return r == kSpecialRow ? 24832 + up : 152 * up + static_cast<uint32_t>(r);
    if (p <= 175)
        return r < 32 ? 24320 + 32 * (up - 160) + static_cast<uint32_t>(r) : NoFuse;
    if (r == 1)
        return 24992;
    return r == 5 && Device.Variant == 1 ? 24993 : NoFuse;
}

int OneBit(int)
{
    return 1;
}

uint32_t ReadFuse(int row, int p, int)
{
    return Fuse(row, p);
}

constexpr PldFuseOrder kOrder = {kRows, Positions, Fuse, Positions, OneBit, ReadFuse};

void BulkErase()
{
    WriteReg(Reg::ModeLines, kBulkEraseRow);
    StoredIdProgramPulse(Cpld1500State.ErasePulse);
}

// Zeros shifted in once, then every row written with them.
void Clear()
{
    StoredIdClockBits(kPositions, 0);
    for (int r = 0; r < kRows; ++r) {
        WriteReg(Reg::ModeLines, RowOf(r));
        StoredIdProgramPulse(kClearPulse);
    }
}

// --- the entries ---

int Cpld1500Run(int mode)
{
    auto power = PowerScopeOf(mode);
    if (Cpld1500PowerUp(power) == -1)
        return -1;
    int result = 1;
    for (int r = 0; r < kRows && result != -1; ++r) {
        Cpld1500SelectRow(RowOf(r));
        for (int p = 0; p < kPositions; ++p) {
            Step.ChipData = ReadReg(Reg::CpldSerialOut) & 1;
            if (p != kLastPosition)
                StoredIdClockBit(0);
            const uint32_t fuse = Fuse(r, p);
            if (fuse == NoFuse)
                continue;
            if (ReportProgress(fuse) != 1) {
                result = -1;
                break;
            }
            result = CheckReadBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    return result;
}

int Cpld1500Program()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Cpld1500PowerUp(power) == -1)
        return -1;
    for (int r = 0; r < kRows; ++r) {
        WriteReg(Reg::ModeLines, RowOf(r));
        for (int p = 0; p < kPositions; ++p) {
            const uint32_t fuse = Fuse(r, p);
            const int bit = fuse == NoFuse ? 1 : GetBufferBit(fuse); // a position without a fuse sends 1
            if (p == kLastPosition) {
                WriteReg(Reg::SerialLines, 2 * bit); // on the data line only
                break;
            }
            if (fuse != NoFuse && ReportProgress(fuse) != 1)
                return -1;
            StoredIdClockBit(bit);
        }
        StoredIdProgramPulse(Cpld1500State.ProgramPulse);
        WriteReg(Reg::SerialLines, 0);
    }
    return 1;
}

int Cpld1500Erase()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Cpld1500PowerUp(power) == -1)
        return -1;
    BulkErase();
    Clear();
    BulkErase();
    Clear();
    BulkErase();
    return 1;
}

int Cpld1500Secure()
{
    auto power = PowerScopeOf(ModeProgram);
    if (Cpld1500PowerUp(power) == -1)
        return -1;
    WriteReg(Reg::ModeLines, 0);
    StoredIdClockBits(kLastPosition, 1);
    WriteReg(Reg::SerialLines, 0);
    StoredIdProgramPulse(Cpld1500State.ProgramPulse);
    return 1;
}

} // namespace

const PldFuseOrder& Cpld1500FuseOrder()
{
    return kOrder;
}

const FamilyModule Cpld1500Family = {
    .Tag = "Cpld1500",
    .Run = Cpld1500Run,
    .Program = Cpld1500Program,
    .Erase = Cpld1500Erase,
    .Secure = Cpld1500Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Cpld1500State>,
};

} // namespace velora
