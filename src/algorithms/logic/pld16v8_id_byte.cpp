// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld16V8IdByte (algorithm 207), the model of the ID-byte types, and the inner
// operations they share. Register 0 selects what the serial line does (1 address,
// 2 data in, 4 read) or, with the strobe on register 4, what is written (3 a row,
// 0 erase, 14 the erase pre-pulse). The model reads its identification byte from
// row 58 at 9.2 V on pin 3; the byte gives the programming and read levels it then
// puts on pin 3 through a Vcc switch.
#include "algorithms/logic/pld16v8_id_byte.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/pal_type_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// Identification byte, programming level, read level (0.1 V).
constexpr IdByteLevels Pld16V8IdByteLevels[] = {
    {0x80, 135, 105},
    {0x40,  92,  92},
    {0x90,  92,  92},
    {0xA0,  92,  92},
    {0xC0,  92,  92},
    {0xE0,  92,  92},
};

IdByteState Pld16V8IdByteState;

constexpr IdByteMember kPld16V8IdByte = {
    .ArrayRows        = 32,
    .Columns          = 32,
    .ReadArrayBase    = 1792,
    .ProgramArrayBase = 2016,
    .UesBase          = 2056,
    .UesProgramBase   = 2063,
    .ArchReadBase     = 2135,
    .ArchProgramBase  = 2128,
    .Row60Base        = 2055,
    .Row61Base        = 2127,
    .Row62Fuse        = 2192,
    .Row63Fuse        = 2193,
    .Levels           = Pld16V8IdByteLevels,
    .IdFromRow58      = true,
    .ProductTermRow   = true,
    .StrobeWait       = true,
    .State            = &Pld16V8IdByteState,
};
// clang-format on

constexpr int kIdRow = 58;
constexpr int kProductTermRow = 57;
constexpr int kSecurityRow = 59;
constexpr int kIdLevel = 92;
constexpr int kLevelPin16V8 = 17; // socket pin 17 on the Vcc-odd rail
constexpr int kIdPin20V8 = 14;    // socket pin 14 on the Vpp-even rail
constexpr int kLevelPin20V8 = 15; // socket pin 15 on the Vpp-odd rail
constexpr int kEnable = 4;        // serial-line bit 2: the chip is in use

// Mode-line codes.
constexpr int kAddressMode = 1;
constexpr int kShiftIn = 2;
constexpr int kReadMode = 4;
constexpr int kProgramRow = 3;
constexpr int kEraseCode = 0;
constexpr int kPrePulseCode = 14;
constexpr int kRowWidth = 50;
constexpr int kEraseWidth = 100;
constexpr int kPrePulseWidth = 250;
constexpr int kPrePulseRounds = 3;

bool IsFullRow(const IdByteMember& m, int row)
{
    return row <= m.ArrayRows + 1;
}

void ClockBit(int bit)
{
    const int data = bit ? 2 : 0;
    WriteReg(Reg::SerialLines, kEnable | data);
    WriteReg(Reg::SerialLines, kEnable | data | 1);
    WriteReg(Reg::SerialLines, kEnable | data);
    WriteReg(Reg::SerialLines, kEnable);
}

void SelectRow(int address)
{
    WriteReg(Reg::ModeLines, kAddressMode);
    for (int bit = 5; bit >= 0; --bit)
        ClockBit((address >> bit) & 1);
}

void ReadByte()
{
    Step.ChipData = ReadReg(Reg::DataOut);
}

void Strobe(const IdByteMember& m, int code, int width)
{
    WriteReg(Reg::ModeLines, code);
    if (m.StrobeWait)
        Link.DelayUsOp(30);
    WriteReg(Reg::ControlLines, 7);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 3);
}

void ShiftZeros()
{
    WriteReg(Reg::ModeLines, kShiftIn);
    for (int s = 0; s < IdByteRowPositions; ++s)
        ClockBit(0);
}

// The model's power with a level on pin 3, and its power-down.
void ApplyLevel16V8(int vcc, int level)
{
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 50, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayMsOp(1);
    SwitchVccPin(kLevelPin16V8, 1);
    SetVoltage(DacVccOdd, level);
    WriteReg(Reg::SerialLines, kEnable);
}

// The 20V8 type's power without a level.
void Power20V8(int vcc)
{
    PrepareSocket(1, vcc);
    SetVoltages(50, 50, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg::ControlLines, 3);
    Link.DelayMsOp(1);
}

void PowerDown(const IdByteMember& m, int vcc)
{
    WriteReg(Reg::ModeLines, 0);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::SerialLines, 0);
    if (m.IdFromRow58) {
        SetVoltage(DacVccOdd, 50);
        SwitchVccPin(kLevelPin16V8, 0);
    } else {
        SetVoltage(DacVppOdd, 50);
        SwitchVppPin(kLevelPin20V8, 0);
    }
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayMsOp(1);
}

// The power scope of an entry: the operation Vcc of `mode` for the power-down.
auto IdBytePower(const IdByteMember& m, int mode)
{
    return PowerScope([member = &m](int vcc) { PowerDown(*member, vcc); }, GalOperationVcc(mode));
}

// Reads the identification byte, powered for that alone, and chooses the levels
// it names.
template <typename Power>
int Identify(const IdByteMember& m, Power& power)
{
    IdByteState& s = *m.State;
    if (m.IdFromRow58) {
        ApplyLevel16V8(power.Vcc(), kIdLevel);
        SelectRow(kIdRow);
        ShiftZeros();
        WriteReg(Reg::ModeLines, kReadMode);
        ReadByte();
    } else {
        Power20V8(power.Vcc());
        SwitchVppPin(kIdPin20V8, 1);
        SetVoltage(DacVppEven, kIdLevel);
        Link.DelayUsOp(10);
        ReadByte();
        SetVoltage(DacVppEven, 50);
        SwitchVppPin(kIdPin20V8, 0);
    }
    power.Down();
    s.IdByteValue = Step.ChipData;
    for (const IdByteLevels& l : m.Levels) {
        if (l.IdByte == s.IdByteValue) {
            s.ProgramLevel = l.ProgramLevel;
            s.ReadLevel = l.ReadLevel;
            return 1;
        }
    }
    return FailWithoutUnit(" Incorrect device ID");
}

// Identifies the chip and powers it with the level of the mode: the programming
// level for mode 1 (program, erase, secure), the read level otherwise. On a
// refused identification the socket is already down.
template <typename Power>
int PowerUp(const IdByteMember& m, int mode, Power& power)
{
    IdByteState& s = *m.State;
    if (Identify(m, power) == -1)
        return -1;
    const int level = mode == ModeProgram ? s.ProgramLevel : s.ReadLevel;
    if (m.IdFromRow58) {
        ApplyLevel16V8(power.Vcc(), level);
    } else {
        Power20V8(power.Vcc());
        SwitchVppPin(kLevelPin20V8, 1);
        SetVoltage(DacVppOdd, level);
        WriteReg(Reg::SerialLines, kEnable);
    }
    power.On(power.Vcc());
    return 1;
}

// Shifts a row's read pattern in and switches to reading: a 1 on every position p
// with p mod 8 = 7 for the full rows, all 0 for the rows at addresses 60-63.
void PrepareRead(const IdByteMember& m, int row)
{
    SelectRow(IdByteRowAddress(m, row));
    WriteReg(Reg::ModeLines, kShiftIn);
    const bool full = IsFullRow(m, row);
    for (int p = 0; p < IdByteRowPositions; ++p)
        ClockBit(full && p % 8 == 7);
    WriteReg(Reg::ModeLines, kReadMode);
}

} // namespace

int IdByteRowCount(const IdByteMember& m)
{
    return m.ArrayRows + 6;
}

int IdByteRowAddress(const IdByteMember& m, int row)
{
    return IsFullRow(m, row) ? row : 60 + row - (m.ArrayRows + 2);
}

int IdByteReadBytes(const IdByteMember& m, int row)
{
    return IsFullRow(m, row) ? 8 : 1;
}

uint32_t IdByteReadFuse(const IdByteMember& m, int row, int b, int k)
{
    const auto c = static_cast<uint32_t>(m.Columns);
    const auto ub = static_cast<uint32_t>(b);
    const auto uk = static_cast<uint32_t>(k);
    if (row < m.ArrayRows)
        return m.ReadArrayBase - 8 * c * uk + c * ub + static_cast<uint32_t>(row);
    if (row == m.ArrayRows)
        return m.UesBase + 8 * uk + ub;
    if (row == m.ArrayRows + 1)
        return m.ArchReadBase - ub + 8 * uk;
    if (b != 0)
        return NoFuse;
    switch (IdByteRowAddress(m, row)) {
    case 60: return m.Row60Base - uk;
    case 61: return m.Row61Base - uk;
    case 62: return k == 7 ? m.Row62Fuse : NoFuse;
    default: return k == 7 ? m.Row63Fuse : NoFuse;
    }
}

uint32_t IdByteProgramFuse(const IdByteMember& m, int row, int s, uint32_t* last)
{
    const auto us = static_cast<uint32_t>(s);
    if (row < m.ArrayRows)
        *last = m.ProgramArrayBase - static_cast<uint32_t>(m.Columns) * us + static_cast<uint32_t>(row);
    else if (row == m.ArrayRows)
        *last = m.UesProgramBase - us % 8 + 8 * (us / 8);
    else if (row == m.ArrayRows + 1)
        *last = m.ArchProgramBase + us;
    else {
        // These rows send a fuse at chosen positions and repeat the one sent last
        // on the others.
        switch (IdByteRowAddress(m, row)) {
        case 60:
            if (s % 8 == 0)
                *last = m.Row60Base - us / 8;
            break;
        case 61:
            if (s % 8 == 0)
                *last = m.Row61Base - us / 8;
            break;
        case 62:
            if (s >= 56)
                *last = m.Row62Fuse;
            break;
        default:
            if (s >= 56)
                *last = m.Row63Fuse;
            break;
        }
    }
    return *last;
}

int IdByteRun(const IdByteMember& m, int mode)
{
    if (mode == ModeVerify)
        ConvertPalFuseMap(1);
    auto power = IdBytePower(m, mode);
    if (PowerUp(m, mode, power) == -1)
        return -1;
    int result = 1;
    for (int r = 0; r < IdByteRowCount(m) && result != -1; ++r) {
        PrepareRead(m, r);
        for (int b = 0; b < IdByteReadBytes(m, r) && result != -1; ++b) {
            ReadByte();
            for (int k = 0; k < 8; ++k) {
                const uint32_t fuse = IdByteReadFuse(m, r, b, k);
                if (fuse == NoFuse)
                    continue;
                result = CheckNativeReadBit(fuse + NativeFuseOffset, k, static_cast<uint32_t>(Step.ChipData), mode);
                if (result == -1)
                    break;
            }
            if (result != -1)
                ClockBit(0);
        }
    }
    power.Down();
    if (mode == ModeRead)
        ConvertPalFuseMap(2);
    return result;
}

int IdByteProgram(const IdByteMember& m)
{
    ConvertPalFuseMap(1);
    auto power = IdBytePower(m, ModeProgram);
    if (PowerUp(m, ModeProgram, power) == -1)
        return -1;
    uint32_t last = 0;
    for (int r = 0; r < IdByteRowCount(m); ++r) {
        SelectRow(IdByteRowAddress(m, r));
        WriteReg(Reg::ModeLines, kShiftIn);
        for (int s = 0; s < IdByteRowPositions; ++s) {
            const uint32_t fuse = IdByteProgramFuse(m, r, s, &last);
            ReportProgressUntested(fuse); // a break does not stop programming
            Step.BufferData = GetBufferBit(fuse + NativeFuseOffset);
            ClockBit(Step.BufferData);
        }
        Strobe(m, kProgramRow, kRowWidth);
    }
    if (m.ProductTermRow && Device.Variant == 1) {
        // A product term's flag is 1 when any of its 32 fuses is 1.
        SelectRow(kProductTermRow);
        WriteReg(Reg::ModeLines, kShiftIn);
        for (int t = IdByteRowPositions - 1; t >= 0; --t) {
            int flag = 0;
            for (uint32_t i = 0; i < 32; ++i)
                flag |= GetBufferBit(NativeFuseOffset + 32 * static_cast<uint32_t>(t) + i);
            ClockBit(flag);
        }
        Strobe(m, kProgramRow, kRowWidth);
    }
    return 1;
}

int IdByteSecure(const IdByteMember& m)
{
    auto power = IdBytePower(m, ModeProgram);
    if (PowerUp(m, ModeProgram, power) == -1)
        return -1;
    SelectRow(kSecurityRow);
    ShiftZeros();
    Strobe(m, kProgramRow, kRowWidth);
    return 1;
}

int IdByteErase(const IdByteMember& m)
{
    auto power = IdBytePower(m, ModeProgram);
    if (PowerUp(m, ModeProgram, power) == -1)
        return -1;
    if (m.IdFromRow58 && m.State->IdByteValue == 0x80) {
        for (int round = 0; round < kPrePulseRounds; ++round) {
            ShiftZeros();
            Strobe(m, kPrePulseCode, kPrePulseWidth);
            Strobe(m, kEraseCode, kEraseWidth);
        }
    } else {
        Strobe(m, kEraseCode, kEraseWidth);
    }
    return 1;
}

const IdByteMember& Pld16V8IdByteMember()
{
    return kPld16V8IdByte;
}

constexpr RunEntry Pld16V8IdByteRun = MemberRun<IdByteRun, kPld16V8IdByte>;
constexpr StepEntry Pld16V8IdByteProgram = MemberStep<IdByteProgram, kPld16V8IdByte>;
constexpr StepEntry Pld16V8IdByteErase = MemberStep<IdByteErase, kPld16V8IdByte>;
constexpr StepEntry Pld16V8IdByteSecure = MemberStep<IdByteSecure, kPld16V8IdByte>;

const FamilyModule Pld16V8IdByteFamily = {
    .Tag = "Pld16V8IdByte",
    .Run = Pld16V8IdByteRun,
    .Program = Pld16V8IdByteProgram,
    .Erase = Pld16V8IdByteErase,
    .Secure = Pld16V8IdByteSecure,
    .OptionName = "PalType16V8Option",
    .Option = PalType16V8Option,
    .ResetState = ResetPrivateState<Pld16V8IdByteState>,
    .Facts = {.EraseCheckFuses = 2048, .PalTypeList = 0},
};

} // namespace velora
