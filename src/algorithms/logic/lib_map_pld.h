// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial PLDs whose shift positions take their fuse numbers from a table in
// the device library: LibMapPld84 (algorithm 283; 84 rows of 255 positions,
// library section 207) and LibMapPld46 (284; 46 rows of 132 positions, section
// 209).
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

/// The geometry of a member's position table.
struct LibMapLayout {
    int Section;
    int Rows;
    int Positions;
    uint32_t Words;  // the table's length in 16-bit words
    uint16_t NoFuse; // a word of this value or more marks a position without a fuse
};

const LibMapLayout& LibMapPld84Layout();
const LibMapLayout& LibMapPld46Layout();
/// The table word of (row, position).
uint32_t LibMapWordIndex(const LibMapLayout& layout, int row, int position);
/// The row address a member sends for `row` (Gray code; LibMapPld84 rows 42-83
/// as the Gray code of row - 42 with bit 6 set).
int LibMapRowAddress(const LibMapLayout& layout, int row);

extern const FamilyModule LibMapPld84Family;
extern const FamilyModule LibMapPld46Family;

} // namespace velora
