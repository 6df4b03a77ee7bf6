// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/vector_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velora {
namespace {

// Checks the cursor, scrolling and typing rules of the vector editor against a plain byte list,
// with no window involved. Each test starts from a fresh zero-filled list laid out for 20 pins, so
// the cursor begins at the first cell. Key calls move the editor's cursor and top row, while
// typing and row text take the list as an argument. Cursor text counts from 1, but the top row and
// cursor vector count from 0.
class VectorEditorTest : public ::testing::Test {
protected:
    VectorEditorTest() : list(0x10001, 0) { editor.Layout(20, list.size()); }

    std::vector<uint8_t> list;
    VectorEditor editor;
};

TEST_F(VectorEditorTest, LeftAndRightWrapBetweenVectorsAndScroll)
{
    EXPECT_EQ(editor.Capacity(), 3276); // 65536 div 20
    EXPECT_EQ(editor.CursorText(), "1,1");
    editor.KeyLeft(false); // nothing before the first cell
    EXPECT_EQ(editor.CursorText(), "1,1");
    editor.KeyEnd(false);
    editor.KeyRight(false);
    EXPECT_EQ(editor.CursorText(), "2,1");
    editor.KeyLeft(false);
    EXPECT_EQ(editor.CursorText(), "1,20");

    for (int i = 0; i < 15; ++i)
        editor.KeyDown();
    // Fifteen steps down from index 0 reach index 15, the last of the 16 visible rows, so nothing
    // scrolls yet.
    EXPECT_EQ(editor.Top(), 0);
    editor.KeyRight(false); // from the end of row 16 to vector 17
    EXPECT_EQ(editor.CursorText(), "17,1");
    EXPECT_EQ(editor.Top(), 1);
    // The cursor keeps its screen row: row 15 under top 0 is vector 15, though it was on 16
    // before.
    editor.KeyLeft(true); // a screen up, clamped at the first
    EXPECT_EQ(editor.Top(), 0);
    EXPECT_EQ(editor.CursorVector(), 15);
    editor.KeyRight(true);
    EXPECT_EQ(editor.Top(), 16);
    EXPECT_EQ(editor.CursorVector(), 31);
}

TEST_F(VectorEditorTest, ScreensAreClampedToTheList)
{
    editor.KeyEnd(true);
    EXPECT_EQ(editor.CursorText(), "3276,20");
    // The last screen starts at 3276 - 16 = 3260.
    EXPECT_EQ(editor.Top(), 3260);
    editor.KeyDown();
    editor.KeyRight(false);
    EXPECT_EQ(editor.CursorText(), "3276,20");
    editor.KeyPageDown();
    EXPECT_EQ(editor.Top(), 3260);
    editor.KeyPageUp();
    EXPECT_EQ(editor.Top(), 3244);
    EXPECT_EQ(editor.CursorVector(), 3259);
    editor.KeyHome(true);
    EXPECT_EQ(editor.CursorText(), "1,1");
    EXPECT_EQ(editor.Top(), 0);
    editor.KeyUp();
    editor.KeyPageUp();
    EXPECT_EQ(editor.CursorText(), "1,1");

    editor.ScrollTo(5000);
    EXPECT_EQ(editor.Top(), 3260);
    EXPECT_EQ(editor.CursorVector(), 3260); // kept on its screen row
    // Row and column count from 0: 3260 + 3 is index 3263, shown as 3264, and column 7 shows as 8.
    editor.Click(3, 7);
    EXPECT_EQ(editor.CursorText(), "3264,8");
}

TEST_F(VectorEditorTest, TypingStoresTheWholeAlphabetAndNothingElse)
{
    for (const char key : std::string("xhlcn01zvgk"))
        EXPECT_TRUE(editor.Type(key, list)) << key;
    EXPECT_FALSE(editor.Type('q', list));
    EXPECT_FALSE(editor.Type(' ', list));
    EXPECT_TRUE(editor.Type('.', list));
    EXPECT_EQ(editor.RowText(0, list), "XHLCN01ZVGK.........");
    // Eleven letters and the dot advance 12 cells; the refused keys move nothing.
    EXPECT_EQ(editor.CursorText(), "1,13");
    EXPECT_EQ(editor.NumberText(0), "00001");
    EXPECT_EQ(editor.NumberText(15), "00016");
}

TEST_F(VectorEditorTest, TheLastCellIsTheEndOfTheList)
{
    // 48 pins: 1365 vectors end at byte 65519; typing there stays inside them.
    editor.Layout(48, list.size());
    editor.KeyEnd(true);
    EXPECT_TRUE(editor.Type('1', list));
    // The cursor stays on the last cell, so this overwrites it instead of spilling into byte
    // 65520.
    EXPECT_TRUE(editor.Type('1', list));
    EXPECT_EQ(list[65519], '1');
    EXPECT_EQ(list[65520], 0);
    EXPECT_EQ(editor.CursorText(), "1365,48");
    EXPECT_EQ(editor.NumberText(0), "01350");
    EXPECT_EQ(editor.RowText(15, list).back(), '1');

    // A narrower layout keeps the cursor inside the new capacity.
    editor.Layout(20, 1000);
    EXPECT_EQ(editor.Capacity(), 50);
    EXPECT_EQ(editor.CursorText(), "50,20");
    // 50 vectors less 16 rows.
    EXPECT_EQ(editor.Top(), 34);
    // Read downwards with the units row, the tenth column gives pin 10.
    EXPECT_EQ(PinHeaderTens(12), "000000000111");
    EXPECT_EQ(PinHeaderUnits(12), "123456789012");
}

} // namespace
} // namespace velora
