// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptProtect, the data protection dialog of the page-write EEPROM rows 1 and 5
// (caption "Data Protection Mode"): whether a device with software data
// protection is left protected after programming, and for devices with boot
// blocks (SubVariant not 0) the boot-block status and lockout buttons. The
// choice is stored only when OK is pressed; Close keeps the previous one. The
// logic lives here; the window (protect_form) only shows it.
#pragma once

namespace velora {

inline constexpr const char* ProtectCaption = "Data Protection Mode";
inline constexpr const char* ProtectGroupCaption = "Protect";
inline constexpr const char* const ProtectItems[] = {"Disable", "Enable"};

class ProtectDialog {
public:
    /// What the dialog shows when it opens: DataProtectionMode and the device's
    /// SubVariant.
    ProtectDialog();

    /// The Protect item shown (DataProtectionMode), -1 for none.
    int ProtectIndex() const { return protectIndex_; }
    /// Button1-Button3 are shown for devices with boot blocks; Button4 never.
    bool BootButtonsVisible() const { return subVariant_ != 0; }
    static constexpr bool UnlockVisible = false;
    /// The form's size: 210 by 100, or 232 by 205 with the boot-block buttons.
    int Width() const { return BootButtonsVisible() ? 232 : 210; }
    int Height() const { return BootButtonsVisible() ? 205 : 100; }

    /// BitBtnOkClick: stores the chosen item as DataProtectionMode (-1, nothing
    /// chosen, leaves it as it was).
    void Ok(int index);
    /// Button1Click: logs the boot-block status.
    void ReadBootStatus();
    /// Button2Click, Button3Click, Button4Click: the lockout, then the status.
    void LockLower();
    void LockUpper();
    void Unlock();

private:
    int protectIndex_;
    int subVariant_;
};

} // namespace velora
