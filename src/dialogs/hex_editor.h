// SPDX-License-Identifier: GPL-3.0-or-later
//
// The HEX editor's logic: sixteen rows of sixteen buffer bytes from TopAddress,
// as an address, hexadecimal values and characters, the cursor in one of the
// three columns, and what each key, click and button does to the cursor, the view
// and the buffer. The window (editbyte_form.h) copies Rows into its edits and
// hands every event here, so all of it is tested without a display.
//
// Bytes are read and written through the page window: a row whose address lies
// in another page brings that page in first (growing the buffer when the view
// passes its end), and the bytes of a row that runs past the end of a page are the
// window's spare bytes, which belong to the next page.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velora {

inline constexpr int kEditorRows = 16;
inline constexpr int kHexRowBytes = 16;
inline constexpr uint32_t kHexScreenBytes = kEditorRows * kHexRowBytes;
/// Last position of the hex column's text ("XX " sixteen times, the final blank
/// excluded) and of the character column.
inline constexpr int kHexLastPosition = 3 * kHexRowBytes - 2;
inline constexpr int kAsciiLastPosition = kHexRowBytes - 1;
/// The top of the last screen of the 32-bit address space.
inline constexpr uint32_t kHexLastTopAddress = 0xFFFFFFFFu - kHexScreenBytes + 1;

enum class HexColumn { Address, Hex, Ascii };

/// The keys the editors act on; Other stands for any key they ignore.
enum class EditorKey { PageUp, PageDown, Home, End, Left, Right, Up, Down, Tab, Other };

struct HexRowText {
    std::string Address; ///< "%07lX", or "%07ld" with DecimalAddresses
    std::string Hex;     ///< sixteen "%02X " groups
    std::string Ascii;   ///< UTF-8: one character per byte
};

/// The character column's glyph for a byte, as UTF-8: the byte itself from 20h to
/// 7Eh, the terminal font's symbols for 14h-1Fh and 7Fh, else ".".
std::string HexCharacterGlyph(uint8_t byte);

class HexEditor {
public:
    using ColumnType = HexColumn;

    uint32_t TopAddress = 0;
    int CursorRow = 0;
    HexColumn EditColumn = HexColumn::Hex;
    int CursorChar = 0;
    bool DecimalAddresses = false;

    /// What the sixteen rows show, refreshed by every action below.
    std::array<HexRowText, kEditorRows> Rows;

    /// PageCount x 10000h.
    uint64_t BufferSize() const;
    /// "Buffer Size : %02lXh".
    std::string BufferSizeText() const;
    int ScrollMaximum() const;
    int ScrollPosition() const;

    /// Redraws the sixteen rows from TopAddress. False when the page window could
    /// not move there (the buffer services have said why): the rows of that page
    /// and after it then show their addresses and no bytes.
    bool RefreshByteEditor();

    /// A key pressed in one of the edits (navigation; Tab acts on release).
    void EditKeyDown(EditorKey key, bool ctrl);
    /// A character typed in the edit holding the cursor.
    void EditKeyPress(char c);
    /// A key released: Tab moves the cursor to the next column.
    void EditKeyUp(EditorKey key);
    /// A click in an edit: its column and row, and the text position clicked.
    void EditMouseUp(HexColumn column, int row, int position);
    void ScrollBar1Scroll(int position);
    void FormActivate();

    void RadixClick();
    /// Exchanges the two bytes of every 16-bit word of the buffer.
    void SwapClick();
    /// Fills the whole buffer with Config.Fill and forgets the loaded data file.
    void ClearClick();
    /// After the fill or copy dialog closed with OK: back to the page of the view,
    /// redraw, new checksum.
    void BufferDialogDone();

private:
    /// Moves the view to `top` (kept within the address space); when the page
    /// window cannot follow, the view stays where it was.
    void MoveTop(uint64_t top);
    bool BringRowPage(uint32_t rowAddress);
    /// The row with its address and no bytes.
    HexRowText& BlankRow(int row);
    bool DrawRow(int row);
    uint32_t RowAddress(int row) const;
    int LastPosition() const;
    void CursorLeft();
    void CursorRight();
    void CursorUp();
    void CursorDown();
    void StoreByte(int row, int index, uint8_t value);
    void TypeAddressDigit(char c);
    void ShowChecksum();
};

} // namespace velora
