// SPDX-License-Identifier: GPL-3.0-or-later
//
// The checksum on the main window follows each typed byte. For a device whose
// checksum is the plain sum of BufferStart..BufferEnd, the difference between the
// new and the old byte is added when the byte lies in that range and nothing
// changes when it lies outside; for a device with a checksum of its own, a
// difference says nothing, so the checksum is computed again.
#include "dialogs/hex_editor.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/family_facts.h"

#include <algorithm>
#include <cctype>

namespace velora {

namespace {

// clang-format off
// The terminal font's symbols for the control characters 14h-1Fh.
constexpr const char* ControlGlyphs[] = {
    "\u00B6", "\u00A7", "\u25AC", "\u21A8", // 14h-17h
    "\u2191", "\u2193", "\u2192", "\u2190", // 18h-1Bh
    "\u221F", "\u2194", "\u25B2", "\u25BC", // 1Ch-1Fh
};
// clang-format on
constexpr const char* DeleteGlyph = "\u2302"; // 7Fh

// Keeps a sixteen-row view of the buffer and turns keys, clicks and buttons into cursor moves,
// view moves and byte changes. The view moves through MoveTop, which redraws every row from
// TopAddress and goes back if a page cannot be brought in. Rows reach their bytes through the one
// page window shared in Buffer, so each row access first calls BringRowPage, and work that moves
// the window elsewhere ends with a redraw. Typed bytes go through StoreByte, which also brings the
// checksum up to date, and then the cursor advances.
uint32_t PageOf(uint32_t address)
{
    return address >> 16;
}

} // namespace

std::string HexCharacterGlyph(uint8_t byte)
{
    if (byte >= 0x20 && byte < 0x7F)
        return std::string(1, static_cast<char>(byte));
    if (byte >= 0x14 && byte < 0x20)
        return ControlGlyphs[byte - 0x14];
    if (byte == 0x7F)
        return DeleteGlyph;
    return ".";
}

uint64_t HexEditor::BufferSize() const
{
    // Widening before the multiplication matters at 10000h pages: the product, 100000000h, would
    // wrap to 0 in 32 bits.
    return static_cast<uint64_t>(Buffer.PageCount) * kPageBytes;
}

std::string HexEditor::BufferSizeText() const
{
    return FormatText("Buffer Size : %02llXh", static_cast<unsigned long long>(BufferSize()));
}

int HexEditor::ScrollMaximum() const
{
    // One scroll step is a screen of 256 bytes, so each page adds 256 steps.
    return Buffer.PageCount * static_cast<int>(kPageBytes / kHexScreenBytes);
}

int HexEditor::ScrollPosition() const
{
    // A top between two steps is rounded down: 1F0h gives position 1.
    return static_cast<int>(TopAddress / kHexScreenBytes);
}

uint32_t HexEditor::RowAddress(int row) const
{
    return TopAddress + static_cast<uint32_t>(row) * kHexRowBytes;
}

bool HexEditor::BringRowPage(uint32_t rowAddress)
{
    if (!Buffer.BufferWindow)
        return false;
    // Comparing pages first means that rows sharing a page cause at most one window move during a
    // redraw.
    if (static_cast<int32_t>(PageOf(rowAddress)) == Buffer.CurrentPage)
        return true;
    return SwapToPage(rowAddress, 1) == 1;
}

HexRowText& HexEditor::BlankRow(int row)
{
    HexRowText& text = Rows[static_cast<size_t>(row)];
    const uint32_t a = RowAddress(row);
    text.Address = DecimalAddresses ? FormatText("%07lu", static_cast<unsigned long>(a))
                                    : FormatText("%07lX", static_cast<unsigned long>(a));
    text.Hex.clear();
    text.Ascii.clear();
    return text;
}

bool HexEditor::DrawRow(int row)
{
    HexRowText& text = BlankRow(row);
    const uint32_t a = RowAddress(row);
    if (!BringRowPage(a))
        return false;
    // The low 16 bits are the offset in the window. A row starting at FFF8h reads offsets FFF8h to
    // 10007h, the last eight being the spare bytes.
    const uint8_t* bytes = Buffer.BufferWindow + (a & (kPageBytes - 1));
    for (int i = 0; i < kHexRowBytes; ++i) {
        text.Hex += FormatText("%02X ", bytes[i]);
        text.Ascii += HexCharacterGlyph(bytes[i]);
    }
    return true;
}

bool HexEditor::RefreshByteEditor()
{
    for (int row = 0; row < kEditorRows; ++row) {
        if (!DrawRow(row)) {
            // The rows from here on lie in a page that cannot be brought in
            // (the page move has said why): they show their addresses and no
            // bytes, rather than those of an earlier view.
            for (int r = row + 1; r < kEditorRows; ++r)
                BlankRow(r);
            return false;
        }
    }
    // The address text can change length with the view or the radix: 10000000 has eight decimal
    // digits but is 989680h in hexadecimal, shown with seven. A cursor on the eighth would
    // otherwise lie past the end.
    CursorChar = std::min(CursorChar, LastPosition());
    return true;
}

// The parameter has 64 bits so that a sum past FFFFFFFFh arrives as a large number and is cut to
// the last screen, instead of wrapping to the start.
void HexEditor::MoveTop(uint64_t top)
{
    const uint32_t previous = TopAddress;
    TopAddress = static_cast<uint32_t>(std::min<uint64_t>(top, kHexLastTopAddress));
    if (!RefreshByteEditor()) {
        TopAddress = previous;
        // The failed redraw may have blanked rows, so the old view is drawn again, bringing its
        // page back if needed.
        RefreshByteEditor();
    }
}

int HexEditor::LastPosition() const
{
    switch (EditColumn) {
    case HexColumn::Address:
        return std::max(0, static_cast<int>(Rows[static_cast<size_t>(CursorRow)].Address.size()) - 1);
    case HexColumn::Hex: return kHexLastPosition;
    case HexColumn::Ascii: return kAsciiLastPosition;
    }
    return 0;
}

void HexEditor::CursorUp()
{
    // The cursor moves within the screen until it reaches the top row; after that the view moves
    // up by one row, or to 0 when less than a row is left.
    if (CursorRow > 0)
        --CursorRow;
    else if (TopAddress > 0)
        MoveTop(TopAddress >= kHexRowBytes ? TopAddress - kHexRowBytes : 0);
}

void HexEditor::CursorDown()
{
    if (CursorRow < kEditorRows - 1)
        ++CursorRow;
    else
        MoveTop(uint64_t(TopAddress) + kHexRowBytes);
}

void HexEditor::CursorLeft()
{
    if (CursorChar > 0) {
        --CursorChar;
        // In the hex column, positions 3n and 3n+1 are the digits of byte n and 3n+2 is the blank.
        // Going left from 3 lands on 2 and is moved on to 1.
        if (EditColumn == HexColumn::Hex && CursorChar % 3 == 2)
            --CursorChar;
        return;
    }
    // On the first row of the address space there is nothing above; without this return the cursor
    // would jump to the end of its own row.
    if (CursorRow == 0 && TopAddress == 0)
        return;
    CursorUp();
    CursorChar = LastPosition();
}

void HexEditor::CursorRight()
{
    if (CursorChar < LastPosition()) {
        ++CursorChar;
        if (EditColumn == HexColumn::Hex && CursorChar % 3 == 2)
            ++CursorChar;
        return;
    }
    // The counterpart at the last row of the address space, where the cursor would otherwise jump
    // back to the start of its row.
    if (CursorRow == kEditorRows - 1 && TopAddress == kHexLastTopAddress)
        return;
    CursorDown();
    CursorChar = 0;
}

void HexEditor::EditKeyDown(EditorKey key, bool ctrl)
{
    switch (key) {
    case EditorKey::PageUp: MoveTop(TopAddress >= kHexScreenBytes ? TopAddress - kHexScreenBytes : 0); break;
    case EditorKey::PageDown: MoveTop(uint64_t(TopAddress) + kHexScreenBytes); break;
    case EditorKey::Home:
        CursorChar = 0;
        if (ctrl)
            MoveTop(0);
        break;
    case EditorKey::End:
        if (ctrl)
            MoveTop(BufferSize() - kHexScreenBytes);
        // Set after the view has moved, because in the address column the last position depends on
        // the text just redrawn.
        CursorChar = LastPosition();
        break;
    case EditorKey::Left:
        if (ctrl)
            MoveTop(TopAddress < 4096 ? 0 : TopAddress - 4096);
        else
            CursorLeft();
        break;
    case EditorKey::Right:
        if (ctrl)
            MoveTop(uint64_t(TopAddress) + 4096);
        else
            CursorRight();
        break;
    case EditorKey::Up: CursorUp(); break;
    case EditorKey::Down: CursorDown(); break;
    case EditorKey::Tab:
    case EditorKey::Other: break;
    }
}

void HexEditor::EditKeyUp(EditorKey key)
{
    if (key != EditorKey::Tab)
        return;
    switch (EditColumn) {
    case HexColumn::Hex:
        EditColumn = HexColumn::Ascii;
        // Both digits of a byte lead to its character: positions 45 and 46 give 15.
        CursorChar /= 3;
        break;
    case HexColumn::Ascii:
        EditColumn = HexColumn::Address;
        CursorChar = 0;
        break;
    case HexColumn::Address:
        EditColumn = HexColumn::Hex;
        CursorChar = 0;
        break;
    }
}

void HexEditor::EditMouseUp(HexColumn column, int row, int position)
{
    EditColumn = column;
    CursorRow = std::clamp(row, 0, kEditorRows - 1);
    CursorChar = std::max(position, 0);
    // A click on the blank after a byte selects the next byte's first digit. Position 47, after
    // the last byte, becomes 48 and is then cut to 46.
    if (column == HexColumn::Hex && CursorChar % 3 == 2)
        ++CursorChar;
    CursorChar = std::min(CursorChar, LastPosition());
}

void HexEditor::StoreByte(int row, int index, uint8_t value)
{
    const uint32_t rowAddress = RowAddress(row);
    if (!BringRowPage(rowAddress))
        return;
    uint8_t& byte = Buffer.BufferWindow[(rowAddress & (kPageBytes - 1)) + static_cast<uint32_t>(index)];
    // The old value is needed for the checksum difference below, so it is read before the byte is
    // overwritten.
    const uint8_t old = byte;
    byte = value;
    DrawRow(row);

    const uint32_t address = rowAddress + static_cast<uint32_t>(index);
    if (Device.DeviceSize == 0)
        return;
    if (FamilyFactsOf(Device.AlgorithmNumber).Checksum) {
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        ShowChecksum();
    } else if (address >= Config.BufferStart && address <= Config.BufferEnd) {
        // The difference is unsigned and wraps: changing 10h to 0Fh adds FFFFFFFFh, which lowers a
        // 32-bit sum by one.
        Config.CheckSum += static_cast<uint32_t>(value) - static_cast<uint32_t>(old);
        ShowChecksum();
    }
}

void HexEditor::ShowChecksum()
{
    Window().RefreshInfoPanel();
}

void HexEditor::TypeAddressDigit(char c)
{
    const bool digit = DecimalAddresses ? (c >= '0' && c <= '9') : HexDigitValue(c) >= 0;
    std::string& text = Rows[static_cast<size_t>(CursorRow)].Address;
    if (!digit || CursorChar >= static_cast<int>(text.size()))
        return;
    text[static_cast<size_t>(CursorChar)] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The whole text is parsed again with the new digit in place. Ten decimal digits can exceed 32
    // bits, hence the 64-bit value.
    uint64_t value = 0;
    for (const char t : text) {
        const int d = DecimalAddresses ? t - '0' : HexDigitValue(t);
        value = value * (DecimalAddresses ? 10 : 16) + static_cast<uint64_t>(d);
    }
    // The typed address belongs to the cursor's row, not the top one: 1234h typed in row 2 puts
    // the top at 1214h. When the view does not move, the digit stays in the row's text until the
    // next redraw.
    const int64_t top = static_cast<int64_t>(value) - int64_t(kHexRowBytes) * CursorRow;
    if (top > 0 && static_cast<uint64_t>(top) < BufferSize())
        MoveTop(static_cast<uint64_t>(top));
    CursorRight();
}

void HexEditor::EditKeyPress(char c)
{
    switch (EditColumn) {
    case HexColumn::Ascii:
        if (c < 0x20 || c > 0x7E)
            return;
        StoreByte(CursorRow, CursorChar, static_cast<uint8_t>(c));
        CursorRight();
        break;
    case HexColumn::Hex: {
        const int digit = HexDigitValue(c);
        if (digit < 0 || CursorChar % 3 == 2)
            return;
        const uint32_t rowAddress = RowAddress(CursorRow);
        // The page must be in the window before the old byte is read, since the digit not being
        // typed is kept from it.
        if (!BringRowPage(rowAddress))
            return;
        const int index = CursorChar / 3;
        const uint8_t old = Buffer.BufferWindow[(rowAddress & (kPageBytes - 1)) + static_cast<uint32_t>(index)];
        // With an old byte of 5Ah, typing 3 on the first digit gives 3Ah and on the second 53h.
        const uint8_t value = CursorChar % 3 == 0 ? static_cast<uint8_t>((old & 0x0F) | digit << 4)
                                                  : static_cast<uint8_t>((old & 0xF0) | digit);
        StoreByte(CursorRow, index, value);
        CursorRight();
        break;
    }
    case HexColumn::Address: TypeAddressDigit(c); break;
    }
}

void HexEditor::ScrollBar1Scroll(int position)
{
    // The highest scroll position lies one screen past the data: with one page, 256 stands for
    // 10000h, which is cut to FF00h, the last full screen.
    MoveTop(std::min<uint64_t>(static_cast<uint64_t>(std::max(position, 0)) * kHexScreenBytes,
                               BufferSize() - kHexScreenBytes));
}

void HexEditor::FormActivate()
{
    RefreshByteEditor();
}

void HexEditor::RadixClick()
{
    DecimalAddresses = !DecimalAddresses;
    RefreshByteEditor();
}

void HexEditor::SwapClick()
{
    for (int32_t page = 0; page < Buffer.PageCount; ++page) {
        // A page that cannot be brought in ends the loop; the pages before it stay swapped.
        if (SwapToPage(static_cast<uint32_t>(page) << 16, 0) != 1)
            break;
        for (uint32_t i = 0; i < kPageBytes / 2; ++i) {
            // 1234h becomes 3412h, so a second swap restores the buffer.
            const uint16_t w = Buffer.BufferWindowWords[i];
            Buffer.BufferWindowWords[i] = static_cast<uint16_t>(w >> 8 | w << 8);
        }
    }
    // A swap keeps the plain sum only of a range of whole words; the checksum is
    // computed again so that it is right for any range and device.
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    ShowChecksum();
    // The loop leaves the window on the last page it reached; redrawing at the same top brings the
    // view's page back.
    MoveTop(TopAddress);
}

void HexEditor::ClearClick()
{
    FillBuffer(0, static_cast<uint32_t>(BufferSize() - 1), Config.Fill);
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    Config.LoadFileName.clear();
    ShowChecksum();
    MoveTop(TopAddress);
}

void HexEditor::BufferDialogDone()
{
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    ShowChecksum();
    MoveTop(TopAddress);
}

} // namespace velora
