// SPDX-License-Identifier: GPL-3.0-or-later
//
// The byte-parallel EE PLDs. A member is its walk (segments of (kind, a, b) in
// the order they are transferred), its map from (kind, a, b) to the row and
// column sent and the fuse of each data bit, and a few protocol facts. The byte
// to be written is the OR of the fuse-map bits moved to their data bits and the
// fill of the bits without a fuse; a read-type pass hands every mapped bit of
// the byte read to the fuse handler.
//
// EePld204 is the model: it skips a byte of FFh, writes a byte and reads it back,
// a mismatch failing the pass. EePld205 and EePld206 do the same with their own
// address writes; EePld201 and EePld202 write without reading back and hold the
// bits without a fuse at 0. EePld200 has its own protocol (a column code,
// pulses on its own pins) and writes the complement of the gathered bits.
#include "algorithms/logic/ee_pld.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <span>

namespace velora {

namespace {

/// The registers of the byte-parallel images (sim/README.md, "eepld" classes).
struct EePldRegisters {
    static constexpr int RowCode = 0; // row address and mode code
    static constexpr int Strobes = 1; // 5 latches the column, 7 drives the byte out, 1 idle
    static constexpr int Plane = 2;   // EePld206: the plane; EePld205: the column first
    static constexpr int Control = 4; // bit 2 the write or erase pulse
    static constexpr int Data = 9;    // column, byte to write, byte read
};
using Reg = EePldRegisters;

// Mode codes share register 0 with the row: SetAddress multiplies them by the member's weight (16
// or 32) and adds the row. Codes 0 and 2 go through EraseStep.
constexpr int kCodeWrite = 3;
constexpr int kCodeRead = 1;

// A rectangle of the walk. Both ranges include their last value; a is the outer loop and b the
// inner one, and the order of the segments in a table is the order of transfer.
struct Segment {
    int Kind;
    int AFirst, ALast;
    int BFirst, BLast; // BFirst < 0: b = a div 6 + 213 (EePld204 kind 3)
};

using MapFn = void (*)(int kind, int a, int b, EePldByte& out);

// Appends one fuse and the data bit it travels on. Nothing checks the capacity here; the maps add
// at most eight pairs to a byte, and the order of the calls is the order in which the fuses reach
// the handler.
void Bit(EePldByte& out, uint32_t fuse, int shift)
{
    out.Fuse[out.Fuses] = fuse;
    out.Shift[out.Fuses] = shift;
    ++out.Fuses;
}

// --- EePld204 ---

// clang-format off
constexpr int Base204[11]     = {0, 8, 24, 32, 40, 16, 48, 56, 64, 72, 80};
// First fuse of the group inside a 168-fuse line, for kind 1. Entry 5 has only four fuses (124 to
// 127), which is why the next entry starts at 128 and not at 132.
constexpr int Base204Col[11]  = {84, 92, 100, 108, 116, 124, 128, 136, 144, 152, 160};
constexpr int Row204Col[11]   = {6, 7, 8, 9, 10, 5, 4, 3, 2, 1, 0};
// Row 5 is left out of kind 4, so index 5 already means row 6.
constexpr int Row204Arch[8]   = {0, 1, 2, 3, 4, 6, 7, 8};
// Data bit of each fuse for kind 3, picked by a % 3. Each line must stay a permutation of 0 to 7,
// or two fuses would share a bit and another bit would stay 0.
constexpr int Shift204[3][8]  = {
    {0, 1, 2, 3, 4, 5, 6, 7},
    {3, 0, 1, 2, 7, 4, 5, 6},
    {1, 0, 2, 3, 5, 4, 6, 7},
};
constexpr int Shift204Row5[4] = {0, 1, 3, 2};

// Together the kinds cover fuses 0 to 14087 once each. Kinds 0 and 1 split every 168-fuse line
// below 13440 into offsets 0 to 83 and 84 to 167; after that come 13440 (kind 0, a = 10), 13776
// (kind 2), 13784 (kind 3) and 14024 (kind 4).
constexpr Segment kSegments204[] = {
    {0, 0, 9, 0, 83},
    {0, 10, 10, 0, 83},
    {1, 0, 10, 0, 79},
    {2, 0, 1, 213, 213},
    {3, 0, 29, -1, -1},
    {4, 0, 7, 208, 208},
};
// clang-format on

void Map204(int kind, int a, int b, EePldByte& out)
{
    const auto ub = static_cast<uint32_t>(b);
    const auto ua = static_cast<uint32_t>(a);
    out.Row = a;
    out.Column = b;
    switch (kind) {
    case 0:
        if (a < 10) {
            // Each data bit is a different fuse line at the same offset b. For a = 1, b = 2 the
            // base line is 8, so bit 0 is fuse 168 * 8 + 2 = 1346 and bit 1 is fuse 1514.
            for (int i = 0; i < 8; ++i)
                Bit(out, 168 * static_cast<uint32_t>(Base204[a] + i) + ub, i);
        } else {
            for (int i = 0; i < 4; ++i)
                Bit(out, 13440 + 84 * static_cast<uint32_t>(i) + ub, i);
            // The four bits without a fuse are held at 1. Four fuse bits of 1 then give FFh, which
            // TransferByte skips; with a fill of 0 the byte would always be written.
            out.Fill = 0xF0;
        }
        break;
    case 1:
        out.Row = Row204Col[a];
        // Kind 1 uses columns 128 to 207, clear of the columns 0 to 83 of kind 0.
        out.Column = b + 128;
        if (a == 5) {
            for (int i = 0; i < 4; ++i)
                Bit(out, static_cast<uint32_t>(Base204Col[a] + i) + 168 * ub, Shift204Row5[i]);
            out.Fill = 0xF0;
        } else {
            // Groups 0 to 4 run upwards in the byte, groups 6 to 10 are mirrored. For a = 6, fuse
            // 128 of a line travels on bit 7 and fuse 135 on bit 0.
            for (int i = 0; i < 8; ++i)
                Bit(out, static_cast<uint32_t>(Base204Col[a] + i) + 168 * ub, a <= 4 ? i : 7 - i);
        }
        break;
    case 2:
        out.Row = a + 3;
        for (int i = 0; i < 4; ++i)
            Bit(out, 13776 + 4 * ua + static_cast<uint32_t>(i), i);
        out.Fill = 0xF0;
        break;
    case 3:
        // Six rows (5 to 10) for each column, the column coming from Walk as b = a / 6 + 213. For
        // a = 7 that is row 6, column 214, fuses 13840 to 13847, with the first fuse on bit 3
        // because 7 % 3 is 1.
        out.Row = a % 6 + 5;
        for (int i = 0; i < 8; ++i)
            Bit(out, 13784 + 8 * ua + static_cast<uint32_t>(i), Shift204[a % 3][i]);
        break;
    case 4:
        out.Row = Row204Arch[a];
        for (int i = 0; i < 8; ++i)
            Bit(out, 14024 + 8 * ua + static_cast<uint32_t>(i), 7 - i);
        break;
    default: break;
    }
}

// --- EePld205 ---

// clang-format off
constexpr Segment kSegments205[] = {
    {0, 0, 7, 0, 75},
    {0, 8, 8, 0, 75},
    {1, 0, 0, 0, 63},
    {1, 1, 1, 0, 63},
    {1, 2, 5, 0, 63},
    {1, 6, 6, 0, 63},
    {2, 0, 4, 65, 68},
    {5, 5, 5, 65, 67},
    {4, 0, 0, 64, 64},
    {3, 0, 0, 69, 69},
};
// clang-format on

void Map205(int kind, int a, int b, EePldByte& out)
{
    const auto ub = static_cast<uint32_t>(b);
    const auto ua = static_cast<uint32_t>(a);
    out.Row = a;
    // Beyond kind 0 the column is offset by 128, except b = 64, which is sent as 255 and not as
    // 192. Only kind 4 uses b = 64.
    out.Column = kind == 0 ? b : (b == 64 ? 255 : b + 128);
    switch (kind) {
    case 0:
        if (a < 8) {
            // A fuse line is 126 long, and kind 0 takes offsets 0 to 75 of it. Kind 1 takes the
            // remaining offsets, 76 to 125.
            for (int i = 0; i < 8; ++i)
                Bit(out, 1008 * ua + 126 * static_cast<uint32_t>(i) + ub, i);
        } else {
            for (int i = 0; i < 3; ++i)
                Bit(out, 8064 + 76 * static_cast<uint32_t>(i) + ub, i);
            out.Fill = 0xF8;
        }
        break;
    case 1:
        for (int i = 0; i < 8; ++i) {
            const auto ui = static_cast<uint32_t>(i);
            switch (a) {
            case 0: Bit(out, 126 * ub + 78 + ui, i); break;
            // This byte is stitched from three runs: bits 0 to 3 are offsets 86 to 89, bits 4 and
            // 5 are 76 and 77, bits 6 and 7 are 90 and 91. They fill the gaps around the run 78 to
            // 85 of a = 0 and end just below the 92 where a = 2 starts.
            case 1: Bit(out, 126 * ub + (i < 4 ? 86 : i < 6 ? 72 : 84) + ui, i); break;
            case 6:
                if (i < 2)
                    Bit(out, 126 * ub + 124 + ui, i);
                break;
            default: Bit(out, 126 * ub + 8 * ua + 76 + ui, i); break;
            }
        }
        if (a == 6)
            out.Fill = 0xFC;
        break;
    case 2:
        for (int i = 0; i < 8; ++i) {
            const auto ui = static_cast<uint32_t>(i);
            // The last byte of this block is split: its low half continues the run with fuses 8475
            // to 8478, its high half holds 8292 to 8295. The plain formula would give 8479 to 8482
            // there, which belong to kind 4.
            if (a == 4 && b == 68)
                Bit(out, i < 4 ? 8475 + ui : 8288 + ui, i);
            else
                Bit(out, 8323 + 32 * ua + 8 * (ub - 65) + ui, i);
        }
        break;
    case 5:
        for (int i = 0; i < 8; ++i)
            Bit(out, 8299 + 8 * (ub - 65) + static_cast<uint32_t>(i), i);
        break;
    case 4:
        for (int i = 0; i < 8; ++i)
            Bit(out, 8479 + static_cast<uint32_t>(i), i);
        break;
    case 3:
        for (int i = 0; i < 3; ++i)
            Bit(out, 8296 + static_cast<uint32_t>(i), i);
        // Bit 3 is not next to the other three (8296 to 8298): it is the last fuse of the map.
        Bit(out, 8487, 3);
        // The fill keeps bit 4 at 1. This is the byte at row 0, column 197 that Secure205 writes
        // with bit 4 at 0, so an ordinary program pass does not write that 0.
        out.Fill = 0xF0;
        break;
    default: break;
    }
}

// --- EePld206 ---

// clang-format off
constexpr Segment kSegments206[] = {
    {0, 0, 0, 0, 123},
    {0, 1, 14, 0, 123},
    {0, 15, 15, 0, 123},
    {1, 0, 6, 0, 59},
    {2, 0, 6, 0, 59},
    {3, 0, 0, 0, 14},
    {4, 0, 1, 0, 23},
    {5, 0, 0, 0, 1},
};
// clang-format on

void Map206(int kind, int a, int b, EePldByte& out)
{
    const auto ub = static_cast<uint32_t>(b);
    const auto ua = static_cast<uint32_t>(a);
    out.Row = a;
    out.Column = b;
    switch (kind) {
    case 0:
        for (int i = 0; i < 8; ++i) {
            const auto ui = static_cast<uint32_t>(i);
            // The first two lines are 124 fuses long, the later ones up to a = 15, bit 1 have a
            // stride of 176. Hence the offset of -104: 2 * 176 - 104 = 248 = 2 * 124, so bit 2
            // follows bit 1 without a gap.
            if (a == 0)
                Bit(out, i < 2 ? 124 * ui + ub : 176 * ui + ub - 104, i);
            else if (a < 15)
                Bit(out, 1408 * ua + 176 * ui + ub - 104, i);
            else if (i < 5)
                Bit(out, i < 2 ? 176 * ui + ub + 21016 : 124 * ui + ub + 21120, i);
        }
        if (a == 15)
            out.Fill = 0xE0;
        break;
    case 1:
    case 2: {
        // Kind 1 sends its columns mirrored (b = 0 is column 59), kind 2 upwards from 64. The two
        // ranges do not overlap, so both can work on the plane that Transfer selects for kind 1.
        out.Column = kind == 1 ? 59 - b : b + 64;
        // Each b owns 52 fuses (six rows of 8 and one of 4) that sit in the 176-fuse stride after
        // the 124 fuses of a kind 0 line. Kind 2 continues after the 60 lines of kind 1: 372 + 60
        // * 176 = 10932.
        const uint32_t base = kind == 1 ? 372 : 10932;
        const int bits = a == 6 ? 4 : 8;
        for (int i = 0; i < bits; ++i)
            Bit(out, 176 * ub + 8 * ua + base + static_cast<uint32_t>(i), i);
        if (a == 6)
            out.Fill = 0xF0;
        break;
    }
    case 3:
        // The address order is not the fuse order: columns 0 to 11 hold fuses 21751 to 21774,
        // while columns 12 to 14 hold the earlier ones, 21740 to 21750. The width changes as well,
        // to 2, 4 and 3 bits, each with its own fill.
        if (b <= 11) {
            for (int i = 0; i < 2; ++i)
                Bit(out, 21751 + 2 * ub + static_cast<uint32_t>(i), i);
            out.Fill = 0xFC;
        } else if (b <= 13) {
            for (int i = 0; i < 4; ++i)
                Bit(out, 21740 + 4 * (ub - 12) + static_cast<uint32_t>(i), i);
            out.Fill = 0xF0;
        } else {
            for (int i = 0; i < 3; ++i)
                Bit(out, 21748 + static_cast<uint32_t>(i), i);
            out.Fill = 0xF8;
        }
        break;
    case 4:
        out.Column = b + 96;
        // Thirteen fuses per column, shared by two rows: eight on row 0 and five on row 1. For b =
        // 1 these are 21788 to 21795 and 21796 to 21800.
        if (a == 0) {
            for (int i = 0; i < 8; ++i)
                Bit(out, 13 * ub + 21775 + static_cast<uint32_t>(i), i);
        } else {
            for (int i = 0; i < 5; ++i)
                Bit(out, 13 * ub + 21783 + static_cast<uint32_t>(i), i);
            out.Fill = 0xE0;
        }
        break;
    case 5:
        out.Column = b + 16;
        for (int i = 0; i < 8; ++i)
            Bit(out, 8 * ub + 22087 + static_cast<uint32_t>(i), i);
        break;
    default: break;
    }
}

// --- EePld201 ---

// clang-format off
constexpr int Base201[15]     = {0, 8, 16, 22, 28, 34, 36, 44, 52, 60, 64, 70, 74, 82, 88};
// Data bits that carry a fuse. Base201 must advance by the number of ones in each mask: 0xFC has
// six, so the base goes from 16 to 22. Changing a mask means moving all later bases.
constexpr uint8_t Mask201[15] = {0xFF, 0xFF, 0xFC, 0xFC, 0xFC, 0xC0, 0xFF, 0xFF, 0xFF, 0xF0, 0xFC, 0xF0, 0xFF, 0xFC, 0x0F};
// Rows 7 and 9 are absent; EePldProgram writes them separately.
constexpr int Row201[15]      = {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16};

constexpr Segment kSegments201[] = {
    {0, 0, 14, 0, 43},
    {1, 17, 26, 44, 44},
};
// clang-format on

void Map201(int kind, int a, int b, EePldByte& out)
{
    out.Row = a;
    out.Column = b;
    if (kind == 0) {
        out.Row = Row201[a];
        int d = 0;
        for (int i = 0; i < 8; ++i)
            if ((Mask201[a] >> i) & 1)
                Bit(out, static_cast<uint32_t>((Base201[a] + d++) * 44 + b), i);
    } else {
        // Four fuses on the even data bits 0, 2, 4 and 6, starting at 4048 = 92 lines * 44, right
        // after kind 0.
        for (int d = 0; d < 4; ++d)
            Bit(out, static_cast<uint32_t>(4048 + 4 * (a - 17) + d), 2 * d);
    }
}

// --- EePld202 ---

// clang-format off
constexpr Segment kSegments202[] = {
    {0, 0, 16, 0, 43},
    {1, 17, 26, 44, 44},
    {2, 28, 28, 44, 44},  // SubVariant 1 only
    {3, 29, 31, 63, 63},  // SubVariant 1 only
};
// clang-format on

void Map202(int kind, int a, int b, EePldByte& out)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    out.Row = a;
    out.Column = b;
    switch (kind) {
    case 0:
        if (a <= 15) {
            for (int i = 0; i < 8; ++i)
                Bit(out, 352 * ua + 44 * static_cast<uint32_t>(i) + ub, i);
        } else {
            for (int i = 0; i < 4; ++i)
                Bit(out, 5632 + 44 * static_cast<uint32_t>(i) + ub, i);
        }
        break;
    case 1:
        // SubVariant 1 has four fuses per row here (5808 to 5847), otherwise there are two (5808
        // to 5827). Only the wider layout leads on to the fuses 5848 to 5872 of kinds 2 and 3,
        // which Walk skips for the other sub-variants.
        if (Device.SubVariant == 1) {
            for (int i = 0; i < 3; ++i)
                Bit(out, 5808 + 4 * (ua - 17) + static_cast<uint32_t>(i), 2 * i);
            Bit(out, 5811 + 4 * (ua - 17), 6);
        } else {
            Bit(out, 5808 + 2 * (ua - 17), 0);
            Bit(out, 5809 + 2 * (ua - 17), 2);
        }
        break;
    case 2: Bit(out, 5848, 0); break;
    case 3:
        for (int i = 0; i < 8; ++i)
            Bit(out, 5849 + 8 * (ua - 29) + static_cast<uint32_t>(i), 7 - i);
        break;
    default: break;
    }
}

// --- EePld200 ---

// clang-format off
constexpr int Col200[37] = {
     1,  3,  2,  4,  5,  7, 33, 35,  9, 11, 29, 31, 13, 15, 25, 27, 17, 19,
    21, 23, 18, 20, 24, 22, 14, 16, 28, 26, 10, 12, 32, 30,  6,  8, 36, 34, 37,
};

constexpr Segment kSegments200[] = {
    {0, 0, 7, 0, 35},
    {1, 9, 9, 0, 35},
    {2, 10, 10, 0, 35},
    {3, 0, 7, 36, 36},
};
// clang-format on

void Map200(int kind, int a, int b, EePldByte& out)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    out.Column = Col200[b];
    switch (kind) {
    case 0:
        // Rows count down while fuses count up, and the bits are reversed too: a = 0 is row 8,
        // where fuse b travels on bit 7 and fuse 252 + b on bit 0.
        out.Row = 8 - a;
        for (int i = 0; i < 8; ++i)
            Bit(out, 36 * (8 * ua + 7 - static_cast<uint32_t>(i)) + ub, i);
        break;
    case 1:
        out.Row = 9;
        for (int i = 0; i < 8; ++i)
            Bit(out, 36 * (7 - static_cast<uint32_t>(i)) + ub + 2304, i);
        break;
    case 2:
        out.Row = 10;
        // Bit 0 takes the later fuse line (2628) and bit 1 the earlier one (2592), the same
        // downward order as in the full rows.
        Bit(out, ub + 2628, 0);
        Bit(out, ub + 2592, 1);
        break;
    case 3:
        out.Row = 8 - a;
        // Only the odd data bits carry fuses. The even ones are gathered as 0 and therefore
        // written as 1, because TransferByte200 complements the byte.
        for (int k = 0; k < 4; ++k)
            Bit(out, 2664 + 4 * ua + static_cast<uint32_t>(k), 2 * k + 1);
        break;
    default: break;
    }
}

// --- the members ---

struct EePldMember;
using SecureFn = void (*)(const EePldMember& m);

// Everything in which the five register-compatible members differ. The functions below take such a
// row and branch on its flags; they hold no state of their own beyond the global Step and Device.
struct EePldMember {
    int Algorithm;
    std::span<const Segment> Segments;
    MapFn Map;
    int VppPin;         // socket pin of the programming voltage (DAC channel 1)
    bool VariantLevel;  // EePld201/202: level and last erase pulse by Variant
    bool WriteOnly;     // EePld201/202: no read-back, no FFh skip, ErrorFlag cleared
    // Must exceed the highest row. EePld201 and EePld202 reach rows 26 and 31, so they need 32:
    // with 16, row 17 would run into the code.
    int CodeWeight;     // register 0 = weight * code + row
    bool ColumnOnPlane; // EePld205: the column also on register 2, first
    bool SplitRow;      // EePld206: row a as register 0 (a div 2) and register 9 bit 7
    bool VccOffLast;    // EePld205/206: register 4 = 2 before Vcc goes off
    SecureFn Secure;
};

// Programming voltage handed to SwitchSupply: 155 for Variant 0 of a member with VariantLevel, 147
// in all other cases.
int Level(const EePldMember& m)
{
    return m.VariantLevel && Device.Variant == 0 ? 155 : 147;
}

int LastErasePulse(const EePldMember& m)
{
    return m.VariantLevel && Device.Variant == 0 ? 10 : 100;
}

// Latches row and column; strobe 5 comes last because register 9 carries the column now and the
// data byte afterwards. With SplitRow, row 15, code 3, column 10 become register 0 = 7 | 48 = 55
// and register 9 = 128 | 10 = 138, so the column must stay below 128.
void SetAddress(const EePldMember& m, int row, int code, int column)
{
    if (m.SplitRow) {
        WriteReg(Reg::RowCode, (row / 2) | (16 * code));
        WriteReg(Reg::Data, (128 * (row % 2)) | column);
    } else {
        WriteReg(Reg::RowCode, m.CodeWeight * code + row);
        if (m.ColumnOnPlane)
            WriteReg(Reg::Plane, column);
        WriteReg(Reg::Data, column);
    }
    WriteReg(Reg::Strobes, 5);
}

// The address must be latched and the data byte already in register 9. The 10 ms wait sets the
// pulse width, as bit 2 of the control register is high only between the two writes.
void WritePulse()
{
    WriteReg(Reg::Control, 5);
    Link.DelayMsOp(10);
    WriteReg(Reg::Control, 1);
}

// Leaves the byte in Step.ChipData and the column strobe at 5. It does not return the strobes to
// idle, so the callers write 1 to register 1 themselves.
void ReadByte(const EePldMember& m)
{
    WriteReg(Reg::Control, 3);
    WriteReg(Reg::Strobes, 7);
    if (m.SplitRow)
        Link.DelayUsOp(10);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Strobes, 5);
    WriteReg(Reg::Control, 1);
}

// Applies one pulse of `width` ms with only the mode code in register 0. No column is latched, so
// the code alone selects the operation.
void EraseStep(const EePldMember& m, int code, int width)
{
    WriteReg(Reg::Control, 3);
    WriteReg(Reg::RowCode, m.CodeWeight * code);
    WriteReg(Reg::Control, 5);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::Control, 1);
}

// Undoes PowerUp: the programming voltage goes first, while Vcc is still on. Only the order of the
// last two steps depends on the member.
void PowerDown(const EePldMember& m, int vcc)
{
    WriteReg(Reg::Control, 3);
    SwitchSupply(DacVppOdd, m.VppPin, 0, 50);
    WriteReg(Reg::Strobes, 0);
    if (m.VccOffLast) {
        WriteReg(Reg::Control, 2);
        SwitchVcc(0, vcc);
    } else {
        SwitchVcc(0, vcc);
        WriteReg(Reg::Control, 2);
    }
}

// The returned scope owns the power-down, so a caller has to keep it in a local for as long as it
// addresses the chip. The scope is made first because it supplies the Vcc for the steps below. It
// captures m by reference, which holds because the members are static constants.
auto PowerUp(const EePldMember& m, int mode)
{
    PowerScope power([&m](int v) { PowerDown(m, v); }, GalOperationVcc(mode));
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetVoltages(50, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    if (m.SplitRow) {
        // Selects plane 3 at the start. Secure206 depends on it, since it sets no plane of its
        // own.
        WriteReg(Reg::RowCode, 7);
        WriteReg(Reg::Plane, 3);
    }
    WriteReg(Reg::Control, 2);
    SwitchVcc(1, vcc);
    Link.DelayUsOp(50);
    WriteReg(Reg::Control, 3);
    // The programming voltage comes on only after Vcc is up, the mirror image of PowerDown.
    SwitchSupply(DacVppOdd, m.VppPin, 1, Level(m));
    WriteReg(Reg::Strobes, 1);
    WriteReg(Reg::Control, 1);
    return power;
}

/// The bits of `byte` gathered from the fuse map, with its fill.
uint8_t GatherByte(const EePldByte& byte)
{
    uint32_t value = byte.Fill;
    for (int i = 0; i < byte.Fuses; ++i)
        value |= TransferFuseBit(byte.Fuse[i], byte.Shift[i], static_cast<uint32_t>(Step.ChipData), ModeProgram);
    return static_cast<uint8_t>(value);
}

// The handler judges each bit according to `mode`. Its return value is dropped; callers look at
// Step.ErrorFlag for the outcome.
void CheckByte(const EePldByte& byte, int mode)
{
    for (int i = 0; i < byte.Fuses; ++i)
        TransferFuseBit(byte.Fuse[i], byte.Shift[i], static_cast<uint32_t>(Step.ChipData), mode);
}

/// One byte transfer of the model (EePld204Row and its twins).
int TransferByte(const EePldMember& m, const EePldByte& byte, int mode)
{
    if (m.WriteOnly) {
        if (mode == ModeProgram) {
            const uint8_t value = GatherByte(byte);
            SetAddress(m, byte.Row, kCodeWrite, byte.Column);
            WriteReg(Reg::Data, value);
            WritePulse();
        } else {
            SetAddress(m, byte.Row, kCodeRead, byte.Column);
            ReadByte(m);
            CheckByte(byte, mode);
        }
        WriteReg(Reg::Strobes, 1);
        return Step.ErrorFlag == 1 ? -1 : 1;
    }

    uint8_t value = 0xFF;
    if (mode == ModeProgram) {
        value = GatherByte(byte);
        // Returning early saves the write pulse and the read-back. It relies on the fill bits
        // being 1: a byte with four fuses reaches FFh only through a fill of F0h. With SplitRow
        // the address is still latched before the byte is skipped.
        if (value == 0xFF) {
            if (m.SplitRow)
                SetAddress(m, byte.Row, kCodeWrite, byte.Column);
            return 1;
        }
    }
    SetAddress(m, byte.Row, mode == ModeProgram ? kCodeWrite : kCodeRead, byte.Column);
    if (mode == ModeProgram) {
        WriteReg(Reg::Data, value);
        WritePulse();
    }
    // Switches the same row to the read code (1 * 16) without latching the column again, so a
    // program pass reads back the byte just written: row 5 gives 21. With SplitRow the low row bit
    // was latched along with the column and need not be sent again.
    WriteReg(Reg::RowCode, m.SplitRow ? 16 + byte.Row / 2 : 16 + byte.Row);
    ReadByte(m);
    WriteReg(Reg::Strobes, 1);
    if (mode == ModeProgram) {
        // All eight bits are compared, fill included, so the fill has to match what the chip
        // returns on the bits without a fuse.
        if (static_cast<uint8_t>(Step.ChipData) != value)
            Step.ErrorFlag = 1;
    } else {
        CheckByte(byte, mode);
    }
    return Step.ErrorFlag == 1 ? -1 : 1;
}

/// Walks the segments of a map; `visit` returning -1 ends the walk with -1.
template <typename Visit>
int Walk(std::span<const Segment> segments, MapFn map, bool subVariantKinds, Visit&& visit)
{
    for (const Segment& s : segments) {
        // Kinds 2 and up exist only for SubVariant 1 of EePld202. The caller passes the flag
        // because other members use the same kind numbers for ordinary segments.
        if (subVariantKinds && s.Kind >= 2 && Device.SubVariant != 1)
            continue;
        for (int a = s.AFirst; a <= s.ALast; ++a) {
            // A negative BFirst derives a single b from a: a = 13 gives 13 / 6 + 213 = 215.
            const int bFirst = s.BFirst < 0 ? a / 6 + 213 : s.BFirst;
            const int bLast = s.BFirst < 0 ? bFirst : s.BLast;
            for (int b = bFirst; b <= bLast; ++b) {
                // A fresh zeroed byte for every step: Bit counts up from Fuses = 0, and a map that
                // sets no fill gets 0.
                EePldByte byte{s.Kind, a, b, 0, 0, 0, {}, {}, 0};
                map(s.Kind, a, b, byte);
                if (visit(byte) == -1)
                    return -1;
            }
        }
    }
    return 1;
}

int Transfer(const EePldMember& m, int mode)
{
    // A flag left over from an earlier pass would make the first byte return -1 and end the walk.
    Step.ErrorFlag = 0;
    auto power = PowerUp(m, mode);
    int lastKind = -1;
    return Walk(m.Segments, m.Map, m.Algorithm == 202, [&](const EePldByte& byte) {
        // The plane is written only when the kind changes, and only for 0, 1 and 3. Kind 2 stays
        // on plane 1 and kinds 4 and 5 stay on plane 3, so the segment order of EePld206 matters.
        // Starting lastKind at -1 makes the first byte select its plane.
        if (m.SplitRow && byte.Kind != lastKind && (byte.Kind == 0 || byte.Kind == 1 || byte.Kind == 3))
            WriteReg(Reg::Plane, byte.Kind);
        lastKind = byte.Kind;
        return TransferByte(m, byte, mode);
    });
}

int EePldRun(const EePldMember& m, int mode)
{
    return Transfer(m, mode);
}

int EePldProgram(const EePldMember& m)
{
    if (m.Algorithm == 201) {
        // Rows 7 and 9 carry no fuses; they are cleared before every program.
        auto power = PowerUp(m, ModeProgram);
        // These are the two rows Row201 leaves out, so the walk in Transfer does not reach them.
        // The scope closes with this block, and Transfer then powers the socket up afresh.
        for (int row : {7, 9}) {
            for (int column = 0; column <= 43; ++column) {
                SetAddress(m, row, kCodeWrite, column);
                WriteReg(Reg::Data, 0);
                WritePulse();
                WriteReg(Reg::Strobes, 1);
            }
        }
    }
    return Transfer(m, ModeProgram);
}

// Three pulses with codes 0, 2 and 0. Only the length of the last depends on the device: 10 ms for
// Variant 0 of EePld201 and EePld202, otherwise 100 ms. The result 1 says that the sequence ran;
// nothing is read back.
int EePldErase(const EePldMember& m)
{
    auto power = PowerUp(m, ModeProgram);
    EraseStep(m, 0, 100);
    EraseStep(m, 2, 100);
    EraseStep(m, 0, LastErasePulse(m));
    return 1;
}

int EePldSecure(const EePldMember& m)
{
    auto power = PowerUp(m, ModeProgram);
    m.Secure(m);
    return 1;
}

// Writes 0 to bit 0 of row 27, column 44. EePld202 shares it: its segments jump from row 26 to row
// 28, so neither member's walk touches this row.
void Secure201(const EePldMember& m)
{
    SetAddress(m, 27, kCodeWrite, 44);
    WriteReg(Reg::Data, 0xFE);
    WritePulse();
    WriteReg(Reg::Strobes, 1);
}

// Column 218 lies just past the last column of the walk (217). Register 0 = 18 is the read code on
// the same row 2; the byte read goes to Step.ChipData and is not compared.
void Secure204(const EePldMember& m)
{
    SetAddress(m, 2, kCodeWrite, 218);
    WriteReg(Reg::Data, 0xFE);
    WritePulse();
    WriteReg(Reg::RowCode, 18);
    ReadByte(m);
    WriteReg(Reg::Strobes, 1);
}

void Secure205(const EePldMember& m)
{
    SetAddress(m, 0, kCodeWrite, 197);
    WriteReg(Reg::Data, 0xEF);
    WritePulse();
    WriteReg(Reg::RowCode, 18);
    ReadByte(m);
    WriteReg(Reg::Strobes, 1);
}

// Row 48 goes out as 24 | 48 = 56 in register 0, with register 9 bit 7 at 0. The address is
// latched once for both pulses, the first writing 0 to bit 4 and the second to bit 0. Column 15 is
// one past the last column of kind 3.
void Secure206(const EePldMember& m)
{
    SetAddress(m, 48, kCodeWrite, 15);
    WriteReg(Reg::Data, 0xEF);
    WritePulse();
    WriteReg(Reg::Data, 0xFE);
    WritePulse();
    WriteReg(Reg::RowCode, 24);
    ReadByte(m);
    WriteReg(Reg::Strobes, 1);
}

// clang-format off
constexpr EePldMember kEePld201 = {201, kSegments201, Map201, 13, true,  true,  32, false, false, false, Secure201};
constexpr EePldMember kEePld202 = {202, kSegments202, Map202, 13, true,  true,  32, false, false, false, Secure201};
constexpr EePldMember kEePld204 = {204, kSegments204, Map204, 13, false, false, 16, false, false, false, Secure204};
constexpr EePldMember kEePld205 = {205, kSegments205, Map205, 11, false, false, 16, true,  false, true,  Secure205};
constexpr EePldMember kEePld206 = {206, kSegments206, Map206,  5, false, false, 16, false, true,  true,  Secure206};
// clang-format on

// --- EePld200: its own protocol ---

struct EePld200Registers {
    static constexpr int RowCode = 0; // 30h + row code to write, 10h + row code to read, 16 x code to erase
    static constexpr int Strobes = 1; // 9 latches the column for a write, 13 for a read, 1 idle
    static constexpr int Control = 4;
    static constexpr int Data = 9; // the column code, then the byte
};
using Reg200 = EePld200Registers;

constexpr int kEdit200Pin = 15;   // DAC channel 1 at 12.2 V
constexpr int kPulse200Pin = 18;  // DAC channel 2: the write, read and erase level
constexpr int kErase200Pin = 25;  // DAC channel 3: with code 0 of an erase
constexpr int kSecure200Pin = 23; // DAC channel 3 through the Vcc switch: the security pulse
// A private mode for PowerUp200, used to pick the starting level of the pulse. It is turned into
// ModeProgram before GalOperationVcc sees it.
constexpr int kMode200Erase = 5;

void PowerDown200(int vcc)
{
    WriteReg(Reg200::Control, 3);
    SwitchSupply(DacVppOdd, kEdit200Pin, 0, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
    Link.DelayUsOp(100);
    ConnectGround(0);
}

auto PowerUp200(int mode)
{
    PowerScope power([](int v) { PowerDown200(v); }, GalOperationVcc(mode == kMode200Erase ? ModeProgram : mode));
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    // The second value presets the pulse channel to the level its next use starts from: 100 for
    // the write ramp in TransferByte200, 50 for the erase ramp in ErasePulse200, 147 for a read,
    // which does not ramp.
    SetVoltages(0, mode == ModeProgram ? 100 : mode == kMode200Erase ? 50 : 147, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg200::Control, 2);
    SwitchVcc(1, vcc);
    WriteReg(Reg200::Control, 3);
    Link.DelayUsOp(100);
    SwitchSupply(DacVppOdd, kEdit200Pin, 1, 122);
    WriteReg(Reg200::Strobes, 1);
    Link.DelayUsOp(1000);
    WriteReg(Reg200::Control, 1);
    return power;
}

int TransferByte200(const EePldByte& byte, int mode)
{
    WriteReg(Reg200::Data, byte.Column);
    if (mode == ModeProgram) {
        uint32_t gathered = 0;
        for (int i = 0; i < byte.Fuses; ++i)
            gathered |= TransferFuseBit(byte.Fuse[i], byte.Shift[i], static_cast<uint32_t>(Step.ChipData), mode);
        WriteReg(Reg200::RowCode, byte.Row + 0x30);
        WriteReg(Reg200::Strobes, 9);
        // Complementing also turns the bits without a fuse into 1. In kind 2, two fuse bits of 1
        // gather to 03h and are written as FCh.
        WriteReg(Reg200::Data, static_cast<uint8_t>(~gathered));
        SwitchSupply(DacVppEven, kPulse200Pin, 1, 100);
        RampVoltageUp(DacVppEven, 100, 147, 3, 10);
        // The strobe goes idle once the ramp has reached 147; the 10 ms that follow are spent at
        // full level before the channel is switched off.
        WriteReg(Reg200::Strobes, 1);
        Link.DelayMsOp(10);
        SwitchSupply(DacVppEven, kPulse200Pin, 0, 100);
    } else {
        WriteReg(Reg200::RowCode, byte.Row + 0x10);
        WriteReg(Reg200::Strobes, 13);
        WriteReg(Reg200::Control, 3);
        SwitchSupply(DacVppEven, kPulse200Pin, 1, 147);
        Link.DelayUsOp(10);
        WriteReg(Reg200::Strobes, 1);
        // Sampled while the pulse pin is still at its read level, so the supply may be switched
        // off only after this line.
        Step.ChipData = ReadReg(Reg200::Data);
        SwitchSupply(DacVppEven, kPulse200Pin, 0, 0);
        WriteReg(Reg200::Control, 1);
        CheckByte(byte, mode);
    }
    return Step.ErrorFlag == 1 ? -1 : 1;
}

int EePld200Run(int mode)
{
    Step.ErrorFlag = 0;
    auto power = PowerUp200(mode);
    return Walk(kSegments200, Map200, false, [mode](const EePldByte& byte) { return TransferByte200(byte, mode); });
}

int EePld200Program()
{
    return EePld200Run(ModeProgram);
}

// Ramps the pulse pin from 50 to 147, holds it for `width` ms and switches it off. The caller sets
// up the row code and any second supply beforehand.
void ErasePulse200(int width)
{
    SwitchVppPin(kPulse200Pin, 1);
    RampVoltageUp(DacVppEven, 50, 147, 3, 10);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    SwitchSupply(DacVppEven, kPulse200Pin, 0, 50);
    Link.DelayUsOp(10);
}

void EraseRow200(int code, int width)
{
    WriteReg(Reg200::RowCode, 16 * code);
    WriteReg(Reg200::Data, 0);
    // Code 0 needs a second supply, which must enclose the pulse: on before it and off only after
    // it has ended.
    if (code == 0) {
        SwitchSupply(DacVccOdd, kErase200Pin, 1, 147);
        Link.DelayUsOp(10);
    }
    ErasePulse200(width);
    if (code == 0)
        SwitchSupply(DacVccOdd, kErase200Pin, 0, 0);
}

int EePld200Erase()
{
    auto power = PowerUp200(kMode200Erase);
    EraseRow200(0, 100);
    EraseRow200(2, 100);
    EraseRow200(0, 10);
    return 1;
}

int EePld200Secure()
{
    auto power = PowerUp200(ModeProgram);
    // 48 is 30h + row 0, a row the map does not use: its rows run from 1 to 10.
    WriteReg(Reg200::RowCode, 48);
    WriteReg(Reg200::Data, 0);
    WriteReg(Reg200::Strobes, 9);
    // The pin is connected before the voltage is raised and released only after it is back at 0,
    // so the switch does not move while the level is up.
    SwitchVccPin(kSecure200Pin, 1);
    SetVoltage(DacVccOdd, 147);
    Link.DelayUsOp(10);
    ErasePulse200(300);
    SetVoltage(DacVccOdd, 0);
    SwitchVccPin(kSecure200Pin, 0);
    return 1;
}

// Returns null for an unknown number and also for 200, which has no EePldMember; callers have to
// treat 200 separately.
const EePldMember* MemberOf(int algorithm)
{
    for (const EePldMember* m : {&kEePld201, &kEePld202, &kEePld204, &kEePld205, &kEePld206})
        if (m->Algorithm == algorithm)
            return m;
    return nullptr;
}

} // namespace

// Walks the map without touching the socket, and visits nothing for an unknown algorithm. For
// EePld202 the result depends on Device.SubVariant at the time of the call, so the device must be
// selected first.
void ForEachEePldByte(int algorithm, const std::function<void(const EePldByte&)>& visit)
{
    const auto each = [&visit](const EePldByte& byte) {
        visit(byte);
        // Walk stops on -1, so the wrapper returns 1 to let a visitor without a result see every
        // byte.
        return 1;
    };
    if (algorithm == 200) {
        Walk(kSegments200, Map200, false, each);
        return;
    }
    if (const EePldMember* m = MemberOf(algorithm))
        Walk(m->Segments, m->Map, algorithm == 202, each);
}

// Each entry binds a shared function to one member at compile time, because the family tables take
// entries without a member argument. EePld200 needs none of this, as its functions already have
// the right form.
constexpr RunEntry EePld201Run = MemberRun<EePldRun, kEePld201>;
constexpr StepEntry EePld201Program = MemberStep<EePldProgram, kEePld201>;
constexpr StepEntry EePld201Erase = MemberStep<EePldErase, kEePld201>;
constexpr StepEntry EePld201Secure = MemberStep<EePldSecure, kEePld201>;
constexpr RunEntry EePld202Run = MemberRun<EePldRun, kEePld202>;
constexpr StepEntry EePld202Program = MemberStep<EePldProgram, kEePld202>;
constexpr StepEntry EePld202Erase = MemberStep<EePldErase, kEePld202>;
constexpr StepEntry EePld202Secure = MemberStep<EePldSecure, kEePld202>;
constexpr RunEntry EePld204Run = MemberRun<EePldRun, kEePld204>;
constexpr StepEntry EePld204Program = MemberStep<EePldProgram, kEePld204>;
constexpr StepEntry EePld204Erase = MemberStep<EePldErase, kEePld204>;
constexpr StepEntry EePld204Secure = MemberStep<EePldSecure, kEePld204>;
constexpr RunEntry EePld205Run = MemberRun<EePldRun, kEePld205>;
constexpr StepEntry EePld205Program = MemberStep<EePldProgram, kEePld205>;
constexpr StepEntry EePld205Erase = MemberStep<EePldErase, kEePld205>;
constexpr StepEntry EePld205Secure = MemberStep<EePldSecure, kEePld205>;
constexpr RunEntry EePld206Run = MemberRun<EePldRun, kEePld206>;
constexpr StepEntry EePld206Program = MemberStep<EePldProgram, kEePld206>;
constexpr StepEntry EePld206Erase = MemberStep<EePldErase, kEePld206>;
constexpr StepEntry EePld206Secure = MemberStep<EePldSecure, kEePld206>;

// clang-format off
const FamilyModule EePld200Family = {.Tag = "EePld200", .Run = EePld200Run, .Program = EePld200Program,
                                     .Erase = EePld200Erase, .Secure = EePld200Secure, .OptionName = nullptr, .Option = nullptr};
const FamilyModule EePld201Family = {.Tag = "EePld201", .Run = EePld201Run, .Program = EePld201Program,
                                     .Erase = EePld201Erase, .Secure = EePld201Secure, .OptionName = nullptr, .Option = nullptr};
const FamilyModule EePld202Family = {.Tag = "EePld202", .Run = EePld202Run, .Program = EePld202Program,
                                     .Erase = EePld202Erase, .Secure = EePld202Secure, .OptionName = nullptr, .Option = nullptr};
const FamilyModule EePld204Family = {.Tag = "EePld204", .Run = EePld204Run, .Program = EePld204Program,
                                     .Erase = EePld204Erase, .Secure = EePld204Secure, .OptionName = nullptr, .Option = nullptr};
const FamilyModule EePld205Family = {.Tag = "EePld205", .Run = EePld205Run, .Program = EePld205Program,
                                     .Erase = EePld205Erase, .Secure = EePld205Secure, .OptionName = nullptr, .Option = nullptr};
const FamilyModule EePld206Family = {.Tag = "EePld206", .Run = EePld206Run, .Program = EePld206Program,
                                     .Erase = EePld206Erase, .Secure = EePld206Secure, .OptionName = nullptr, .Option = nullptr};
// clang-format on

} // namespace velora
