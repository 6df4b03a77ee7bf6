// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptAt89C5x1, the lock-level dialog of the AT89C5x-type microcontrollers
// (algorithms 105 and 106): the "Protect" group and "&Close". It only shows the
// logic of flash_mcu_options.h. "&Close" stores the choice, and so does Escape,
// which presses it; the window's close box leaves the setting as it was.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QPushButton;

namespace velora {

class TOptAt89C5x1 : public QDialog {
    Q_OBJECT

public:
    explicit TOptAt89C5x1(QWidget* parent = nullptr);

    /// ShowOptAt89C5x for the main window: the dialog, owned by the application,
    /// at the main window's Left + 320 and Top + 100, shown modally and freed.
    static void ShowModal(QWidget* mainWindow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtnCloseClick();

    QGroupBox* RadioGroupOpt;
    QButtonGroup* RadioGroupOptItems;
    QPushButton* BitBtnClose;
};

} // namespace velora
