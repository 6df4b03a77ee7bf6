// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_ral_form.h"

#include "buffer/buffer_state.h"
#include "device/device_record.h"
#include "dialogs/pal_type_option.h"
#include "shell/program_state.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace velora {
namespace {

// Checks the option dialog for PAL types against the global PalTypeOption and Device records. Each
// test may preset the emulation mode, then calls Open with an entry function, which prepares the
// list before the form is built from it. The tests then press buttons by object name and compare
// the globals with their starting values.
class OptRalFormTest : public ::testing::Test {
protected:
    OptRalFormTest()
    {
        ResetProgramState();
        // Starting sizes unlike those OK writes for row 1, so 2706 turning into 560 shows a
        // change.
        Device.DeviceSize = 2706;
        Device.ProductTermSize = 40;
    }
    ~OptRalFormTest() override { ResetProgramState(); }

    void Open(int (*entry)())
    {
        entry(); // sets the list and group; the fake-less window interface shows nothing
        form = std::make_unique<TOptRal>();
        list = form->findChild<QListWidget*>("ListBoxDev");
        ASSERT_NE(list, nullptr);
    }
    void Click(const char* button)
    {
        auto* b = form->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        b->click();
    }

    std::unique_ptr<TOptRal> form;
    // Owned by form as its child, so it dangles once form is replaced.
    QListWidget* list = nullptr;
};

TEST_F(OptRalFormTest, Lists20V8TypesWithTheChosenOneSelected)
{
    PalTypeOption.PalEmulationMode = 14;
    Open(PalType20V8Option);
    EXPECT_EQ(form->windowTitle(), "Option");
    ASSERT_EQ(list->count(), PalTypeCount);
    EXPECT_EQ(list->currentRow(), 14);
    EXPECT_EQ(list->currentItem()->text(), "20L8");
    EXPECT_GE(list->height(), 162);
    // The form is never shown, so isVisible would be false for any child; isVisibleTo tells
    // whether the group itself is hidden.
    EXPECT_FALSE(form->findChild<QGroupBox*>("RadioGroupSleepMode")->isVisibleTo(form.get()));
}

TEST_F(OptRalFormTest, The16V8ZListShowsTheSleepModeGroup)
{
    Open(PalType16V8ZOption);
    EXPECT_EQ(list->item(0)->text(), "16V8");
    EXPECT_GE(list->height(), 108);
    EXPECT_TRUE(form->findChild<QGroupBox*>("RadioGroupSleepMode")->isVisibleTo(form.get()));
}

TEST_F(OptRalFormTest, OkTakesTheSelectedTypeAndCancelNothing)
{
    Open(PalType20V8Option);
    list->setCurrentRow(1);
    Click("BitBtn2");
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 0);
    EXPECT_EQ(Device.DeviceSize, 2706u);

    list->setCurrentRow(1);
    Click("BitBtnOk");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 1);
    EXPECT_EQ(Device.DeviceSize, 560u);
    EXPECT_EQ(Device.ProductTermSize, 28u);
}

TEST_F(OptRalFormTest, OkWithNoEntrySelectedChangesNothing)
{
    PalTypeOption.PalEmulationMode = 3;
    Open(PalType16V8Option);
    // Clears the selection but leaves row 3 current, so the unchanged size shows that OK did not
    // apply the current row.
    list->clearSelection();
    Click("BitBtnOk");
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 3);
    EXPECT_EQ(Device.DeviceSize, 2706u);
}

} // namespace
} // namespace velora
