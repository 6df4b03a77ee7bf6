// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/editbit_form.h"

#include "buffer/fuse_map.h"
#include "dialogs/editor_fixture.h"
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

// Opens the fuse editor on maps of different row widths and checks the text of its rows, the
// cursor address and the bits that typing puts in the buffer. Open loads the map and sets
// Device.ProductTermSize before it creates and shows the form, since the number of columns follows
// from that width. Rows are addressed by their place on the screen, so the fuse behind a row
// depends on how far the view has been scrolled.
class EditBitFormTest : public test::EditorTest {
protected:
    void Open(const char* map, uint32_t fuses, uint32_t rowFuses)
    {
        LoadFuseMap(map, fuses);
        Device.ProductTermSize = rowFuses;
        form = std::make_unique<TEditBit1>();
        form->ShowEditor();
    }
    void TearDown() override
    {
        // The form goes first, while the state set up by the base fixture is still there.
        form.reset();
        EditorTest::TearDown();
    }

    QLineEdit* Data(int row) const
    {
        return Child<QLineEdit>(form.get(), QString("EditData%1").arg(row).toUtf8().constData());
    }
    QString Text(const char* label) const { return Child<QLabel>(form.get(), label)->text(); }

    std::unique_ptr<TEditBit1> form;
};

TEST_F(EditBitFormTest, ShowsAndEditsA16V8Map)
{
    Open("GAL16V8_reg.jed", 2194, 32);
    EXPECT_EQ(form->windowTitle(), "Edit Bit");
    EXPECT_EQ(Text("LabelSize1"), "01234567890123456789012345678901");
    EXPECT_FALSE(Child<QScrollBar>(form.get(), "ScrollBar2")->isVisible());

    Key(Data(0), Qt::Key_PageDown);
    // A page is 16 rows of 32 fuses, so after one page down screen row 8 is map row 24, and 24 *
    // 32 = 768.
    EXPECT_EQ(Child<QLineEdit>(form.get(), "EditAddr8")->text(), "0000768");
    EXPECT_EQ(Data(8)->text(), "01111111111111111111111111111111");
    ClickAt(Data(8), 0);
    EXPECT_EQ(Text("LabelAddr"), "768");
    // The 1 sets fuse 768 and the X clears fuse 769, each moving the cursor on by one. The row
    // starts with 011 before and 101 after.
    Type(Data(8), "1X");
    EXPECT_EQ(GetBufferBit(768), 1);
    EXPECT_EQ(GetBufferBit(769), 0);
    EXPECT_EQ(Data(8)->text().left(3), "101");
    EXPECT_EQ(Text("LabelAddr"), "770");

    Child<QPushButton>(form.get(), "ButtonMode")->click();
    // In the other display mode a 1 is drawn as a dash and a 0 as X, so 101 reads -X-.
    EXPECT_EQ(Data(8)->text().left(3), "-X-");
    Child<QPushButton>(form.get(), "ButtonRadix")->click();
    EXPECT_EQ(Child<QLineEdit>(form.get(), "EditAddr8")->text(), "0000300");
}

TEST_F(EditBitFormTest, ShowsA22V10MapAndLaysOutForItsRows)
{
    Open("GAL22V10_tri.jed", 5892, 44);
    const int width44 = form->width();
    EXPECT_EQ(Data(0)->text().size(), 44);
    Key(Data(0), Qt::Key_End, {}, Qt::ControlModifier);
    // 133 full rows of 44 take 5852 fuses, which is the address of the last row and leaves 40 for
    // it.
    EXPECT_EQ(Data(15)->text().size(), 40); // 5892 fuses: the last row is short
    EXPECT_EQ(Child<QLineEdit>(form.get(), "EditAddr15")->text(), "0005852");
    ClickAt(Data(15), 39);
    EXPECT_EQ(Text("LabelAddr"), "5891");
    // The cursor is already on the last fuse, 5891, so moving right must not go past it.
    Key(Data(15), Qt::Key_Right);
    EXPECT_EQ(Text("LabelAddr"), "5891");
    EXPECT_EQ(Child<QScrollBar>(form.get(), "ScrollBar1")->value(), 99);

    // Another device with rows of 132 fuses: 50 columns and a sideways scroll bar.
    Device.ProductTermSize = 132;
    Device.DeviceSize = 132 * 40;
    // The same form is used again: hiding and reopening it makes it lay itself out for the new row
    // width.
    form->hide();
    form->ShowEditor();
    EXPECT_EQ(Data(0)->text().size(), 50);
    EXPECT_TRUE(Child<QScrollBar>(form.get(), "ScrollBar2")->isVisible());
    EXPECT_GT(form->width(), width44);
    Child<QScrollBar>(form.get(), "ScrollBar2")->setValue(132);
    // The view stops where its 50 columns end with the row: 132 - 50 = 82, so columns 82 to 131
    // are shown.
    EXPECT_EQ(form->EditorState().ColumnOffset, 82u);
    EXPECT_EQ(Text("LabelSize1").right(2), "01"); // columns 130 and 131
}

TEST(EditUesForm, IsSixteenBytePairs)
{
    TEditUes1 ues;
    EXPECT_EQ(ues.windowTitle(), "Edit Ues");
    auto* edit = Child<QLineEdit>(&ues, "MaskEdit1");
    // The 32 digits are set without separators; the field itself puts an underscore between the
    // pairs.
    edit->setText("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(edit->text(), "01_23_45_67_89_AB_CD_EF_01_23_45_67_89_AB_CD_EF");
}

} // namespace
} // namespace velora
