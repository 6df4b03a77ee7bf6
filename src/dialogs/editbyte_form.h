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

#include "dialogs/editor_view_form.h"
#include "dialogs/hex_editor.h"
#include "dialogs/on_screen_form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velora {

class TEditByte1 : public TEditorWindowOf<HexEditor>, public FitsInArea {
    Q_OBJECT

public:
    explicit TEditByte1(QWidget* parent = nullptr);

    /// The whole window where `room` has it; cut in height, wider by the rows'
    /// area's own vertical scroll bar, so that the rows stay whole across.
    QSize SizeIn(const QSize& room) const override;

    /// Redraws the sixteen rows from the current view (after the buffer changed).
    void RefreshByteEditor();

private:
    bool EditPlace(const QObject* object, HexColumn* column, int* row) const override;
    void FormActivate() override;
    void ShowEditorState() override;
    void ScrollBar1Scroll(int position);
    void OkClick();
    void FillBuffClick();
    void CopyClick();
    void FindClick();
    void RadixClick();
    void SwapClick();
    void ClearClick();

    QLineEdit* CursorEdit() const;

    QSize whole_; ///< as large as the rows and buttons need
    EditorGridArea* GridArea;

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
