// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOpt49fxx, the boot-block lockout dialog of rows 40 and 41 (captioned "Boot
// Block Lockout"): "Read Boot Block Status" logs whether the device's lockout is
// active; "Activate Boot Block Lockout" asks first, since the lockout cannot be
// undone, activates it on Yes and reads the status back. The dialog keeps no
// settings. The logic lives here; the window (opt49fxx_form) only shows it.
#pragma once

namespace velora {

inline constexpr const char* Opt49fxxCaption = "Boot Block Lockout";
inline constexpr const char* Opt49fxxWarning =
    "This Boot Block Lockout feature\nis One-time Programmable.\nAre you sure?";
inline constexpr const char* Opt49fxxWarningCaption = "Warning";

/// Button1Click: reads the lockout status of the device (row 40 bytes, else
/// words) and logs "Boot block lockout enabled." when bit 0 of it is set, else
/// "Boot block lockout disabled."; "Read error!" when the module stopped
/// answering.
void Opt49fxxReadStatus();

/// Button2Click: the warning (Yes and No); on Yes activates the lockout, reads
/// the status back as Button1Click does and logs "Boot block lockout enabled."
/// only when it reads active; otherwise the status read (when the module
/// answered) and "Boot block lockout error!". On No nothing happens.
/// \returns whether the lockout reads active after the activation.
bool Opt49fxxActivateLockout();

} // namespace velora
