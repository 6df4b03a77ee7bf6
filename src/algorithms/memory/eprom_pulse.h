// SPDX-License-Identifier: GPL-3.0-or-later
//
// EPROM pulse programming: the six modules that blank-check, read, verify,
// compare and program parallel EPROMs by pulse and verify (and erase the
// electrically erasable ones). Each unit to write gets a programming pulse, is
// read back, gets further pulses until it reads right or its tries are spent,
// and then, where the device asks for it, an overprogramming pulse.
//
//   Eprom8Generic   algorithm 0        bytes, address registers 0-2
//   Eprom8Variant   algorithm 302      bytes, data through register 3, blank 00h
//   Eprom16Pulse    algorithm 301      16-bit words, blank 0000h, one extra word
//   EeEprom16       algorithms 3, 4    16-bit words, address registers 0-2
//   PinEprom8K      algorithm 65       bytes, driven pin by pin (13 address pins)
//   PinEprom16K     algorithm 66       bytes, driven pin by pin (14 address pins)
//
// One source file per module (pin_eprom.cpp holds the pin-driven pair); what they
// share beyond the frame is in eprom_pulse_common.h. The entries reach the
// modules only through the algorithm table.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Eprom8GenericModule;
extern const FamilyModule Eprom8VariantModule;
extern const FamilyModule Eprom16PulseModule;
extern const FamilyModule EeEprom16Module;
extern const FamilyModule PinEprom8KModule;
extern const FamilyModule PinEprom16KModule;

} // namespace velora
