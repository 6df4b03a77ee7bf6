// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/protect_form.h"

#include "algorithms/memory/page_eeprom.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace velora {
namespace {

// Checks which controls the protection dialog shows for a given Device.SubVariant, and when the
// chosen mode reaches PageEeprom. Device and PageEeprom are global, so the fixture resets the
// program state before and after each test. The layout tests set the sub-variant first and create
// the form afterwards. The form belongs to the fixture, which lets one test replace it and look at
// what a second dialog starts with.
class ProtectFormTest : public ::testing::Test {
protected:
    ProtectFormTest() { ResetProgramState(); }
    ~ProtectFormTest() override
    {
        // Members are destroyed only after the destructor body has run, so without this line the
        // form would still exist while the state is reset.
        form.reset();
        ResetProgramState();
    }

    // Needs form to be set. The lookup matches both the type T and the object name, so a widget
    // with the right name but another class counts as missing.
    template <class T>
    T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    std::unique_ptr<TOptProtect> form;
};

TEST_F(ProtectFormTest, APartWithoutBootBlocksShowsOnlyTheChoiceInASmallForm)
{
    Device.SubVariant = 0;
    form = std::make_unique<TOptProtect>();
    // isVisible() is true only once the window itself is shown. Without this call the checks for
    // hidden buttons would pass whatever the sub-variant is.
    form->show();
    EXPECT_EQ(form->windowTitle(), "Data Protection Mode");
    EXPECT_GE(form->width(), 210); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 100);
    EXPECT_EQ(Child<QGroupBox>("RadioGroup1")->title(), "Protect");
    EXPECT_EQ(Child<QRadioButton>("RadioGroup1Item0")->text(), "Disable");
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item1")->isChecked()) << "Enable at start";
    EXPECT_TRUE(Child<QPushButton>("BitBtnOk")->isVisible());
    EXPECT_EQ(Child<QPushButton>("BitBtn2")->text(), "&Close");
    for (const char* button : {"Button1", "Button2", "Button3", "Button4"})
        EXPECT_FALSE(Child<QPushButton>(button)->isVisible()) << button;
}

TEST_F(ProtectFormTest, APartWithBootBlocksShowsThreeOfTheBootButtons)
{
    Device.SubVariant = 1;
    form = std::make_unique<TOptProtect>();
    form->show();
    EXPECT_GE(form->width(), 232); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 205);
    EXPECT_EQ(Child<QPushButton>("Button1")->text(), "Read Boot Block Status");
    EXPECT_EQ(Child<QPushButton>("Button2")->text(), "Activate Lower(First) Boot Block Lockout");
    EXPECT_EQ(Child<QPushButton>("Button3")->text(), "Activate Upper(Last) Boot Block Lockout");
    for (const char* button : {"Button1", "Button2", "Button3"})
        EXPECT_TRUE(Child<QPushButton>(button)->isVisible()) << button;
    EXPECT_FALSE(Child<QPushButton>("Button4")->isVisible());
}

TEST_F(ProtectFormTest, TheChoiceIsStoredOnlyOnOk)
{
    form = std::make_unique<TOptProtect>();
    form->show();
    Child<QRadioButton>("RadioGroup1Item0")->setChecked(true);
    // Disable is selected at this point, but BitBtn2 closes the dialog without storing it, so the
    // mode stays at Enable.
    Child<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionEnable) << "Close keeps the setting";

    // The new form is built before the assignment destroys the old one. It must start at Enable
    // again, which shows that the discarded choice left no trace.
    form = std::make_unique<TOptProtect>();
    form->show();
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item1")->isChecked());
    Child<QRadioButton>("RadioGroup1Item0")->setChecked(true);
    Child<QPushButton>("BitBtnOk")->click();
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionDisable);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

} // namespace
} // namespace velora
