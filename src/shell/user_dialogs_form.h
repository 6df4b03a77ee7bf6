// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's dialogs for the main window: the toolkit's message box and file
// dialogs, and the project dialog. The file dialogs start in the directory the user last chose a file in
// (the current directory at first) and leave the process's current directory
// alone, so relative paths keep meaning what they meant at start-up. A message
// box is a window of the window the user is in (the modal dialog that asks, or
// the active window), so that the keyboard goes back there when it closes.
#pragma once

#include "shell/user_dialogs.h"

#include <QString>

class QWidget;

namespace velora {

class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent);

    MessageAnswer Message(const std::string& text, const std::string& caption, MessageButtons buttons) override;
    std::optional<ChosenFile> OpenFile(const FileDialogSpec& request) override;
    std::optional<ChosenFile> SaveFile(const FileDialogSpec& request) override;
    /// The project dialog (TProject).
    bool EditProject() override;

private:
    QWidget* parent_;
    QString lastDirectory_;
};

} // namespace velora
