// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PAL-type dialog's logic without a window: what it shows, what OK takes, and
// how a chosen type survives a device selection.
#include "dialogs/pal_type_option.h"

#include "buffer/buffer_state.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/algorithm_table.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <string>

namespace velora {
namespace {

// Drives the PAL-type dialog through its option entries and device selection, with a fake window
// recording which form was asked for. An entry picks the list, OptRalOpen reports what the dialog
// shows, and OptRalAccept stores the type and replaces the device's two sizes. The chosen type
// lives in global state, so a later device selection sees it and either applies its sizes again or
// clears it.
class PalTypeOptionTest : public ::testing::Test {
protected:
    // The state is global and outlives a test, so it is reset on both sides. The window member is
    // already built when this body runs, and still alive when the destructor's body runs.
    PalTypeOptionTest() { ResetProgramState(); }
    ~PalTypeOptionTest() override { ResetProgramState(); }

    /// Selects a PLD of `algorithm` in package `package` with the library sizes.
    static void SelectPld(int algorithm, int package, uint32_t size, uint32_t perRow)
    {
        const mklib::DeviceRow row = test::MakeDeviceRow(KindPld, "LATTICE", "PLD",
                                                         {{"AlgorithmNumber", static_cast<uint32_t>(algorithm)},
                                                          {"PackageIndex", static_cast<uint32_t>(package)},
                                                          {"DeviceSize", size},
                                                          {"ProductTermSize", perRow}});
        // A failed ASSERT here leaves only this helper; the calling test goes on with whatever
        // device is then selected.
        ASSERT_TRUE(ApplyDeviceRecord(test::MakeDeviceEntry(row)));
    }
    static void Select16V8() { SelectPld(219, 4, 2194, 32); }
    static void Select20V8() { SelectPld(220, 6, 2706, 40); }

    test::FakeWindow window;
};

TEST_F(PalTypeOptionTest, OptionEntriesOpenTheDialogWithTheirListAndGroup)
{
    // The list is 162 high when the sleep-mode control is hidden and 108 when it is shown.
    struct Case {
        int (*entry)();
        bool sleep;
        int height;
        const char* first;
    };
    const Case cases[] = {{PalType16V8Option, false, 162, "16V8"},
                          {PalType16V8ZOption, true, 108, "16V8"},
                          {PalType20V8Option, false, 162, "20V8"}};
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of 1 means this entry opened exactly one dialog.
        window.optionDialogs.clear();
        c.entry();
        ASSERT_EQ(window.optionDialogs.size(), 1u);
        EXPECT_EQ(window.optionDialogs[0], kOptRalForm);
        const OptRalView view = OptRalOpen();
        EXPECT_EQ(view.SleepModeVisible, c.sleep);
        EXPECT_EQ(view.ListHeight, c.height);
        ASSERT_EQ(view.Names.size(), static_cast<size_t>(PalTypeCount));
        EXPECT_STREQ(view.Names[0], c.first);
        EXPECT_EQ(view.Selected, 0);
    }
}

TEST_F(PalTypeOptionTest, TheAlgorithmTableRowsHoldTheirOptionEntries)
{
    for (const int row : {207, 219, 208, 220}) {
        window.optionDialogs.clear();
        FindAlgorithm(row)->Option();
        EXPECT_EQ(window.optionDialogs.size(), 1u) << row;
        // Rows 208 and 220 must choose the 20V8 list, rows 207 and 219 the 16V8 list. An entry
        // that leaves the flag alone would show up, because the rows alternate in pairs.
        EXPECT_EQ(PalTypeOption.OptRalList20V8, row == 208 || row == 220 ? 1 : 0) << row;
    }
}

TEST_F(PalTypeOptionTest, OkTakesTheTypeAndItsSizes)
{
    Select16V8();
    PalType16V8Option();
    // Type 1 replaces the selected row's 2194 and 32 by 320 and 20; type 0 then brings back the
    // same numbers the row had.
    OptRalAccept(1);
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 1);
    EXPECT_EQ(Device.DeviceSize, 320u);
    EXPECT_EQ(Device.ProductTermSize, 20u);
    OptRalAccept(0);
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 0);
    EXPECT_EQ(Device.DeviceSize, 2194u);
    EXPECT_EQ(Device.ProductTermSize, 32u);
}

TEST_F(PalTypeOptionTest, OkWithNothingSelectedChangesNothing)
{
    Select16V8();
    PalType16V8Option();
    // Starts from type 14 rather than 0, so that a refused index can be told from one that resets
    // the type.
    OptRalAccept(14);
    // -1 is an empty selection, PalTypeCount the first index past the list, and 1000 one far
    // beyond it.
    for (const int none : {-1, PalTypeCount, 1000}) {
        OptRalAccept(none);
        EXPECT_EQ(PalTypeOption.PalEmulationMode, 14);
        EXPECT_EQ(Device.DeviceSize, 2048u);
        EXPECT_EQ(Device.ProductTermSize, 32u);
    }
}

TEST_F(PalTypeOptionTest, The20V8ListShowsTheTypeChosenOnA16V8)
{
    Select16V8();
    PalType16V8Option();
    // Only the index 14 is stored, not the name, so after the device change the same number
    // selects the entry "20L8" of the other list.
    OptRalAccept(14);
    Select20V8();
    PalType20V8Option();
    const OptRalView view = OptRalOpen();
    ASSERT_EQ(view.Selected, 14);
    EXPECT_STREQ(view.Names[static_cast<size_t>(view.Selected)], "20L8");
}

TEST_F(PalTypeOptionTest, DeviceSelectionKeepsTheTypeAndItsSizes)
{
    Select16V8();
    PalType16V8Option();
    OptRalAccept(1);
    // Selecting the device again brings in the row's 2194 and 32; the kept type must then put 320
    // and 20 back over them.
    Select16V8();
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 1);
    EXPECT_EQ(Device.DeviceSize, 320u);
    EXPECT_EQ(Device.ProductTermSize, 20u);

    // The same index on a 20V8-type device is the 20V8 list's type.
    PalTypeOption.PalEmulationMode = 14;
    Select20V8();
    // Index 14 means 2048 = 64 x 32 on the 16V8 list and 2560 = 64 x 40 here, so the sizes have to
    // come from the list that fits the new device.
    EXPECT_EQ(Device.DeviceSize, 2560u);
    EXPECT_EQ(Device.ProductTermSize, 40u);

    // A device of another family keeps the type but its own sizes.
    ApplyDefaultDevice();
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 14);
    EXPECT_EQ(Device.DeviceSize, 0x4000u);
}

TEST_F(PalTypeOptionTest, ATypeThatDoesNotFitThePackageIsCleared)
{
    // Set directly, since the dialog is not needed here: the check under test belongs to the
    // device selection.
    PalTypeOption.PalEmulationMode = 3;
    SelectPld(219, 6, 2194, 32); // a 16V8-list algorithm in a 24-pin package
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 0);
    EXPECT_EQ(Device.DeviceSize, 2194u);
    EXPECT_EQ(Device.ProductTermSize, 32u);
}

TEST_F(PalTypeOptionTest, AModeOutsideTheListSelectsNothingAndIsCleared)
{
    PalTypeOption.PalEmulationMode = 40;
    PalType16V8Option();
    // Opening shows an out-of-range type as no selection, which keeps the index from reaching past
    // the list of names. The return to type 0 is checked after the device selection below.
    EXPECT_EQ(OptRalOpen().Selected, -1);
    Select16V8();
    EXPECT_EQ(PalTypeOption.PalEmulationMode, 0);
    EXPECT_EQ(Device.DeviceSize, 2194u);
}

} // namespace
} // namespace velora
