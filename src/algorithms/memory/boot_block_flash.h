// SPDX-License-Identifier: GPL-3.0-or-later
//
// Boot-block Flash with a one-time boot-block lockout.
//
//   Flash49fxx     algorithm 40   bytes; Variant 0 behind AAh 55h A0h, other
//                                 variants the single-cycle command 10h, the
//                                 erase 30h 30h and the read-sequence data
//                                 protection (switched off for a pass; Variant
//                                 1 switched on again after it)
//   Flash49fxx16   algorithm 41   16-bit words behind AAh 55h A0h
//
// Both program a unit and read it back from every gang socket. The option
// dialog TOpt49fxx (src/dialogs/boot_lockout_option.h) calls the lockout
// functions below; each powers the socket up and down by itself.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Flash49fxxModule;
extern const FamilyModule Flash49fxx16Module;

/// Activate the boot-block lockout (AAh 55h 80h AAh 55h 40h), then wait a second.
void Flash49fxxLockBootBlock();
void Flash49fxx16LockBootBlock();
/// Leave the lockout status in ChipData: bit 0 set while the lockout is active
/// (the identifier read at device address 2).
void Flash49fxxReadBootLock();
void Flash49fxx16ReadBootLock();

/// The option dialog of rows 40 and 41, by its form name.
inline constexpr const char* kOpt49fxxForm = "TOpt49fxx";
void ShowOpt49fxx();

} // namespace velora
