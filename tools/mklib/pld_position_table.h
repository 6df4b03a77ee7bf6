// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse-position tables of the serial PLDs with library fuse maps (sections
// 207 and 209 of the device library), made by a seeded generator: the demo
// library's sections (built by mkpldmap) and the tests' libraries come from the
// same one. Each array cell of the table's rows gets a fuse number of a seeded
// shuffle, except the last positions of every row, the security cell and the
// words of the 84-row table that belong to no row, which hold no-fuse values
// (the table's no-fuse value itself among them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velora::mklib {

inline constexpr uint32_t PositionTableSeed = 0x283;

struct PositionTable {
    int Section;
    std::vector<uint16_t> Words;
    uint32_t Fuses; // the fuses 0 .. Fuses - 1 that the table places
};

/// The table of section 207 (84 rows) or 209 (46 rows); an empty table for
/// another section.
PositionTable MakePositionTable(int section, uint32_t seed = PositionTableSeed);
/// The table as section bytes (little-endian words).
std::vector<uint8_t> PositionTableBytes(const PositionTable& table);
/// The table as a description block ("block N hex" ... "end").
std::string PositionTableBlock(const PositionTable& table);

} // namespace velora::mklib
