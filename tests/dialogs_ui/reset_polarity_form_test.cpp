// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RESET polarity windows, offscreen and with no programmer: their layout and
// texts, and which device calls their buttons make (every call fails on the
// empty link, so the failure lines show which one ran).
#include "dialogs/reset_polarity_form.h"

#include "algorithms/memory/serial_eeprom.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace velora {
namespace {

class ResetPolarityFormTest : public ::testing::Test {
protected:
    ResetPolarityFormTest() { ResetProgramState(); }
    ~ResetPolarityFormTest() override { ResetProgramState(); }

    template <class T>
    T* Child(QWidget* form, const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static bool Logged(const std::string& line)
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }
};

TEST_F(ResetPolarityFormTest, Xc17xxxShowsWhatOkDoesAndReportsAFailedWrite)
{
    Device.AlgorithmNumber = 30;
    TOptXc17xxx form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Reset Polarity");
    EXPECT_GE(form.width(), 260); // the designed size, grown to fit its captions
    EXPECT_GE(form.height(), 88);
    auto* memo = Child<QPlainTextEdit>(&form, "Memo1");
    EXPECT_EQ(memo->toPlainText().toStdString(),
              "The polarity of the Reset/OE \npin may be made active Low.\n\nPress Ok to make RESET to \nactive Low.");
    EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(Log.Lines.empty());

    Child<QPushButton>(&form, "BitBtn1")->click();
    EXPECT_EQ(form.Logic().LastResult(), -1);
    EXPECT_TRUE(Logged(" Manufacturer or Device ID Error."));
    EXPECT_TRUE(Logged("RESET Polarity Program Fail!"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ResetPolarityFormTest, Xc17xxxCancelCallsNothing)
{
    Device.AlgorithmNumber = 34;
    TOptXc17xxx form;
    form.show();
    Child<QPushButton>(&form, "BitBtn2")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Logic().LastResult(), 0);
    EXPECT_TRUE(Log.Lines.empty());
}

// With no device in the socket the read and the write fail: OK reports the
// failed write, keeps the polarity and closes the form.
TEST_F(ResetPolarityFormTest, At17CxxxReadsWhenCreatedAndWritesOnOk)
{
    Device.AlgorithmNumber = 31;
    Device.Variant = 1;
    TOptAt17Cxxx form;
    // The read runs while the form is created, before it shows.
    EXPECT_TRUE(Logged(" Invalid device ID."));
    EXPECT_FALSE(Logged("RESET Polarity is Active High!"));
    form.show();
    EXPECT_EQ(form.windowTitle(), "Toggle Polarity");
    EXPECT_GE(form.width(), 266); // the designed size, grown to fit its captions
    EXPECT_GE(form.height(), 115);
    EXPECT_EQ(Child<QPlainTextEdit>(&form, "Memo1")->toPlainText().toStdString(),
              "The polarity of the Reset/OE \npin may be toggle.\n\nPress Ok to make RESET to \ntoggle polarity.");

    Child<QPushButton>(&form, "BitBtn1")->click();
    EXPECT_TRUE(Logged("RESET Polarity Program Fail!"));
    EXPECT_FALSE(Logged("Now RESET Polarity Active Low!"));
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 0u);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ResetPolarityFormTest, At17CxxxCancelKeepsThePolarity)
{
    Device.AlgorithmNumber = 31;
    TOptAt17Cxxx form;
    form.show();
    Child<QPushButton>(&form, "BitBtn2")->click();
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 0u);
    EXPECT_FALSE(Logged("Now RESET Polarity Active Low!"));
}

} // namespace
} // namespace velora
