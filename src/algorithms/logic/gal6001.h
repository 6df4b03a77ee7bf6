// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal6001 (algorithm 225): a GAL-type member with an AND and an OR array, shifted
// as one 119-position register image per row (68 positions for the architecture)
// that carries its own address and select positions. Its signature holds an
// erase counter and, for algorithm code 5, codes of its own timing.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

// Planes of the shifted image.
enum Gal6001Plane : int {
    Gal6001AndPlane = 0,
    Gal6001Row97Plane = 1,
    Gal6001OrPlane = 2,
    Gal6001ArchPlane = 3,
    Gal6001SignaturePlane = 4,
    Gal6001SecurityPlane = 5,
};

inline constexpr int Gal6001RowPositions = 119;
inline constexpr int Gal6001ArchPositions = 68;
inline constexpr int Gal6001AndRows = 78;
inline constexpr int Gal6001OrRows = 64;

/// JEDEC fuse of position i of the row at address a of `plane`, or NoFuse.
uint32_t Gal6001FuseOf(int plane, int a, int i);
/// Positions of a plane's image.
int Gal6001Positions(int plane);

extern const FamilyModule Gal6001Family;

} // namespace velora
