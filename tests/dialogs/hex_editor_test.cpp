// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hex_editor.h"

#include "device/family_facts.h"
#include "dialogs/editor_fixture.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// Drives the editor through the handlers its form would call (mouse, keys, scroll bar, buttons)
// and checks the buffer bytes, Config.CheckSum and the row texts against each other. Each test
// starts with a checksum range of 0 to FFFFh, exactly one buffer page. A hex row holds three
// characters per byte, two digits and a blank, so byte n starts at character 3 * n.
class HexEditorTest : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Config.BufferStart = 0;
        Config.BufferEnd = 0xFFFF;
        editor.FormActivate();
    }

    /// Puts the cursor on byte `index` of `row` in the hex column, first digit.
    void OnHexByte(int row, int index) { editor.EditMouseUp(HexColumn::Hex, row, 3 * index); }

    // Sends one key press per digit and relies on the editor to move the cursor on, so the cursor
    // must stand on a byte's first digit for a pair to fill that byte.
    void TypeHex(const char* digits)
    {
        for (const char* c = digits; *c; ++c)
            editor.EditKeyPress(*c);
    }

    // Adds up the bytes one by one as an independent check on the editor's running checksum. `end`
    // is included and must be below FFFFFFFFh, or the loop would not end.
    uint32_t Sum(uint32_t start, uint32_t end)
    {
        uint32_t sum = 0;
        for (uint32_t a = start; a <= end; ++a)
            sum += BufferByte(a);
        return sum;
    }

    HexEditor editor;
};

TEST_F(HexEditorTest, RowsShowAddressesBytesAndCharacters)
{
    SetByte(0, 0x41);
    SetByte(1, 0x1F);
    SetByte(2, 0x13);
    SetByte(3, 0x7F);
    SetByte(4, 0x80);
    SetByte(5, 0x20);
    editor.RefreshByteEditor();
    EXPECT_EQ(editor.Rows[0].Address, "0000000");
    EXPECT_EQ(editor.Rows[15].Address, "00000F0");
    EXPECT_EQ(editor.Rows[0].Hex.substr(0, 18), "41 1F 13 7F 80 20 ");
    EXPECT_EQ(editor.Rows[0].Hex.size(), 48u);
    // Six characters take ten bytes here: the symbols for 1Fh and 7Fh need three each, while 13h
    // and 80h show as a dot.
    EXPECT_EQ(editor.Rows[0].Ascii.substr(0, 10), "A\u25BC.\u2302. "); // bytes of UTF-8
    EXPECT_EQ(editor.BufferSizeText(), "Buffer Size : 10000h");

    editor.RadixClick();
    // Row 15 starts at 15 * 16 = 240, which is F0h, again padded to seven digits.
    EXPECT_EQ(editor.Rows[15].Address, "0000240");
}

TEST_F(HexEditorTest, PageDownPastTheLastScreenAddsAPage)
{
    // One scroll step is a screen of 16 rows of 16 bytes, so 255 * 100h = FF00h, the last screen
    // of a one-page buffer.
    editor.ScrollBar1Scroll(255);
    EXPECT_EQ(editor.TopAddress, 0xFF00u);
    EXPECT_EQ(editor.ScrollMaximum(), 256);

    editor.EditKeyDown(EditorKey::PageDown, false);
    EXPECT_EQ(editor.TopAddress, 0x10000u);
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_EQ(editor.BufferSizeText(), "Buffer Size : 20000h");
    EXPECT_EQ(editor.ScrollMaximum(), 512);
    EXPECT_EQ(editor.ScrollPosition(), 256);
    EXPECT_EQ(editor.Rows[0].Address, "0010000");
    EXPECT_EQ(editor.Rows[0].Hex.substr(0, 3), "FF "); // new pages hold the fill value

    editor.EditKeyDown(EditorKey::PageUp, false);
    EXPECT_EQ(editor.TopAddress, 0xFF00u);
    editor.EditKeyDown(EditorKey::Home, true);
    EXPECT_EQ(editor.TopAddress, 0u);
    editor.EditKeyDown(EditorKey::PageUp, false);
    EXPECT_EQ(editor.TopAddress, 0u);
    editor.EditKeyDown(EditorKey::End, true);
    EXPECT_EQ(editor.TopAddress, 0x1FF00u);
    // With the flag set, Left goes back 1000h: 1FF00h becomes 1EF00h.
    editor.EditKeyDown(EditorKey::Left, true);
    EXPECT_EQ(editor.TopAddress, 0x1EF00u);
}

TEST_F(HexEditorTest, TypedBytesLandAcrossAPageAndTheChecksumFollows)
{
    Config.BufferEnd = 0x1FFFF;
    SetByte(0x10000, 0x00);
    // Sets the starting checksum, which the typed digits then adjust; the range must already cover
    // both pages.
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    // A view whose first row runs over the page end: its last eight bytes are the
    // first bytes of page 1.
    editor.TopAddress = 0xFFF8;
    ASSERT_TRUE(editor.RefreshByteEditor());

    OnHexByte(0, 7); // FFFFh
    TypeHex("12");
    OnHexByte(0, 8); // 10000h, through the window's spare bytes
    TypeHex("34");
    OnHexByte(1, 0); // 10008h, a row in page 1
    TypeHex("56");
    EXPECT_EQ(window.infoRefreshes, 6); // each digit shows the new checksum

    EXPECT_EQ(BufferByte(0xFFFF), 0x12);
    EXPECT_EQ(BufferByte(0x10000), 0x34);
    EXPECT_EQ(BufferByte(0x10008), 0x56);
    // Copied before the full recount below, so that the value left by typing is what gets
    // compared.
    const uint32_t shown = Config.CheckSum;
    EXPECT_EQ(shown, Sum(0, 0x1FFFF));
    EXPECT_EQ(BufferChecksum(0, 0x1FFFF), shown);

    editor.RefreshByteEditor();
    EXPECT_EQ(editor.Rows[0].Hex.substr(21, 6), "12 34 ");
}

TEST_F(HexEditorTest, HexDigitsReplaceOneNibble)
{
    SetByte(0x21, 0x12);
    BufferChecksum(0, 0xFFFF);
    const uint32_t before = Config.CheckSum;
    editor.RefreshByteEditor();

    // Character 4 is 3 * 1 + 1, the low digit of byte 1 in row 2. Typing A turns 12h into 1Ah,
    // which raises the checksum by 8.
    editor.EditMouseUp(HexColumn::Hex, 2, 4); // second digit of byte 21h
    editor.EditKeyPress('A');
    EXPECT_EQ(BufferByte(0x21), 0x1A);
    EXPECT_EQ(Config.CheckSum, before + 8);
    EXPECT_EQ(editor.Rows[2].Hex.substr(3, 3), "1A ");
    EXPECT_EQ(editor.CursorChar, 6); // over the blank to the next byte

    // Keys that are no hex digits change neither the byte nor the cursor position.
    editor.EditKeyPress('Z');
    editor.EditKeyPress('g');
    EXPECT_EQ(editor.CursorChar, 6);
    EXPECT_EQ(BufferByte(0x22), 0xFF);
    EXPECT_EQ(Config.CheckSum, before + 8);

    editor.EditKeyPress('b'); // either case
    EXPECT_EQ(BufferByte(0x22), 0xBF);
}

TEST_F(HexEditorTest, ChecksumIgnoresBytesOutsideTheRange)
{
    Config.BufferStart = 0x10;
    Config.BufferEnd = 0x1F;
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    const uint32_t before = Config.CheckSum;
    OnHexByte(0, 0);
    TypeHex("00");
    OnHexByte(2, 0);
    TypeHex("00");
    EXPECT_EQ(Config.CheckSum, before);
    EXPECT_EQ(BufferByte(0x00), 0x00);

    OnHexByte(1, 15); // 1Fh, the last byte of the range
    TypeHex("0F");
    // The byte went from FFh to 0Fh, so the sum falls by F0h.
    EXPECT_EQ(Config.CheckSum, before - 0xF0);
}

TEST_F(HexEditorTest, DeviceWithItsOwnChecksumIsComputedAgain)
{
    // A checksum routine of its own, not a plain sum: the test's, which sums the
    // range it is given, so that the test does not depend on a family's layout.
    Device.AlgorithmNumber = 113;
    FamilyFactsTable.Rows[113].Checksum = PlainBufferChecksum;
    Config.CheckSum = 0xDEAD; // a difference added to this would stay wrong
    OnHexByte(0, 0);
    TypeHex("00");
    // A full recount over the configured range is expected here, not the old value plus a
    // difference.
    EXPECT_EQ(Config.CheckSum, Sum(0, 0xFFFF));
    EXPECT_EQ(Buffer.CurrentPage, 0);
}

TEST_F(HexEditorTest, CharactersAreStoredInTheCharacterColumn)
{
    editor.EditMouseUp(HexColumn::Ascii, 0, 15);
    editor.EditKeyPress('Q');
    EXPECT_EQ(BufferByte(0x0F), 'Q');
    EXPECT_EQ(editor.CursorRow, 1); // past the end to the start of the next row
    EXPECT_EQ(editor.CursorChar, 0);
    // A control character is refused and the cursor stays, so the space typed next still lands at
    // 10h.
    editor.EditKeyPress('\x07');
    EXPECT_EQ(BufferByte(0x10), 0xFF);
    editor.EditKeyPress(' ');
    EXPECT_EQ(BufferByte(0x10), ' ');
}

TEST_F(HexEditorTest, CursorMovesOverTheBlanksAndBetweenRows)
{
    editor.EditMouseUp(HexColumn::Hex, 3, 2); // a blank: the next digit
    EXPECT_EQ(editor.CursorChar, 3);
    // Character 47 is the blank after the last byte; no digit follows in the row, so the cursor
    // goes back to 46.
    editor.EditMouseUp(HexColumn::Hex, 3, 47);
    EXPECT_EQ(editor.CursorChar, 46);

    editor.EditKeyDown(EditorKey::Right, false);
    EXPECT_EQ(editor.CursorRow, 4);
    EXPECT_EQ(editor.CursorChar, 0);
    editor.EditKeyDown(EditorKey::Left, false);
    EXPECT_EQ(editor.CursorRow, 3);
    EXPECT_EQ(editor.CursorChar, 46);
    editor.EditKeyDown(EditorKey::Left, false);
    editor.EditKeyDown(EditorKey::Left, false);
    // From 46 the cursor goes to 45, then skips the blank at 44.
    EXPECT_EQ(editor.CursorChar, 43);

    editor.EditMouseUp(HexColumn::Hex, 0, 0);
    editor.EditKeyDown(EditorKey::Left, false); // the very start: nowhere to go
    EXPECT_EQ(editor.CursorRow, 0);
    EXPECT_EQ(editor.CursorChar, 0);
    editor.EditKeyDown(EditorKey::Up, false);
    EXPECT_EQ(editor.TopAddress, 0u);

    editor.EditMouseUp(HexColumn::Hex, 15, 9);
    editor.EditKeyDown(EditorKey::Down, false);
    // On the bottom row the view scrolls by one row of 10h bytes and the cursor stays on row 15.
    EXPECT_EQ(editor.TopAddress, 0x10u);
    EXPECT_EQ(editor.CursorRow, 15);
    editor.EditMouseUp(HexColumn::Hex, 0, 9);
    editor.EditKeyDown(EditorKey::Up, false);
    EXPECT_EQ(editor.TopAddress, 0u);
    editor.EditKeyDown(EditorKey::End, false);
    EXPECT_EQ(editor.CursorChar, 46);

    // Tab: hex -> characters at the same byte -> address -> hex.
    editor.EditMouseUp(HexColumn::Hex, 5, 10);
    editor.EditKeyUp(EditorKey::Tab);
    EXPECT_EQ(editor.EditColumn, HexColumn::Ascii);
    // Character 10 belongs to byte 10 / 3 = 3, and the character column has one position per byte.
    EXPECT_EQ(editor.CursorChar, 3);
    editor.EditKeyUp(EditorKey::Tab);
    EXPECT_EQ(editor.EditColumn, HexColumn::Address);
    EXPECT_EQ(editor.CursorChar, 0);
    editor.EditKeyUp(EditorKey::Tab);
    EXPECT_EQ(editor.EditColumn, HexColumn::Hex);
    EXPECT_EQ(editor.CursorRow, 5);
}

TEST_F(HexEditorTest, TypedAddressMovesTheView)
{
    editor.EditMouseUp(HexColumn::Address, 2, 4); // "0000020"
    editor.EditKeyPress('5');                     // "0000520" on row 2
    // The typed address is that of the cursor's row, so the top is 520h less two rows of 10h.
    EXPECT_EQ(editor.TopAddress, 0x500u);
    EXPECT_EQ(editor.Rows[2].Address, "0000520");
    EXPECT_EQ(editor.CursorChar, 5);

    editor.EditMouseUp(HexColumn::Address, 0, 0);
    editor.EditKeyPress('F'); // F000500h lies beyond the buffer: refused
    EXPECT_EQ(editor.TopAddress, 0x500u);

    editor.RadixClick();
    editor.EditMouseUp(HexColumn::Address, 0, 6);
    const std::string before = editor.Rows[0].Address;
    editor.EditKeyPress('A'); // no letters in decimal
    EXPECT_EQ(editor.Rows[0].Address, before);
    editor.EditMouseUp(HexColumn::Address, 0, 4);
    editor.EditKeyPress('3'); // "0001280" -> "0001380"
    // The view starts exactly at the typed address, even though 1380 is no multiple of 16.
    EXPECT_EQ(editor.TopAddress, 1380u);
}

TEST_F(HexEditorTest, SwapExchangesTheBytesOfEveryWord)
{
    SetByte(0, 0x12);
    SetByte(1, 0x34);
    SetByte(0x1FFFE, 0xAB); // grows the buffer to two pages
    SetByte(0x1FFFF, 0xCD);
    Config.BufferEnd = 0x1FFFF;
    BufferChecksum(0, 0x1FFFF);
    const uint32_t before = Config.CheckSum;

    editor.SwapClick();
    EXPECT_EQ(BufferByte(0), 0x34);
    EXPECT_EQ(BufferByte(1), 0x12);
    EXPECT_EQ(BufferByte(0x1FFFE), 0xCD);
    EXPECT_EQ(BufferByte(0x1FFFF), 0xAB);
    EXPECT_EQ(BufferByte(0x10000), 0xFF);
    // Exchanging bytes inside the range leaves a plain sum unchanged.
    EXPECT_EQ(Config.CheckSum, before);
    EXPECT_EQ(editor.Rows[0].Hex.substr(0, 6), "34 12 ");
}

TEST_F(HexEditorTest, ClearFillsTheWholeBufferAndForgetsTheFile)
{
    SetByte(5, 0x00);
    SetByte(0x1FFFF, 0x00);
    Config.Fill = 0xA5;
    Config.LoadFileName = "data.bin";
    editor.ClearClick();
    EXPECT_EQ(BufferByte(5), 0xA5);
    EXPECT_EQ(BufferByte(0x1FFFF), 0xA5);
    EXPECT_EQ(Config.LoadFileName, "");
    // The fill covers both pages, but the checksum counts just the configured range of 10000h
    // bytes.
    EXPECT_EQ(Config.CheckSum, 0xA5u * 0x10000);
    EXPECT_GE(window.infoRefreshes, 1);
    EXPECT_EQ(editor.Rows[0].Hex.substr(0, 3), "A5 ");
}

TEST_F(HexEditorTest, ViewStaysWhenTheBufferCannotGrow)
{
    editor.ScrollBar1Scroll(255);
    // Set after scrolling to the last screen, so that Page Down needs a new page and cannot get
    // one.
    InstallFaultyStorage().freeBytes = 0;
    editor.EditKeyDown(EditorKey::PageDown, false);
    EXPECT_EQ(editor.TopAddress, 0xFF00u);
    EXPECT_EQ(Buffer.PageCount, 1);
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Not enough disk space!"}));
    EXPECT_EQ(editor.Rows[0].Address, "000FF00");
}

TEST_F(HexEditorTest, ViewEndsAtTheTopOfTheAddressSpace)
{
    InstallFaultyStorage().freeBytes = 0; // the view is not drawn up there
    editor.TopAddress = kHexLastTopAddress;
    editor.EditKeyDown(EditorKey::Right, true);
    // The view is already at its highest start address, so neither the long step right nor Page
    // Down may move it.
    EXPECT_EQ(editor.TopAddress, kHexLastTopAddress);
    editor.EditKeyDown(EditorKey::PageDown, false);
    EXPECT_EQ(editor.TopAddress, kHexLastTopAddress);
}

} // namespace
} // namespace velora
