// SPDX-License-Identifier: GPL-3.0-or-later
//
// Microcontrollers whose programming firmware takes the memory as a stream:
// the counter-clocked parts CounterLoaderMcu133, 134 and 135 (algorithms
// 133-135), one byte per clock, and EeMorMcu (142), whose EEPROM and option
// registers are programmed and checked in four passes of clocks; SelfVerifyMcu
// (143), which is given one byte per clock and checks the stream itself; WordMcu
// (144), whose 16-bit words are read and written one per strobe after a command
// word; and SyncSerialMcu (180), programmed over a bit-serial line after a
// synchronisation dialogue. One source file each (the counter-clocked parts
// share one).
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule CounterLoaderMcu133Module;
extern const FamilyModule CounterLoaderMcu134Module;
extern const FamilyModule CounterLoaderMcu135Module;
extern const FamilyModule EeMorMcuModule;
extern const FamilyModule SelfVerifyMcuModule;
extern const FamilyModule WordMcuModule;
extern const FamilyModule SyncSerialMcuModule;

} // namespace velora
