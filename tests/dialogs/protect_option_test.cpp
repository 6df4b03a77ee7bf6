// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data protection dialog's logic on the simulated programmer: opened
// through the Option command of a demo device, its choice steers the next
// programming of a part with data protection, and its boot-block buttons lock
// the part's blocks and log their state.
#include "dialogs/protect_option.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/page_eeprom.h"
#include "shell/operation_driver.h"
#include "sim/memory/page_eeprom_chip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velora::test {
namespace {

// Exercises the data protection dialog against a simulated EEPROM. The tests open it through the
// device's Option command, act on it in a callback, and then look at the stored mode, the chip's
// locks and the log. OK only stores a mode, which takes effect at the next programming run,
// whereas the boot-block buttons work on the chip at once. A device must be selected first, since
// it decides which controls the dialog has.
class ProtectDialogTest : public EpromTest {
protected:
    /// The Option command with `user` acting in the dialog it opens.
    void InDialog(const std::function<void(ProtectDialog&)>& user)
    {
        // The callback holds references to this call's arguments, so it is removed again below
        // before they go out of scope.
        window.onOptionDialog = [&](const std::string& form) {
            EXPECT_EQ(form, kOptProtectForm);
            // Built inside the callback, so the dialog takes its values from the state at the
            // moment the command opens it.
            ProtectDialog dialog;
            user(dialog);
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    }
    sim::PageEepromChip& Part() { return ChipAs<sim::PageEepromChip>(); }
};

TEST_F(ProtectDialogTest, ShowsTheSettingAndTheBootButtonsOnlyForPartsWithBootBlocks)
{
    Select("AT28C256");
    // Built directly, without the Option command, because only the values taken at construction
    // matter here.
    ProtectDialog plain;
    EXPECT_EQ(plain.ProtectIndex(), DataProtectionEnable);
    EXPECT_FALSE(plain.BootButtonsVisible());
    EXPECT_EQ(plain.Width(), 210);
    EXPECT_EQ(plain.Height(), 100);

    Select("AT28C010");
    // Changed before the dialog is built, and away from the enabled mode seen above, so a fixed
    // start value would be noticed.
    PageEeprom.DataProtectionMode = DataProtectionDisable;
    ProtectDialog boot;
    EXPECT_EQ(boot.ProtectIndex(), DataProtectionDisable);
    EXPECT_TRUE(boot.BootButtonsVisible());
    EXPECT_EQ(boot.Width(), 232);
    EXPECT_EQ(boot.Height(), 205);
    // The unlock button stays hidden even on a part with boot blocks; the button cases further
    // down call its method directly.
    EXPECT_FALSE(ProtectDialog::UnlockVisible);
}

TEST_F(ProtectDialogTest, OkStoresTheChoiceAndNothingElseDoes)
{
    Select("AT28C256");
    // An untouched dialog stands for leaving it with Close.
    InDialog([](ProtectDialog& d) { (void)d; });
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionEnable) << "Close keeps the setting";
    // -1 is no choice, and OK must not store it as a mode.
    InDialog([](ProtectDialog& d) { d.Ok(-1); });
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionEnable) << "nothing chosen";
    InDialog([](ProtectDialog& d) { d.Ok(DataProtectionDisable); });
    EXPECT_EQ(PageEeprom.DataProtectionMode, DataProtectionDisable);
}

TEST_F(ProtectDialogTest, DisableAndOkLeavesTheNextProgrammedPartUnprotected)
{
    Select("AT28C256");
    // A range of 256 bytes is enough, as the protection state after programming is what counts.
    SetRange(0, 0xFF);
    FillRandom(3);
    InDialog([](ProtectDialog& d) { d.Ok(DataProtectionDisable); });
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_FALSE(Part().Protected());

    // Chips are placed again, and the second run expects the opposite result from the first, so a
    // mode that is stored but not used fails one of the two.
    PlaceChips();
    InDialog([](ProtectDialog& d) { d.Ok(DataProtectionEnable); });
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(Part().Protected());
}

// The method is held as a member pointer so that one test body can press any of the buttons.
struct ButtonCase {
    const char* name;
    void (ProtectDialog::*press)();
    bool upperBefore; // the upper block locked before the button
    bool lowerLocked;
    bool upperLocked;
    const char* lowerLine;
    const char* upperLine;
};

class ProtectDialogButtons : public ProtectDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ProtectDialogButtons, ActOnThePartAndLogBothStatusLines)
{
    const ButtonCase& c = GetParam();
    Select("AT28C010");
    // Only the upper block is set up here. It starts locked where the button must report or
    // release it, and unlocked where a lock must leave it alone or close it.
    Part().SetBootLocked(true, c.upperBefore);
    // Calls the method the case names on the dialog that is open now.
    InDialog([&c](ProtectDialog& d) { (d.*c.press)(); });
    EXPECT_EQ(Part().LowerLocked(), c.lowerLocked);
    EXPECT_EQ(Part().UpperLocked(), c.upperLocked);
    // Both blocks are reported after each button, including the one the button did not touch.
    EXPECT_TRUE(LogHas(c.lowerLine)) << LogText();
    EXPECT_TRUE(LogHas(c.upperLine)) << LogText();
    // A button has to leave the socket idle, since the dialog works the chip outside a normal
    // operation run.
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Buttons, ProtectDialogButtons, ::testing::Values(
    ButtonCase{"ReadStatus", &ProtectDialog::ReadBootStatus, true,  false, true,
               "Lower(First) Boot Block: Lockout Deactivated.", " Upper(Last) Boot Block: Lockout Activated."},
    ButtonCase{"LockLower",  &ProtectDialog::LockLower,      false, true,  false,
               "Lower(First) Boot Block: Lockout Activated.",   " Upper(Last) Boot Block: Lockout Deactivated."},
    ButtonCase{"LockUpper",  &ProtectDialog::LockUpper,      false, false, true,
               "Lower(First) Boot Block: Lockout Deactivated.", " Upper(Last) Boot Block: Lockout Activated."},
    ButtonCase{"Unlock",     &ProtectDialog::Unlock,         true,  false, false,
               "Lower(First) Boot Block: Lockout Deactivated.", " Upper(Last) Boot Block: Lockout Deactivated."}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
} // namespace velora::test
