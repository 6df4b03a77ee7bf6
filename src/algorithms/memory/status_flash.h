// SPDX-License-Identifier: GPL-3.0-or-later
//
// Status-register Flash: parts that show the end of a program or erase in bit 7
// of their status register.
//
//   StatusFlash8       algorithm 21   bytes; block tables, 64 KB blocks, or erase
//                                     all after the unlock step
//   StatusFlash16      algorithm 25   words through a byte-wide bus, erase all
//                                     by halves
//   BootBlockFlash16   algorithm 26   words, boot-block layouts
//   BlockFlash16       algorithm 28   words, 16 blocks
//
// The entries reach the modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule StatusFlash8Module;
extern const FamilyModule StatusFlash16Module;
extern const FamilyModule BootBlockFlash16Module;
extern const FamilyModule BlockFlash16Module;

} // namespace velora
