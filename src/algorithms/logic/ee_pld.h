// SPDX-License-Identifier: GPL-3.0-or-later
//
// The byte-parallel EE PLDs: EePld200 (algorithm 200), EePld201 (201), EePld202
// (202), EePld204 (204, the model), EePld205 (205) and EePld206 (206). Their
// cells are written and read a byte at a time through a row code and a column;
// each byte gathers up to eight fuses of the JEDEC map by the member's map,
// walked as (kind, a, b).
#pragma once

#include "algorithms/registry.h"

#include <cstdint>
#include <functional>

namespace velora {

/// One byte of a member's walk: where it is sent and which fuse each of its data
/// bits carries.
struct EePldByte {
    int Kind;
    int A;
    int B;
    int Row;    // the row address sent (EePld200: its row code)
    int Column; // the column sent (EePld200: its column code)
    int Fuses;  // entries of Fuse/Shift in use
    uint32_t Fuse[8];
    int Shift[8];
    uint8_t Fill; // bits without a fuse held at 1 in the byte written
};

/// Walks the map of `algorithm` (200-202, 204-206) in the member's order; the
/// maps of 201 and 202 read Device.Variant and Device.SubVariant as their
/// entries do. Does nothing for another algorithm.
void ForEachEePldByte(int algorithm, const std::function<void(const EePldByte&)>& visit);

extern const FamilyModule EePld200Family;
extern const FamilyModule EePld201Family;
extern const FamilyModule EePld202Family;
extern const FamilyModule EePld204Family;
extern const FamilyModule EePld205Family;
extern const FamilyModule EePld206Family;

} // namespace velora
