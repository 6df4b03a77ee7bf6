// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse maps of the row-programmed CPLDs: the member dimensions, special
// positions and special formulas of the row-shifted members (which the members
// programmed through a test access port share), ParCpld211's column and special
// tables, and JtagCpld218's map with its special read positions and
// architecture offsets.
#include "algorithms/logic/par_cpld.h"

#include <algorithm>
#include <array>

namespace velora {

namespace {

// clang-format off
// ParCpldSpecialPositions, programming order.
constexpr uint8_t kPositions260[] = {8, 12, 16, 20, 24, 28, 32, 36, 37, 41, 45, 49, 53, 57, 61, 65};
constexpr uint8_t kPositions212[] = {7, 8, 15, 16, 23, 24, 31, 32, 39, 40, 47, 48};
constexpr uint8_t kPositions213[] = {7, 8, 15, 16, 23, 24, 31, 32, 39, 40, 47, 48, 55, 56, 63, 64};
constexpr uint8_t kPositions215[] = {2, 9, 10, 17, 18, 25, 26, 33, 34, 41, 42, 49, 50, 57, 58, 65};
// clang-format on

constexpr uint32_t Fuse(int value)
{
    return static_cast<uint32_t>(value);
}

// Rows 52-60 fill nine consecutive fuses per c, hence the factor 9: c = 0 covers 3718-3726 and c =
// 15 ends at 3861, one below the plane spacing. Row 61 must not come here, because its result
// would fall on row 52 of the next c.
uint32_t Special260(int row, int c)
{
    return Fuse(3666 + 9 * c + row);
}

uint32_t Special212(int row, int c)
{
    return Fuse(2860 + 9 * c + row);
}

uint32_t Special213(int row, int c)
{
    return Fuse(3692 + 9 * c + row);
}

uint32_t Special214(int row, int c)
{
    return Fuse(3024 + 8 * c + row);
}

// Two neighbouring positions share 16 fuses: an even c has nine (rows 52-60), an odd c seven (rows
// 52-57 and 60).
uint32_t Special261(int row, int c)
{
    if (c % 2 == 0)
        return Fuse(3588 + 8 * c + row);
    if (row <= 57)
        return Fuse(3589 + 8 * c + row);
    // Row 60 follows row 57 directly in the map, as rows 58 and 59 are empty. For c = 1, row 57
    // gives 3654 and row 60 gives 3655; c = 2 then starts at 3656.
    return row == 60 ? Fuse(3647 + 8 * c) : kNoCpldFuse;
}

// Even c holds four fuses (rows 44-47) and odd c six (rows 44-49), so a pair takes ten: c = 0
// gives 2904-2907, c = 1 gives 2908-2913, and c = 2 starts at 2914.
uint32_t Special215(int row, int c)
{
    if (c % 2 == 1)
        return Fuse(2859 + 5 * c + row);
    return row <= 47 ? Fuse(2860 + 5 * c + row) : kNoCpldFuse;
}

// ParCpld216 and ParCpld217: base + 8c + (c mod 2) + r', where odd c has no fuse
// in rows 58 and 59 and takes r' = 58 in row 60.
template <int Base>
uint32_t SpecialEightPlanes(int row, int c)
{
    int r = row;
    if (c % 2 == 1) {
        if (row == 58 || row == 59)
            return kNoCpldFuse;
        if (row == 60)
            r = 58;
    }
    // With Base 2756, c = 1 gives 2822 in row 57 and 2823 in row 60, and c = 2 starts at 2824 in
    // row 52, so the skipped rows leave no hole.
    return Fuse(Base + 8 * c + c % 2 + r);
}

// These fuses lie behind both planes (2 × 3862 = 7724) and run downwards with c. Plane 1 takes
// 7739-7724 and plane 0 takes 7755-7740, so the plane spacing does not apply.
uint32_t Architecture260(int c, int plane)
{
    return Fuse(plane == 0 ? 7755 - c : 7739 - c);
}

// The 16-fuse groups start at 4 × 3768 = 15072, highest plane first: plane 3 has 15087-15072 and
// plane 0 has 15135-15120, both falling as c rises.
uint32_t Architecture261(int c, int plane)
{
    return Fuse(15087 - c + (3 - plane) * 16);
}

// clang-format off
//                           R   B   P     S   special rows  positions
constexpr ParCpldMap k260 = {52, 72, 2, 3862, 52, 61, kPositions260, Special260, Architecture260, true};
// The numbers of a line depend on each other: the special fuses start at R × B (here 52 × 56 =
// 2912) and end at S - 1 (3019). Changing one dimension without the formula makes fuses overlap or
// leaves gaps.
constexpr ParCpldMap k212 = {52, 56, 4, 3020, 52, 60, kPositions212, Special212, nullptr, false};
constexpr ParCpldMap k213 = {52, 72, 4, 3888, 52, 60, kPositions213, Special213, nullptr, false};
// Rows 44-55 do not exist here; the pass jumps from row 43 to row 56.
constexpr ParCpldMap k214 = {44, 70, 4, 3208, 56, 63, kPositions213, Special214, nullptr, false};
constexpr ParCpldMap k261 = {52, 70, 4, 3768, 52, 61, kPositions213, Special261, Architecture261, false};
constexpr ParCpldMap k215 = {44, 66, 4, 2984, 44, 49, kPositions215, Special215, nullptr, false};
constexpr ParCpldMap k216 = {52, 54, 8, 2904, 52, 60, kPositions212, SpecialEightPlanes<2756>, nullptr, false};
constexpr ParCpldMap k217 = {52, 70, 8, 3768, 52, 60, kPositions213, SpecialEightPlanes<3588>, nullptr, false};
// clang-format on

// --- ParCpld211 ---

constexpr int kColumnRows = 44;

// Columns and Bits are parallel lists: the word bit at an index takes the column at the same
// index, plus ColumnOffset, so both need the same length.
struct Block211 {
    std::span<const uint8_t> Columns; // or the row-60 fuses' order, for the special table
    std::span<const uint8_t> Bits;
    int ColumnOffset;
};

// clang-format off
// ParCpld211ColumnTable.
constexpr uint8_t kColumns0[] = {3, 11, 19, 27, 31, 35, 39, 47, 55, 63, 73, 81, 89, 97, 101, 105, 109, 117, 125, 133};
constexpr uint8_t kColumns4[] = {0, 7, 15, 23, 43, 51, 59, 67, 70, 77, 85, 93, 113, 121, 129, 137};
constexpr uint8_t kColumns7[] = {10, 18, 26, 46, 54, 62, 80, 88, 96, 116, 124, 132};
constexpr uint8_t kBits0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr uint8_t kBits4[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
constexpr uint8_t kBits7[] = {1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18};
constexpr uint8_t kBitsFour[] = {0, 9, 19, 10};

// Together the eight entries use columns 0-139 once each, which fills fuses 0-6159 at 44 rows per
// column.
constexpr Block211 kColumnTable[kParCpld211Blocks] = {
    {kColumns0, kBits0, 0}, {kColumns0, kBits0, 1}, {kColumns0, kBits0, 2}, {kColumns0, kBits0, 3},
    {kColumns4, kBits4, 0}, {kColumns4, kBits4, 1}, {kColumns4, kBits4, 2}, {kColumns7, kBits7, 0},
};

// ParCpld211SpecialTable: per block the (word bit, row-60 fuse) lists.
constexpr uint16_t kSpecial0[] = {6160, 6176, 6192, 6208, 6216, 6224, 6232, 6248, 6264, 6280,
                                  6288, 6304, 6320, 6336, 6344, 6352, 6360, 6376, 6392, 6408};
constexpr uint16_t kSpecial1[] = {6161, 6177, 6193, 6209, 6217, 6225, 6233, 6249, 6265, 6281,
                                  6289, 6305, 6321, 6337, 6345, 6353, 6361, 6377, 6393, 6409};
constexpr uint16_t kSpecial2[] = {6416, 6438, 6460, 6482};
constexpr uint16_t kSpecial3[] = {6418, 6440, 6462, 6484};
constexpr uint16_t kSpecial4[] = {6420, 6168, 6184, 6200, 6240, 6256, 6272, 6442,
                                  6486, 6296, 6312, 6328, 6368, 6384, 6400, 6464};
constexpr uint16_t kSpecial5[] = {6422, 6169, 6185, 6201, 6241, 6257, 6273, 6444,
                                  6488, 6297, 6313, 6329, 6369, 6385, 6401, 6466};
constexpr uint16_t kSpecial6[] = {6424, 6446, 6468, 6490};
constexpr uint16_t kSpecial7[] = {6426, 6448, 6470, 6492};
// clang-format on

struct Special211 {
    // Parallel to Row60, whose entry is looked up by the index found here; a shorter Row60 would
    // be read past its end.
    std::span<const uint8_t> Bits;
    std::span<const uint16_t> Row60;
};

constexpr Special211 kSpecialTable[kParCpld211Blocks] = {
    {kBits0, kSpecial0}, {kBits0, kSpecial1}, {kBitsFour, kSpecial2}, {kBitsFour, kSpecial3},
    {kBits4, kSpecial4}, {kBits4, kSpecial5}, {kBitsFour, kSpecial6}, {kBitsFour, kSpecial7},
};

// Returns the index of the first match, or -1 when the value is absent; callers must test for -1
// before indexing a parallel list.
template <class List>
int IndexOf(const List& list, int value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// --- JtagCpld218 ---

// clang-format off
constexpr uint8_t JtagCpld218Positions[] = {14, 15, 25, 26, 36, 37, 47, 48, 58, 59, 69, 70, 80, 81, 91, 92};
// Where the chip puts the c-th special bit for reading.
constexpr uint8_t JtagCpld218ReadPositions[] = {14, 19, 25, 30, 36, 41, 47, 52, 58, 63, 69, 74, 80, 85, 91, 96};
// The architecture rows and their offsets from fuse 6534, in the order the rows come.
constexpr uint8_t JtagCpld218ArchRows[] = {69, 73, 75, 77};
constexpr uint8_t JtagCpld218ArchOffsets[] = {1, 2, 0, 3};
// clang-format on

constexpr int kJtagNormalRows = 66;

// Rows 66-79 give 14 fuses per c, from 6538 (c = 0, row 66) to 6761 (c = 15, row 79), the last
// fuse of plane 0.
uint32_t JtagCpld218Special(int row, int c)
{
    return Fuse(6472 + 14 * c + row);
}

uint32_t JtagCpld218Architecture(int row)
{
    const int a = IndexOf(std::span<const uint8_t>(JtagCpld218ArchRows), row);
    return a < 0 ? kNoCpldFuse : Fuse(6534 + JtagCpld218ArchOffsets[a]);
}

} // namespace

int ParCpldPassRows(const ParCpldMap& map)
{
    return map.NormalRows + map.LastSpecialRow - map.FirstSpecialRow + 1;
}

int ParCpldPassRow(const ParCpldMap& map, int index)
{
    // The index is not checked against the pass length. For ParCpld214, index 43 is row 43 and
    // index 44 is row 56.
    return index < map.NormalRows ? index : map.FirstSpecialRow + index - map.NormalRows;
}

bool ParCpldIsSpecialRow(const ParCpldMap& map, int row)
{
    return row >= map.FirstSpecialRow && row <= map.LastSpecialRow;
}

int ParCpldSpecialIndex(const ParCpldMap& map, int p)
{
    return IndexOf(map.SpecialPositions, p);
}

bool ParCpldIsArchitecture(const ParCpldMap& map, int row, int p)
{
    return map.ArchitectureFuse != nullptr && row == kParCpldArchitectureRow && ParCpldSpecialIndex(map, p) >= 0;
}

uint32_t ParCpldFuse(const ParCpldMap& map, int row, int p, int plane)
{
    // Without the bounds check a position too high would alias another fuse: on ParCpld212,
    // position 56 of row 0 would compute 2912, the first special fuse.
    if (p < 0 || p >= map.Positions || plane < 0 || plane >= map.Planes)
        return kNoCpldFuse;
    const uint32_t planeOffset = static_cast<uint32_t>(plane) * map.Spacing;
    if (row >= 0 && row < map.NormalRows) {
        if (!map.HalfRowsAtPosition0)
            return Fuse(map.NormalRows * p + row) + planeOffset;
        // Position 0 uses only 26 fuses per plane (row 50 gives 25), so position 1 starts at 26
        // instead of 52.
        if (p == 0)
            return row % 2 == 0 ? Fuse(row / 2) + planeOffset : kNoCpldFuse;
        return Fuse(26 + 52 * (p - 1) + row) + planeOffset;
    }
    if (!ParCpldIsSpecialRow(map, row))
        return kNoCpldFuse;
    const int c = ParCpldSpecialIndex(map, p);
    if (c < 0)
        return kNoCpldFuse;
    // Must come before the SpecialFuse call, whose formulas do not cover row 61. The result
    // already includes the plane, so no offset is added.
    if (map.ArchitectureFuse != nullptr && row == kParCpldArchitectureRow)
        return map.ArchitectureFuse(c, plane);
    const uint32_t fuse = map.SpecialFuse(row, c);
    // The marker is tested before adding the offset, since 0xFFFFFFFF + 3768 would wrap to 3767
    // and look like a real fuse.
    return fuse == kNoCpldFuse ? kNoCpldFuse : fuse + planeOffset;
}

const ParCpldMap& ParCpld212Map()
{
    return k212;
}
const ParCpldMap& ParCpld213Map()
{
    return k213;
}
const ParCpldMap& ParCpld214Map()
{
    return k214;
}
const ParCpldMap& ParCpld215Map()
{
    return k215;
}
const ParCpldMap& ParCpld216Map()
{
    return k216;
}
const ParCpldMap& ParCpld217Map()
{
    return k217;
}
const ParCpldMap& ParCpld260Map()
{
    return k260;
}
const ParCpldMap& ParCpld261Map()
{
    return k261;
}

uint32_t ParCpld211Fuse(int row, int block, int bit)
{
    if (block < 0 || block >= kParCpld211Blocks)
        return kNoCpldFuse;
    if (row >= 0 && row < kColumnRows) {
        const Block211& b = kColumnTable[block];
        const int entry = IndexOf(b.Bits, bit);
        return entry < 0 ? kNoCpldFuse
                         : Fuse(kColumnRows * (b.Columns[static_cast<size_t>(entry)] + b.ColumnOffset) + row);
    }
    // Block 7 stops at row 61: row 62 would add 12 to 6426 and reach 6438, which belongs to block
    // 2.
    if (row < 60 || row > 63 || (block == 7 && row >= 62))
        return kNoCpldFuse;
    const Special211& s = kSpecialTable[block];
    const int entry = IndexOf(s.Bits, bit);
    if (entry < 0)
        return kNoCpldFuse;
    const int row60 = s.Row60[static_cast<size_t>(entry)];
    // Rows 61-63: +2, +4, +6 below fuse 6416, else +1, +12, +13.
    constexpr std::array<int, 4> kLow = {0, 2, 4, 6};
    constexpr std::array<int, 4> kHigh = {0, 1, 12, 13};
    const auto step = static_cast<size_t>(row - 60);
    // Block 2, bit 9 has row-60 fuse 6438, so row 62 gives 6438 + 12 = 6450; block 0, bit 0 gives
    // 6160 + 4 = 6164 there.
    return Fuse(row60 + (row60 < 6416 ? kLow[step] : kHigh[step]));
}

int ParCpld211PassRow(int index)
{
    return index < kColumnRows ? index : 60 + index - kColumnRows;
}

uint32_t JtagCpld218ProgramFuse(int row, int p)
{
    if (row < 0 || row >= kJtagCpld218Rows || p < 0 || p >= kJtagCpld218Positions)
        return kNoCpldFuse;
    if (row < kJtagNormalRows)
        return Fuse(kJtagNormalRows * p + row);
    // Position 0 is not in the special list, so the architecture rows are resolved before the
    // lookup.
    if (p == 0)
        return JtagCpld218Architecture(row);
    const int c = IndexOf(std::span<const uint8_t>(JtagCpld218Positions), p);
    return c < 0 ? kNoCpldFuse : JtagCpld218Special(row, c);
}

uint32_t JtagCpld218ReadFuse(int row, int k)
{
    // Reading runs from the highest position down: k = 0 is position 98 and k = 98 is position 0.
    const int p = kJtagCpld218Positions - 1 - k;
    if (row < kJtagNormalRows || p == 0)
        return JtagCpld218ProgramFuse(row, p);
    if (row >= kJtagCpld218Rows || p < 0 || p >= kJtagCpld218Positions)
        return kNoCpldFuse;
    // The index c, not the position, ties reading to programming: c = 1 is programmed at position
    // 15 but read at position 19 (k = 79), and both give the same fuse.
    const int c = IndexOf(std::span<const uint8_t>(JtagCpld218ReadPositions), p);
    return c < 0 ? kNoCpldFuse : JtagCpld218Special(row, c);
}

} // namespace velora
