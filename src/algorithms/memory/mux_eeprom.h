// SPDX-License-Identifier: GPL-3.0-or-later
//
// Page-write EEPROMs on a multiplexed address/data bus, with eight protectable
// 1 KB blocks.
//
//   Xx8C64A   algorithm 9   end of write by toggle-bit polling
//   Xx8C64B   algorithm 8   other control lines; ProgramAlgorithm 7 (Polling)
//                           polls the toggle bit, 6 (Single) waits PulseWidth
//
// The option dialog TOptXx8C64 (src/dialogs/mux_protect_option.h) edits the
// protect flags below and writes them with the functions below, which power the
// socket up and down by themselves.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

/// The block-protect choices of the option dialog: 0 when the program starts,
/// kept until it ends.
struct Xx8C64State {
    /// Flag i (0 or 1) protects the 1 KB block i (0000h-03FFh .. 1C00h-1FFFh).
    uint32_t Xx8C64ProtectFlags[8] = {};
};
extern Xx8C64State Xx8C64;

extern const FamilyModule Xx8C64AModule;
extern const FamilyModule Xx8C64BModule;

/// The protect mask of the flags: bit i set when flag i is not 0.
uint8_t Xx8C64ProtectMask();
/// Write the protect mask to the device (the unlock, AAh at 555h, C0h at AAAh,
/// then the mask at 0FFh). The register cannot be read back: where the end of
/// a write is polled (Xx8C64A, Xx8C64B Polling) two reads after it must show
/// the toggle bit of a write cycle, else the part does not answer.
/// \returns 1, or -1 when the part or the module does not answer (the reason
/// logged).
int Xx8C64AWriteBlockProtect();
int Xx8C64BWriteBlockProtect();

/// The option dialog of rows 8 and 9, by its form name.
inline constexpr const char* kOptXx8C64Form = "TOptXx8C64";
void ShowOptXx8C64();

} // namespace velora
