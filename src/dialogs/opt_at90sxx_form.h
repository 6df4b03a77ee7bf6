// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptAt90Sxx1, the fuse and security dialog of the AT90S-type microcontrollers
// (algorithm 117): the two fuse boxes, the "Seucrity Mode" group, "Read Fuse
// Bits", "Program Fuse Bits" and "&Close". It only shows the logic of
// flash_mcu_options.h; each control hands its choice over when it is left, so a
// button pressed right after a choice uses it.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velora {

class TOptAt90Sxx1 : public QDialog {
    Q_OBJECT

public:
    explicit TOptAt90Sxx1(QWidget* parent = nullptr);

    /// At90sOption for the main window: the dialog, owned by the application, at
    /// the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

private:
    void Change();
    void ButtonReadClick();
    void ButtonProgramClick();
    void ShowAt90sFuseValues();

    QLabel* LabelSPEN;
    QComboBox* ComboBoxSPEN;
    QLabel* LabelFSTR;
    QComboBox* ComboBoxFSTR;
    QGroupBox* RadioGroupSecMode;
    QButtonGroup* RadioGroupSecModeItems;
    QPushButton* ButtonRead;
    QPushButton* ButtonProgram;
    QPushButton* BitBtn1;
};

} // namespace velora
