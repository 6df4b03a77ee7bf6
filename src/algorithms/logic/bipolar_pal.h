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
#include "core/log.h"
#include "link/link_state.h"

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

/// Secure of a part whose blown security fuse stops its fuse array reading out:
/// every fuse of a secured part reads intact. `read`(access) gives the lines of
/// an access that read blown. Before `pulse`, `walk`(visit) keeps the first access
/// with a blown fuse; after it that access must read intact. 1 when it does, -1
/// with a log line when it still reads out, 0 when the part read blank before
/// the pulse (secured and unsecured then read alike): the pulse is logged as
/// applied but unchecked, so the step is not reported ok.
template <typename Walk, typename Read, typename Pulse>
int BipolarPalCheckedSecure(Walk&& walk, Read&& read, Pulse&& pulse)
{
    BipolarPalAccess probe;
    uint32_t lines = 0;
    const int walked = walk([&](const BipolarPalAccess& a) {
        lines = read(a);
        if (Link.LinkLost)
            return -1;
        if (lines == 0)
            return 1;
        probe = a;
        return 0;
    });
    if (walked == -1 || Link.LinkLost)
        return -1;
    pulse();
    if (Link.LinkLost)
        return -1; // a module lost during the pulse secured nothing
    if (walked != 0) {
        LogMessage(" Security fuse: pulse applied, cannot be checked on a blank part.");
        return 0;
    }
    const uint32_t still = read(probe) & lines;
    if (Link.LinkLost)
        return -1;
    if (still != 0) {
        LogMessage(" Security fuse did not take: the fuse array still reads out.");
        return -1;
    }
    return 1;
}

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
