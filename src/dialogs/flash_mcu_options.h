// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic of the lock-bit and fuse option dialogs of the flash
// microcontrollers, kept outside the widgets so that it runs and is tested
// without a display: TOptAt89C5x1 (the lock level of algorithms 105 and 106),
// TOptAt90Sxx1 (the AT90S fuses and security mode, with Read and Program of the
// fuses) and TOptW78E5x1 (the W78E5x option byte). The windows are
// opt_at89c5x_form.h, opt_at90sxx_form.h and opt_w78e5x_form.h; the settings are
// FlashMcuSettings (algorithms/mcu/flash_mcu.h).
//
// The dialogs show no message boxes: device results appear only as log lines.
#pragma once

#include <array>
#include <cstdint>

namespace velora {

// TOptAt89C5x1: the "Protect" group. Algorithm 105 offers all three levels,
// every other row the first two.
inline constexpr std::array<const char*, 3> At89C5xProtectItems = {"Lock Bit 1", "Lock Bit 1,2", "Lock Bit 1,2,3"};

struct OptAt89C5xView {
    int ItemCount;
    /// The item the setting of the row selects; -1 when it lies outside them.
    int Selected;
};
/// What the group shows when the dialog is created for the selected device.
OptAt89C5xView OptAt89C5xOpen();
/// BitBtnCloseClick: stores item `selected` into At89C5xProtect (row 105) or
/// At89C5x20PinProtect (other rows). No selection, or an index outside the
/// items, keeps the setting.
void OptAt89C5xClose(int selected);

// TOptAt90Sxx1.
inline constexpr std::array<const char*, 2> FuseItems = {"Programmed", "Erased"};
inline constexpr std::array<const char*, 2> At90sSecModeItems = {"Lock Bit 1", "Lock Bits 1,2"};

struct At90sFuseLabels {
    const char* Spen;
    const char* Fstr;
};
/// The labels of the two fuse boxes: "&SPEN Fuse" and "&FSTR Fuse" for Variant
/// 0, "&SPI Fuse" and "&RCEN Fuse" for any other; the settings keep their names
/// and bits either way.
At90sFuseLabels At90sFuseLabelsFor(uint8_t variant);

struct At90sOptionValues {
    int Spen;
    int Fstr;
    int SecMode;
};
/// ShowAt90sFuseValues: what the three controls select.
At90sOptionValues ShowAt90sFuseValues();
/// Change: the three selections become the settings; a control without a
/// selection (-1) or outside its items keeps its setting.
void At90sOptionChange(const At90sOptionValues& values);
/// ButtonReadClick: At90sReadFuses, its result kept; logs "Option Fuse Read
/// Ok!" or "Option Fuse Read Error!". The window then shows the fuse values the
/// read stored, which it stores even when it fails.
void At90sOptionRead();
/// ButtonProgramClick: At90sProgramFuses, its result kept; logs "Option Fuse
/// Program Ok!" or "Option Fuse Program Error!".
void At90sOptionProgram();

// TOptW78E5x1.
inline constexpr std::array<const char*, 2> W78E5xOptionItems = {"Disable", "Enable"};

struct W78E5xOptionValues {
    int LockBit;
    int MovExec;
};
/// ShowW78E5xOptionValues: what the two boxes select.
W78E5xOptionValues ShowW78E5xOptionValues();
/// Change: the two selections become the settings (no selection keeps one).
void W78E5xOptionChange(const W78E5xOptionValues& values);
/// ButtonProgramClick: W78E5xProgramOptionBits, its result kept; logs "Option
/// Bits Program Ok!" or "Option Bits Program Error!".
void W78E5xOptionProgram();

} // namespace velora
