// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-based EPLDs with library address lists: EpldWide (algorithm 250),
// EpldFiveId (251) and EpldThreeId (252). Their locations are scattered over a
// 64 KB byte space; the device library carries, per Variant, a block that lists
// them in groups with a mask each, and every operation and the buffer checksum
// walk that list.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

/// The library block of each Variant's address list.
inline constexpr int EpldListBlocks[6] = {77, 78, 79, 80, 75, 76};

/// The addresses EpldWide leaves out of its Variant-0 walks and its checksum.
inline constexpr uint16_t EpldExclusionList[10] = {2272, 2273, 2274, 2275, 2276, 2280, 2281, 2282, 2283, 65535};

/// The buffer checksum of the three algorithms: the sum of the listed locations'
/// masked bytes; sets and returns Config.CheckSum. A page of them that cannot be
/// brought into the window leaves the checksum not computed.
uint32_t ComputeEpldChecksum(uint32_t start, uint32_t end);

extern const FamilyModule EpldWideFamily;
extern const FamilyModule EpldFiveIdFamily;
extern const FamilyModule EpldThreeIdFamily;

} // namespace velora
