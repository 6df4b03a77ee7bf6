// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptW78E5x1, the option-byte dialog of the W78E5x-type microcontrollers
// (algorithm 108): "&Lock Bit" and "&MOV execute", "&Program Option Bits" and
// "&Close". It only shows the logic of flash_mcu_options.h; each box hands its
// choice over when it is left, so the button pressed right after a choice uses
// it. "&Close" is not a cancel button: Escape does nothing here.
#pragma once

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace velora {

class TOptW78E5x1 : public QDialog {
    Q_OBJECT

public:
    explicit TOptW78E5x1(QWidget* parent = nullptr);

    /// W78E5xOption for the main window: the dialog, owned by the application, at
    /// the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Change();
    void ButtonProgramClick();
    void ShowW78E5xOptionValues();

    QLabel* Label1;
    QComboBox* ComboBoxLockBit;
    QLabel* Label2;
    QComboBox* ComboBoxMovExec;
    QPushButton* ButtonProgram;
    QPushButton* BitBtn1;
};

} // namespace velora
