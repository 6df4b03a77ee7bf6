// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs the main window asks the user through: message boxes, the open and
// save file dialogs and the project dialog. The window receives one
// implementation: the program's shows the toolkit's dialogs, a test's answers
// from a script it prepared, so window tests never block on a dialog.
#pragma once

#include "core/window_interface.h"
#include "dialogs/file_types.h"

#include <optional>
#include <string>

namespace velora {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    /// A modal message box; `caption` empty shows the application's title.
    virtual MessageAnswer Message(const std::string& text, const std::string& caption, MessageButtons buttons) = 0;
    /// The open dialog (one existing file); nothing when cancelled.
    virtual std::optional<ChosenFile> OpenFile(const FileDialogSpec& request) = 0;
    /// The save dialog, which asks before overwriting; nothing when cancelled.
    virtual std::optional<ChosenFile> SaveFile(const FileDialogSpec& request) = 0;
    /// The project dialog, modal, on the project's author and description; true
    /// when closed with OK (the texts are then taken into the settings).
    virtual bool EditProject() = 0;
};

} // namespace velora
