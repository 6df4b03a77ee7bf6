// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serially programmed PIC modules: Pic14Eprom (algorithm 111, 14-bit EPROM
// core), Pic14Flash (112, 14-bit flash core with a data EEPROM and an Erase
// entry), Pic14KeepLast (115, 14-bit core whose last program word is never
// written) and Pic12KeepLast (114, 12-bit core whose last program word is never
// written), one source file each on the shared engine of pic_serial_engine.h.
//
// Their Program entries program the program memory only (112 also its data
// EEPROM). ID words and the configuration word are read and programmed by the
// ReadConfig/ProgramConfig pair of each module, which PicConfigTable hands to the
// configuration dialog; a read (Run in ModeRead) ends with the module's
// ReadConfig and LogPicConfiguration.
//
// Every entry refuses a ChipStart other than 0 and a ChipEnd past page 0 before
// it powers up, powers the socket up at its start and down on every way out (a
// power scope of the frame), and returns 1 or -1. A shift engine that stays busy
// ends the entry with -1. Their descriptors give the lower layers the PIC
// checksums and hex records of pic_common.h (111 and 112 the 14-bit records, 114
// the 12-bit ones, 115 none), and reset the configuration globals with the
// engine's state.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Pic14EpromModule;
extern const FamilyModule Pic14FlashModule;
extern const FamilyModule Pic14KeepLastModule;
extern const FamilyModule Pic12KeepLastModule;

/// ID words 2000h-2003h and the configuration word 2007h into the configuration
/// globals and the buffer.
int Pic14EpromReadConfig();
/// Programs the ID words and the configuration word W that Variant composes
/// from PicConfigWord (a W of 3FFFh programs the ID words only).
int Pic14EpromProgramConfig();

int Pic14FlashRun(int mode);
int Pic14FlashProgram();
/// Bulk erase of program memory, data EEPROM, ID and configuration words.
int Pic14FlashErase();
int Pic14FlashReadConfig();
int Pic14FlashProgramConfig();

int Pic14KeepLastReadConfig();
int Pic14KeepLastProgramConfig();

/// The configuration word (where the device's counter starts) into buffer word
/// FFFh, the ID words from device word DeviceSize into buffer words DeviceSize on.
int Pic12KeepLastReadConfig();
int Pic12KeepLastProgramConfig();

} // namespace velora
