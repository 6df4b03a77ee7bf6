// SPDX-License-Identifier: GPL-3.0-or-later
//
// The electrically erasable EPLDs that carry their programming parameters in a
// silicon ID row: AlteraEeEpld2 (algorithm 232, two logic blocks),
// AlteraEeEpld4 (233, four), AlteraEeEpld6 (234, six) and Altera96Epld (290,
// four planes addressed by column). Each block is written a row (a column) at a
// time through an 80-position shift register. The fuses of the regular array
// follow a formula; the fuses of the other rows, and of the encoded
// configuration groups, come from a table in the device library.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>
#include <span>

namespace velora {

inline constexpr int kSiliconIdPositions = 80;
/// The rows (columns) of the regular array, 88 of them per block.
inline constexpr int kSiliconIdRegularLines = 88;
inline constexpr uint32_t kSiliconIdBlockFuses = 88u * 80u;

/// What the library table of a member holds and how it is indexed.
struct SiliconIdLayout {
    int Algorithm;
    int Blocks;
    int Section; // the first; members with VariantSections add Variant
    bool VariantSections;
    uint32_t BlockStride; // library words per block
    uint16_t NoFuse;      // a word of this value or more marks a position without a fuse
    int ListedWidth;      // library words per listed line: 80 (every position) or 16 (positions 5j)
    int ListedOrigin;     // the line whose words start each block's table
    int RegularFirst;     // the first regular line (row 0, column 1)
    std::span<const int> ListedLines;
    std::span<const int> GroupBases; // the encoded configuration groups, empty: none
    int SubRows;                     // S: sub-rows of a group
    int GroupFuses;                  // B: fuses a group position carries
    bool WritesGroups;               // false: the groups are read but never written
    int InvertedLine;                // stored complemented in the fuse map
};

/// The layout of algorithm 232, 233, 234 or 290; null for another.
const SiliconIdLayout* SiliconIdEpldLayout(int algorithm);
/// The library section a member reads for a Variant.
int SiliconIdSection(const SiliconIdLayout& layout, int variant);
/// The table length in bytes.
uint32_t SiliconIdTableBytes(const SiliconIdLayout& layout);
/// The table word of a listed line (or a group's line) at slot `slot` (the
/// position for a width of 80, else j of position 5j) in block `block`.
uint32_t SiliconIdWordIndex(const SiliconIdLayout& layout, int line, int slot, int block);
/// The fuse of position `position` of regular line `line` in block `block`.
uint32_t SiliconIdRegularFuse(const SiliconIdLayout& layout, int line, int position, int block);

extern const FamilyModule AlteraEeEpld2Family;
extern const FamilyModule AlteraEeEpld4Family;
extern const FamilyModule AlteraEeEpld6Family;
extern const FamilyModule Altera96EpldFamily;

} // namespace velora
