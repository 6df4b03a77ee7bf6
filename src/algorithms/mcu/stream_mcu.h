// SPDX-License-Identifier: GPL-3.0-or-later
//
// Microcontrollers whose programming firmware takes the memory as a stream:
// SelfVerifyMcu (algorithm 143), which is given one byte per clock and checks
// the stream it is given itself, and WordMcu (144), whose 16-bit words are read
// and written one per strobe after a command word. One source file each.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule SelfVerifyMcuModule;
extern const FamilyModule WordMcuModule;

} // namespace velora
