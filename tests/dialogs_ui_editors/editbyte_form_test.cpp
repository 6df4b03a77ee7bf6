// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/editbyte_form.h"

#include "dialogs/editor_fixture.h"
#include "dialogs/fill_copy_form.h"
#include "dialogs/multi_base_edit_form.h"
#include "window_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace velora {
namespace {

using test::Child;
using test::ClickAt;
using test::Key;
using test::Type;

// Operates the HEX editor on a buffer whose first 256 bytes each hold their own address, so the
// expected content of a row follows from its address. The setup fills in the range and a matching
// checksum before it creates the form, and the tests then compare Config.CheckSum with a full
// recount after typing or filling. The editor opens the Fill and Copy dialogs from its buttons,
// while a second fixture creates those dialogs directly, without an editor behind them.
class EditByteFormTest : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Config.BufferStart = 0;
        // The range covers two pages of 10000h bytes although the buffer starts with one, so
        // typing past FFFFh has to add the second page.
        Config.BufferEnd = 0x1FFFF;
        // The values 0 to FFh add up to 255 * 128 = 32640, the first term of the checksum below.
        // The rest of the range counts as blank FFh bytes.
        for (uint32_t a = 0; a < 0x100; ++a)
            SetByte(a, static_cast<uint8_t>(a));
        // The checksum of the range as it will be once the buffer has grown to
        // hold it, which the editor does as it goes.
        Config.CheckSum = 0xFF * 0x80 + 0xFF * (0x20000 - 0x100);
        form = std::make_unique<TEditByte1>();
        form->ShowEditor();
    }
    void TearDown() override
    {
        form.reset();
        EditorTest::TearDown();
    }

    QLineEdit* Edit(const char* column, int row) const
    {
        return Child<QLineEdit>(form.get(), QString("Edit%1%2").arg(column).arg(row).toUtf8().constData());
    }

    std::unique_ptr<TEditByte1> form;
};

TEST_F(EditByteFormTest, ShowsTheRowsOfTheBuffer)
{
    EXPECT_EQ(form->windowTitle(), "HEX Editor");
    EXPECT_EQ(Edit("Addr", 1)->text(), "0000010");
    EXPECT_EQ(Edit("Hex", 1)->text(), "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    // Row 4 starts at 40h, the code of '@', and the letters follow from 41h.
    EXPECT_EQ(Edit("Asc", 4)->text(), "@ABCDEFGHIJKLMNO");
    EXPECT_EQ(Child<QLabel>(form.get(), "BufferSize")->text(), "Buffer Size : 10000h");
    EXPECT_FALSE(Child<QPushButton>(form.get(), "ButtonFind")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(form.get(), "ButtonHelp")->isEnabled());
    EXPECT_EQ(Edit("Hex", 0)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_NE(Edit("Hex", 1)->palette().color(QPalette::Base), QColor(Qt::white));

    Child<QPushButton>(form.get(), "ButtonRadix")->click();
    // The addresses switch to decimal: row 15 starts at F0h, which is 240.
    EXPECT_EQ(Edit("Addr", 15)->text(), "0000240");
}

TEST_F(EditByteFormTest, TypingAcrossAPageKeepsTheChecksum)
{
    // To the last screen of page 0 and one row further, into page 1.
    Child<QScrollBar>(form.get(), "ScrollBar1")->setValue(255);
    // One step of the scroll bar is a screen of 16 rows, or 100h bytes, so position 255 starts at
    // FF00h.
    EXPECT_EQ(Edit("Addr", 0)->text(), "000FF00");
    // Each byte takes three characters in the hex column, two digits and a space, so character 45
    // is the first digit of byte 15.
    ClickAt(Edit("Hex", 15), 45); // FFFFh
    Type(Edit("Hex", 15), "AB");
    // Past the end of the last row: the view scrolls a row into a new page.
    EXPECT_EQ(Edit("Addr", 15)->text(), "0010000");
    EXPECT_EQ(Child<QLabel>(form.get(), "BufferSize")->text(), "Buffer Size : 20000h");
    // Two pages hold 20000h bytes, and at 100h bytes a step that makes 512.
    EXPECT_EQ(Child<QScrollBar>(form.get(), "ScrollBar1")->maximum(), 512);
    Type(Edit("Hex", 15), "cd"); // 10000h
    Type(Edit("Hex", 15), "z");  // ignored

    EXPECT_EQ(BufferByte(0xFFFF), 0xAB);
    EXPECT_EQ(BufferByte(0x10000), 0xCD);
    EXPECT_EQ(BufferByte(0x10001), 0xFF);
    // Copied before the recount, so the comparison uses the value that the typing itself produced.
    const uint32_t shown = Config.CheckSum;
    EXPECT_EQ(BufferChecksum(0, 0x1FFFF), shown);
    // The four refreshes match the four accepted digits A, B, c and d; the ignored z adds none.
    EXPECT_EQ(window.infoRefreshes, 4);

    // Tab to the characters, at the byte the cursor was on.
    Key(Edit("Hex", 15), Qt::Key_Tab);
    EXPECT_EQ(form->EditorState().EditColumn, HexColumn::Ascii);
    // The cursor was on 10001h, the second byte of its row. In the character column a byte takes
    // one position, so its index there is 1.
    EXPECT_EQ(form->EditorState().CursorChar, 1);
    Type(Edit("Asc", 15), "Q");
    EXPECT_EQ(BufferByte(0x10001), 'Q');
    const uint32_t afterQ = Config.CheckSum;
    EXPECT_EQ(BufferChecksum(0, 0x1FFFF), afterQ);
}

TEST_F(EditByteFormTest, FillAndCopyDialogsChangeTheBuffer)
{
    // The action has to be registered before the button is clicked, because a modal dialog holds
    // up the click until it is closed.
    test::WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Fill Buffer");
        test::Child<TMultiBaseEdit>(dialog, "EditStart")->setText("10");
        test::Child<TMultiBaseEdit>(dialog, "EditEnd")->setText("1F");
        test::Child<TMultiBaseEdit>(dialog, "EditData")->setText("55");
        test::Child<QPushButton>(dialog, "ButtonOk")->click();
    });
    Child<QPushButton>(form.get(), "ButtonFill")->click();
    EXPECT_EQ(Edit("Hex", 1)->text(), "55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55");
    EXPECT_EQ(Config.CheckSum, BufferChecksum(0, 0x1FFFF));

    // Source 0 to FFh and destination 80h to 17Fh overlap. Row 9 receives the bytes from 10h,
    // which the fill above set to 55h.
    test::WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Copy Buffer");
        test::Child<TMultiBaseEdit>(dialog, "EditStart")->setText("0");
        test::Child<TMultiBaseEdit>(dialog, "EditEnd")->setText("FF");
        test::Child<TMultiBaseEdit>(dialog, "EditDestination")->setText("80");
        test::Child<QPushButton>(dialog, "ButtonOk")->click();
    });
    Child<QPushButton>(form.get(), "ButtonCopy")->click();
    EXPECT_EQ(Edit("Hex", 8)->text().left(12), "00 01 02 03 ");
    EXPECT_EQ(Edit("Hex", 9)->text().left(6), "55 55 ");
    // Byte 17Eh comes from FEh, which lies inside the destination. A plain ascending copy would
    // already have overwritten it with 7Eh, so FEh here proves that the overlap is handled.
    EXPECT_EQ(BufferByte(0x17E), 0xFE);
}

TEST_F(EditByteFormTest, SwapAndClear)
{
    Child<QPushButton>(form.get(), "ButtonSwap")->click();
    // Swapping exchanges the two bytes of each pair, so 00 01 02 03 becomes 01 00 03 02.
    EXPECT_EQ(Edit("Hex", 0)->text().left(12), "01 00 03 02 ");
    Config.LoadFileName = "data.bin";
    Child<QPushButton>(form.get(), "ButtonClear")->click();
    EXPECT_EQ(Edit("Hex", 0)->text().left(6), "FF FF ");
    // Clearing the buffer also forgets the name of the file that had been loaded.
    EXPECT_EQ(Config.LoadFileName, "");
}

class BufferRangeDialogTest : public test::EditorTest {};

TEST_F(BufferRangeDialogTest, ReversedRangeKeepsTheDialogOpen)
{
    // Set before the dialog is created, because its fields take their starting texts from
    // FillCopy.
    FillCopy.FillStart = 0x20;
    FillCopy.FillEnd = 0x1F;
    TFill1 dialog;
    EXPECT_EQ(Child<TMultiBaseEdit>(&dialog, "EditStart")->text(), "20");
    Child<QPushButton>(&dialog, "ButtonOk")->click();
    // Rejected is also the result of a QDialog that has not finished, so this shows that OK did
    // not accept the range.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Buffer End must begger than Buffer Start."}));
    EXPECT_EQ(Child<TMultiBaseEdit>(&dialog, "EditStart")->text(), "");
    EXPECT_EQ(BufferByte(0x1F), 0xFF);

    // The start field was emptied by the refusal. With 1Eh it lies below the end 1Fh, and the fill
    // goes through.
    Child<TMultiBaseEdit>(&dialog, "EditStart")->setText("1E");
    Child<QPushButton>(&dialog, "ButtonOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(BufferByte(0x1E), 0x00);
}

TEST_F(BufferRangeDialogTest, CancelChangesNothing)
{
    TCopy1 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Copy Buffer");
    Child<TMultiBaseEdit>(&dialog, "EditEnd")->setText("F");
    Child<TMultiBaseEdit>(&dialog, "EditDestination")->setText("100");
    Child<QPushButton>(&dialog, "ButtonCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(BufferByte(0x100), 0xFF);
    // The F typed into the end field must not reach FillCopy when the dialog is cancelled.
    EXPECT_EQ(FillCopy.CopyEnd, 0);
}

} // namespace
} // namespace velora
