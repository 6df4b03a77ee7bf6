// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_dialog.h"

#include "core/log.h"
#include "device/device_record.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// Tests the configuration dialog's logic on plain values instead of widgets. ShowConfigOptions
// turns the shared Config settings into a ConfigDialogControls; a test edits its texts and
// indexes, and CheckValue or TakeConfigOptions carries them back into Config, where the results
// are checked. The enumerators are indexes into AddressTexts, so their order must match the order
// the dialog code uses. Config and Device are global, which is why the fixture resets them around
// each test.
enum AddressEdit {
    ChipStartEdit,
    ChipEndEdit,
    BufferStartEdit,
    BufferEndEdit,
    LoadOffsetEdit,
    LoadStartEdit,
    SaveStartEdit,
    SaveEndEdit
};

class ConfigDialogTest : public ::testing::Test {
protected:
    ConfigDialogTest()
    {
        ResetProgramState();
        ApplyDefaultDevice(); // 16 KB, 8 bits wide
    }
    ~ConfigDialogTest() override { ResetProgramState(); }

    /// Types `text` into address edit `edit` and returns whether the dialog had
    /// to show every setting again.
    bool TypeAddress(int edit, const std::string& text)
    {
        controls.AddressTexts[static_cast<size_t>(edit)] = text;
        const bool refill = CheckValue(controls);
        // Reading the controls back from the settings replaces the typed text by what was kept, so
        // "4000" can show as "3fff". The return value of CheckValue has to be saved first.
        controls = ShowConfigOptions();
        return refill;
    }

    test::FakeWindow window;
    ConfigDialogControls controls = ShowConfigOptions();
};

TEST_F(ConfigDialogTest, ControlsShowTheSettings)
{
    // Shown as "0a": two digits, in lower case.
    Config.Fill = 0x0A;
    // The speed control holds an index, not the delay: 30 shows as 3, and the next test turns 3
    // back into 30.
    Config.PortDelayCount = 30;
    Config.PortSelection = PortLpt2;
    Config.ChipEnd = 0x3FFF;
    Config.LoadFileOffset = 0xABCDEF01;
    const ConfigDialogControls c = ShowConfigOptions();
    EXPECT_EQ(c.FillText, "0a");
    EXPECT_EQ(c.PortSpeed, 3);
    EXPECT_EQ(c.PortIndex, 2);
    EXPECT_EQ(c.AddressTexts[ChipEndEdit], "3fff");
    EXPECT_EQ(c.AddressTexts[LoadOffsetEdit], "abcdef01");
    EXPECT_TRUE(c.Checks[1]); // blank check before programming, built in
    EXPECT_FALSE(c.Checks[0]);
}

TEST_F(ConfigDialogTest, ChangesReachTheSettingsAndTheInformationPanel)
{
    controls.Checks[0] = true; // buffer clear before file loading
    controls.Checks[3] = false;
    controls.PortSpeed = 3;
    controls.PortIndex = 2;
    controls.GangIndex = 7;
    controls.SplitIndex = 1;
    controls.FillText = "5a";
    controls.AddressTexts[SaveEndEdit] = "1ff";
    controls.AddressTexts[BufferEndEdit] = "77"; // read-only: never taken
    TakeConfigOptions(controls);
    EXPECT_EQ(Config.BufferClearBeforeLoad, 1);
    EXPECT_EQ(Config.VerifyAfterProgram, 0);
    EXPECT_EQ(Config.PortDelayCount, 30);
    EXPECT_EQ(Config.PortSelection, PortLpt2);
    EXPECT_EQ(Config.BasePort, 0x3BC);
    EXPECT_EQ(Config.GangSize, 7);
    EXPECT_EQ(Config.Split, 1);
    EXPECT_EQ(Config.Fill, 0x5A);
    EXPECT_EQ(Config.SaveBufferEnd, 0x1FFu);
    EXPECT_EQ(Config.BufferEnd, 0x3FFFu);
    // Each call of TakeConfigOptions refreshes the panel once, so the second one below brings the
    // count to 2.
    EXPECT_EQ(window.infoRefreshes, 1);

    controls.PortIndex = 0; // Auto leaves the search to the detection
    TakeConfigOptions(controls);
    EXPECT_EQ(Config.BasePort, 0x378);
    EXPECT_EQ(window.infoRefreshes, 2);
}

TEST_F(ConfigDialogTest, ChipRangeIsKeptWithinTheDevice)
{
    // The 16 KB device ends at 3FFF, so 4000 is one too far and is cut to the last address.
    EXPECT_TRUE(TypeAddress(ChipEndEdit, "4000"));
    EXPECT_EQ(Config.ChipEnd, 0x3FFFu);
    EXPECT_EQ(controls.AddressTexts[ChipEndEdit], "3fff");
    // A start out of range goes back to 0, not to the nearest valid address.
    EXPECT_TRUE(TypeAddress(ChipStartEdit, "5000"));
    EXPECT_EQ(Config.ChipStart, 0u);
    // A valid end needs no correction, hence false. It also sets up the next line, where start 200
    // lies beyond end 100 and is refused.
    EXPECT_FALSE(TypeAddress(ChipEndEdit, "100"));
    EXPECT_TRUE(TypeAddress(ChipStartEdit, "200"));
    EXPECT_EQ(Config.ChipStart, 0u);
    EXPECT_TRUE(TypeAddress(SaveStartEdit, "4000"));
    EXPECT_EQ(Config.SaveBufferStart, 0u);
}

TEST_F(ConfigDialogTest, BufferEndFollowsTheSplitAndTheWordWidth)
{
    // Split 1 and 2 double the space in the buffer, 3 and 6 make it four times as large, and
    // 16-bit words double it. With split 3, 4000h bytes take 10000h, so the end is FFFF; FFFF at
    // 16 bits gives 20000h bytes and ends at 1FFFF.
    struct Case {
        int split;
        int width;
        uint32_t chipEnd;
        uint32_t bufferEnd;
    };
    // clang-format off
    const Case cases[] = {
        {0, 8,  0x3FFF, 0x3FFF},
        {1, 8,  0x3FFF, 0x7FFF},
        {2, 8,  0x3FFF, 0x7FFF},
        {3, 8,  0x3FFF, 0xFFFF},
        {6, 8,  0x3FFF, 0xFFFF},
        {0, 16, 0xFFFF, 0x1FFFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Large enough that the largest chip end in the table, FFFF, is not cut.
        Device.DeviceSize = 0x10000;
        Device.WordWidth = static_cast<uint8_t>(c.width);
        controls.SplitIndex = c.split;
        // With both starts at 0, the buffer end is simply the length less one.
        controls.AddressTexts[ChipStartEdit] = "0";
        controls.AddressTexts[BufferStartEdit] = "0";
        EXPECT_FALSE(TypeAddress(ChipEndEdit, FormatText("%x", c.chipEnd)));
        EXPECT_EQ(Config.BufferEnd, c.bufferEnd) << "split " << c.split << " width " << c.width;
        EXPECT_EQ(controls.AddressTexts[BufferEndEdit], FormatText("%x", c.bufferEnd));
    }
}

TEST_F(ConfigDialogTest, AddressArithmeticCannotWrap)
{
    // A split and word-wide range far up in the buffer passes 32 bits: the end
    // stops at the last buffer address instead of wrapping to a small one.
    Device.DeviceSize = 0x80000000;
    // Four times for the split and twice for the word width turn 80000000h words into 400000000h
    // bytes, already past 32 bits before the start address is added.
    Device.WordWidth = 16;
    controls.SplitIndex = 3;
    // Set directly because CheckValue receives the whole set of controls: this text takes effect
    // in the TypeAddress call below.
    controls.AddressTexts[ChipEndEdit] = "7fffffff";
    EXPECT_FALSE(TypeAddress(BufferStartEdit, "f0000000"));
    EXPECT_EQ(Config.BufferEnd, 0xFFFFFFFFu);

    // A device of unknown size has no chip range to cut to.
    Device.DeviceSize = 0;
    Device.WordWidth = 8;
    controls.SplitIndex = 0;
    controls.AddressTexts[BufferStartEdit] = "0";
    EXPECT_FALSE(TypeAddress(ChipEndEdit, "1fff"));
    EXPECT_EQ(Config.ChipEnd, 0x1FFFu);
    EXPECT_EQ(Config.BufferEnd, 0x1FFFu);

    // Offsets hold 32 bits at most: a longer text (pasted) reads as 0.
    EXPECT_FALSE(TypeAddress(LoadOffsetEdit, "123456789"));
    EXPECT_EQ(Config.LoadFileOffset, 0u);
    // Eight digits are the longest text accepted, and this is the largest value they can hold.
    EXPECT_FALSE(TypeAddress(LoadStartEdit, "ffffffff"));
    EXPECT_EQ(Config.LoadBufferStart, 0xFFFFFFFFu);
}

TEST_F(ConfigDialogTest, LibraryPathMustHoldTheLibrary)
{
    test::TempDir with;
    test::WriteFileBytes(with.File("vlr.dat"), {0});
    test::TempDir without;
    // A recognisable old value shows that a refused directory leaves the setting alone instead of
    // clearing it.
    Config.LibraryPath = "/old";
    EXPECT_FALSE(TakeLibraryPath(without.Path().string()));
    EXPECT_EQ(Config.LibraryPath, "/old");
    EXPECT_TRUE(TakeLibraryPath(with.Path().string()));
    EXPECT_EQ(Config.LibraryPath, with.Path().string());
}

} // namespace
} // namespace velora
