// SPDX-License-Identifier: GPL-3.0-or-later
//
// The block-protect dialogs' logic on the simulated programmer: opened through
// the Option command of a demo device, reading and programming the chip's
// protect or status register, which the chip then enforces.
#include "dialogs/block_protect_option.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/serial_eeprom.h"
#include "buffer/step_state.h"
#include "sim/memory/serial_eeprom_chips.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velora::test {
namespace {

// Plays a user in the block-protect dialogs: the Option command opens a dialog through the fake
// window's hook, and a callback presses its buttons. StoreChoice puts the block and pin choices
// into the shared SerialEeprom settings, ProgramRegister sends them to the simulated chip, and
// ReadRegister brings the chip's bits back into the settings. The outcome is then checked in the
// dialog, in the log and in the chip itself. Tests select the chip first, and set its faults or
// pin levels before the register command that should meet them.
class BlockProtectTest : public EpromTest {
protected:
    /// The Option command with `user` acting in the dialog it opens.
    void InDialog(BlockProtectDevice device, const std::function<void(BlockProtectDialog&)>& user)
    {
        // The hook captures `device` and `user` by reference, so it is usable only while InDialog
        // runs; that is why it is cleared again below. The dialog lives inside the hook, so a test
        // must copy out what it wants to check later.
        window.onOptionDialog = [&](const std::string&) {
            BlockProtectDialog dialog(device);
            user(dialog);
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    }

    bool LogHasPrefix(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a starts-with test.
        return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// One dialog with a chip that uses it. Opened is the form name the window must receive, and
// RegisterLine shows where the block bits sit: choice 1 reads 04 when shifted by two (25xxx) and
// 08 when shifted by three (24Fxxx).
struct DialogCase {
    const char* Label;
    const char* Name;
    BlockProtectDevice Device;
    const char* Opened;
    const char* RegisterLine; // after protecting the upper quarter; null: none
};

// clang-format off
const DialogCase kDialogs[] = {
    {"Opt25xxx",   "25C040",  BlockProtectDevice::Spi25xxx,      kOpt25xxxForm, " Status Register : 04"},
    {"Opt24Fxxx",  "X24F016", BlockProtectDevice::TwoWire24Fxxx, kOpt24FxxxForm, " Protect Register : 08"},
    {"Opt24xxx",   "X24165",  BlockProtectDevice::TwoWire24xxx,  kOpt24xxxForm, nullptr},
};
// clang-format on

class BlockProtectDialogs : public BlockProtectTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    // A fatal failure inside Select would leave only Select. The wrapper makes it fatal here too,
    // and a fatal failure in SetUp keeps the test body from running without its chip.
    void SetUp() override
    {
        BlockProtectTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

// Checks protection by its effect as well as by the register: the chip has to refuse data in the
// protected quarter, and a later read has to find the same choice.
TEST_P(BlockProtectDialogs, ProtectionWrittenIsEnforcedAndReadBack)
{
    const DialogCase& c = GetParam();
    InDialog(c.Device, [](BlockProtectDialog& dialog) {
        dialog.StoreChoice(1, 0); // the upper quarter
        EXPECT_EQ(dialog.ProgramRegister(), 1);
        EXPECT_EQ(dialog.LastResult(), 1);
    });
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(window.optionDialogs.size(), 1u);
    EXPECT_EQ(window.optionDialogs[0], c.Opened);
    EXPECT_TRUE(LogHas("Program ok!"));

    // The chip keeps the upper quarter: a program pass verifies wrong there first.
    FillRandom(31);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    // The pass stops at the first protected byte, three quarters into the device: with 512 bytes
    // that is 512 - 128 = 384. The random byte there must differ from what the chip holds for the
    // mismatch to show at exactly this index.
    EXPECT_EQ(Step.BufferIndex, Device.DeviceSize - Device.DeviceSize / 4);

    // Forgets the choice stored above, so the 1 expected below can come only from the chip's
    // register.
    SerialEeprom = SerialEepromState{};
    InDialog(c.Device, [](BlockProtectDialog& dialog) {
        dialog.ReadRegister();
        EXPECT_EQ(dialog.BlockIndex(), 1);
        EXPECT_EQ(dialog.PinIndex(), 0);
    });
    EXPECT_TRUE(LogHas("Read ok!"));
    // A null RegisterLine means that this dialog logs no register value at all, so neither heading
    // may appear.
    if (c.RegisterLine)
        EXPECT_TRUE(LogHas(c.RegisterLine)) << LogText();
    else
        EXPECT_FALSE(LogHasPrefix(" Protect Register") || LogHasPrefix(" Status Register")) << LogText();
    EXPECT_TRUE(SocketIdle());
}

TEST_P(BlockProtectDialogs, ReadThenProgramWritesBackWhatWasRead)
{
    const DialogCase& c = GetParam();
    // The cast gives null for a chip of the other family, which is how one test body serves both
    // the two-wire and the SPI chips.
    if (auto* chip = SocketChipAs<sim::TwoWireEeprom>())
        chip->SetProtectBits(2, false);
    else
        SocketChipAs<sim::SpiEeprom>()->SetProtection(2, false);
    // No StoreChoice here: the value programmed is the one ReadRegister left in the settings, so a
    // read that did not store its result would write back something else.
    InDialog(c.Device, [](BlockProtectDialog& dialog) {
        dialog.ReadRegister();
        EXPECT_EQ(dialog.BlockIndex(), 2);
        EXPECT_EQ(dialog.ProgramRegister(), 1);
    });
    if (auto* chip = SocketChipAs<sim::TwoWireEeprom>()) {
        // The block bits are bits 3 and 4 of the protect register: 10h >> 3 = 2.
        EXPECT_EQ((chip->ProtectRegister() >> 3) & 3, 2);
        // One programming takes at least three register writes on a two-wire chip, against exactly
        // one status write on the SPI chip below.
        EXPECT_GE(chip->registerWrites, 3);
    } else {
        EXPECT_EQ(SocketChipAs<sim::SpiEeprom>()->BlockProtect(), 2);
        EXPECT_EQ(SocketChipAs<sim::SpiEeprom>()->statusWrites, 1);
    }
}

// A module that stops answering during the read: the dialog says the read
// failed and keeps the settings it showed, instead of "Read ok!" over bits
// that were never read.
TEST_P(BlockProtectDialogs, AReadThatDoesNotCompleteSaysSoAndKeepsTheSettings)
{
    const DialogCase& c = GetParam();
    InDialog(c.Device, [&](BlockProtectDialog& dialog) {
        dialog.StoreChoice(2, 1);
        // Unplugged only after the dialog is open and the choice stored, so the read is the step
        // that meets the silent module.
        module.Unplugged = true;
        EXPECT_EQ(dialog.ReadRegister(), -1);
        EXPECT_EQ(dialog.BlockIndex(), 2);
        EXPECT_EQ(dialog.PinIndex(), 1);
    });
    module.Unplugged = false;
    EXPECT_TRUE(LogHas("Read error!")) << LogText();
    EXPECT_FALSE(LogHas("Read ok!")) << LogText();
}

// Label becomes the last part of the test name, so within a suite it must be unique and made of
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Dialogs, BlockProtectDialogs, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& p) { return p.param.Label; });

TEST_F(BlockProtectTest, StatusRegisterIsLoggedInLowerCase)
{
    ASSERT_NO_FATAL_FAILURE(Select("25C640"));
    InDialog(BlockProtectDevice::Spi25xxx, [](BlockProtectDialog& dialog) {
        EXPECT_TRUE(dialog.PinEnableEnabled());
        dialog.StoreChoice(3, 1);
        EXPECT_EQ(dialog.ProgramRegister(), 1);
        dialog.ReadRegister();
    });
    // Choice 3 gives 3 << 2 = 0Ch and the pin enable adds 80h, together 8Ch. The letter digit is
    // what makes the case of the log visible.
    EXPECT_TRUE(LogHas(" Status Register : 8c")) << LogText();
    EXPECT_EQ(SerialEeprom.Eeprom25xxxBlockProtect, 3u);
    EXPECT_EQ(SerialEeprom.Eeprom25xxxWpen, 1u);
}

// The chip starts with block choice 1 and WPEN set while its write-protect pin is low. The user
// asks for 0 and 0, so reading 1 and 1 afterwards proves that the write was refused and that the
// read replaced the stored choice.
TEST_F(BlockProtectTest, WpenWithWriteProtectLowKeepsTheStatus)
{
    ASSERT_NO_FATAL_FAILURE(Select("25C640"));
    SocketChipAs<sim::SpiEeprom>()->SetProtection(1, true);
    SocketChipAs<sim::SpiEeprom>()->writeProtectTiedLow = true;
    InDialog(BlockProtectDevice::Spi25xxx, [](BlockProtectDialog& dialog) {
        dialog.StoreChoice(0, 0);
        dialog.ProgramRegister();
        dialog.ReadRegister();
        EXPECT_EQ(dialog.BlockIndex(), 1);
        EXPECT_EQ(dialog.PinIndex(), 1);
    });
}

// A register locked by its pin enable (WPEN or PPEN set, the write-protect pin
// held): asked for the same block protect with the pin enable off, the chip
// refuses the write and starts no write cycle, so only reading the register
// back tells the refusal from a write that took. The dialog says "Program
// error!" with the register as it reads.
struct LockedCase {
    const char* Label;
    const char* Name;
    BlockProtectDevice Device;
    int BlockProtect; // held, and asked again
    const char* Line;
};

// clang-format off
const LockedCase kLocked[] = {
    {"Opt25xxx",  "25C640",  BlockProtectDevice::Spi25xxx,      1,
     " The status register did not take the value written: it reads 84h."},
    {"Opt24Fxxx", "X24F016", BlockProtectDevice::TwoWire24Fxxx, 3,
     " The protect register did not take the value written (18h): it reads 98h."},
    {"Opt24xxx",  "X24165",  BlockProtectDevice::TwoWire24xxx,  3,
     " The protect register did not take the value written (18h): it reads 98h."},
};
// clang-format on

class BlockProtectLocked : public BlockProtectTest, public ::testing::WithParamInterface<LockedCase> {};

// Only the pin enable differs between the value asked for and the value held: 3 << 3 = 18h is
// written and 98h stays, or 04h is written and 84h stays. A check of the block bits alone would
// take the refusal for a success.
TEST_P(BlockProtectLocked, ALockedRegisterSaysProgramErrorWithWhatItHolds)
{
    const LockedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(c.Name));
    if (auto* chip = SocketChipAs<sim::TwoWireEeprom>()) {
        chip->SetProtectBits(c.BlockProtect, true);
        // The lock needs opposite pin levels: high on the two-wire chips, low on the SPI chip.
        chip->writePinTiedHigh = true;
    } else {
        auto* spi = SocketChipAs<sim::SpiEeprom>();
        spi->SetProtection(c.BlockProtect, true);
        spi->writeProtectTiedLow = true;
    }
    // Lives outside the dialog, which is gone once InDialog returns.
    int last = 0;
    InDialog(c.Device, [&](BlockProtectDialog& dialog) {
        dialog.StoreChoice(c.BlockProtect, 0);
        EXPECT_EQ(dialog.ProgramRegister(), -1);
        last = dialog.LastResult();
    });
    EXPECT_EQ(last, -1);
    EXPECT_EQ(SerialEeprom.LastOptionResult, -1);
    EXPECT_TRUE(LogHas(c.Line)) << LogText();
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_FALSE(LogHas("Program ok!")) << LogText();
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BlockProtectLocked, ::testing::ValuesIn(kLocked),
                         [](const ::testing::TestParamInfo<LockedCase>& p) { return p.param.Label; });

// On this part the choice is written as a plain index. Choice 5 goes out as 5, not shifted to 14h
// as on the other SPI parts, and the pin choice of 1 adds nothing because the part offers no pin
// enable.
TEST_F(BlockProtectTest, BlockLockPartShowsEightChoicesAndWritesTheIndex)
{
    ASSERT_NO_FATAL_FAILURE(Select("X25F004"));
    InDialog(BlockProtectDevice::Spi25xxx, [](BlockProtectDialog& dialog) {
        EXPECT_TRUE(dialog.EightChoices());
        EXPECT_FALSE(dialog.PinEnableEnabled());
        EXPECT_EQ(dialog.BlockItems().size(), 8u);
        dialog.StoreChoice(5, 1);
        EXPECT_EQ(dialog.ProgramRegister(), 1);
    });
    EXPECT_EQ(Step.BufferData, 5);
    EXPECT_EQ(SocketChipAs<sim::SpiEeprom>()->BlockProtect(), 5);
}

struct TimeoutCase {
    const char* Label;
    const char* Name;
    BlockProtectDevice Device;
};

class BlockProtectTimeout : public BlockProtectTest, public ::testing::WithParamInterface<TimeoutCase> {};

// A chip that stays busy after the register write must end the wait with -1, both in the dialog
// and in the shared LastOptionResult, and must leave the socket idle.
TEST_P(BlockProtectTimeout, ChipThatNeverEndsItsWriteLogsProgramError)
{
    ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    if (auto* chip = SocketChipAs<sim::TwoWireEeprom>())
        chip->neverReady = true;
    else
        SocketChipAs<sim::SpiEeprom>()->neverReady = true;
    int last = 0;
    InDialog(GetParam().Device, [&last](BlockProtectDialog& dialog) {
        dialog.StoreChoice(2, 0);
        EXPECT_EQ(dialog.ProgramRegister(), -1);
        last = dialog.LastResult();
    });
    EXPECT_EQ(last, -1);
    EXPECT_EQ(SerialEeprom.LastOptionResult, -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
const TimeoutCase kTimeouts[] = {
    {"Opt25xxx", "25C040", BlockProtectDevice::Spi25xxx},
    {"Opt24xxx", "X24165", BlockProtectDevice::TwoWire24xxx},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Dialogs, BlockProtectTimeout, ::testing::ValuesIn(kTimeouts),
                         [](const ::testing::TestParamInfo<TimeoutCase>& p) { return p.param.Label; });

// An index of -1 stands for a list without a selection and must not overwrite the setting. The
// dialog is built directly, with no chip selected, and its result stays 0 because no register
// command has run.
TEST_F(BlockProtectTest, ChoiceWithNothingSelectedKeepsTheSetting)
{
    SerialEeprom.Eeprom24xxxBlockProtect = 2;
    SerialEeprom.Eeprom24xxxWpen = 1;
    BlockProtectDialog dialog(BlockProtectDevice::TwoWire24xxx);
    dialog.StoreChoice(-1, -1);
    EXPECT_EQ(SerialEeprom.Eeprom24xxxBlockProtect, 2u);
    EXPECT_EQ(SerialEeprom.Eeprom24xxxWpen, 1u);
    EXPECT_EQ(dialog.LastResult(), 0);
}

} // namespace
} // namespace velora::test
