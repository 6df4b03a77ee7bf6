// SPDX-License-Identifier: GPL-3.0-or-later
//
// TProject, the "Project" dialog: the author and the description a project file
// carries, filled from the texts of the last project loaded or entered. OK takes
// them (project_dialog.h); Cancel leaves them as they were. The main window's
// Save Project command runs it modally each time, through SaveProject, which
// writes the file only when the dialog closed with OK.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velora {

class TProject : public QDialog {
    Q_OBJECT

public:
    explicit TProject(QWidget* parent = nullptr);

    /// Shows the dialog modally; true when it closed with OK (the texts taken).
    static bool Run(QWidget* parent);
    /// Save Project after its file dialog: runs the dialog, and on OK writes the
    /// project file `fileName` ("Project file saved!" or the error in the log).
    /// True only when the file was written.
    static bool SaveProject(QWidget* parent, const std::string& fileName);

    void BitBtnOkClick();

private:
    /// Keeps the description within the bytes the record stores.
    void LimitDescription();

    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;
};

} // namespace velora
