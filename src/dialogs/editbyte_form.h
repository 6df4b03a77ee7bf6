// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEditByte1, the "HEX Editor" window: sixteen rows of an address, sixteen
// hexadecimal byte values and their characters, a scroll bar over the buffer in
// 256-byte screens, and the Copy, Fill, Radix, Swap, Clear and Close buttons (Find
// and Help are always disabled). The main window makes it once at start-up and
// shows it without waiting for devices edited byte by byte; it keeps its place
// and its view between showings and redraws whenever it becomes active. Every key,
// click and button goes to the editor's logic (hex_editor.h); the window copies
// the rows back into its edits.
#pragma once

#include "dialogs/hex_editor.h"

#include <QDialog>

#include <array>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velora {

class TEditByte1 : public QDialog {
    Q_OBJECT

public:
    explicit TEditByte1(QWidget* parent = nullptr);

    /// Shows the window without waiting and brings it to the front.
    void ShowEditor();
    /// Redraws the sixteen rows from the current view (after the buffer changed).
    void RefreshByteEditor();

    const HexEditor& Editor() const { return editor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormActivate();
    void ScrollBar1Scroll(int position);
    void OkClick();
    void FillBuffClick();
    void CopyClick();
    void FindClick();
    void RadixClick();
    void SwapClick();
    void ClearClick();

    /// Copies the editor's rows, cursor and view into the controls.
    void ShowEditorState();
    /// The column and row of one of the 48 edits; false for another object.
    bool EditPlace(const QObject* object, HexColumn* column, int* row) const;
    QLineEdit* CursorEdit() const;

    HexEditor editor_;
    std::array<QLineEdit*, kEditorRows> EditAddr;
    std::array<QLineEdit*, kEditorRows> EditHex;
    std::array<QLineEdit*, kEditorRows> EditAsc;
    QScrollBar* ScrollBar1;
    QLabel* BufferSize;
    QPushButton* ButtonCopy;
    QPushButton* ButtonFill;
    QPushButton* ButtonFind;
    QPushButton* ButtonRadix;
    QPushButton* ButtonSwap;
    QPushButton* ButtonClear;
    QPushButton* ButtonClose;
    QPushButton* ButtonHelp;
};

} // namespace velora
