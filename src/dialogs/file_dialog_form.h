// SPDX-License-Identifier: GPL-3.0-or-later
//
// The toolkit's open and save dialog as every window of the program runs it: each
// type of the request's filter is listed once, by the text the program gives it
// (the patterns the dialog matches stay out of sight), and the answer names the
// type the user left selected.
#pragma once

#include "dialogs/file_types.h"

#include <QString>

#include <optional>

class QWidget;

namespace velora {

/// Runs the open dialog (one existing file) or, with `save`, the save dialog
/// (which asks before overwriting; a name typed without an extension gets that
/// of the type chosen, unless the request names one), starting in `directory` (the current
/// directory when empty). On OK `directory` becomes the one the file was chosen
/// in; nothing when cancelled.
std::optional<ChosenFile> RunFileDialog(QWidget* parent, const FileDialogSpec& request, bool save, QString& directory);

} // namespace velora
