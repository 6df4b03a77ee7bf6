// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader-programmed microcontrollers (algorithms 131, 132, 136-141) and the
// bootstrap-mode microcontrollers (120). The part is started in a loader or
// bootstrap mode, the module sends it a small program taken from a device-library
// section (a loader for the kind of pass, or the FFh start byte and a talker),
// and that program, running inside the part, reads, programs, erases or secures
// the part's EPROM and EEPROM while the module talks to it byte by byte through
// the image's parallel handshake.
//
// The loader members share one engine (loader_mcu.cpp) told by a constant
// description per member: its loader sections and length, the ready bound, how
// its address, data and read bytes go, its memory windows, and its power-up,
// programming-voltage and power-down sequences. Before the part is powered every
// entry refuses a Variant beyond the member's table, a loader or talker section
// that cannot be opened or is empty, and (for 138 and the bootstrap rows, which
// send no addresses) a ChipStart past the start of the first window, and a chip
// range that holds no byte of the windows its pass works on; each with a log
// line. Every way out powers down (a power scope of the frame); a loader that
// never gets ready ends the pass with -1 within its bounded reads.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule LoaderMcu131Family;
extern const FamilyModule LoaderMcu132Family;
extern const FamilyModule LoaderMcu136Family;
extern const FamilyModule LoaderMcu137Family;
extern const FamilyModule LoaderMcu138Family;
extern const FamilyModule LoaderMcu139Family;
extern const FamilyModule LoaderMcu140Family;
extern const FamilyModule LoaderMcu141Family;
extern const FamilyModule BootstrapMcuFamily;

} // namespace velora
