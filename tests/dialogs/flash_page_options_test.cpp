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

    /// The line of a protect mask written, `mask` in hex.
    static std::string SentLine(const std::string& mask)
    {
        return "Block (Un)protect mask " + mask + "h sent to the device; it cannot be read back.";
    }

    int LinesWith(const std::string& text) const
    {
        return static_cast<int>(std::count_if(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    /// The module lost `after` port accesses from now: its cable pulled, or its
    /// timer stuck (the registers still answer, so the rails can be opened).
    void LoseModuleAfter(bool unplug, uint64_t after)
    {
        if (unplug)
            module.UnplugAtAccess = module.Accesses() + after;
        else
            module.TimerStuckAtAccess = module.Accesses() + after;
    }

    /// The cable in again and the timer running: the next command finds the
    /// module anew.
    void Reconnect()
    {
        module.Unplugged = false;
        module.TimerNeverDone = false;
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

// The activation is read back as Read reads the status: a part that does not
// take the lockout and an empty socket (the data lines biased low) read it
// inactive, and the line names what was read.
TEST_P(BootLockout, ActivationSaysEnabledOnlyWhenTheStatusReadsActive)
{
    const std::string inactive = Device.WordWidth > 8 ? " Boot block lockout status read 0000h, not active."
                                                      : " Boot block lockout status read 00h, not active.";
    enum class Socket { Takes, Refuses, Empty };
    for (const Socket socket : {Socket::Takes, Socket::Refuses, Socket::Empty}) {
        SCOPED_TRACE(static_cast<int>(socket));
        PlaceChips();
        if (socket == Socket::Refuses)
            Chip().lockoutNeverTakes = true;
        if (socket == Socket::Empty)
            module.Socket().Remove();
        Log.Lines.clear();
        window.answers = {MessageAnswer::Yes};
        bool active = false;
        InDialog([&active] { active = Opt49fxxActivateLockout(); });
        const bool takes = socket == Socket::Takes;
        EXPECT_EQ(active, takes);
        EXPECT_EQ(Count("Boot block lockout enabled."), takes ? 1 : 0) << LogText();
        EXPECT_EQ(Count(inactive), takes ? 0 : 1) << LogText();
        EXPECT_EQ(Count("Boot block lockout error!"), takes ? 0 : 1) << LogText();
        if (socket != Socket::Empty) {
            EXPECT_EQ(Chip().BootLocked(), takes);
        }
        EXPECT_TRUE(SocketIdle());
    }
}

// A module lost while the lockout is sent, in its one-second wait, or while the
// status is read: what the empty port gives (FFh) is no reading of the part.
TEST_P(BootLockout, AModuleLostOnTheWayIsNeitherEnabledNorDisabled)
{
    struct Lost {
        bool unplug;
        bool activate;
        uint64_t after; // port accesses after the dialog opened
    };
    // 2000: in the power-up; 250000: in the lockout's wait (two 100 ms settles
    // in, at 1 us an access).
    for (const Lost lost : {Lost{true, true, 2'000}, Lost{true, true, 250'000}, Lost{false, true, 250'000},
                            Lost{true, false, 2'000}, Lost{false, false, 2'000}}) {
        SCOPED_TRACE(testing::Message() << lost.unplug << lost.activate << lost.after);
        Reconnect();
        PlaceChips();
        Log.Lines.clear();
        window.answers = {MessageAnswer::Yes};
        InDialog([&] {
            LoseModuleAfter(lost.unplug, lost.after);
            if (lost.activate)
                EXPECT_FALSE(Opt49fxxActivateLockout());
            else
                Opt49fxxReadStatus();
        });
        EXPECT_EQ(LinesWith("Programmer does not answer"), 1) << LogText();
        EXPECT_EQ(LinesWith("Boot block lockout enabled."), 0) << LogText();
        EXPECT_EQ(LinesWith("Boot block lockout disabled."), 0) << LogText();
        EXPECT_EQ(LinesWith("status read"), 0) << "nothing was read\n" << LogText();
        EXPECT_EQ(Count(lost.activate ? "Boot block lockout error!" : "Read error!"), 1) << LogText();
        if (!lost.unplug) {
            EXPECT_FALSE(AnySupplyOnTheSocket(module)) << "a rail left on the socket";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BootLockout,
                         ::testing::Values(LockoutCase{"Flash49fxx", "W49F002B"},
                                           LockoutCase{"Flash49fxxSingleCycle", "28SF040"},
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
    EXPECT_TRUE(LogHas(SentLine("FF"))) << LogText();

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

TEST_P(MuxProtect, ResetAllWrites00hAndUnprotectsTheBlocks)
{
    Chip().protectMask = 0xFF;
    InDialog([] {
        OptXx8C64ResetAll();
        OptXx8C64Write();
    });
    EXPECT_EQ(Chip().protectWrites, (Writes{{0x0FF, 0x00}}));
    EXPECT_TRUE(LogHas(SentLine("00"))) << LogText();
    EXPECT_EQ(ProgramRange(0x0000, 0x00FF), 1) << LogText();
}

// The register cannot be read back; the polled parts show that they write it.
// An empty socket, a part that does not take the protect sequence (one command
// decoder, for 5555h and 2AAAh) and a module lost (in the power-up, or in the
// wait after the mask was sent) fail, for a mask that protects and one that
// unprotects.
TEST_P(MuxProtect, WriteSaysWhatWasSentOrThatNoPartAnswered)
{
    enum class Socket { Takes, OneDecoder, Empty, Unplugged, TimerStuck, UnpluggedAfterTheMask };
    for (const Socket socket : {Socket::Takes, Socket::OneDecoder, Socket::Empty, Socket::Unplugged, Socket::TimerStuck,
                                Socket::UnpluggedAfterTheMask}) {
        for (const bool protect : {true, false}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(socket) << protect);
            Reconnect();
            const int variant = Device.Variant;
            Device.Variant = socket == Socket::OneDecoder ? 1 : variant;
            PlaceChips();
            Device.Variant = variant;
            if (socket == Socket::Empty)
                module.Socket().Remove();
            Log.Lines.clear();
            InDialog([&] {
                // The mask goes out after the power-up's two 100 ms settles, at
                // 1 us an access, and 10 ms of wait follow it.
                if (socket == Socket::Unplugged || socket == Socket::TimerStuck)
                    LoseModuleAfter(socket == Socket::Unplugged, 2'000);
                if (socket == Socket::UnpluggedAfterTheMask)
                    LoseModuleAfter(true, 210'000);
                protect ? OptXx8C64SetAll() : OptXx8C64ResetAll();
                OptXx8C64Write();
            });
            const bool takes = socket == Socket::Takes;
            const bool partAsked = socket == Socket::Empty || socket == Socket::OneDecoder;
            EXPECT_EQ(LinesWith("completed"), 0) << LogText();
            EXPECT_EQ(Count(SentLine(protect ? "FF" : "00")), takes ? 1 : 0) << LogText();
            EXPECT_EQ(Count("Block (Un)protection error!"), takes ? 0 : 1) << LogText();
            EXPECT_EQ(LinesWith("The part does not answer the protect write"), partAsked ? 1 : 0) << LogText();
            EXPECT_EQ(LinesWith("Programmer does not answer"), partAsked || takes ? 0 : 1) << LogText();
            if (takes || socket == Socket::UnpluggedAfterTheMask) {
                EXPECT_EQ(Chip().protectMask, protect ? 0xFF : 0x00) << "the mask reached the part";
            }
            if (socket != Socket::Unplugged && socket != Socket::UnpluggedAfterTheMask) {
                EXPECT_FALSE(AnySupplyOnTheSocket(module)) << "a rail left on the socket";
            }
        }
    }
}

// A part timed by a fixed wait (Xx8C64B Single) is not polled, so nothing tells
// an empty socket: the line says only what was sent.
TEST_F(OptionDialogTest, ATimedPartIsNotAskedAndTheLineSaysOnlyWhatWasSent)
{
    Select("X68C64 (8)");
    Device.ProgramAlgorithm = 6;
    module.Socket().Remove();
    InDialog([] {
        OptXx8C64SetAll();
        OptXx8C64Write();
    });
    EXPECT_EQ(LinesWith("completed"), 0) << LogText();
    EXPECT_TRUE(LogHas(SentLine("FF"))) << LogText();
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
