// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the two buffer editor windows share: the fixed-pitch terminal font of
// their rows, the mapping of Qt's keys to the editors' keys, and the one-line
// edits of a row, which show the cursor's character as a one-character selection
// and the cursor's row on a white background.
#pragma once

#include "dialogs/hex_editor.h"

#include <QFont>
#include <QLineEdit>

class QKeyEvent;

namespace velora {

/// The rows' font: the system's fixed-pitch font at a size whose cells are about
/// 8 pixels wide.
QFont TerminalFont();

/// The editor key of a key event (EditorKey::Other for any other key).
EditorKey EditorKeyOf(const QKeyEvent* event);
/// The character a key event types, or 0 when it types none (a control key, a
/// character outside ASCII, or a key pressed with Ctrl, Alt or Meta).
char TypedCharacter(const QKeyEvent* event);

/// A row edit: read-only for the keyboard and the mouse (the editor's logic
/// changes its text), in the terminal font, without a context menu or drops.
QLineEdit* MakeRowEdit(QWidget* parent, const QString& name, int characters, bool frame = true);

/// Shows `text` (when it changed) and the row colour: white for the cursor's row,
/// the window colour for the others.
void ShowRowText(QLineEdit* edit, const QString& text, bool cursorRow);

/// Gives `edit` the focus with the character at `position` marked.
void PlaceCursor(QLineEdit* edit, int position);

/// The text position a click left in `edit`.
int ClickedPosition(const QLineEdit* edit);

} // namespace velora
