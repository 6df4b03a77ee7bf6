// SPDX-License-Identifier: GPL-3.0-or-later
//
// TAboutVl, the "About" box: the product's icon, name and revision and two lines
// of notice. The main window makes it once at start-up, which places it 130
// pixels right of and below the main window's corner, and shows it modally from
// its About command (ShowAbout).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;

namespace velora {

class TAboutVl : public QDialog {
    Q_OBJECT

public:
    /// Made beside `mainWindow` (its owner), when given.
    explicit TAboutVl(QWidget* mainWindow = nullptr);

    /// Shows the box modally until OK.
    void ShowAbout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QLabel* Icon;
    QLabel* LabelTitle;
    QLabel* LabelRev;
    QPushButton* OKButton;
};

} // namespace velora
