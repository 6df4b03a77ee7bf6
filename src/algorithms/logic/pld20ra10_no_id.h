// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20RA10NoId (algorithm 231): the 20RA10-layout PLD without identification.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

inline constexpr int Pld20RA10NoIdRows = 42;
/// Positions whose fuse lies above this (UES positions 64-79) are shifted but
/// neither checked nor programmed.
inline constexpr uint32_t Pld20RA10NoIdLastFuse = 3273;

int Pld20RA10NoIdPositions(int row);
/// JEDEC fuse of position j of row `row`.
uint32_t Pld20RA10NoIdFuse(int row, int j);

extern const FamilyModule Pld20RA10NoIdFamily;

} // namespace velora
