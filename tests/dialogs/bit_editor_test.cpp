// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/bit_editor.h"

#include "dialogs/editor_fixture.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

class BitEditorTest : public test::EditorTest {
protected:
    // The sizes are set before FormActivate, where the editor takes them over. The buffer is not
    // touched, so a test may switch between devices freely.
    void UseDevice(uint32_t fuses, uint32_t rowFuses)
    {
        Device.DeviceKind = KindPld;
        Device.DeviceSize = fuses;
        Device.ProductTermSize = rowFuses;
        editor.FormActivate();
    }

    // The map is loaded first so that the texts made on activation already show its fuses.
    void UseMap(const char* file, uint32_t fuses, uint32_t rowFuses)
    {
        LoadFuseMap(file, fuses);
        UseDevice(fuses, rowFuses);
    }

    BitEditor editor;
};

TEST_F(BitEditorTest, ShowsAndEditsA16V8Map)
{
    UseMap("GAL16V8_reg.jed", 2194, 32);
    EXPECT_EQ(editor.FuseCount, 2194u);
    // 2194 fuses in rows of 32 fill 68 rows and leave 18, which make the 69th.
    EXPECT_EQ(editor.FuseRowCount, 69u);
    EXPECT_EQ(editor.VisibleColumns, 32);
    EXPECT_FALSE(editor.HorizontalScrollVisible);
    EXPECT_EQ(editor.RulerTens, "00000000001111111111222222222233");
    EXPECT_EQ(editor.RulerUnits, "01234567890123456789012345678901");
    EXPECT_EQ(editor.AddressTexts[1], "0000032");
    EXPECT_EQ(editor.FuseTexts[0], std::string(32, '0'));

    // A page is 16 rows, so the top moves to 16 * 32 = 512 and screen row 8 starts at 512 + 8 * 32
    // = 768.
    editor.EditKeyDown(EditorKey::PageDown, false);
    EXPECT_EQ(editor.TopFuse, 512u);
    EXPECT_EQ(editor.AddressTexts[8], "0000768");
    EXPECT_EQ(editor.FuseTexts[8], "01111111111111111111111111111111");
    EXPECT_EQ(editor.FuseTexts[9], "11110111111111111111111111111111");

    editor.EditMouseUp(BitColumn::Fuses, 8, 0);
    EXPECT_EQ(editor.LabelAddr, "768");
    editor.EditKeyPress('1');
    EXPECT_EQ(GetBufferBit(768), 1);
    EXPECT_EQ(editor.FuseTexts[8].substr(0, 2), "11");
    EXPECT_EQ(editor.LabelAddr, "769");
    // The symbols of both displays are accepted in either one: X writes a 0 here although the row
    // shows digits. Each accepted key moves the cursor on by one fuse.
    editor.EditKeyPress('X');
    EXPECT_EQ(GetBufferBit(769), 0);
    EXPECT_EQ(editor.FuseTexts[8].substr(0, 3), "101");
    editor.EditKeyPress('q'); // not a fuse symbol
    EXPECT_EQ(editor.LabelAddr, "770");

    // The display changes but the bits do not: 101 becomes -X-, with the dash for 1 and the X for
    // 0.
    editor.ButtonModeClick();
    EXPECT_EQ(editor.FuseTexts[8].substr(0, 3), "-X-");
    editor.EditKeyPress('x');
    EXPECT_EQ(GetBufferBit(770), 0);
    editor.EditKeyPress('-');
    EXPECT_EQ(GetBufferBit(771), 1);

    editor.ButtonRadixClick();
    EXPECT_EQ(editor.AddressTexts[8], "0000300");
}

TEST_F(BitEditorTest, ShowsAndEditsA22V10MapToItsLastFuse)
{
    UseMap("GAL22V10_tri.jed", 5892, 44);
    EXPECT_EQ(editor.FuseCount, 5892u);
    // 133 full rows hold 5852 fuses, and the remaining 40 make row 134.
    EXPECT_EQ(editor.FuseRowCount, 134u);
    EXPECT_EQ(editor.VisibleColumns, 44);
    EXPECT_FALSE(editor.HorizontalScrollVisible);

    // Row 50 (fuse 2200) by its address.
    editor.EditMouseUp(BitColumn::Address, 0, 3);
    editor.EditKeyPress('2'); // "0002000": the top rounds down to the start of row 45
    EXPECT_EQ(editor.TopFuse, 1980u);
    EXPECT_EQ(editor.AddressTexts[5], "0002200");
    EXPECT_EQ(editor.FuseTexts[5], "11111111011111111111111111111111111111111111");

    // The last row holds 40 fuses: the cursor cannot go past fuse 5891.
    editor.EditKeyDown(EditorKey::End, true);
    EXPECT_EQ(editor.TopFuse, (134u - 16u) * 44u);
    EXPECT_EQ(editor.FuseTexts[15].size(), 40u);
    editor.EditMouseUp(BitColumn::Fuses, 15, 43);
    // The click at column 43 is past the row's 40 fuses and is pulled back to column 39, which is
    // fuse 5852 + 39 = 5891.
    EXPECT_EQ(editor.CursorChar, 39);
    EXPECT_EQ(editor.LabelAddr, "5891");
    editor.EditKeyDown(EditorKey::Right, false);
    editor.EditKeyUp(EditorKey::Right);
    EXPECT_EQ(editor.LabelAddr, "5891");
    // The position follows the start of the cursor's row, 5852, and not the top of the screen at
    // 5192; this gives 99 and not 88.
    EXPECT_EQ(editor.VerticalScrollPosition, 5852 * 100 / 5892);

    ASSERT_EQ(GetBufferBit(5891), 0);
    editor.EditKeyPress('1');
    EXPECT_EQ(GetBufferBit(5891), 1);
    EXPECT_EQ(editor.FuseTexts[15].back(), '1');
    EXPECT_EQ(GetBufferBit(5892), 0); // nothing written past the device
}

TEST_F(BitEditorTest, WideRowsScrollSideways)
{
    UseDevice(44 * 20, 44);
    EXPECT_FALSE(editor.HorizontalScrollVisible);
    UseDevice(132 * 20, 132);
    EXPECT_TRUE(editor.HorizontalScrollVisible);
    // At most 50 columns are shown at once, so 44 need no sideways scrolling and 132 do.
    EXPECT_EQ(editor.VisibleColumns, 50);
    EXPECT_EQ(editor.HorizontalScrollMaximum, 132);

    // Column 49 is the last one visible. One step right reaches column 50, which the view must
    // shift by one to show.
    editor.EditMouseUp(BitColumn::Fuses, 0, 49);
    editor.EditKeyDown(EditorKey::Right, false);
    EXPECT_EQ(editor.ColumnOffset, 1u);
    EXPECT_EQ(editor.RulerUnits.substr(0, 2), "12");
    EXPECT_EQ(editor.LabelAddr, "50");

    editor.EditKeyDown(EditorKey::End, false);
    // The last 50 of 132 columns start at 132 - 50 = 82.
    EXPECT_EQ(editor.ColumnOffset, 82u);
    EXPECT_EQ(editor.LabelAddr, "131");
    EXPECT_EQ(editor.RulerTens.substr(editor.RulerTens.size() - 2), "33"); // columns 130, 131
    editor.EditKeyDown(EditorKey::Right, false);                           // wraps to the next row's start
    EXPECT_EQ(editor.CursorRow, 1);
    EXPECT_EQ(editor.ColumnOffset, 0u);
    EXPECT_EQ(editor.LabelAddr, "132");
    editor.EditKeyDown(EditorKey::Left, false); // and back to the end of the row above
    EXPECT_EQ(editor.LabelAddr, "131");

    // The bar's position counts as the right edge of the view: 60 - 50 gives offset 10, and a
    // position below 50 is held at 0.
    editor.ScrollBar2Scroll(60);
    EXPECT_EQ(editor.ColumnOffset, 10u);
    editor.ScrollBar2Scroll(20);
    EXPECT_EQ(editor.ColumnOffset, 0u);
}

TEST_F(BitEditorTest, PageKeysStayWithinTheRows)
{
    UseDevice(32 * 69, 32);
    // The top is set directly to start from a chosen row: 20 - 16 leaves row 4, while 10 - 16
    // would be negative and stops at 0.
    editor.TopFuse = 20 * 32;
    editor.EditKeyDown(EditorKey::PageUp, false);
    EXPECT_EQ(editor.TopFuse, 4u * 32);
    editor.TopFuse = 10 * 32;
    editor.EditKeyDown(EditorKey::PageUp, false);
    EXPECT_EQ(editor.TopFuse, 0u);

    editor.TopFuse = 50 * 32;
    editor.EditKeyDown(EditorKey::PageDown, false);
    EXPECT_EQ(editor.TopFuse, 53u * 32); // the last screen
    // Left with the second argument true pages up: row 53 - 16 = 37.
    editor.EditKeyDown(EditorKey::Left, true);
    EXPECT_EQ(editor.TopFuse, 37u * 32);

    editor.EditMouseUp(BitColumn::Fuses, 15, 3);
    editor.TopFuse = 53 * 32;
    editor.EditKeyDown(EditorKey::Down, false); // no further row
    EXPECT_EQ(editor.TopFuse, 53u * 32);
    editor.EditMouseUp(BitColumn::Fuses, 0, 3);
    editor.EditKeyDown(EditorKey::Up, false);
    EXPECT_EQ(editor.TopFuse, 52u * 32);

    editor.ScrollBar1Scroll(50);
    // Half of 2208 is 1104, which lies inside row 34, so the top is rounded down to that row's
    // start, 1088.
    EXPECT_EQ(editor.TopFuse, 2208u / 2 / 32 * 32);
    editor.ScrollBar1Scroll(100);
    EXPECT_EQ(editor.TopFuse, 53u * 32);
}

TEST_F(BitEditorTest, SmallDevicesAndDevicesWithoutARowSize)
{
    // Fewer than 16 rows: the top stays at 0 and the rows past the last are empty.
    UseDevice(60, 8);
    EXPECT_EQ(editor.RowsShown(), 8);
    EXPECT_EQ(editor.AddressTexts[8], "");
    EXPECT_EQ(editor.FuseTexts[8], "");
    EXPECT_EQ(editor.FuseTexts[7].size(), 4u);
    editor.EditKeyDown(EditorKey::PageDown, false);
    editor.EditKeyDown(EditorKey::End, true);
    EXPECT_EQ(editor.TopFuse, 0u);
    // Row 12 is empty, so the click lands on the last row, 7. That row has only 4 fuses, so column
    // 5 becomes 3 and the address 56 + 3 = 59.
    editor.EditMouseUp(BitColumn::Fuses, 12, 5);
    EXPECT_EQ(editor.CursorRow, 7);
    EXPECT_EQ(editor.LabelAddr, "59");
    editor.EditKeyDown(EditorKey::Down, false);
    EXPECT_EQ(editor.CursorRow, 7);
    editor.ScrollBar1Scroll(100);
    EXPECT_EQ(editor.TopFuse, 0u);
    EXPECT_LE(editor.VerticalScrollPosition, kBitScrollMaximum);

    UseDevice(40, 0); // no row size: one row as wide as the device
    EXPECT_EQ(editor.RowsShown(), 1);
    EXPECT_EQ(editor.VisibleColumns, 40);
    EXPECT_EQ(editor.FuseTexts[0].size(), 40u);
    // A device wider than the view is split into rows of 50, here 50, 50 and 30.
    UseDevice(130, 0);
    EXPECT_EQ(editor.RowsShown(), 3);
    EXPECT_EQ(editor.FuseTexts[2].size(), 30u);

    UseDevice(0, 0);
    // The bit is remembered because the buffer may hold either value. With no fuses, neither keys
    // nor scrolling may write or divide by the zero size.
    const int first = GetBufferBit(0);
    EXPECT_EQ(editor.RowsShown(), 0);
    editor.EditKeyDown(EditorKey::PageDown, false);
    editor.EditKeyPress('1');
    editor.ScrollBar1Scroll(70);
    EXPECT_EQ(editor.LabelAddr, "");
    EXPECT_EQ(GetBufferBit(0), first);
}

TEST_F(BitEditorTest, CursorColumnsAndTab)
{
    UseDevice(32 * 69, 32);
    editor.EditMouseUp(BitColumn::Fuses, 2, 5);
    // Tab acts when the key is released, while the movement keys act when pressed.
    editor.EditKeyUp(EditorKey::Tab);
    EXPECT_EQ(editor.Column, BitColumn::Address);
    EXPECT_EQ(editor.CursorChar, 0);
    EXPECT_EQ(editor.LabelAddr, "");
    editor.EditKeyDown(EditorKey::End, false);
    // Addresses have seven digits, so the last is at 6. One step further right goes to the first
    // digit of the next row.
    EXPECT_EQ(editor.CursorChar, 6);
    editor.EditKeyDown(EditorKey::Right, false);
    EXPECT_EQ(editor.CursorRow, 3);
    EXPECT_EQ(editor.CursorChar, 0);
    editor.EditKeyPress('G'); // no letters in decimal
    EXPECT_EQ(editor.AddressTexts[3], "0000096");
    editor.EditKeyUp(EditorKey::Tab);
    EXPECT_EQ(editor.Column, BitColumn::Fuses);
    // Returning to the fuses keeps row 3, whose first fuse is 3 * 32 = 96.
    EXPECT_EQ(editor.LabelAddr, "96");
}

TEST(BitEditorLayout, FollowsTheColumnsShown)
{
    const BitEditorLayout wide = LayOutBitEditor(44, 8 * 44);
    EXPECT_EQ(wide.WindowWidth, 460);
    EXPECT_EQ(wide.PanelWidth, 359);
    EXPECT_EQ(wide.FuseEditWidth, 352);
    EXPECT_EQ(wide.VerticalScrollLeft, 431);
    EXPECT_EQ(wide.HorizontalScrollWidth, 359);
    EXPECT_EQ(wide.RadixLeft, 178);
    EXPECT_EQ(wide.ModeLeft, 266);
    EXPECT_EQ(wide.CloseLeft, 354);

    const BitEditorLayout narrow = LayOutBitEditor(20, 8 * 20);
    // The fuse column is 352 - 160 = 192 narrower than before. Moving the radix button left by as
    // much would put it at 178 - 192 = -14, so it is held at 5. The buttons keep their spacing of
    // 88, which puts the close button at 181.
    EXPECT_EQ(narrow.RadixLeft, 5);
    EXPECT_EQ(narrow.CloseLeft, 181);
}

} // namespace
} // namespace velora
