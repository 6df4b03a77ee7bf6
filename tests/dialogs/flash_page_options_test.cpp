// SPDX-License-Identifier: GPL-3.0-or-later
//
// The boot-block lockout and multiplexed-bus data-protect dialogs' logic on the
// simulated programmer: opened through the Option command of a demo device,
// reading and writing the chip, which then enforces what it was given.
#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/boot_block_flash.h"
#include "algorithms/memory/mux_eeprom.h"
#include "dialogs/boot_lockout_option.h"
#include "dialogs/mux_protect_option.h"
#include "sim/memory/flash_page_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velora::test {
namespace {

class OptionDialogTest : public EpromTest {
protected:
    /// The Option command with `user` acting in the dialog it opens.
    void InDialog(const std::function<void()>& user)
    {
        window.onOptionDialog = [&](const std::string&) { user(); };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    }

    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(Log.Lines.begin(), Log.Lines.end(), line));
    }

    /// A program pass over `start`..`end` with a random image.
    int ProgramRange(uint32_t start, uint32_t end)
    {
        SetRange(start, end);
        FillRandom(start);
        Config.BlankCheckBeforeProgram = 0;
        return Run(OpProgram);
    }
};

// ---------------------------------------------------------------------------
// TOpt49fxx

struct LockoutCase {
    const char* name;
    const char* device;
};

class BootLockout : public OptionDialogTest, public ::testing::WithParamInterface<LockoutCase> {
protected:
    void SetUp() override
    {
        OptionDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().device));
    }
    sim::BootBlockFlashChip& Chip() { return ChipAs<sim::BootBlockFlashChip>(); }
};

TEST_P(BootLockout, ReadLogsTheLockoutOfAFreshPartAsDisabled)
{
    InDialog([] { Opt49fxxReadStatus(); });
    ASSERT_EQ(window.optionDialogs.size(), 1u);
    EXPECT_EQ(window.optionDialogs[0], kOpt49fxxForm);
    EXPECT_TRUE(LogHas("Boot block lockout disabled.")) << LogText();
    EXPECT_FALSE(Chip().BootLocked());
}

TEST_P(BootLockout, YesLocksTheBootBlockWhichThenRefusesToProgram)
{
    window.answers = {MessageAnswer::Yes};
    InDialog([] {
        EXPECT_TRUE(Opt49fxxActivateLockout());
        Opt49fxxReadStatus();
    });
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], "This Boot Block Lockout feature\nis One-time Programmable.\nAre you sure?");
    EXPECT_TRUE(Chip().BootLocked());
    // Once after the activation, once read back from the part.
    EXPECT_EQ(Count("Boot block lockout enabled."), 2) << LogText();

    EXPECT_EQ(ProgramRange(0x10, 0x1F), -1) << "inside the boot block";
    EXPECT_EQ(ProgramRange(0x4000, 0x401F), 1) << LogText();
}

TEST_P(BootLockout, NoLeavesThePartUntouchedAndLogsNothing)
{
    window.answers = {MessageAnswer::No};
    InDialog([] { EXPECT_FALSE(Opt49fxxActivateLockout()); });
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_FALSE(Chip().BootLocked());
    EXPECT_EQ(Count("Boot block lockout enabled."), 0);
    EXPECT_EQ(Chip().refusedWrites, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, BootLockout,
                         ::testing::Values(LockoutCase{"Flash49fxx", "W49F002B"},
                                           LockoutCase{"Flash49fxx16", "W49F102"}),
                         CaseName<LockoutCase>);

// ---------------------------------------------------------------------------
// TOptXx8C64

struct ProtectCase {
    const char* name;
    const char* device;
};

class MuxProtect : public OptionDialogTest, public ::testing::WithParamInterface<ProtectCase> {
protected:
    void SetUp() override
    {
        OptionDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().device));
    }
    sim::MuxEepromChip& Chip() { return ChipAs<sim::MuxEepromChip>(); }
    using Writes = std::vector<std::pair<uint32_t, uint8_t>>;
};

TEST_P(MuxProtect, SetAllThenWritePutsFFhAt0FFhAndProgrammingThenFails)
{
    InDialog([] {
        OptXx8C64SetAll();
        OptXx8C64Write();
    });
    ASSERT_EQ(window.optionDialogs.size(), 1u);
    EXPECT_EQ(window.optionDialogs[0], kOptXx8C64Form);
    EXPECT_EQ(Chip().protectWrites, (Writes{{0x0FF, 0xFF}}));
    EXPECT_TRUE(LogHas("Block (Un)protection completed!"));

    EXPECT_EQ(ProgramRange(0x1000, 0x10FF), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
}

TEST_P(MuxProtect, ToggleAfterCheckingOnlyTheLastBlockWrites7Fh)
{
    InDialog([] {
        OptXx8C64Checks checked{};
        checked[7] = true;
        OptXx8C64StoreChecks(checked);
        OptXx8C64Toggle(checked);
        OptXx8C64Write();
    });
    EXPECT_EQ(Chip().protectWrites, (Writes{{0x0FF, 0x7F}}));
    EXPECT_EQ(ProgramRange(0x1C00, 0x1CFF), 1) << LogText();
    EXPECT_EQ(ProgramRange(0x0000, 0x00FF), -1);
}

TEST_P(MuxProtect, ResetAllWrites00hAndStillLogsCompleted)
{
    Chip().protectMask = 0xFF;
    InDialog([] {
        OptXx8C64ResetAll();
        OptXx8C64Write();
    });
    EXPECT_EQ(Chip().protectWrites, (Writes{{0x0FF, 0x00}}));
    EXPECT_TRUE(LogHas("Block (Un)protection completed!"));
    EXPECT_EQ(ProgramRange(0x0000, 0x00FF), 1) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Rows, MuxProtect,
                         ::testing::Values(ProtectCase{"Xx8C64A", "X68C64"}, ProtectCase{"Xx8C64B", "X68C64 (8)"}),
                         CaseName<ProtectCase>);

// The flags outlive the dialog and reach the device only by Write.
TEST_F(OptionDialogTest, BoxesStoredInOneDialogShowInTheNextAndNothingIsWritten)
{
    Select("X68C64");
    InDialog([] {
        OptXx8C64Checks checked{};
        checked[2] = checked[5] = true;
        OptXx8C64StoreChecks(checked);
    });
    OptXx8C64Checks shown{};
    InDialog([&shown] { shown = OptXx8C64Shown(); });
    EXPECT_TRUE(shown[2] && shown[5]);
    EXPECT_FALSE(shown[0] || shown[7]);
    EXPECT_EQ(Xx8C64ProtectMask(), 0x24);
    EXPECT_TRUE(ChipAs<sim::MuxEepromChip>().protectWrites.empty());

    Xx8C64AModule.ResetState(); // as ResetProgramState runs it
    EXPECT_EQ(Xx8C64ProtectMask(), 0x00);
}

TEST(OptXx8C64, TheBoxesAreCaptionedByBlock)
{
    const auto captions = OptXx8C64BoxCaptions();
    ASSERT_EQ(captions.size(), 8u);
    EXPECT_STREQ(captions[0], "Protect 0000h-03FFh");
    EXPECT_STREQ(captions[5], "Protect 1400h-17FFh");
    EXPECT_STREQ(captions[7], "Protect 1C00h-1FFFh");
}

} // namespace
} // namespace velora::test
