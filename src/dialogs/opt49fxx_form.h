// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOpt49fxx (form unit Opt49f010), the window of the boot-block lockout dialog
// (boot_lockout_option.h): "Read Boot Block Status", "Activate Boot Block
// Lockout" and "&Close". It only shows the logic.
#pragma once

#include <QDialog>

class QPushButton;

namespace velora {

class TOpt49fxx : public QDialog {
    Q_OBJECT

public:
    explicit TOpt49fxx(QWidget* parent = nullptr);

    /// ShowOpt49fxx for the main window: the dialog, owned by the application,
    /// at the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

private:
    void Button1Click();
    void Button2Click();

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* BitBtn1;
};

} // namespace velora
