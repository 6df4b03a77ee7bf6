// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/multi_base_edit_form.h"

#include "window_helpers.h"

namespace velora {
namespace {

using test::Key;
using test::Type;

// Sends keystrokes to a number field and checks both the text it keeps and the value it reads from
// that text. Later the text is changed from code and the base switched, which must rewrite the
// same value.
TEST(MultiBaseEditForm, TakesOnlyTheKeysOfItsBase)
{
    TMultiBaseEdit edit;
    EXPECT_EQ(edit.Base(), bDEC);
    EXPECT_EQ(edit.Value(), 0u);
    edit.SetBase(bHEX);
    edit.clear();
    Type(&edit, "1g2F-");
    EXPECT_EQ(edit.text(), "12F");
    EXPECT_EQ(edit.Value(), 0x12Fu);
    Key(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "12");

    TMultiBaseEdit dec;
    Type(&dec, "-5-");
    EXPECT_EQ(dec.text(), "-5"); // "-" only at the first position
    // Minus five as a 32-bit two's complement number: 0x100000000 - 5.
    EXPECT_EQ(dec.Value(), 0xFFFFFFFBu);

    TMultiBaseEdit bin;
    bin.SetBase(bBIN);
    bin.clear();
    Type(&bin, "1021");
    EXPECT_EQ(bin.text(), "101");
}

TEST(MultiBaseEditForm, ValueAndBaseSwitches)
{
    TMultiBaseEdit edit;
    edit.SetBase(bHEX);
    edit.SetValue(255);
    EXPECT_EQ(edit.text(), "000000FF");
    edit.setText("0001F");
    EXPECT_EQ(edit.Value(), 31u);
    edit.SetBase(bBIN);
    // Binary text is padded to 32 digits, hex to 8, decimal not at all.
    EXPECT_EQ(edit.text(), "00000000000000000000000000011111");
    edit.SetBase(bDEC);
    EXPECT_EQ(edit.text(), "31");
}

} // namespace
} // namespace velora
