// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse tables of the EE EPLDs with a silicon ID row (library blocks 57,
// 59 + Variant, 63 + Variant and 271), made by a seeded generator: the demo
// library's blocks (built by mkpldmap) and the tests' libraries come from the
// same one. The fuses of the regular array come first (blocks x 7040); the
// listed positions and the encoded group positions then get the following
// fuse numbers in a seeded order, a group position its B consecutive fuses
// (the word of the group's line base + g holding w + g). About one position in
// eight has no fuse, and every word the member does not use holds a no-fuse
// value (the table's own no-fuse value among them).
#pragma once

#include "mklib/pld_position_table.h"

#include <cstdint>

namespace velora::mklib {

inline constexpr uint32_t SiliconIdTableSeed = 0x28E;

/// The table of algorithm 232, 233, 234 or 290 for a Variant (the section is
/// the member's for that Variant); an empty table for another algorithm.
PositionTable MakeSiliconIdTable(int algorithm, int variant = 0, uint32_t seed = SiliconIdTableSeed);

} // namespace velora::mklib
