// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptRal, the window of the PAL-type option dialog: the list of the 22 PAL types
// of the device's list, OK, Cancel, and the "Sleep Mode" group of the 16V8Z type.
// It only shows the dialog logic of pal_type_option.h: what to list and select
// when it opens, and OK hands the selected entry to OptRalAccept.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace velora {

class TOptRal : public QDialog {
    Q_OBJECT

public:
    explicit TOptRal(QWidget* parent = nullptr);

    /// Creates the dialog, places it at the main window's Left + 220 and Top + 40,
    /// shows it modally and frees it: what ShowOptRal asks of the main window.
    static void ShowModal(QWidget* mainWindow);

private:
    void BitBtnOkClick();

    QListWidget* ListBoxDev;
    QPushButton* BitBtnOk;
    QPushButton* BitBtn2;
    QGroupBox* RadioGroupSleepMode;
    QButtonGroup* RadioGroupSleepModeItems;
};

} // namespace velora
