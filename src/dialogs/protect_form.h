// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptProtect (form unit Opt28xxx), the window of the data protection dialog
// (protect_option.h): the "Protect" group, OK, "&Close" and the boot-block
// buttons. OK stores the choice and closes; Close only closes.
#pragma once

#include "dialogs/protect_option.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace velora {

class TOptProtect final : public QDialog {
    Q_OBJECT

public:
    explicit TOptProtect(QWidget* parent = nullptr);

    /// ShowOptProtect: creates the dialog, places it at the main window's Left +
    /// 320 and Top + 100, shows it modally and frees it.
    static void ShowModal(QWidget* mainWindow);

private:
    void BitBtnOkClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    ProtectDialog logic_;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QPushButton* BitBtnOk;
    QPushButton* BitBtn2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
};

} // namespace velora
