// SPDX-License-Identifier: GPL-3.0-or-later
//
// The electrically erasable microcontrollers, programmed in parallel one byte at
// a time and erased electrically as a whole: At89C5x (algorithm 105),
// At89C5x20Pin (106, addressed by its own counter), W78E5x (108),
// Mcu51FlashPolled (118) and At90s (117, flash words, a data EEPROM, fuses and
// lock bits). One source file per module; this header is what the algorithm
// table, the option dialogs and ResetProgramState see of them.
//
// Every entry and dialog routine powers the socket up at its start and down on
// every way out, and returns 1 or -1. The settings of the lock-bit and fuse
// dialogs are one struct, `FlashMcuSettings`; each module keeps its private
// state in its own file.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

extern const FamilyModule At89C5xModule;
extern const FamilyModule At89C5x20PinModule;
extern const FamilyModule W78E5xModule;
extern const FamilyModule Mcu51FlashPolledModule;
extern const FamilyModule At90sModule;

int At89C5xRun(int mode);
int At89C5xProgram();
/// Erases whatever signature the chip has, without a message.
int At89C5xErase();
int At89C5xSecure();

/// Refuses a ChipStart other than 0 (the chip counts from its first address).
int At89C5x20PinRun(int mode);
int At89C5x20PinProgram();
int At89C5x20PinErase();
int At89C5x20PinSecure();

int W78E5xRun(int mode);
int W78E5xProgram();
/// Up to 10 erase pulses, each followed by a blank check of the whole array.
int W78E5xErase();
/// The "&Program Option Bits" button of TOptW78E5x1: the option byte at FFFFh
/// from LockBit and MovExec.
int W78E5xProgramOptionBits();

int Mcu51FlashPolledRun(int mode);
int Mcu51FlashPolledProgram();
int Mcu51FlashPolledErase();

/// The flash range in whole words, then the EEPROM bytes from buffer address
/// DeviceSize (after the whole flash); a range that splits a word, or that with
/// the EEPROM bytes would run past the page window, is refused.
int At90sRun(int mode);
int At90sProgram();
int At90sErase();
int At90sSecure();
/// The "Read Fuse Bits" button of TOptAt90Sxx1: SpenFuse and FstrFuse from the
/// chip, stored even when the power-up fails (wrong signature, secured chip).
int At90sReadFuses();
/// The "Program Fuse Bits" button: the fuse byte from SpenFuse and FstrFuse,
/// read back. On any failure (power-up refused, never ready, a fuse that does
/// not read back as chosen) it returns -1 and leaves the chosen values in the
/// settings, which the dialog still shows.
int At90sProgramFuses();

/// The option entries. The AT89C5x-type rows open TOptAt89C5x1 and return 1;
/// the others return the result of their dialog's last device call (0 before
/// any).
int At89C5xOption();
int At89C5x20PinOption();
int At90sOption();
int W78E5xOption();
/// Opens TOptAt89C5x1 modally through the window interface.
void ShowOptAt89C5x();

/// The forms the option entries open, by name.
inline constexpr const char* kOptAt89C5xForm = "TOptAt89C5x1";
inline constexpr const char* kOptAt90SxxForm = "TOptAt90Sxx1";
inline constexpr const char* kOptW78E5xForm = "TOptW78E5x1";

enum FuseValue : int32_t { FuseProgrammed = 0, FuseErased = 1 };
enum At90sSecModeValue : int32_t { At90sLockBit1 = 0, At90sLockBits12 = 1 };

/// What the lock-bit and fuse dialogs choose. Kept for the run of the program,
/// not stored in the configuration or project files.
struct FlashMcuOptions {
    /// Lock level of algorithm 105: 0 lock bit 1, 1 lock bits 1-2, 2 lock bits 1-3.
    int32_t At89C5xProtect = 2;
    /// Lock level of algorithm 106: 0 lock bit 1, 1 lock bits 1-2.
    int32_t At89C5x20PinProtect = 1;
    /// The AT90S fuses (FuseValue); At90sReadFuses stores what it reads.
    int32_t SpenFuse = FuseProgrammed;
    int32_t FstrFuse = FuseProgrammed;
    int32_t At90sSecMode = At90sLockBits12;
    /// The W78E5x option byte: 0 disable, 1 enable.
    int32_t LockBit = 0;
    int32_t MovExec = 0;
    /// Results of the last device call of TOptAt90Sxx1 and TOptW78E5x1.
    int32_t At90sOptionResult = 0;
    int32_t W78E5xOptionResult = 0;
};

extern FlashMcuOptions FlashMcuSettings;

/// Returns the settings to their start-up values: the ResetState of the modules
/// that read them.
void ResetFlashMcuSettings();

} // namespace velora
