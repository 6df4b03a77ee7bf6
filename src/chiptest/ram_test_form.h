// SPDX-License-Identifier: GPL-3.0-or-later
//
// TRamTest1, the RAM Test dialog: the list of the RAM types, "&Test" and "&Close".
// It opens at 280x240, or larger where the font needs it for every type to show
// whole.
// It is made once at start-up with the main window as its parent and the first
// type selected, and shown modally by the main window's RAM Test command
// (ShowRamTest), at the main window's position plus 320/100. The result of a
// test goes to the main window's log. While a test runs, Close and Esc ask it to
// stop (the test looks at the break every 256 steps) instead of closing.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velora {

class TRamTest1 : public QDialog {
    Q_OBJECT

public:
    explicit TRamTest1(QWidget* mainWindow = nullptr);

    /// Shows the dialog modally; returns its result (1 after Close).
    int ShowRamTest();

    void reject() override;

private:
    void ButtonTestClick();
    void BitBtnCloseClick();

    bool running_ = false;
    QListWidget* ListBox1;
    QPushButton* ButtonTest;
    QPushButton* BitBtnClose;
};

} // namespace velora
