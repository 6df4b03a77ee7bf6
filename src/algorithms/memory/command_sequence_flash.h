// SPDX-License-Identifier: GPL-3.0-or-later
//
// 5 V command-sequence Flash: single-supply parts programmed behind the unlock
// cycles and polled in data bit 7, and the partition parts written once.
//
//   SectorFlash        algorithm 6    bytes, the die identifier under 12 V
//   JedecFlash8        algorithm 29   bytes, 12 V on socket pin 14 to program
//   PartitionFlash8    algorithm 50   bytes written once, no commands
//   PartitionFlash16   algorithm 51   words written once, no commands
//
// The entries reach the modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule SectorFlashModule;
extern const FamilyModule JedecFlash8Module;
extern const FamilyModule PartitionFlash8Module;
extern const FamilyModule PartitionFlash16Module;

} // namespace velora
