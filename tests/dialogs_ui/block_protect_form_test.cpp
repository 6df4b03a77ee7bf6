// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/block_protect_form.h"

#include "algorithms/memory/serial_eeprom.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace velora {
namespace {

class BlockProtectFormTest : public ::testing::Test {
protected:
    BlockProtectFormTest() { ResetProgramState(); }
    ~BlockProtectFormTest() override
    {
        form.reset();
        ResetProgramState();
    }

    template <class T>
    T* Child(const char* name) const
    {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    std::unique_ptr<BlockProtectForm> form;
};

TEST_F(BlockProtectFormTest, Opt25xxxShowsTheGroupOfItsSubVariant)
{
    Device.SubVariant = 2;
    SerialEeprom.Eeprom25xxxBlockProtect = 6;
    form = std::make_unique<TOpt25xxx>();
    form->show();
    EXPECT_EQ(form->windowTitle(), "Block Protect");
    EXPECT_GE(form->width(), 193); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 248);
    EXPECT_TRUE(Child<QGroupBox>("RadioGroup2")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>("RadioGroup1")->isVisible());
    EXPECT_FALSE(Child<QComboBox>("ComboBoxWpen")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("LabelWpen")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup2Item6")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup2Item7")->text(), "Protect SN");
}

TEST_F(BlockProtectFormTest, ChoiceIsStoredWhenTheDialogCloses)
{
    Device.SubVariant = 1;
    form = std::make_unique<TOpt25xxx>();
    form->show();
    EXPECT_TRUE(Child<QComboBox>("ComboBoxWpen")->isEnabled());
    Child<QRadioButton>("RadioGroup1Item2")->setChecked(true);
    Child<QComboBox>("ComboBoxWpen")->setCurrentIndex(1);
    // A click alone stores nothing; leaving the dialog by Close does.
    EXPECT_EQ(SerialEeprom.Eeprom25xxxBlockProtect, 0u);
    Child<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(SerialEeprom.Eeprom25xxxBlockProtect, 2u);
    EXPECT_EQ(SerialEeprom.Eeprom25xxxWpen, 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BlockProtectFormTest, Opt24FxxxNamesItsPinEnablePpen)
{
    SerialEeprom.Eeprom24FxxxBlockProtect = 3;
    SerialEeprom.Eeprom24FxxxPpen = 1;
    form = std::make_unique<TOpt24Fxxx>();
    EXPECT_GE(form->width(), 193); // the designed size, grown to fit its captions
    EXPECT_GE(form->height(), 247);
    EXPECT_EQ(Child<QLabel>("LabelPpen")->text(), "PPEN :");
    EXPECT_EQ(Child<QComboBox>("ComboBoxPpen")->currentIndex(), 1);
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item3")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup1Item1")->text(), "Upper 1/4");
    EXPECT_EQ(Child<QPushButton>("Button1")->text(), "Read Status Register");
    EXPECT_EQ(Child<QPushButton>("Button2")->text(), "Program Status Register");
}

TEST_F(BlockProtectFormTest, ReopenedDialogShowsTheLastChoice)
{
    form = std::make_unique<TOpt24xxx>();
    form->show();
    Child<QRadioButton>("RadioGroup1Item3")->setChecked(true);
    Child<QPushButton>("BitBtn1")->click();
    form = std::make_unique<TOpt24xxx>();
    EXPECT_TRUE(Child<QRadioButton>("RadioGroup1Item3")->isChecked());
    EXPECT_EQ(Child<QRadioButton>("RadioGroup1Item3")->text(), "Protect All");
}

} // namespace
} // namespace velora
