// SPDX-License-Identifier: GPL-3.0-or-later
//
// 5 V command-set Flash programmed by byte or by page, and erased as a whole.
//
//   CommandFlash5555   algorithm 27   bytes behind AAh 55h A0h, bit-7 polling;
//                                     erased under 12 V on one socket pin
//                      algorithm 24   pages loaded with 41h, bit-7 status
//   CommandFlashAaaa   algorithm 20   bytes, as 27 with the unlock cycles at AAAAh
//                      algorithm 23   pages, as 24, done only with bit 4 clear
//   JedecPageFlash     algorithm 42   pages through the image's page FIFO behind
//                                     AAh 55h A0h, polled at the page's last byte
//
// The entries reach the modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule CommandFlash5555Module;
extern const FamilyModule CommandFlashAaaaModule;
extern const FamilyModule JedecPageFlashModule;

} // namespace velora
