// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptXx8C64, the data-protect dialog of rows 8 and 9 (captioned "Data
// Protect"): a check box per 1 KB block of the device, Set All, Reset All and
// Toggle, and "Write to device", which writes the block-protect mask of the
// flags. The flags are Xx8C64ProtectFlags of the device module; they outlive the
// dialog, and the boxes show them, not the device's state. A box's state is
// stored when it loses the focus. The logic lives here; the window
// (optxx8c64_form) only shows it.
#pragma once

#include <array>
#include <span>

namespace velora {

inline constexpr const char* OptXx8C64Caption = "Data Protect";
inline constexpr int OptXx8C64Blocks = 8;
using OptXx8C64Checks = std::array<bool, OptXx8C64Blocks>;

/// The check boxes' captions by block ("Protect 0000h-03FFh" .. "Protect
/// 1C00h-1FFFh").
std::span<const char* const> OptXx8C64BoxCaptions();

/// What the boxes show, by block: checked when the block's flag is not 0.
OptXx8C64Checks OptXx8C64Shown();
/// CheckBox1Click (any box left): every flag from its box.
void OptXx8C64StoreChecks(const OptXx8C64Checks& checked);
/// ButtonSetAllClick, ButtonResetAllClick: every flag 1, or 0.
void OptXx8C64SetAll();
void OptXx8C64ResetAll();
/// ButtonToggleClick: each flag the opposite of its box's current state.
void OptXx8C64Toggle(const OptXx8C64Checks& checked);
/// ButtonWroteClick: writes the mask of the flags (row 9 through Xx8C64A, else
/// Xx8C64B) and logs the mask sent, which cannot be read back, or "Block
/// (Un)protection error!" when the part or the module did not answer.
void OptXx8C64Write();

} // namespace velora
