// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse-map bit editor's logic: the fuse map (page 0 of the buffer, fuse n
// being bit n mod 8 of byte n / 8) shown as rows of ProductTermSize fuses,
// sixteen rows a screen, each fuse one character, with the fuse number of each
// row's first fuse, a ruler of column numbers, and the cursor in the address or
// the fuse column. The window (editbit_form.h) copies the texts into its controls
// and hands every event here.
//
// Rows and the cursor stay within the device's fuses: rows past the last fuse
// show nothing and cannot hold the cursor, and the scroll bar's scale is the fuse
// count itself, so small devices and devices without a row size work too.
#pragma once

#include "dialogs/hex_editor.h"

#include <array>
#include <cstdint>
#include <string>

namespace velora {

/// Widest row the editor shows at once; wider rows scroll sideways.
inline constexpr int kBitEditorMaxColumns = 50;
/// Widest row of a device that gives no product-term size (its rows are as wide
/// as the window, or as the device when that is narrower).
inline constexpr uint32_t kBitEditorDefaultRowFuses = kBitEditorMaxColumns;
inline constexpr int kBitAddressLastPosition = 6;
inline constexpr int kBitScrollMaximum = 100;

enum class BitColumn { Address, Fuses };

/// Pixel geometry of the window for V fuse columns, `textWidth` being the width
/// of V characters of the terminal font (8V for its 8-pixel cells).
struct BitEditorLayout {
    int WindowWidth;
    int PanelWidth; ///< ruler and fuse panels
    int FuseEditWidth;
    int VerticalScrollLeft;
    int HorizontalScrollWidth;
    int RadixLeft;
    int ModeLeft;
    int CloseLeft;
};
BitEditorLayout LayOutBitEditor(int visibleColumns, int textWidth);

class BitEditor {
public:
    using ColumnType = BitColumn;

    uint32_t TopFuse = 0;
    int CursorRow = 0;
    BitColumn Column = BitColumn::Fuses;
    int CursorChar = 0;
    uint32_t ColumnOffset = 0;
    int VisibleColumns = 0;
    uint32_t FuseRowCount = 0;
    bool DecimalAddresses = true;
    bool SymbolMode = true;

    /// Fuses of a row (ProductTermSize, or as many as fit the window without one)
    /// and of the device, taken by FormActivate.
    uint32_t RowFuses = kBitEditorDefaultRowFuses;
    uint32_t FuseCount = 0;

    std::array<std::string, kEditorRows> AddressTexts;
    std::array<std::string, kEditorRows> FuseTexts;
    std::string RulerTens;
    std::string RulerUnits;
    /// The number of the fuse under the cursor, empty in the address column.
    std::string LabelAddr;
    bool HorizontalScrollVisible = false;
    int HorizontalScrollMaximum = 0;
    int VerticalScrollPosition = 0;
    int HorizontalScrollPosition = 0;

    /// Takes the current device, keeps the view within it and redraws.
    void FormActivate();
    /// Redraws the rows from TopFuse (the page window is brought to page 0; when
    /// it cannot be, the rows show nothing).
    void RefreshBitEditor();

    void EditKeyDown(EditorKey key, bool ctrl);
    void EditKeyPress(char c);
    /// After every key: Tab switches columns; then the cursor is kept on a fuse
    /// and the labels and scroll positions follow it.
    void EditKeyUp(EditorKey key);
    void EditMouseUp(BitColumn column, int row, int position);
    void ScrollBar1Scroll(int position);
    void ScrollBar2Scroll(int position);
    void ButtonModeClick();
    void ButtonRadixClick();

    /// The fuse under the cursor (meaningful in the fuse column).
    uint32_t CursorFuse() const;
    /// Rows of the screen that hold fuses.
    int RowsShown() const;

private:
    uint32_t LastScreenTop() const;
    void SetTop(uint64_t top);
    bool RowExists(int row) const;
    int LastPosition(int row) const;
    void Up();
    void Down();
    void Left();
    void Right();
    void TypeAddressDigit(char c);
    void FollowCursor();
    void DrawRow(int row);
};

} // namespace velora
