// SPDX-License-Identifier: GPL-3.0-or-later
//
// The register-addressed bipolar PALs: BipolarPal2048, BipolarPal2560 and
// BipolarPal1600 (algorithms 270, 271, 274), a dense array of rows x columns x
// outputs; BipolarPalSparse64 and BipolarPalSparse80 (272, 273), whose parts
// lack some fuses of the array and whose fuses are addressed by pins switched
// onto the programming rails; BipolarPal22V10 (275), which walks the 22V10 map
// fuse by fuse with repeated pulses. The image takes the address in registers 0
// and 1 and strobes the chip's outputs into registers 9 and 10.
//
// Every fuse starts intact and is blown once by raising a select pin, putting
// the blow level on the fuse's output and pulsing; a blown fuse reads low on its
// output and the modules invert what they read, so that it is a 1 in the map.
// Every entry powers up at the Vcc of its mode (programming modes store their
// own level in Vccp first) and powers down through its power scope; a lost
// module ends any walk with -1.
#include "algorithms/common/frame.h"
#include "algorithms/logic/bipolar_pal.h"
#include "algorithms/logic/bipolar_pal_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <cstdint>

namespace velora {

namespace {

using Reg = BipolarPalRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;
constexpr int kProgramVcc = 52;       // 0.1 V, 270, 271, 274, 275
constexpr int kSparseProgramVcc = 50; // 272, 273
constexpr int kReadLevel = 110;       // on the read pin, and on the select pin of a blow
constexpr int kRestLevel = 50;
// Socket pin 25: the read level and the blow pulse of the dense modules, the
// select pin of the sparse modules' upper half, the read strobe of 275.
constexpr int kPin25 = 25;

void DelayUs(uint32_t us)
{
    Link.DelayUsOp(us);
}

void DelayMs(uint32_t ms)
{
    Link.DelayMsOp(ms);
}

// The Vcc of a power-up for `mode`; a programming mode first stores the
// module's own level in Vccp (which the record keeps in 0.01 V).
int PalVcc(int mode, int programVcc)
{
    if (mode == ModeProgram)
        Device.Vccp = programVcc * 10;
    return ModeVcc(mode);
}

// Ground and the programmer reset are left to the driver.
void PalPowerDown(int vcc)
{
    SwitchVcc(kOff, vcc);
    WriteReg(Reg::Enable, 0x02);
}

// The power-up of 270-274; the scope powers down again.
auto PalPowerUp(int mode, int programVcc, int erasedValue)
{
    Step.BlankValue = 0;
    Step.ErasedValue = erasedValue;
    PowerScope power(PalPowerDown, PalVcc(mode, programVcc));
    PrepareSocket(0, power.Vcc());
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    DelayMs(100);
    WriteReg(Reg::Enable, 0x02);
    SwitchVcc(kOn, power.Vcc());
    WriteReg(Reg::Enable, 0x03);
    DelayUs(100);
    return power;
}

void SetAddress(int a, int b)
{
    WriteReg(Reg::AddressA, a);
    WriteReg(Reg::AddressB, b);
}

// A walk that ran to its end with the module lost did not read the chip.
int WalkResult(int result)
{
    return Link.LinkLost ? -1 : result;
}

// ---------------------------------------------------------------------------
// BipolarPal2048, BipolarPal2560, BipolarPal1600

struct DensePal {
    int Rows;
    int Columns;
    int Outputs;
    int SelectPin;         // 11.0 V while a fuse blows
    int FirstOutputPin;    // output b is socket pin FirstOutputPin - b
    int BlowLevel;         // 0.1 V
    int OtherVariantLevel; // the level for a Variant other than 0; 0: the same
    void (*Secure)(int level);
};

int DenseBlowLevel(const DensePal& m)
{
    return Device.Variant != 0 && m.OtherVariantLevel != 0 ? m.OtherVariantLevel : m.BlowLevel;
}

uint32_t DenseStrobe(const DensePal& m)
{
    WriteReg(Reg::Strobe, 1);
    uint32_t word = static_cast<uint32_t>(ReadReg(Reg::OutputsLow));
    if (m.Outputs > 8)
        word |= static_cast<uint32_t>(ReadReg(Reg::OutputsHigh)) << 8;
    WriteReg(Reg::Strobe, 0);
    Step.ChipData = static_cast<int32_t>(word);
    return word;
}

// The outputs at the address in registers 0 and 1, inverted: a blown fuse is 1.
uint32_t DenseReadFuses(const DensePal& m)
{
    SwitchSupply(DacVppOdd, kPin25, kOn, kReadLevel);
    DelayUs(10);
    const uint32_t word = DenseStrobe(m);
    SwitchSupply(DacVppOdd, kPin25, kOff, 0);
    return ~word & ((1u << m.Outputs) - 1);
}

// One pulse on output b; true when the fuse then reads blown.
bool DenseBlowFuse(const DensePal& m, int b, int level)
{
    const int pin = m.FirstOutputPin - b;
    const int channel = pin % 2 ? DacVccOdd : DacVppEven;
    SwitchSupply(DacVppOdd, m.SelectPin, kOn, kReadLevel);
    DelayUs(10);
    SwitchSupply(channel, pin, kOn, level);
    DelayUs(10);
    SwitchVppPin(kPin25, kOn);
    DelayUs(40);
    SwitchSupply(channel, pin, kOff, kRestLevel);
    DelayUs(10);
    SwitchVppPin(m.SelectPin, kOff);
    DelayUs(10);
    const uint32_t word = DenseStrobe(m);
    SwitchSupply(DacVppOdd, kPin25, kOff, kRestLevel);
    return ((word >> b) & 1) == 0;
}

int DenseWalk(const DensePal& m, const BipolarPalVisit& visit)
{
    BipolarPalAccess access;
    access.Lines = m.Outputs;
    const int plane = m.Rows * m.Columns;
    for (int row = 0; row < m.Rows; ++row)
        for (int column = 0; column < m.Columns; ++column) {
            access.Row = row;
            access.Column = column;
            for (int b = 0; b < m.Outputs; ++b)
                access.Fuse[static_cast<size_t>(b)] = static_cast<uint32_t>(b * plane + row * m.Columns + column);
            if (const int result = visit(access); result != 1)
                return result;
        }
    return 1;
}

int DenseRun(const DensePal& m, int mode)
{
    const auto power = PalPowerUp(ModeRead, kProgramVcc, 1);
    return WalkResult(DenseWalk(m, [&](const BipolarPalAccess& a) {
        SetAddress(a.Row, a.Column);
        const uint32_t fuses = DenseReadFuses(m);
        for (int b = 0; b < a.Lines; ++b)
            if (CheckReadBit(a.Fuse[static_cast<size_t>(b)], b, fuses, mode) == -1)
                return -1;
        return Link.LinkLost ? -1 : 1;
    }));
}

// Programming reports no progress and is not stopped by a user break; a fuse
// that reads blown already is not pulsed again.
int DenseProgram(const DensePal& m)
{
    const auto power = PalPowerUp(ModeProgram, kProgramVcc, 1);
    const int level = DenseBlowLevel(m);
    return WalkResult(DenseWalk(m, [&](const BipolarPalAccess& a) {
        SetAddress(a.Row, a.Column);
        for (int b = 0; b < a.Lines; ++b) {
            const uint32_t fuse = a.Fuse[static_cast<size_t>(b)];
            Step.FailAddress = fuse;
            Step.BufferData = GetBufferBit(fuse);
            if (Step.BufferData != 1)
                continue;
            if ((DenseReadFuses(m) >> b) & 1)
                continue;
            if (!DenseBlowFuse(m, b, level) || Link.LinkLost)
                return -1;
        }
        return 1;
    }));
}

// A secured part reads every fuse intact: a fuse that read blown before the
// pulse must read intact after it.
int DenseSecure(const DensePal& m)
{
    const auto power = PalPowerUp(ModeProgram, kProgramVcc, 1);
    return BipolarPalCheckedSecure([&](const BipolarPalVisit& visit) { return DenseWalk(m, visit); },
                                   [&](const BipolarPalAccess& a) {
                                       SetAddress(a.Row, a.Column);
                                       return DenseReadFuses(m);
                                   },
                                   [&] { m.Secure(DenseBlowLevel(m)); });
}

// The security fuse of 270 and 271: a level pin at the blow level, then a
// pulse pin at 11.0 V for 40 us.
void SecureByPins(int levelPin, int pulsePin, int level)
{
    SwitchSupply(DacVppEven, levelPin, kOn, level);
    DelayUs(10);
    SwitchSupply(DacVppOdd, pulsePin, kOn, kReadLevel);
    DelayUs(40);
    SwitchSupply(DacVppOdd, pulsePin, kOff, 0);
    DelayUs(10);
    SwitchSupply(DacVppEven, levelPin, kOff, 0);
}

void BipolarPal2048SecureFuse(int level)
{
    SecureByPins(16, 19, level);
}

void BipolarPal2560SecureFuse(int level)
{
    SecureByPins(14, 17, level);
}

// 274 blows its security fuse as a fuse of output 0 at row 0Fh, column 2Dh.
void BipolarPal1600SecureFuse(int level)
{
    SetAddress(0x0F, 0x2D);
    SwitchSupply(DacVppOdd, 13, kOn, 117);
    DelayUs(10);
    SwitchSupply(DacVccOdd, 35, kOn, level);
    DelayUs(10);
    SwitchVppPin(kPin25, kOn);
    DelayMs(5);
    SwitchSupply(DacVccOdd, 35, kOff, 0);
    DelayUs(10);
    SwitchVppPin(13, kOff);
    DelayUs(10);
    SwitchSupply(DacVppOdd, kPin25, kOff, 117);
    SetAddress(0, 0);
}

// clang-format off
constexpr DensePal kBipolarPal2048 = {8, 32, 8,  15, 33, 150, 200, BipolarPal2048SecureFuse};
constexpr DensePal kBipolarPal2560 = {8, 40, 8,  13, 34, 150, 0,   BipolarPal2560SecureFuse};
constexpr DensePal kBipolarPal1600 = {4, 40, 10, 13, 35, 150, 0,   BipolarPal1600SecureFuse};
// clang-format on

// ---------------------------------------------------------------------------
// BipolarPalSparse64, BipolarPalSparse80

// clang-format off
constexpr uint8_t Sparse64ColumnMasks[4][4] = {
    {0x3F, 0x33, 0x33, 0xF3},
    {0xFF, 0x33, 0x33, 0xFF},
    {0xFF, 0x3F, 0xF3, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF},
};
constexpr uint8_t Sparse64RowMasks[4][8] = {
    {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03},
    {0x00, 0x0F, 0x03, 0x03, 0x03, 0x03, 0x0F, 0x00},
    {0x00, 0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00},
};
constexpr uint8_t Sparse80ColumnMasks[7][5] = {
    {0x3F, 0x33, 0x33, 0x33, 0xF3},
    {0xFF, 0x33, 0x33, 0x33, 0xFF},
    {0xFF, 0x3F, 0x33, 0xF3, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};
constexpr uint8_t Sparse80RowMasks[7][10] = {
    {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03},
    {0x00, 0x0F, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x0F, 0x00},
    {0x00, 0x00, 0x0F, 0x0F, 0x03, 0x03, 0x0F, 0x0F, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F},
    {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};
// clang-format on

struct SparsePal {
    int Half; // rows of each half; output s = (row mod Half) / 8
    int Columns;
    int FirstGroupPin; // column group g (column / 4) is socket pin FirstGroupPin + g
    int Groups;
    int LowSelectPin; // the select pin of the lower half; the upper half's is pin 25
    int RowPinLow;    // row bit k below Half: RowPinLow + RowStepLow * k
    int RowStepLow;
    int RowPinHigh; // at or above Half: RowPinHigh - k
    int Column1PinLow;
    int Column1PinHigh;
    int OutputPinLow; // output s: OutputPinLow - s below Half, OutputPinHigh - s above
    int OutputPinHigh;
    int FirstRailPin;
    int LastRailPin;
    int MaskedTypes; // part types with masks; the next one (if any) has every fuse
    int PartTypes;
    std::array<int, 4> Levels; // blow level by SubVariant bits 2-3; 0: none
    const uint8_t* ColumnMasks;
    int ColumnMaskBytes;
    const uint8_t* RowMasks;
    int RowMaskBytes;
    bool InvertedWord; // Sparse80 inverts the word before polarity 2's second inversion
    void (*Secure)(int partType);
};

struct SparsePart {
    int Type;
    int Polarity;
    int Level;
};

// The part from SubVariant, or null with a log line when the tables have no
// such part type or the code no blow level.
bool SparsePartOf(const SparsePal& m, SparsePart& part)
{
    part.Type = Device.SubVariant >> 4;
    part.Polarity = Device.SubVariant & 3;
    const int code = (Device.SubVariant >> 2) & 3;
    if (part.Type >= m.PartTypes) {
        RefuseStep(" Part type %d is not known to this algorithm", part.Type);
        return false;
    }
    part.Level = m.Levels[static_cast<size_t>(code)];
    if (part.Level == 0) {
        RefuseStep(" Blow level code %d has no level", code);
        return false;
    }
    return true;
}

bool SparseFuseExists(const SparsePal& m, int type, int row, int column)
{
    if (type >= m.MaskedTypes)
        return true;
    const uint8_t rowMask = m.RowMasks[type * m.RowMaskBytes + row / 8];
    const uint8_t columnMask = m.ColumnMasks[type * m.ColumnMaskBytes + column / 8];
    return ((rowMask >> (row % 8)) & 1) && ((columnMask >> (column % 8)) & 1);
}

int SparseWalk(const SparsePal& m, const BipolarPalVisit& visit)
{
    SparsePart part;
    if (!SparsePartOf(m, part))
        return -1;
    BipolarPalAccess access;
    access.Lines = 1;
    uint32_t fuse = 0;
    for (int row = 0; row < 2 * m.Half; ++row)
        for (int column = 0; column < m.Columns; ++column) {
            if (!SparseFuseExists(m, part.Type, row, column))
                continue;
            access.Row = row;
            access.Column = column;
            access.Output = (row % m.Half) / 8;
            access.Fuse[0] = fuse++;
            if (const int result = visit(access); result != 1)
                return result;
        }
    return 1;
}

void SparseSelectFuse(const SparsePal& m, int row, int column)
{
    const bool upper = row >= m.Half;
    const int group = column / 4;
    for (int g = 0; g < m.Groups; ++g)
        if (g != group)
            SwitchVppPin(m.FirstGroupPin + g, kOn);
    const int odd = column & 1 ? 1 << group : 0;
    SetAddress(odd & 0xFF, odd >> 8);
    for (int k = 0; k < 3; ++k)
        if ((row % 8 >> k) & 1)
            SwitchVppPin(upper ? m.RowPinHigh - k : m.RowPinLow + m.RowStepLow * k, kOn);
    if (column & 2)
        SwitchVppPin(upper ? m.Column1PinHigh : m.Column1PinLow, kOn);
}

int SparseReadBit(const SparsePal& m, const SparsePart& part, bool upper, int s)
{
    WriteReg(Reg::Strobe, upper ? 1 : 2);
    WriteReg(Reg::Strobe, 0);
    int word = ReadReg(upper ? Reg::OutputsHigh : Reg::OutputsLow);
    Step.ChipData = word;
    if (m.InvertedWord) {
        word = ~word;
        if (part.Polarity == 2 && !upper)
            word = ~word;
    } else if (part.Polarity == 0 || (part.Polarity == 2 && upper)) {
        word = ~word;
    }
    return (word >> s) & 1;
}

// One access of a fuse: selected on the rails, blown once when `blow`, and read.
int SparseAccess(const SparsePal& m, const SparsePart& part, int row, int column, bool blow)
{
    const bool upper = row >= m.Half;
    const int s = (row % m.Half) / 8;
    const int select = upper ? kPin25 : m.LowSelectPin;
    SwitchSupply(DacVccOdd, select, kOn, part.Level);
    SparseSelectFuse(m, row, column);
    SetVoltage(DacVppOdd, part.Level);
    SetVoltage(DacVppEven, part.Level);
    DelayUs(10);
    if (blow) {
        const int output = upper ? m.OutputPinHigh - s : m.OutputPinLow - s;
        SetVoltage(DacVccEven, part.Level - 7);
        SwitchVppPin(output, kOn);
        DelayUs(40);
        SwitchVppPin(output, kOff);
        SetVoltage(DacVccEven, 43);
        DelayUs(10);
    }
    const int bit = SparseReadBit(m, part, upper, s);
    SetVoltage(DacVppOdd, 0);
    SetVoltage(DacVppEven, 0);
    for (int pin = m.FirstRailPin; pin <= m.LastRailPin; ++pin)
        SwitchVppPin(pin, kOff);
    SwitchSupply(DacVccOdd, select, kOff, kRestLevel);
    return bit;
}

int SparseRun(const SparsePal& m, int mode)
{
    SparsePart part;
    if (!SparsePartOf(m, part))
        return -1;
    const auto power = PalPowerUp(ModeRead, kSparseProgramVcc, 0);
    return WalkResult(SparseWalk(m, [&](const BipolarPalAccess& a) {
        const int bit = SparseAccess(m, part, a.Row, a.Column, false);
        if (CheckReadBit(a.Fuse[0], 0, static_cast<uint32_t>(bit), mode) == -1)
            return -1;
        return Link.LinkLost ? -1 : 1;
    }));
}

// Every fuse to blow is pulsed once, whatever it read before.
int SparseProgram(const SparsePal& m)
{
    SparsePart part;
    if (!SparsePartOf(m, part))
        return -1;
    const auto power = PalPowerUp(ModeProgram, kSparseProgramVcc, 0);
    return WalkResult(SparseWalk(m, [&](const BipolarPalAccess& a) {
        Step.BufferData = GetBufferBit(a.Fuse[0]);
        Step.FailAddress = a.Fuse[0];
        if (Step.BufferData != 1)
            return 1;
        return SparseAccess(m, part, a.Row, a.Column, true) == 1 && !Link.LinkLost ? 1 : -1;
    }));
}

int SparseSecure(const SparsePal& m)
{
    SparsePart part;
    if (!SparsePartOf(m, part))
        return -1;
    const auto power = PalPowerUp(ModeProgram, kSparseProgramVcc, 0);
    return BipolarPalCheckedSecure(
        [&](const BipolarPalVisit& visit) { return SparseWalk(m, visit); },
        [&](const BipolarPalAccess& a) { return static_cast<uint32_t>(SparseAccess(m, part, a.Row, a.Column, false)); },
        [&] { m.Secure(part.Type); });
}

// The five voltage steps of a security pulse on `pin`: Vpp-odd up to `peak`
// for 30 us with Vcc raised to 9.3 V.
void SecureVoltageSteps(int pin, int onLevel, int peak)
{
    SwitchSupply(DacVppOdd, pin, kOn, onLevel);
    SetVoltage(DacVppOdd, 100);
    SetVoltage(DacVccEven, 93);
    SetVoltage(DacVppOdd, peak);
    DelayUs(30);
    SetVoltage(DacVppOdd, 100);
    SetVoltage(DacVccEven, 43);
    SwitchSupply(DacVppOdd, pin, kOff, kRestLevel);
}

// A single security pulse of `level` on `pin`, 30 us.
void SecurePulse(int pin, int level)
{
    SwitchSupply(DacVppOdd, pin, kOn, level);
    DelayUs(30);
    SwitchSupply(DacVppOdd, pin, kOff, kRestLevel);
}

void Sparse64SecureFuse(int partType)
{
    (void)partType;
    if (Device.Variant == 0) {
        WriteReg(Reg::Enable, 0x07);
        SecureVoltageSteps(15, 50, 160);
        DelayUs(100);
        SecureVoltageSteps(kPin25, 100, 160);
    } else if (Device.Variant == 3) {
        WriteReg(Reg::Enable, 0x07);
        SecurePulse(15, 175);
        DelayUs(100);
        SecurePulse(kPin25, 175);
    }
    if (Device.Variant != 3) {
        SwitchVcc(kOff, kRestLevel);
        WriteReg(Reg::Enable, 0x05);
        DelayUs(100);
        SwitchVppPin(15, kOn);
        SwitchVppPin(kPin25, kOn);
        SetVoltage(DacVppOdd, 140);
        DelayUs(40);
        SetVoltage(DacVppOdd, kRestLevel);
        SwitchVppPin(15, kOff);
        SwitchVppPin(kPin25, kOff);
    }
}

void Sparse80SecureFuse(int partType)
{
    WriteReg(Reg::Enable, 0x07);
    if (Device.Variant == 0) {
        SecureVoltageSteps(13, 50, partType == 4 ? 180 : 160);
        DelayUs(100);
        SecureVoltageSteps(kPin25, 100, 160);
        return;
    }
    SetVoltage(DacVccEven, 65);
    DelayUs(100);
    SecurePulse(13, 195);
    DelayUs(100);
    SecurePulse(kPin25, 195);
}

// clang-format off
constexpr SparsePal kBipolarPalSparse64 = {
    32, 32, 16, 8,  15, 29, -1, 32, 26, 33, 33, 29, 16, 33, 4, 5, {117, 105, 102, 0},
    &Sparse64ColumnMasks[0][0], 4, &Sparse64RowMasks[0][0], 8, false, Sparse64SecureFuse};
constexpr SparsePal kBipolarPalSparse80 = {
    40, 40, 14, 10, 13, 27, 1,  34, 26, 35, 35, 30, 14, 35, 7, 7, {102, 117, 0, 0},
    &Sparse80ColumnMasks[0][0], 5, &Sparse80RowMasks[0][0], 10, true, Sparse80SecureFuse};
// clang-format on

// ---------------------------------------------------------------------------
// BipolarPal22V10

constexpr int BipolarPal22V10RowCounts[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
constexpr int k22V10Columns = 44;
constexpr int k22V10ArchitectureColumn = 63;
constexpr int k22V10Tries = 125;
constexpr int k22V10SelectPin = 13;
constexpr int k22V10OeSelectPin = 17;
constexpr int k22V10FirstOutputPin = 35; // output b: 35 - b
constexpr int k22V10SecurityRow = 5;
constexpr int k22V10SecurityOutput = 1;

void BipolarPal22V10PowerDown(int vcc)
{
    SwitchVccPin(kPin25, kOff); // a blow leaves the read strobe on
    PalPowerDown(vcc);
}

auto BipolarPal22V10PowerUp(int mode)
{
    Step.BlankValue = 0;
    Step.ErasedValue = 1;
    PowerScope power(BipolarPal22V10PowerDown, PalVcc(mode, kProgramVcc));
    PrepareSocket(0, power.Vcc());
    SetVoltages(150, 150, 110, 0);
    ConnectGround(kOn);
    DelayMs(100);
    SetAddress(0, 0);
    WriteReg(Reg::Strobe, 2);
    WriteReg(Reg::Enable, 0x02);
    SwitchVcc(kOn, power.Vcc());
    WriteReg(Reg::Enable, 0x03);
    DelayMs(10);
    return power;
}

int BipolarPal22V10ReadBit(int b)
{
    WriteReg(Reg::Strobe, 3);
    DelayUs(10);
    WriteReg(Reg::Strobe, 2);
    const int word = ReadReg(Reg::OutputsLow) + 256 * ReadReg(Reg::OutputsHigh);
    Step.ChipData = word;
    return (~word >> b) & 1;
}

// One fuse at (row, column) on output b; `bufferBit` is what program mode blows
// (the security fuse passes 1 whatever the map holds). A fuse still unblown
// after its pulses ends the pass with -1 at its fuse, so that programming
// without a verify after it does not report a part that lacks a fuse as
// programmed.
int BipolarPal22V10Access(int row, int column, int b, bool oeSelect, int mode, uint32_t fuse, int bufferBit)
{
    SetAddress(row, column);
    if (oeSelect)
        SwitchVccPin(k22V10OeSelectPin, kOn);
    Step.BufferData = bufferBit;
    SwitchVccPin(kPin25, kOn);
    int bit = BipolarPal22V10ReadBit(b);
    SwitchVccPin(kPin25, kOff);
    if (mode == ModeProgram && Step.BufferData == 1 && bit == 0) {
        const int output = k22V10FirstOutputPin - b;
        for (int n = 1; n <= k22V10Tries && !Link.LinkLost; ++n) {
            SwitchVccPin(k22V10SelectPin, kOn);
            SwitchVppPin(output, kOn);
            SwitchVccPin(kPin25, kOn);
            DelayUs(50);
            SwitchVppPin(output, kOff);
            SwitchVccPin(k22V10SelectPin, kOff);
            bit = BipolarPal22V10ReadBit(b);
            if (bit == 1)
                break;
            SwitchVccPin(kPin25, kOff);
        }
    }
    if (oeSelect)
        SwitchVccPin(k22V10OeSelectPin, kOff);
    if (Link.LinkLost)
        return -1;
    const int checked = CheckReadBit(fuse, 0, static_cast<uint32_t>(bit), mode);
    if (checked == 1 && mode == ModeProgram && Step.BufferData == 1 && bit == 0) {
        Step.FailAddress = fuse;
        return -1;
    }
    return checked;
}

int BipolarPal22V10Entry(int mode)
{
    const auto power = BipolarPal22V10PowerUp(mode);
    return WalkResult(BipolarPal22V10Walk([&](const BipolarPalAccess& a) {
        const uint32_t fuse = a.Fuse[0];
        const int bufferBit = GetBufferBit(fuse);
        return BipolarPal22V10Access(a.Row, a.Column, a.Output, a.Plane == 1, mode, fuse, bufferBit);
    }));
}

int BipolarPal22V10Run(int mode)
{
    return BipolarPal22V10Entry(mode);
}

int BipolarPal22V10Program()
{
    return BipolarPal22V10Entry(ModeProgram);
}

// The security fuse is always blown; its fuse number 0 is only what the fuse
// routine reports, never a bit of the map. The fuse reads back at its own place,
// so one still intact after its pulses fails the entry.
int BipolarPal22V10Secure()
{
    const auto power = BipolarPal22V10PowerUp(ModeProgram);
    const int result = BipolarPal22V10Access(k22V10SecurityRow, k22V10ArchitectureColumn, k22V10SecurityOutput, true,
                                             ModeProgram, 0, 1);
    if (Link.LinkLost)
        return -1; // a module lost during the pulse secured nothing
    if (result != 1) {
        LogMessage(" Security fuse did not take: it still reads intact after its pulses.");
        return -1;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Entries

constexpr RunEntry BipolarPal2048Run = MemberRun<DenseRun, kBipolarPal2048>;
constexpr StepEntry BipolarPal2048Program = MemberStep<DenseProgram, kBipolarPal2048>;
constexpr StepEntry BipolarPal2048Secure = MemberStep<DenseSecure, kBipolarPal2048>;
constexpr RunEntry BipolarPal2560Run = MemberRun<DenseRun, kBipolarPal2560>;
constexpr StepEntry BipolarPal2560Program = MemberStep<DenseProgram, kBipolarPal2560>;
constexpr StepEntry BipolarPal2560Secure = MemberStep<DenseSecure, kBipolarPal2560>;
constexpr RunEntry BipolarPal1600Run = MemberRun<DenseRun, kBipolarPal1600>;
constexpr StepEntry BipolarPal1600Program = MemberStep<DenseProgram, kBipolarPal1600>;
constexpr StepEntry BipolarPal1600Secure = MemberStep<DenseSecure, kBipolarPal1600>;
constexpr RunEntry BipolarPalSparse64Run = MemberRun<SparseRun, kBipolarPalSparse64>;
constexpr StepEntry BipolarPalSparse64Program = MemberStep<SparseProgram, kBipolarPalSparse64>;
constexpr StepEntry BipolarPalSparse64Secure = MemberStep<SparseSecure, kBipolarPalSparse64>;
constexpr RunEntry BipolarPalSparse80Run = MemberRun<SparseRun, kBipolarPalSparse80>;
constexpr StepEntry BipolarPalSparse80Program = MemberStep<SparseProgram, kBipolarPalSparse80>;
constexpr StepEntry BipolarPalSparse80Secure = MemberStep<SparseSecure, kBipolarPalSparse80>;

} // namespace

int BipolarPal2048Walk(const BipolarPalVisit& visit)
{
    return DenseWalk(kBipolarPal2048, visit);
}

int BipolarPal2560Walk(const BipolarPalVisit& visit)
{
    return DenseWalk(kBipolarPal2560, visit);
}

int BipolarPal1600Walk(const BipolarPalVisit& visit)
{
    return DenseWalk(kBipolarPal1600, visit);
}

int BipolarPalSparse64Walk(const BipolarPalVisit& visit)
{
    return SparseWalk(kBipolarPalSparse64, visit);
}

int BipolarPalSparse80Walk(const BipolarPalVisit& visit)
{
    return SparseWalk(kBipolarPalSparse80, visit);
}

// One fuse per access, Plane 1 with the OE select.
int BipolarPal22V10Walk(const BipolarPalVisit& visit)
{
    uint32_t fuse = 0;
    BipolarPalAccess access;
    const auto row44 = [&](int row, int b, bool oe) {
        for (int column = 0; column < k22V10Columns; ++column) {
            access = {row, column, oe ? 1 : 0, b, 1, {fuse++}};
            if (const int result = visit(access); result != 1)
                return result;
        }
        return 1;
    };
    int result = row44(3, 1, true);
    for (int b = 0; b < 10 && result == 1; ++b) {
        result = row44(0, b, true);
        for (int row = 0; row < BipolarPal22V10RowCounts[b] && result == 1; ++row)
            result = row44(row, b, false);
    }
    if (result == 1)
        result = row44(3, 8, true);
    for (int b = 0; b < 10 && result == 1; ++b)
        for (int row = 1; row <= 2 && result == 1; ++row) {
            access = {row, k22V10ArchitectureColumn, 1, b, 1, {fuse++}};
            result = visit(access);
        }
    return result;
}

const FamilyModule BipolarPal2048Family = {
    .Tag = "BipolarPal2048",
    .Run = BipolarPal2048Run,
    .Program = BipolarPal2048Program,
    .Erase = nullptr,
    .Secure = BipolarPal2048Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal2560Family = {
    .Tag = "BipolarPal2560",
    .Run = BipolarPal2560Run,
    .Program = BipolarPal2560Program,
    .Erase = nullptr,
    .Secure = BipolarPal2560Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal1600Family = {
    .Tag = "BipolarPal1600",
    .Run = BipolarPal1600Run,
    .Program = BipolarPal1600Program,
    .Erase = nullptr,
    .Secure = BipolarPal1600Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPalSparse64Family = {
    .Tag = "BipolarPalSparse64",
    .Run = BipolarPalSparse64Run,
    .Program = BipolarPalSparse64Program,
    .Erase = nullptr,
    .Secure = BipolarPalSparse64Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPalSparse80Family = {
    .Tag = "BipolarPalSparse80",
    .Run = BipolarPalSparse80Run,
    .Program = BipolarPalSparse80Program,
    .Erase = nullptr,
    .Secure = BipolarPalSparse80Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};
const FamilyModule BipolarPal22V10Family = {
    .Tag = "BipolarPal22V10",
    .Run = BipolarPal22V10Run,
    .Program = BipolarPal22V10Program,
    .Erase = nullptr,
    .Secure = BipolarPal22V10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
