// SPDX-License-Identifier: GPL-3.0-or-later
//
// The boot-block lockout and data-protect dialogs offscreen: opened by the
// Option command of a demo device on the simulated programmer, as the main
// window opens them, and worked as the user works them.
#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/mux_eeprom.h"
#include "dialogs/opt49fxx_form.h"
#include "dialogs/optxx8c64_form.h"
#include "option_form_fixture.h"
#include "sim/memory/flash_page_chips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velora::test {
namespace {

using FlashPageFormsTest = OptionFormOver<EpromTest>;

TEST_F(FlashPageFormsTest, Opt49fxxReadsTheStatusAndAsksBeforeItLocks)
{
    Select("W49F002B");
    window.answers = {MessageAnswer::No, MessageAnswer::Yes};
    InDialog<TOpt49fxx>([](TOpt49fxx& form) {
        EXPECT_EQ(form.windowTitle(), "Boot Block Lockout");
        EXPECT_GE(form.width(), 267); // the designed size, grown to fit its captions
        EXPECT_GE(form.height(), 72);
        EXPECT_EQ(Child<QPushButton>(form, "Button1")->text(), "Read Boot Block Status");
        EXPECT_EQ(Child<QPushButton>(form, "Button2")->text(), "Activate Boot Block Lockout");
        EXPECT_EQ(Child<QPushButton>(form, "BitBtn1")->text(), "&Close");
        Click(form, "Button1");
        Click(form, "Button2"); // No
        Click(form, "Button2"); // Yes
        Click(form, "BitBtn1");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(LogHas("Boot block lockout disabled.")) << LogText();
    EXPECT_EQ(window.messages.size(), 2u);
    EXPECT_TRUE(LogHas("Boot block lockout enabled.")) << LogText();
    EXPECT_TRUE(ChipAs<sim::BootBlockFlashChip>().BootLocked());
}

TEST_F(FlashPageFormsTest, OptXx8C64KeepsItsBoxesByBlockAndShowsTheFlags)
{
    Select("X68C64");
    Xx8C64.Xx8C64ProtectFlags[7] = 1;
    InDialog<TOptXx8C64>([](TOptXx8C64& form) {
        EXPECT_EQ(form.windowTitle(), "Data Protect");
        EXPECT_GE(form.width(), 259); // the designed size, grown to fit its captions
        EXPECT_GE(form.height(), 210);
        EXPECT_EQ(Child<QGroupBox>(form, "RadioGroup1")->title(), "Protect Option");
        for (int block = 0; block < 8; ++block) {
            QCheckBox* box = form.Box(block);
            EXPECT_EQ(box->objectName(), QString("CheckBox%1").arg(block + 1));
            EXPECT_EQ(box->isChecked(), block == 7) << block;
        }
        EXPECT_EQ(form.Box(7)->text(), "Protect 1C00h-1FFFh");
        EXPECT_EQ(form.Box(5)->text(), "Protect 1400h-17FFh");
    });
}

TEST_F(FlashPageFormsTest, OptXx8C64ToggleThenWriteSendsTheInvertedBoxes)
{
    Select("X68C64");
    InDialog<TOptXx8C64>([](TOptXx8C64& form) {
        Click(form, "ButtonSetAll");
        for (int block = 0; block < 8; ++block)
            EXPECT_TRUE(form.Box(block)->isChecked()) << block;
        Click(form, "ButtonResetAll");
        form.Box(7)->setFocus(Qt::MouseFocusReason);
        form.Box(7)->setChecked(true);
        Click(form, "ButtonToggle");
        EXPECT_FALSE(form.Box(7)->isChecked());
        EXPECT_TRUE(form.Box(0)->isChecked());
        Click(form, "ButtonWrote");
    });
    EXPECT_EQ(Xx8C64ProtectMask(), 0x7F);
    EXPECT_TRUE(LogHas("Block (Un)protect mask 7Fh sent to the device; it cannot be read back.")) << LogText();
    const auto& writes = ChipAs<sim::MuxEepromChip>().protectWrites;
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].second, 0x7F);
}

// With the socket empty neither dialog reports the work done: the lockout reads
// back inactive, and no write cycle follows the protect write.
TEST_F(FlashPageFormsTest, OnAnEmptySocketNeitherDialogReportsSuccess)
{
    Select("W49F002B");
    module.Socket().Remove();
    window.answers = {MessageAnswer::Yes};
    InDialog<TOpt49fxx>([](TOpt49fxx& form) { Click(form, "Button2"); });
    EXPECT_FALSE(LogHas("Boot block lockout enabled.")) << LogText();
    EXPECT_TRUE(LogHas(" Boot block lockout status read 00h, not active.")) << LogText();
    EXPECT_TRUE(LogHas("Boot block lockout error!")) << LogText();

    Select("X68C64");
    module.Socket().Remove();
    InDialog<TOptXx8C64>([](TOptXx8C64& form) {
        Click(form, "ButtonSetAll");
        Click(form, "ButtonWrote");
    });
    EXPECT_FALSE(LogHas("Block (Un)protection completed!")) << LogText();
    EXPECT_TRUE(LogHas("Block (Un)protection error!")) << LogText();
}

// A box left for Close still changes its flag, but nothing reaches the device.
TEST_F(FlashPageFormsTest, OptXx8C64StoresABoxLeftForClose)
{
    Select("X68C64");
    InDialog<TOptXx8C64>([](TOptXx8C64& form) {
        form.Box(3)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(form.Box(3), Qt::Key_Space);
        Click(form, "BitBtn1");
    });
    EXPECT_EQ(Xx8C64.Xx8C64ProtectFlags[3], 1u);
    EXPECT_TRUE(ChipAs<sim::MuxEepromChip>().protectWrites.empty());
}

} // namespace
} // namespace velora::test
