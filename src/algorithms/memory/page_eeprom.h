// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page-write EEPROM modules and what their option dialog reaches:
//
//   Eeprom28xxx      algorithm 1    bytes, pages through the programmer's page
//                                   engine, software data protection, boot blocks
//   Eeprom28xxx16    algorithm 5    16-bit words through the page engine,
//                                   software data protection
//   ByteWriteMemory  algorithm 60   bytes, one strobed write each, no engine
//
// The data protection dialog (TOptProtect, src/dialogs/protect_option.h) sets
// DataProtectionMode and calls the boot-block functions below, which power the
// socket up and down by themselves and write their result lines to the log.
#pragma once

#include "algorithms/registry.h"

#include <array>
#include <cstdint>

namespace velora {

inline constexpr int32_t DataProtectionDisable = 0;
inline constexpr int32_t DataProtectionEnable = 1;

/// The setting of the data protection dialog: whether a device with software
/// data protection is left protected after programming. Enable when the program
/// starts, kept until it ends, never saved.
struct PageEepromState {
    int32_t DataProtectionMode = DataProtectionEnable;
};

extern PageEepromState PageEeprom;

/// The form the option entries of rows 1 and 5 open.
inline constexpr const char* kOptProtectForm = "TOptProtect";

extern const FamilyModule Eeprom28xxxModule;
extern const FamilyModule Eeprom28xxx16Module;
extern const FamilyModule ByteWriteMemoryModule;

/// Eeprom28xxxWriteBootLockout kinds.
inline constexpr int BootLockoutLower = 2;
inline constexpr int BootLockoutUpper = 3;
inline constexpr int BootUnlock = 4;

/// Sends the lockout sequence of `kind` (BootLockoutLower, BootLockoutUpper, any
/// other value: BootUnlock) and waits for it.
void Eeprom28xxxWriteBootLockout(int kind);
/// Reads, in the identification mode, the bytes at addresses 0, 1 and 2 and at
/// FFF2h with address bits 16-19 set: [2] is the lower boot block's lockout
/// state, [3] the upper one's.
std::array<int32_t, 4> Eeprom28xxxReadBootStatus();
/// Reads the boot status and logs "Lower(First) Boot Block: " and " Upper(Last)
/// Boot Block: ", each followed by its state.
void Eeprom28xxxShowBootStatus();
/// The state text of a boot-status byte: FEh "Lockout Deactivated.", FFh
/// "Lockout Activated.", any other value "Unknown.".
const char* BootStatusText(int32_t value);

/// Shows TOptProtect modally through the window interface.
void ShowOptProtect();

} // namespace velora
