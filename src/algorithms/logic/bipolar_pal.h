// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bipolar fuse-link PALs: the register-addressed modules (algorithms
// 270-275, bipolar_pal_register.cpp) and the pin-bus modules (276-279, 238,
// 239, bipolar_pal_pin.cpp). Every module walks its chip as a list of accesses:
// an address put on the chip and, for each output line the access reads or
// pulses, the fuse of the map that line carries. Run and Program walk the same
// list; the fuse checks walk it without a chip, to see that the list reaches
// every fuse of the map once.
#pragma once

#include "algorithms/registry.h"

#include <array>
#include <cstdint>
#include <functional>

namespace velora {

/// A line of an access that carries no fuse of the map.
inline constexpr uint32_t BipolarPalNoFuse = 30000;

struct BipolarPalAccess {
    int Row = 0;
    int Column = 0;
    /// The module's plane (or select) of the access: 0 for the array.
    int Plane = 0;
    /// The output line of an access that reaches one fuse.
    int Output = 0;
    /// Output lines 0 .. Lines - 1; Fuse[line] is the fuse each carries.
    int Lines = 0;
    std::array<uint32_t, 10> Fuse{};
};

/// Called for each access in walk order; 1 goes on, anything else stops the walk
/// with that result.
using BipolarPalVisit = std::function<int(const BipolarPalAccess&)>;

/// A module's walk for the selected device (its Variant, SubVariant and maker).
/// Returns -1 without a visit when the device's description is beyond the
/// module's tables, else 1 or the result that stopped it.
using BipolarPalWalk = int (*)(const BipolarPalVisit& visit);

int BipolarPal2048Walk(const BipolarPalVisit& visit);
int BipolarPal2560Walk(const BipolarPalVisit& visit);
int BipolarPal1600Walk(const BipolarPalVisit& visit);
int BipolarPalSparse64Walk(const BipolarPalVisit& visit);
int BipolarPalSparse80Walk(const BipolarPalVisit& visit);
int BipolarPal22V10Walk(const BipolarPalVisit& visit);
int BipolarPal2048BWalk(const BipolarPalVisit& visit);
int BipolarPal2560BWalk(const BipolarPalVisit& visit);
int BipolarPal1280Walk(const BipolarPalVisit& visit);
int BipolarPal2048CWalk(const BipolarPalVisit& visit);
int BipolarPal44ColWalk(const BipolarPalVisit& visit);
int BipolarPalTableWalk(const BipolarPalVisit& visit);

extern const FamilyModule BipolarPal2048Family;
extern const FamilyModule BipolarPal2560Family;
extern const FamilyModule BipolarPalSparse64Family;
extern const FamilyModule BipolarPalSparse80Family;
extern const FamilyModule BipolarPal1600Family;
extern const FamilyModule BipolarPal22V10Family;
extern const FamilyModule BipolarPal2048BFamily;
extern const FamilyModule BipolarPal2560BFamily;
extern const FamilyModule BipolarPal1280Family;
extern const FamilyModule BipolarPal2048CFamily;
extern const FamilyModule BipolarPal44ColFamily;
extern const FamilyModule BipolarPalTableFamily;

} // namespace velora
