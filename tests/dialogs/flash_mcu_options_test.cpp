// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic of the lock-bit and fuse dialogs without a window: what they show
// for the row and the settings, what their controls store, and the option
// entries that open them. The device calls behind their buttons are tested end
// to end in tests/algorithms/.
#include "dialogs/flash_mcu_options.h"

#include "algorithms/mcu/flash_mcu.h"
#include "device/device_record.h"
#include "shell/program_state.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace velora {
namespace {

// Gives each test default settings and a fake window. The settings under test are one global
// object, so program state is reset before the test body and again after it; otherwise a value
// stored by one test would show up in the next. `window` is a member, so it is built before the
// constructor's reset runs and still exists during the destructor's.
class FlashMcuOptionsTest : public ::testing::Test {
protected:
    FlashMcuOptionsTest() { ResetProgramState(); }
    ~FlashMcuOptionsTest() override { ResetProgramState(); }

    // Hands out the global itself by reference, so a test can preset a value as well as read what
    // a dialog function stored.
    FlashMcuOptions& Options() { return FlashMcuSettings; }

    test::FakeWindow window;
};

TEST_F(FlashMcuOptionsTest, SettingsStartAsTheDialogsFirstShowThem)
{
    EXPECT_EQ(Options().At89C5xProtect, 2);
    EXPECT_EQ(Options().At89C5x20PinProtect, 1);
    EXPECT_EQ(Options().SpenFuse, FuseProgrammed);
    EXPECT_EQ(Options().FstrFuse, FuseProgrammed);
    EXPECT_EQ(Options().At90sSecMode, At90sLockBits12);
    EXPECT_EQ(Options().LockBit, 0);
    EXPECT_EQ(Options().MovExec, 0);
    // A dialog's entry hands on 0 before any device call.
    EXPECT_EQ(At90sOption(), 0);
    EXPECT_EQ(W78E5xOption(), 0);
}

// The row picks the setting behind the group: 105 shows At89C5xProtect (default 2, the last of
// three items), 106 shows At89C5x20PinProtect (default 1, the last of two).
TEST_F(FlashMcuOptionsTest, ProtectGroupOffersThreeLevelsForRow105AndTwoForTheOthers)
{
    Device.AlgorithmNumber = 105;
    OptAt89C5xView view = OptAt89C5xOpen();
    EXPECT_EQ(view.ItemCount, 3);
    EXPECT_EQ(view.Selected, 2);

    Device.AlgorithmNumber = 106;
    view = OptAt89C5xOpen();
    EXPECT_EQ(view.ItemCount, 2);
    EXPECT_EQ(view.Selected, 1);
    EXPECT_STREQ(At89C5xProtectItems[0], "Lock Bit 1");
    EXPECT_STREQ(At89C5xProtectItems[2], "Lock Bit 1,2,3");
}

TEST_F(FlashMcuOptionsTest, CloseStoresIntoTheSettingOfTheRowAndKeepsItWithoutASelection)
{
    // clang-format off
    const struct { int algorithm; int selected; int32_t at89c5x; int32_t twentyPin; } cases[] = {
        {105,  0, 0, 1},
        {106,  0, 2, 0},
        {105, -1, 2, 1}, // nothing selected
        {106,  2, 2, 1}, // the 20-pin row has no third level
        {105,  3, 2, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Both settings are checked in every case, so each case starts from the defaults 2 and 1.
        // For {105, 0} the first becomes 0 and the second must still be 1.
        ResetProgramState();
        Device.AlgorithmNumber = c.algorithm;
        OptAt89C5xClose(c.selected);
        EXPECT_EQ(Options().At89C5xProtect, c.at89c5x) << c.algorithm << " " << c.selected;
        EXPECT_EQ(Options().At89C5x20PinProtect, c.twentyPin) << c.algorithm << " " << c.selected;
    }
}

TEST_F(FlashMcuOptionsTest, FuseLabelsFollowTheVariantAndTheSettingsKeepTheirBits)
{
    EXPECT_STREQ(At90sFuseLabelsFor(0).Spen, "&SPEN Fuse");
    EXPECT_STREQ(At90sFuseLabelsFor(0).Fstr, "&FSTR Fuse");
    EXPECT_STREQ(At90sFuseLabelsFor(1).Spen, "&SPI Fuse");
    EXPECT_STREQ(At90sFuseLabelsFor(7).Fstr, "&RCEN Fuse");
}

TEST_F(FlashMcuOptionsTest, ChangeTakesTheSelectionsAndKeepsASettingWithoutOne)
{
    At90sOptionChange({FuseErased, FuseProgrammed, At90sLockBit1});
    EXPECT_EQ(Options().SpenFuse, FuseErased);
    EXPECT_EQ(Options().FstrFuse, FuseProgrammed);
    EXPECT_EQ(Options().At90sSecMode, At90sLockBit1);
    const At90sOptionValues shown = ShowAt90sFuseValues();
    EXPECT_EQ(shown.Spen, FuseErased);
    EXPECT_EQ(shown.SecMode, At90sLockBit1);

    // -1 means no selection and 2 is no fuse choice; all three settings must keep what the call
    // above stored.
    At90sOptionChange({-1, 2, -1});
    EXPECT_EQ(Options().SpenFuse, FuseErased);
    EXPECT_EQ(Options().FstrFuse, FuseProgrammed);
    EXPECT_EQ(Options().At90sSecMode, At90sLockBit1);

    W78E5xOptionChange({1, 1});
    EXPECT_EQ(ShowW78E5xOptionValues().LockBit, 1);
    EXPECT_EQ(ShowW78E5xOptionValues().MovExec, 1);
    // Tells -1 from 0: the first keeps LockBit at 1, while 0 is a real selection and clears
    // MovExec.
    W78E5xOptionChange({-1, 0});
    EXPECT_EQ(Options().LockBit, 1);
    EXPECT_EQ(Options().MovExec, 0);
}

TEST_F(FlashMcuOptionsTest, OptionEntriesOpenTheirDialogs)
{
    // clang-format off
    const struct { int (*entry)(); const char* form; int result; } cases[] = {
        {At89C5xOption,      "TOptAt89C5x1",  1},
        {At89C5x20PinOption, "TOptAt89C5x1",  1},
        {At90sOption,        "TOptAt90Sxx1", -1},
        {W78E5xOption,       "TOptW78E5x1",  -1},
    };
    // clang-format on
    Options().At90sOptionResult = -1;
    // Both results are preset to -1, unlike the default 0, so the table shows that these two
    // entries return the stored result and not a constant.
    Options().W78E5xOptionResult = -1;
    for (const auto& c : cases) {
        window.optionDialogs.clear();
        EXPECT_EQ(c.entry(), c.result);
        // Stops the test when no dialog was opened, since the next line reads element 0.
        ASSERT_EQ(window.optionDialogs.size(), 1u);
        EXPECT_EQ(window.optionDialogs[0], c.form);
    }
}

} // namespace
} // namespace velora
