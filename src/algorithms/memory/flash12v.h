// SPDX-License-Identifier: GPL-3.0-or-later
//
// 12 V command-set Flash: parts that take their commands only while Vpp carries
// the programming level.
//
//   Flash12v8    algorithms 2, 7   bytes; by Variant timed pulses with program
//                                  verify, the status 80h, or data polling; four
//                                  erase methods
//   Flash12v16   algorithm 19      16-bit words, timed pulses
//
// The entries reach the modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Flash12v8Module;
extern const FamilyModule Flash12v16Module;

} // namespace velora
