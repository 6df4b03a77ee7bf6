// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PIC modules programmed over a parallel bus: Pic12Parallel (algorithm 110,
// the 12-bit core in its parallel programming mode: the word on a data bus, an
// address counter inside the device stepped by a clock line, a program line for
// the pulse) and Pic16Core (113, the 16-bit core: the address latched once at
// power-up and then stepped by a clock line, the words loaded and read on a
// 16-bit bus, the configuration at word FE00h as sixteen one-bit locations).
//
// Their Program entries program the program memory only. The ID words and the
// configuration word are read and programmed by each module's
// ReadConfig/ProgramConfig pair, which PicConfigTable hands to the configuration
// dialog; a read (Run in ModeRead) ends with the module's ReadConfig, and on the
// 16-bit core with LogPicConfiguration.
//
// Every entry refuses a ChipStart other than 0 and a ChipEnd past page 0 before
// it powers up, powers the socket up at its start and down on every way out (a
// power scope of the frame), and returns 1 or -1. Neither module keeps state
// between calls beyond the PIC configuration globals.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Pic12ParallelModule;
extern const FamilyModule Pic16CoreModule;

int Pic12ParallelRun(int mode);
int Pic12ParallelProgram();
/// The configuration word (where the device's counter starts) into buffer word
/// FFFh, the ID nibbles from device word DeviceSize into buffer words DeviceSize
/// on, and both into the configuration globals.
int Pic12ParallelReadConfig();
/// One 10 ms pulse on the configuration word (read back on the record's choice
/// bits), then one pulse on each ID word; 1, or -1 at the first that reads wrong.
int Pic12ParallelProgramConfig();

int Pic16CoreRun(int mode);
int Pic16CoreProgram();
/// The configuration word FE00h into the configuration globals and word 7E00h of
/// buffer page 1. It brings page 1 into the window for the read when the window
/// holds another and puts that page back; when the page cannot be brought in it
/// reads nothing.
int Pic16CoreReadConfig();
/// Programs the configuration locations FE00h + b that PicConfigWord clears
/// (b = 0-4 and 6, and 15 for the code-protected microcontroller mode on
/// Variant 1). Reports no failure of its own: 1, or -1 when the module stopped
/// answering.
int Pic16CoreProgramConfig();

} // namespace velora
