// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the two buffer editor windows share: the fixed-pitch terminal font of
// their rows, the mapping of Qt's keys to the editors' keys, the one-line edits
// of a row, which show the cursor's character as a one-character selection and
// the cursor's row on a white background, and the window that hands the rows'
// keys and clicks to the editor's logic.
#pragma once

#include "dialogs/hex_editor.h"

#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QScrollArea>

class QEvent;
class QKeyEvent;
class QResizeEvent;
class QPushButton;

namespace velora {

/// The rows' font: the system's fixed-pitch font at the size of `text` (the
/// window's font), so that the rows grow with the rest of the window.
QFont TerminalFont(const QFont& text);

/// The editor key of a key event (EditorKey::Other for any other key).
EditorKey EditorKeyOf(const QKeyEvent* event);
/// The character a key event types, or 0 when it types none (a control key, a
/// character outside ASCII, or a key pressed with Ctrl, Alt or Meta).
char TypedCharacter(const QKeyEvent* event);

/// A row edit: read-only for the keyboard and the mouse (the editor's logic
/// changes its text), in the terminal font at the size of `parent`'s font,
/// without a context menu or drops.
QLineEdit* MakeRowEdit(QWidget* parent, const QString& name, int characters, bool frame = true);

/// Shows `text` (when it changed) and the row colour: white for the cursor's row,
/// the window colour for the others.
void ShowRowText(QLineEdit* edit, const QString& text, bool cursorRow);

/// The area that holds an editor's rows: it asks for the whole grid (the
/// window opens as large as its rows need), and makes do with a few lines when
/// the screen is smaller, the grid then scrolling inside. While it is shorter
/// than the grid it asks for the width of its vertical scroll bar besides, so
/// that the rows stay whole across. The grid is its widget; the grid's minimum
/// size is the size it needs.
class EditorGridArea final : public QScrollArea {
    Q_OBJECT

public:
    EditorGridArea(QWidget* grid, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The width of the vertical scroll bar that shows while the grid is cut.
    int BarWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize Whole() const;
    bool cut_ = false;
};

/// The size of an editor window whose whole size is `whole` in `room`: cut to
/// it, and where cut in height wider by `bar` (the width of the grid area's
/// own vertical scroll bar) as far as the room has it.
QSize EditorSizeIn(const QSize& whole, const QSize& room, int bar);

/// The width `button` needs for its caption whole, with the style's button
/// margin and frame on both sides.
int CaptionWidth(const QPushButton* button);

/// Lets `button` narrow to its caption when its window has less than the
/// style's usual button width to give.
void LetButtonNarrow(QPushButton* button);

/// Gives `edit` the focus with the character at `position` marked.
void PlaceCursor(QLineEdit* edit, int position);

/// The text position a click left in `edit`.
int ClickedPosition(const QLineEdit* edit);

/// A buffer editor window. The row edits take no keys of their own: an event
/// filter hands key presses to EditKeyDown (navigation) or EditKeyPress (typed
/// characters), key releases to EditKeyUp (Tab) and clicks to EditMouseUp, and
/// swallows the keys, so that Tab never moves the focus out of the rows. Esc
/// closes the window as usual. It redraws whenever it is shown or becomes active,
/// and lays itself out for the device before it shows, so that it is placed on
/// the screen at the size it shows at.
class TBufferEditorWindow : public QDialog {
    Q_OBJECT

public:
    /// Shows the window without waiting and brings it to the front.
    void ShowEditor();
    void setVisible(bool visible) override;

protected:
    explicit TBufferEditorWindow(QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    /// Whether `object` is one of the row edits (whose events the filter takes).
    virtual bool IsRowEdit(const QObject* object) const = 0;
    virtual void EditKeyDown(EditorKey key, bool ctrl) = 0;
    virtual void EditKeyPress(char c) = 0;
    virtual void EditKeyUp(EditorKey key) = 0;
    /// A click left the text cursor of row edit `edit` at `position`.
    virtual void EditMouseUp(const QObject* edit, int position) = 0;
    virtual void FormActivate() = 0;
    /// Copies the editor's state into the controls.
    virtual void ShowEditorState() = 0;
};

/// A buffer editor window over the editor logic `Editor` (HexEditor, BitEditor),
/// whose row edits are told apart by EditPlace.
template <class Editor>
class TEditorWindowOf : public TBufferEditorWindow {
public:
    const Editor& EditorState() const { return editor_; }

protected:
    using TBufferEditorWindow::TBufferEditorWindow;
    using Column = typename Editor::ColumnType;

    /// The column and row of a row edit; false for another object.
    virtual bool EditPlace(const QObject* object, Column* column, int* row) const = 0;

    bool IsRowEdit(const QObject* object) const override
    {
        Column column;
        int row;
        return EditPlace(object, &column, &row);
    }
    void EditKeyDown(EditorKey key, bool ctrl) override { editor_.EditKeyDown(key, ctrl); }
    void EditKeyPress(char c) override { editor_.EditKeyPress(c); }
    void EditKeyUp(EditorKey key) override { editor_.EditKeyUp(key); }
    void EditMouseUp(const QObject* edit, int position) override
    {
        Column column;
        int row;
        if (EditPlace(edit, &column, &row))
            editor_.EditMouseUp(column, row, position);
    }

    Editor editor_;
};

} // namespace velora
