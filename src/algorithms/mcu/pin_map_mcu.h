// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pin-mapped 40-pin microcontrollers, PinMapMcu (algorithm 190) and
// PinMapMcuSecure (191): every line of the part a socket pin of the pin image.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule PinMapMcuModule;
extern const FamilyModule PinMapMcuSecureModule;

} // namespace velora
