// SPDX-License-Identifier: GPL-3.0-or-later
//
// TEditBit1, the "Edit Bit" window: the fuse map of a programmable-logic device
// as sixteen rows of fuses, one character each, with each row's first fuse
// number, a two-line ruler of column numbers, the number of the fuse under the
// cursor, a vertical scroll bar over the map and, for rows wider than 50 fuses, a
// horizontal one; Radix, Mode and Close. The main window makes it once at
// start-up and shows it without waiting for devices edited fuse by fuse. Each
// time it becomes active it takes the current device and lays itself out for its
// row width. Every event goes to the editor's logic (bit_editor.h).
//
// TEditUes1 ("Edit Ues") is made at start-up too: one masked edit of sixteen
// hexadecimal byte pairs. No command opens it.
#pragma once

#include "dialogs/bit_editor.h"
#include "dialogs/editor_view_form.h"
#include "dialogs/on_screen_form.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velora {

class TEditBit1 : public TEditorWindowOf<BitEditor>, public FitsInArea {
    Q_OBJECT

public:
    explicit TEditBit1(QWidget* parent = nullptr);

    /// The whole window where `room` has it; cut in height, wider by the map
    /// area's own vertical scroll bar, so that every fuse column shown stays in
    /// view.
    QSize SizeIn(const QSize& room) const override;

    /// Redraws the rows from the current view (after the buffer or the device
    /// changed); while the window is open it is laid out for the device again.
    void RefreshBitEditor();

private:
    bool EditPlace(const QObject* object, BitColumn* column, int* row) const override;
    void FormActivate() override;
    void ShowEditorState() override;
    void ScrollBar1Scroll(int position);
    void ScrollBar2Scroll(int position);
    void ButtonModeClick();
    void ButtonRadixClick();
    void ButtonCloseClick();

    /// Places the controls for the number of fuse columns shown.
    void LayOut();
    /// Fits the map's area, its scroll bars and the buttons to the window's
    /// present size.
    void PlaceControls();
    void resizeEvent(QResizeEvent* event) override;

    int laidOutColumns_ = -1;
    // As laid out for the whole window.
    QSize whole_;
    QSize grid_; ///< the rows, the ruler and the addresses
    QRect vertical_;
    QRect horizontal_;
    std::array<int, 3> buttonLefts_{}; ///< Radix, Mode and Close
    QSize button_;
    EditorGridArea* GridArea;
    std::array<QLineEdit*, kEditorRows> EditAddr;
    std::array<QLineEdit*, kEditorRows> EditData;
    QFrame* RulerPanel;
    QFrame* FusePanel;
    QLabel* LabelSize0;
    QLabel* LabelSize1;
    QLabel* LabelAddr;
    QScrollBar* ScrollBar1;
    QScrollBar* ScrollBar2;
    QPushButton* ButtonRadix;
    QPushButton* ButtonMode;
    QPushButton* ButtonClose;
};

class TEditUes1 : public QDialog {
    Q_OBJECT

public:
    explicit TEditUes1(QWidget* parent = nullptr);
};

} // namespace velora
