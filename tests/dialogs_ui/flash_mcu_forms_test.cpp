// SPDX-License-Identifier: GPL-3.0-or-later
//
// The lock-bit and fuse dialogs offscreen: opened by the Option command of a
// demo device on the simulated programmer, as the main window opens them, and
// worked as the user works them (clicks, Escape, the close box, leaving a box).
#include "algorithms/mcu/flash_mcu.h"
#include "dialogs/flash_mcu_options.h"
#include "dialogs/opt_at89c5x_form.h"
#include "dialogs/opt_at90sxx_form.h"
#include "dialogs/opt_w78e5x_form.h"
#include "option_form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace velora::test {
namespace {

using FlashMcuFormsTest = OptionFormTest;

TEST_F(FlashMcuFormsTest, ProtectGroupHasTheRowsLevelsWithItsSettingSelected)
{
    // clang-format off
    const struct { const char* name; int items; int selected; } cases[] = {
        {"AT89C51",   3, 2},
        {"AT89C2051", 2, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Both rows expect their last level to be selected: index 2 of 3 and index 1 of 2.
        Select("ATMEL", c.name);
        InDialog<TOptAt89C5x1>([&](TOptAt89C5x1& form) {
            EXPECT_EQ(form.windowTitle(), "OptAt89C5x1");
            EXPECT_GE(form.width(), 212); // the designed size, grown to fit its captions
            EXPECT_GE(form.height(), 89);
            EXPECT_EQ(Child<QGroupBox>(form, "RadioGroupOpt")->title(), "Protect");
            const auto buttons = form.findChildren<QRadioButton*>();
            // ASSERT leaves only the lambda, but that is enough to keep buttons[c.selected] from
            // being indexed when there are too few buttons.
            ASSERT_EQ(buttons.size(), c.items) << c.name;
            // The same index picks the button and its entry in At89C5xProtectItems, so this also
            // checks that the buttons stand in the order of that table.
            EXPECT_EQ(buttons[c.selected]->text(), At89C5xProtectItems[static_cast<size_t>(c.selected)]);
            EXPECT_TRUE(buttons[c.selected]->isChecked()) << c.name;
            EXPECT_EQ(Child<QPushButton>(form, "BitBtnClose")->text(), "&Close");
        });
    }
}

TEST_F(FlashMcuFormsTest, EscapePressesCloseAndStoresWhileTheCloseBoxKeepsTheOldLevel)
{
    Select("ATMEL", "AT89C51");
    InDialog<TOptAt89C5x1>([](TOptAt89C5x1& form) {
        Child<QRadioButton>(form, "RadioGroupOptItem0")->click();
        // Closing the window directly skips the Close button, so the click on item 0 is dropped
        // and the level stays at 2.
        form.close();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(FlashMcuSettings.At89C5xProtect, 2);

    InDialog<TOptAt89C5x1>([](TOptAt89C5x1& form) {
        Child<QRadioButton>(form, "RadioGroupOptItem0")->click();
        // Escape takes the path of the Close button, which stores the selection: the level goes
        // from 2 to 0.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(FlashMcuSettings.At89C5xProtect, 0);

    InDialog<TOptAt89C5x1>([](TOptAt89C5x1& form) {
        // InDialog builds a new form each time, so this check mark can come only from the stored
        // setting, not from the earlier dialog.
        EXPECT_TRUE(Child<QRadioButton>(form, "RadioGroupOptItem0")->isChecked());
        Child<QRadioButton>(form, "RadioGroupOptItem1")->click();
        Click(form, "BitBtnClose");
    });
    EXPECT_EQ(FlashMcuSettings.At89C5xProtect, 1);
}

TEST_F(FlashMcuFormsTest, FuseDialogNamesItsFusesByVariantAndShowsTheSettings)
{
    Select("ATMEL", "AT90S2313");
    // FSTR differs from SPEN here, so a dialog that mixed up its two boxes would fail the checks
    // below.
    FlashMcuSettings.FstrFuse = FuseErased;
    FlashMcuSettings.At90sSecMode = At90sLockBit1;
    for (const auto& [variant, spenCaption, fstrCaption] :
         {std::tuple{0, "&SPEN Fuse", "&FSTR Fuse"}, std::tuple{1, "&SPI Fuse", "&RCEN Fuse"}}) {
        // Plain copies for the lambda to capture: before C++20 a lambda may not capture structured
        // bindings.
        const char* spen = spenCaption;
        const char* fstr = fstrCaption;
        // Set after Select and before the form is built, since the captions depend on it: variant
        // 0 gives SPEN and FSTR, variant 1 gives SPI and RCEN.
        Device.Variant = static_cast<uint8_t>(variant);
        InDialog<TOptAt90Sxx1>([&](TOptAt90Sxx1& form) {
            EXPECT_EQ(form.windowTitle(), "Option");
            EXPECT_GE(form.width(), 256); // the designed size, grown to fit its captions
            EXPECT_GE(form.height(), 145);
            EXPECT_EQ(Child<QLabel>(form, "LabelSPEN")->text(), spen);
            EXPECT_EQ(Child<QLabel>(form, "LabelFSTR")->text(), fstr);
            EXPECT_EQ(Child<QComboBox>(form, "ComboBoxSPEN")->currentText(), "Programmed");
            EXPECT_EQ(Child<QComboBox>(form, "ComboBoxFSTR")->currentText(), "Erased");
            EXPECT_EQ(Child<QGroupBox>(form, "RadioGroupSecMode")->title(), "Seucrity Mode");
            EXPECT_TRUE(Child<QRadioButton>(form, "RadioGroupSecModeItem0")->isChecked());
            EXPECT_EQ(Child<QRadioButton>(form, "RadioGroupSecModeItem1")->text(), "Lock Bits 1,2");
            EXPECT_EQ(Child<QPushButton>(form, "ButtonRead")->text(), "Read Fuse Bits");
            EXPECT_EQ(Child<QPushButton>(form, "ButtonProgram")->text(), "Program Fuse Bits");
        });
    }
}

TEST_F(FlashMcuFormsTest, FuseChoiceCountsOnceItsBoxIsLeftSoProgramUsesIt)
{
    Select("ATMEL", "AT90S2313");
    InDialog<TOptAt90Sxx1>([](TOptAt90Sxx1& form) {
        // Choose focuses the box and changes its index but does not leave it, so the setting still
        // has its old value on the next line.
        Choose(form, "ComboBoxSPEN", FuseErased);
        EXPECT_EQ(FlashMcuSettings.SpenFuse, FuseProgrammed);
        // The mouse click moves the focus to the button. That leaves the box and stores its choice
        // before the program command reads the setting.
        Click(form, "ButtonProgram");
        EXPECT_EQ(FlashMcuSettings.SpenFuse, FuseErased);
    });
    EXPECT_TRUE(LogHas("Option Fuse Program Ok!"));
    // SPEN erased, FSTR programmed: fuse byte FEh.
    EXPECT_EQ(avr->Fuses() & 0x21, 0x20);
    // The mask 21h above keeps bits 5 and 0: FEh & 21h = 20h, so SPEN's bit is set and FSTR's is
    // clear.
    EXPECT_EQ(FlashMcuSettings.At90sOptionResult, 1);
}

TEST_F(FlashMcuFormsTest, FuseReadOfASecuredPartFailsAndStillShowsWhatItRead)
{
    Select("ATMEL", "AT90S2313");
    // Locked before the dialog opens, so that the read inside it meets a secured part.
    avr->SetLockBits(0x01);
    InDialog<TOptAt90Sxx1>([](TOptAt90Sxx1& form) {
        // The box must start at Programmed; otherwise finding Erased after the read would not
        // prove that the read refreshed it.
        ASSERT_EQ(Child<QComboBox>(form, "ComboBoxSPEN")->currentIndex(), FuseProgrammed);
        Click(form, "ButtonRead");
        // The blank part's fuses are erased.
        EXPECT_EQ(Child<QComboBox>(form, "ComboBoxSPEN")->currentIndex(), FuseErased);
        EXPECT_EQ(Child<QComboBox>(form, "ComboBoxFSTR")->currentIndex(), FuseErased);
    });
    // The read is reported as failed, although the boxes above already show the fuses it returned.
    EXPECT_TRUE(LogHas(" Device Secured!(Lock bit 1)"));
    EXPECT_TRUE(LogHas("Option Fuse Read Error!"));
}

TEST_F(FlashMcuFormsTest, OptionBitsButtonTakesTheFocusFirstSoItUsesTheChoice)
{
    Select("WINBOND", "W78E52");
    InDialog<TOptW78E5x1>([](TOptW78E5x1& form) {
        EXPECT_EQ(form.windowTitle(), "Option");
        EXPECT_GE(form.width(), 244); // the designed size, grown to fit its captions
        EXPECT_GE(form.height(), 98);
        EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), "&Lock Bit");
        EXPECT_EQ(Child<QLabel>(form, "Label2")->text(), "&MOV execute");
        EXPECT_EQ(Child<QComboBox>(form, "ComboBoxLockBit")->itemText(1), "Enable");
        // The box keeps the focus here, so the choice is stored only when the click on the next
        // line takes the focus away.
        Choose(form, "ComboBoxLockBit", 1);
        Click(form, "ButtonProgram");
        // Escape is not a way out of this dialog; "&Close" is.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        Click(form, "BitBtn1");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(LogHas("Option Bits Program Ok!"));
    // Choosing Enable clears bit 0 of the option byte and leaves the other bits set: FFh becomes
    // FEh.
    EXPECT_EQ(chip->OptionRegister(), 0xFE);
    EXPECT_EQ(FlashMcuSettings.LockBit, 1);
    EXPECT_TRUE(SocketIdle());
}

} // namespace
} // namespace velora::test
