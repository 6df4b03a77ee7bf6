// SPDX-License-Identifier: GPL-3.0-or-later
//
// TOptXc17xxx and TOptAt17Cxxx, the windows of the RESET polarity dialogs
// (reset_polarity_option.h): a memo that says what OK does, OK and Cancel.
// TOptAt17Cxxx reads the polarity while it is created, before it shows.
#pragma once

#include "dialogs/reset_polarity_option.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velora {

class TOptXc17xxx final : public QDialog {
    Q_OBJECT

public:
    explicit TOptXc17xxx(QWidget* parent = nullptr);
    /// Creates the dialog, places it at the main window's Left + 320 and
    /// Top + 100, shows it modally and frees it.
    static void ShowModal(QWidget* mainWindow);
    const ResetPolarityXc17xxxDialog& Logic() const { return logic_; }

private:
    void BitBtn1Click();

    ResetPolarityXc17xxxDialog logic_;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPlainTextEdit* Memo1;
};

class TOptAt17Cxxx final : public QDialog {
    Q_OBJECT

public:
    explicit TOptAt17Cxxx(QWidget* parent = nullptr);
    static void ShowModal(QWidget* mainWindow);

private:
    void FormCreate();
    void BitBtn1Click();

    ResetPolarityAt17CxxxDialog logic_;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace velora
