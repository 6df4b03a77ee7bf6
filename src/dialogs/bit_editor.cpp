// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/bit_editor.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "core/log.h"
#include "device/device_record.h"

#include <algorithm>
#include <cctype>

namespace velora {

namespace {

// Turns key, mouse and scroll events into a view position (TopFuse, ColumnOffset) and a cursor,
// and writes typed fuses straight into the buffer. FormActivate has to run first, because it takes
// the row and device sizes that the other methods divide by and clamp with. Moves of the view end
// in RefreshBitEditor, which rebuilds the ruler and row texts. The key, mouse and scroll handlers
// then normally finish in FollowCursor, which pulls the cursor back onto a fuse and derives the
// label and scroll positions from it.
int DigitValue(char c, bool decimal)
{
    if (decimal)
        return c >= '0' && c <= '9' ? c - '0' : -1;
    return HexDigitValue(c);
}

} // namespace

// The three buttons stand 88 pixels apart, starting from RadixLeft. For 50 columns of 8 pixels
// textWidth is 400, which gives a window width of 508 and the buttons at 226, 314 and 402.
BitEditorLayout LayOutBitEditor(int visibleColumns, int textWidth)
{
    BitEditorLayout l{};
    l.WindowWidth = textWidth + 108;
    l.PanelWidth = textWidth + 7;
    l.FuseEditWidth = textWidth;
    l.VerticalScrollLeft = textWidth + 79;
    l.HorizontalScrollWidth = textWidth + 7;
    // Narrow rows leave no room to right-align the buttons under the fuses.
    l.RadixLeft = visibleColumns < 24 ? 5 : std::max(5, textWidth - 174);
    l.ModeLeft = l.RadixLeft + 88;
    l.CloseLeft = l.ModeLeft + 88;
    return l;
}

// The result is not limited to the device: in a short last row it can be FuseCount or more, so
// callers compare it before they touch the buffer.
uint32_t BitEditor::CursorFuse() const
{
    return TopFuse + RowFuses * static_cast<uint32_t>(CursorRow) + ColumnOffset + static_cast<uint32_t>(CursorChar);
}

// The sum is made in 64 bits so that it cannot wrap near the top of the 32-bit range. With 100
// fuses in rows of 40, rows 0 to 2 exist (80 < 100) and row 3 does not (120).
bool BitEditor::RowExists(int row) const
{
    return row >= 0 && row < kEditorRows && uint64_t(TopFuse) + uint64_t(RowFuses) * row < FuseCount;
}

int BitEditor::RowsShown() const
{
    int rows = 0;
    while (rows < kEditorRows && RowExists(rows))
        ++rows;
    return rows;
}

// Keeps the last screen full: 100 rows of 40 fuses give (100 - 16) * 40 = 3360. A map of sixteen
// rows or fewer always starts at fuse 0.
uint32_t BitEditor::LastScreenTop() const
{
    return FuseRowCount > kEditorRows ? (FuseRowCount - kEditorRows) * RowFuses : 0;
}

int BitEditor::LastPosition(int row) const
{
    if (Column == BitColumn::Address)
        return kBitAddressLastPosition;
    if (!RowExists(row))
        return 0;
    // The last row may be short: with 100 fuses in rows of 40, row 2 starts at 80 and shows 20
    // fuses, so its last position is 19. A row that ends left of the view counts as one position,
    // and FollowCursor then finds its last fuse.
    const uint64_t first = uint64_t(TopFuse) + uint64_t(RowFuses) * row + ColumnOffset;
    const uint64_t shown = first < FuseCount ? std::min<uint64_t>(VisibleColumns, FuseCount - first) : 1;
    return static_cast<int>(shown) - 1;
}

void BitEditor::FormActivate()
{
    FuseCount = Device.DeviceSize;
    // RowFuses is at least 1 even for a device size of 0, because it is a divisor below and in
    // SetTop.
    RowFuses = Device.ProductTermSize ? Device.ProductTermSize
                                      : std::clamp<uint32_t>(Device.DeviceSize, 1, kBitEditorDefaultRowFuses);
    VisibleColumns = static_cast<int>(std::min<uint32_t>(RowFuses, kBitEditorMaxColumns));
    HorizontalScrollVisible = RowFuses > static_cast<uint32_t>(kBitEditorMaxColumns);
    HorizontalScrollMaximum = static_cast<int>(RowFuses);
    // Rounds up so that a partly filled last row counts: 100 fuses in rows of 40 make 3 rows.
    FuseRowCount = static_cast<uint32_t>((uint64_t(FuseCount) + RowFuses - 1) / RowFuses);
    // Another device may have been chosen since the last showing.
    TopFuse = std::min(TopFuse - TopFuse % RowFuses, LastScreenTop());
    // The subtraction cannot wrap, since VisibleColumns is never more than RowFuses.
    ColumnOffset = std::min(ColumnOffset, RowFuses - static_cast<uint32_t>(VisibleColumns));
    RefreshBitEditor();
    FollowCursor();
}

void BitEditor::DrawRow(int row)
{
    std::string& address = AddressTexts[static_cast<size_t>(row)];
    std::string& fuses = FuseTexts[static_cast<size_t>(row)];
    fuses.clear();
    if (!RowExists(row)) {
        address.clear();
        return;
    }
    const uint32_t a = TopFuse + RowFuses * static_cast<uint32_t>(row);
    // Seven digits at least, so that the cursor positions 0 to kBitAddressLastPosition each have a
    // character.
    address = DecimalAddresses ? FormatText("%07lu", static_cast<unsigned long>(a))
                               : FormatText("%07lX", static_cast<unsigned long>(a));
    for (int c = 0; c < VisibleColumns; ++c) {
        const uint64_t fuse = uint64_t(a) + ColumnOffset + static_cast<uint32_t>(c);
        // Ends the text at the device's last fuse, which leaves a short last row shorter than
        // VisibleColumns.
        if (fuse >= FuseCount)
            break;
        const bool set = GetBufferBit(static_cast<uint32_t>(fuse)) != 0;
        fuses += SymbolMode ? (set ? '1' : '0') : (set ? '-' : 'X');
    }
}

void BitEditor::RefreshBitEditor()
{
    // The fuse map lives in page 0. A window that cannot be brought there holds
    // another page, whose bits are no fuses of the map: no row is shown then
    // (the page move has said why).
    const bool mapInWindow = Buffer.BufferWindow && (Buffer.CurrentPage == 0 || SwapToPage(0, 0) == 1);
    RulerTens.clear();
    RulerUnits.clear();
    for (int i = 0; i < VisibleColumns; ++i) {
        const uint32_t c = ColumnOffset + static_cast<uint32_t>(i);
        // Column 37 gives '3' in the tens and '7' in the units; hundreds are dropped, so column
        // 137 reads the same.
        RulerTens += static_cast<char>('0' + c / 10 % 10);
        RulerUnits += static_cast<char>('0' + c % 10);
    }
    for (int row = 0; row < kEditorRows; ++row) {
        if (mapInWindow) {
            DrawRow(row);
        } else {
            AddressTexts[static_cast<size_t>(row)].clear();
            FuseTexts[static_cast<size_t>(row)].clear();
        }
    }
}

// Any fuse number may be passed: it is rounded down to the start of its row and capped at the last
// full screen, so 95 in rows of 40 becomes 80. The cursor is not adjusted here; the event handlers
// do that with FollowCursor.
void BitEditor::SetTop(uint64_t top)
{
    top -= top % RowFuses;
    TopFuse = static_cast<uint32_t>(std::min<uint64_t>(top, LastScreenTop()));
    RefreshBitEditor();
}

void BitEditor::FollowCursor()
{
    const int rows = RowsShown();
    // Also covers a device without fuses, for which the scroll position below would divide by
    // zero.
    if (rows == 0) {
        CursorRow = 0;
        CursorChar = 0;
        LabelAddr.clear();
        VerticalScrollPosition = 0;
        HorizontalScrollPosition = 0;
        return;
    }
    CursorRow = std::clamp(CursorRow, 0, rows - 1);
    if (Column == BitColumn::Address) {
        CursorChar = std::clamp(CursorChar, 0, kBitAddressLastPosition);
        LabelAddr.clear();
    } else {
        CursorChar = std::clamp(CursorChar, 0, VisibleColumns - 1);
        if (CursorFuse() >= FuseCount) {
            // Onto the last fuse, bringing its column into view.
            const uint32_t rowStart = TopFuse + RowFuses * static_cast<uint32_t>(CursorRow);
            // Example: with 100 fuses in rows of 40, position 30 of row 2 would be fuse 110, so
            // the cursor goes to column 99 - 80 = 19.
            const uint32_t column = FuseCount - 1 - rowStart;
            if (column < ColumnOffset || column >= ColumnOffset + static_cast<uint32_t>(VisibleColumns)) {
                // Puts the column at the right edge, or shows the row from its start if the column
                // fits there. With 50 visible columns, column 99 gives offset 50 and cursor
                // position 49.
                ColumnOffset = column >= static_cast<uint32_t>(VisibleColumns) ? column - (VisibleColumns - 1) : 0;
                RefreshBitEditor();
            }
            CursorChar = static_cast<int>(column - ColumnOffset);
        }
        LabelAddr = FormatText("%lu", static_cast<unsigned long>(CursorFuse()));
    }
    // The bar follows the cursor's row, not the top of the view: row fuse 2000 of 4000 gives 50.
    const uint64_t rowFuse = uint64_t(RowFuses) * CursorRow + TopFuse;
    VerticalScrollPosition =
        static_cast<int>(std::min<uint64_t>(rowFuse * kBitScrollMaximum / FuseCount, kBitScrollMaximum));
    HorizontalScrollPosition = static_cast<int>(ColumnOffset) + CursorChar;
}

// On the top screen row the view moves up by one row and the cursor keeps its place.
void BitEditor::Up()
{
    if (CursorRow > 0)
        --CursorRow;
    else if (TopFuse > 0)
        SetTop(TopFuse >= RowFuses ? TopFuse - RowFuses : 0);
}

void BitEditor::Down()
{
    if (CursorRow < kEditorRows - 1) {
        if (RowExists(CursorRow + 1))
            ++CursorRow;
    } else if (TopFuse / RowFuses + kEditorRows < FuseRowCount) {
        // Reached only while rows remain below the screen: with 20 rows, a view that starts at row
        // 4 already shows the last one.
        SetTop(uint64_t(TopFuse) + RowFuses);
    }
}

// Tries three moves in turn: the cursor within the view, the view sideways, then a wrap to the end
// of the row above.
void BitEditor::Left()
{
    if (CursorChar > 0) {
        --CursorChar;
        return;
    }
    if (Column == BitColumn::Fuses && ColumnOffset > 0) {
        --ColumnOffset;
        RefreshBitEditor();
        return;
    }
    // Without this the wrap would throw the cursor from the first fuse to the end of the first
    // row.
    if (CursorRow == 0 && TopFuse == 0)
        return;
    Up();
    if (Column == BitColumn::Fuses) {
        ColumnOffset = RowFuses - static_cast<uint32_t>(VisibleColumns);
        RefreshBitEditor();
        CursorChar = VisibleColumns - 1;
    } else {
        CursorChar = kBitAddressLastPosition;
    }
}

void BitEditor::Right()
{
    // A short last row is not considered here; FollowCursor brings the cursor back if it steps
    // past the last fuse.
    const int last = Column == BitColumn::Fuses ? VisibleColumns - 1 : kBitAddressLastPosition;
    if (CursorChar < last) {
        ++CursorChar;
        return;
    }
    if (Column == BitColumn::Fuses && ColumnOffset + static_cast<uint32_t>(VisibleColumns) < RowFuses) {
        ++ColumnOffset;
        RefreshBitEditor();
        return;
    }
    // Asked before moving, because Down does nothing on the last row and the cursor would then
    // jump back to the start of that same row.
    const bool further =
        CursorRow < kEditorRows - 1 ? RowExists(CursorRow + 1) : TopFuse / RowFuses + kEditorRows < FuseRowCount;
    if (!further)
        return;
    Down();
    CursorChar = 0;
    if (Column == BitColumn::Fuses && ColumnOffset != 0) {
        ColumnOffset = 0;
        RefreshBitEditor();
    }
}

void BitEditor::EditKeyDown(EditorKey key, bool ctrl)
{
    const uint64_t screen = uint64_t(RowFuses) * kEditorRows;
    switch (key) {
    // The comparison keeps the unsigned subtraction from wrapping; less than a screen from the
    // top, the view goes to fuse 0.
    case EditorKey::PageUp: SetTop(TopFuse >= screen ? TopFuse - screen : 0); break;
    case EditorKey::PageDown: SetTop(TopFuse + screen); break;
    case EditorKey::Left:
    case EditorKey::Right:
        if (ctrl)
            SetTop(key == EditorKey::Left ? (TopFuse >= screen ? TopFuse - screen : 0) : TopFuse + screen);
        else if (key == EditorKey::Left)
            Left();
        else
            Right();
        break;
    case EditorKey::Home:
        CursorChar = 0;
        if (Column == BitColumn::Fuses)
            ColumnOffset = 0;
        // Ctrl moves only the view; CursorRow keeps its place on the screen.
        if (ctrl)
            TopFuse = 0;
        RefreshBitEditor();
        break;
    case EditorKey::End:
        if (Column == BitColumn::Address) {
            CursorChar = kBitAddressLastPosition;
        } else {
            ColumnOffset = RowFuses - static_cast<uint32_t>(VisibleColumns);
            CursorChar = VisibleColumns - 1;
        }
        if (ctrl)
            TopFuse = LastScreenTop();
        RefreshBitEditor();
        break;
    case EditorKey::Up: Up(); break;
    case EditorKey::Down: Down(); break;
    // Tab acts in EditKeyUp, so nothing but the cursor check happens for it here.
    case EditorKey::Tab:
    case EditorKey::Other: break;
    }
    FollowCursor();
}

void BitEditor::TypeAddressDigit(char c)
{
    std::string& text = AddressTexts[static_cast<size_t>(CursorRow)];
    // A row that shows nothing has an empty address text, so this test also refuses typing there.
    if (DigitValue(c, DecimalAddresses) < 0 || CursorChar >= static_cast<int>(text.size()))
        return;
    text[static_cast<size_t>(CursorChar)] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    uint64_t value = 0;
    for (const char t : text)
        value =
            value * (DecimalAddresses ? 10 : 16) + static_cast<uint64_t>(std::max(DigitValue(t, DecimalAddresses), 0));
    // The typed number is the address wanted on the cursor's row, so the rows above it are
    // subtracted. With rows of 40 and the cursor on row 2, typing 1000 puts the top at 920. Signed
    // arithmetic is needed because the result can be negative.
    const int64_t top = static_cast<int64_t>(value) - int64_t(RowFuses) * CursorRow;
    const int64_t limit = int64_t(FuseCount) - int64_t(RowFuses) * kEditorRows;
    if (top > 0 && top < limit)
        SetTop(static_cast<uint64_t>(top));
}

void BitEditor::EditKeyPress(char c)
{
    if (Column == BitColumn::Address) {
        TypeAddressDigit(c);
    } else if (RowExists(CursorRow) && CursorFuse() < FuseCount) {
        int value;
        // Both symbol sets are accepted, whichever one SymbolMode displays.
        if (c == '1' || c == '-')
            value = 1;
        else if (c == '0' || c == 'X' || c == 'x')
            value = 0;
        else
            return;
        if (Buffer.BufferWindow && Buffer.CurrentPage != 0 && SwapToPage(0, 0) != 1)
            return;
        SetBufferBit(CursorFuse(), static_cast<uint32_t>(value));
        // Drawn before the cursor moves on, since Right may change the row or scroll the view.
        DrawRow(CursorRow);
        Right();
    }
    FollowCursor();
}

void BitEditor::EditKeyUp(EditorKey key)
{
    if (key == EditorKey::Tab) {
        Column = Column == BitColumn::Fuses ? BitColumn::Address : BitColumn::Fuses;
        // A position in one column means nothing in the other, so the cursor starts at the left.
        CursorChar = 0;
    }
    FollowCursor();
}

void BitEditor::EditMouseUp(BitColumn column, int row, int position)
{
    // Column and CursorRow are set first because LastPosition depends on both. The row limit stays
    // at 0 or above even when no row is shown, as std::clamp requires.
    Column = column;
    CursorRow = std::clamp(row, 0, std::max(RowsShown(), 1) - 1);
    CursorChar = std::clamp(position, 0, LastPosition(CursorRow));
    FollowCursor();
}

void BitEditor::ScrollBar1Scroll(int position)
{
    // The inverse of the scale in FollowCursor: position 50 of 4000 fuses gives fuse 2000. The
    // product is made in 64 bits because 100 times a large fuse count exceeds 32.
    SetTop(static_cast<uint64_t>(std::clamp(position, 0, kBitScrollMaximum)) * FuseCount / kBitScrollMaximum);
    FollowCursor();
}

void BitEditor::ScrollBar2Scroll(int position)
{
    const uint32_t p = static_cast<uint32_t>(std::max(position, 0));
    const uint32_t v = static_cast<uint32_t>(VisibleColumns);
    // The position is a column number that the view ends just before: 70 with 50 visible columns
    // gives offset 20, showing columns 20 to 69.
    ColumnOffset = std::min(p >= v ? p - v : 0, RowFuses - v);
    RefreshBitEditor();
    FollowCursor();
}

void BitEditor::ButtonModeClick()
{
    SymbolMode = !SymbolMode;
    RefreshBitEditor();
}

// Only the row addresses change; LabelAddr is decimal in either setting, so it needs no update.
void BitEditor::ButtonRadixClick()
{
    DecimalAddresses = !DecimalAddresses;
    RefreshBitEditor();
}

} // namespace velora
