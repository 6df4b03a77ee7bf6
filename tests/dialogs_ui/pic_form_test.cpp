// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PIC configuration dialog offscreen: opened by the Option command of a
// demo PIC on the simulated programmer, as the main window opens it, and worked
// as the user works it (typing, leaving a control, the Read and Program
// buttons).
#include "algorithms/mcu/pic_common.h"
#include "dialogs/opt_pic_form.h"
#include "option_form_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace velora::test {
namespace {

// Each test selects a part, runs a callback inside the dialog through InPicDialog, and then checks
// the shared Buffer and Pic state, the log or the simulated part once the dialog has closed. The
// combo box names are listed in field order, so one index serves both this table and the selected
// list of a ButtonCase. The parameterized test programs from one dialog and reads back in a
// second, relying on the simulated part to keep its configuration word between the two.
constexpr const char* kBoxes[PicFieldCount] = {
    "ComboBoxOscillator",  "ComboBoxWdtTimer", "ComboBoxPwrUpTimer", "ComboBoxMemProtect",
    "ComboBoxDataProtect", "ComboBoxBrownOut", "ComboBoxMclr",       "ComboBoxMemParity",
};

class PicFormTest : public OptionFormTest {
protected:
    void InPicDialog(const std::function<void(TOptPic1&)>& work) { InDialog<TOptPic1>(work); }

    /// Gives `control` the focus, then moves it on to the Close button, as a
    /// click elsewhere does.
    static void Leave(QWidget& form, const char* control)
    {
        // The control has to hold the focus before it can lose it. Moving straight to BitBtn1
        // would send this control no focus-out event, and that event is what the tests of leaving
        // a control depend on.
        Child<QWidget>(form, control)->setFocus(Qt::MouseFocusReason);
        Child<QWidget>(form, "BitBtn1")->setFocus(Qt::MouseFocusReason);
    }

    // Takes the word from pic16 when that is set. Otherwise it reads the configuration address
    // through pic, which must then be non-null, so a part has to be selected first.
    uint16_t ChipConfig() const { return pic16 ? pic16->ConfigWord() : pic->Word(pic->ConfigAddress()); }
};

TEST_F(PicFormTest, SixteenBitCoreShowsNoIdAndThreeBoxes)
{
    Select("MICROCHIP", "PIC17C42");
    InPicDialog([](TOptPic1& form) {
        EXPECT_EQ(form.windowTitle(), "Option");
        EXPECT_GE(form.width(), 301); // the designed size, grown to fit its captions
        EXPECT_GE(form.height(), 286);
        EXPECT_FALSE(Child<QLineEdit>(form, "EditCustmerID")->isEnabled());
        EXPECT_FALSE(Child<QLabel>(form, "LabelCustmerID")->isEnabled());
        EXPECT_EQ(Child<QLabel>(form, "LabelCustmerID")->text(), "Custmer &ID");
        std::vector<std::string> enabled;
        // Collecting the names in table order lets the single comparison below prove two things:
        // the three expected boxes are enabled and the other five are not.
        for (const char* box : kBoxes)
            if (Child<QComboBox>(form, box)->isEnabled())
                enabled.push_back(box);
        EXPECT_EQ(enabled, (std::vector<std::string>{"ComboBoxOscillator", "ComboBoxWdtTimer", "ComboBoxMemProtect"}));
        EXPECT_EQ(Child<QComboBox>(form, "ComboBoxMemProtect")->count(), 4);
        EXPECT_EQ(Child<QLabel>(form, "LabelWdtTimer")->text(), "&Watchdog Timer");
        EXPECT_EQ(Child<QPushButton>(form, "ButtonRead")->text(), "&Read Current Configuration Fuses");
        EXPECT_EQ(Child<QPushButton>(form, "ButtonProgram")->text(), "&Program Configuration Fuses");
        EXPECT_EQ(Child<QPushButton>(form, "BitBtn1")->text(), "&Close");
    });
    EXPECT_EQ(window.optionDialogs.back(), "TOptPic1");
    EXPECT_EQ(Buffer.CurrentPage, 0) << "page 0 is back in the window after the dialog";
}

TEST_F(PicFormTest, TypedCustomerIdReachesTheBufferWhenTheEditIsLeft)
{
    Select("MICROCHIP", "PIC16C54");
    InPicDialog([](TOptPic1& form) {
        auto* edit = Child<QLineEdit>(form, "EditCustmerID");
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, "ABC");
        // The edit holds two characters, so the third key, C, is dropped.
        EXPECT_EQ(edit->text(), "AB");
        EXPECT_NE(Buffer.BufferWindowWords[Device.DeviceSize], 1) << "nothing written before the edit is left";
        QTest::keyClick(edit, Qt::Key_Tab);
    });
    // The ID lies directly behind the device's own words, one hex digit per word with the low
    // digit first: 'A' is 41h and gives 1, 4, and 'B' is 42h and gives 2, 4.
    EXPECT_EQ(BufferWords(Device.DeviceSize, 4), (std::vector<uint16_t>{1, 4, 2, 4}));
    EXPECT_EQ(Pic.PicIdWords, (std::array<int32_t, 4>{1, 4, 2, 4}));
}

TEST_F(PicFormTest, LeavingABoxUnchangedRewritesTheConfigurationWord)
{
    Select("MICROCHIP", "PIC16C71");
    // Starting from all ones makes the rewrite visible. Bits that belong to no choice have to go
    // from 1 to 0, which an untouched word would not show.
    Buffer.BufferWindowWords[Pic14ConfigWordIndex] = 0xFFFF;
    InPicDialog([](TOptPic1& form) {
        EXPECT_EQ(Child<QComboBox>(form, "ComboBoxOscillator")->currentText(), "RC-Oscillator");
        Leave(form, "ComboBoxWdtTimer");
    });
    EXPECT_EQ(Buffer.BufferWindowWords[Pic14ConfigWordIndex], 0x001F) << "every bit that is no choice bit 0";

    InPicDialog([](TOptPic1& form) {
        Choose(form, "ComboBoxOscillator", 1);
        Leave(form, "ComboBoxMemProtect");
    });
    // Only bit 1 differs from 0x001F: oscillator choice 1 turns the two lowest bits from 11 into
    // 01, and the other choices keep their ones.
    EXPECT_EQ(Buffer.BufferWindowWords[Pic14ConfigWordIndex], 0x001D);
}

// One row of the program and read test. The selected list is indexed for each field without a
// bounds check, so it needs PicFieldCount entries, with -1 for unused ones. In the Eprom14 row,
// oscillator 2 gives the low bits 10, watchdog 0 clears bit 2, power-up timer 1 sets bit 3 and
// protection 0 clears bit 4. That makes 0Ah under the upper bits 3FE0h, so 0x3FEA.
struct ButtonCase {
    const char* label;
    const char* name;
    std::vector<int> selected; // by PicField, -1 leaves the box
    uint16_t chipConfig;       // what the part's configuration word holds afterwards
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ButtonCase. Without it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const ButtonCase kButtonCases[] = {
    // XT, watchdog on, no protection (Variant 1: the upper bits set).
    {"Parallel12", "PIC16C54",  {1, 1, -1, 1, -1, -1, -1, -1}, 0x0FFD},
    // RC, postscaler 64, microcontroller mode (Variant 1: no location 15).
    {"Core16",     "PIC17C42",  {1, 1, -1, 2, -1, -1, -1, -1}, 0xFFE5},
    // HS, watchdog off, power-up timer on, protected.
    {"Eprom14",    "PIC16C71",  {2, 0, 1, 0, -1, -1, -1, -1},  0x3FEA},
};
// clang-format on

class PicFormButtonTest : public PicFormTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PicFormButtonTest, ProgramThenReadGoThroughTheRecordsRoutines)
{
    const ButtonCase& c = GetParam();
    Select("MICROCHIP", c.name);
    InPicDialog([&](TOptPic1& form) {
        for (int n = 0; n < PicFieldCount; ++n) {
            if (c.selected[static_cast<size_t>(n)] < 0)
                continue;
            Choose(form, kBoxes[n], c.selected[static_cast<size_t>(n)]);
        }
        Click(form, "ButtonProgram");
    });
    EXPECT_TRUE(LogHas("Configuration Fuse Program ok!"));
    EXPECT_EQ(ChipConfig(), c.chipConfig);
    EXPECT_TRUE(SocketIdle());

    // A read shows what the part holds.
    InPicDialog([&](TOptPic1& form) {
        // Emptying the enabled boxes first means that an index found after the read can only have
        // come from the read, not from what the dialog showed when it opened.
        for (const char* box : kBoxes) {
            if (Child<QComboBox>(form, box)->isEnabled())
                Child<QComboBox>(form, box)->setCurrentIndex(-1);
        }
        Click(form, "ButtonRead");
        for (int n = 0; n < PicFieldCount; ++n) {
            const int selected = c.selected[static_cast<size_t>(n)];
            if (selected >= 0) {
                EXPECT_EQ(Child<QComboBox>(form, kBoxes[n])->currentIndex(), selected) << n;
            }
        }
    });
    EXPECT_TRUE(LogHas("Configuration Fuse Read ok!"));
    EXPECT_TRUE(SocketIdle());
}

// The label becomes the suffix of the test name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, PicFormButtonTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(PicFormTest, ProgramThatDoesNotTakeLogsTheError)
{
    Select("MICROCHIP", "PIC16C54");
    // This alters the simulated part, not the dialog. The same device programs without error in
    // the Parallel12 case, but with cyclesNeeded at 2 the button press ends in the error line.
    pic->cyclesNeeded = 2;
    InPicDialog([](TOptPic1& form) {
        Choose(form, "ComboBoxMemProtect", 0);
        Click(form, "ButtonProgram");
    });
    EXPECT_TRUE(LogHas("Configuration Fuse Program error!"));
    EXPECT_FALSE(LogHas("Configuration Fuse Program ok!"));
    // A failed programming run must leave the socket idle just as a successful one does.
    EXPECT_TRUE(SocketIdle());
}

} // namespace
} // namespace velora::test
