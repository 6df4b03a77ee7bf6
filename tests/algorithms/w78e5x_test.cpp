// SPDX-License-Identifier: GPL-3.0-or-later
//
// The W78E5x-type module (algorithm 108) and the DATA-polled part erased to
// 00h (algorithm 118).
#include "algorithms/mcu/flash_mcu.h"
#include "dialogs/flash_mcu_options.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

// Runs the chip operations and the option dialog against a chip model and judges them from the
// return code (1 for success, -1 for failure), the log and the model's own counters. Each fixture
// selects its part in its constructor; a test then sets limits or faults on the chip before it
// calls Run or the option command. The chip keeps its contents between the runs of one test, so
// the order of program, erase and blank check matters.
class W78E5xTest : public McuTest {
protected:
    W78E5xTest() { Select("WINBOND", "W78E52"); }

    // Shrinks the range to 256 bytes (0 to FFh) and leaves these Config changes in force for the
    // runs that follow. A failed ASSERT here returns from this helper only; the calling test goes
    // on.
    void ProgramSmallImage(uint64_t seed)
    {
        Config.ChipEnd = 0xFF;
        Config.VerifyAfterProgram = 0;
        FillRandom(seed);
        ASSERT_EQ(Run(OpProgram), 1);
    }
};

// Both choices are active low: LockBit 1 clears bit 0 and MovExec 1 clears bit 1. From FFh that
// gives FEh, FDh, or FCh with both.
struct OptionByteCase {
    int32_t LockBit;
    int32_t MovExec;
    uint8_t Byte;
};

class W78E5xOptionByteTest : public W78E5xTest, public ::testing::WithParamInterface<OptionByteCase> {};

TEST_P(W78E5xOptionByteTest, DialogProgramsTheOptionByteAtFFFFh)
{
    // Stands in for the user: it is called with the form's name while RunOptionCommand is under
    // way, so it must be installed first.
    window.onOptionDialog = [](const std::string& form) {
        ASSERT_EQ(form, kOptW78E5xForm);
        W78E5xOptionChange({GetParam().LockBit, GetParam().MovExec});
        W78E5xOptionProgram();
    };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    EXPECT_TRUE(LogHas("Option Bits Program Ok!"));
    EXPECT_EQ(chip->OptionRegister(), GetParam().Byte);
    // The option entry hands on the result of the dialog's last device call.
    window.onOptionDialog = nullptr;
    // With no handler left to program anything, the 1 has to come from the run above.
    EXPECT_EQ(W78E5xOption(), 1);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, W78E5xOptionByteTest, ::testing::Values(
    OptionByteCase{1, 0, 0xFE},
    OptionByteCase{0, 0, 0xFF},
    OptionByteCase{0, 1, 0xFD},
    OptionByteCase{1, 1, 0xFC}));
// clang-format on

// The option byte's result is reported for every variant of the record: a chip
// with a wrong signature, or whose option byte does not take its pulses, fails.
enum class OptionFault { None, WrongSignature, NeverTakes };

struct OptionResultCase {
    int32_t Variant;
    OptionFault Fault;
};

class W78E5xOptionResultTest : public W78E5xTest, public ::testing::WithParamInterface<OptionResultCase> {};

TEST_P(W78E5xOptionResultTest, ReportsWhatTheChipDid)
{
    const OptionResultCase& c = GetParam();
    Device.Variant = c.Variant;
    if (c.Fault == OptionFault::WrongSignature)
        chip->signature[0] = 0x00;
    // Far more pulses than the algorithm gives before it reports an error.
    if (c.Fault == OptionFault::NeverTakes)
        chip->pulsesNeeded = 1000;
    const int expected = c.Fault == OptionFault::None ? 1 : -1;
    window.onOptionDialog = [](const std::string&) {
        W78E5xOptionChange({1, 0});
        W78E5xOptionProgram();
    };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    EXPECT_EQ(FlashMcuSettings.W78E5xOptionResult, expected);
    EXPECT_EQ(LogHas("Option Bits Program Ok!"), expected == 1);
    EXPECT_EQ(LogHas("Option Bits Program Error!"), expected == -1);
    // The signature message tells the two failures apart; a byte that does not take its pulses
    // must not log it.
    EXPECT_EQ(LogHas(" Device secured or incorrect device."), c.Fault == OptionFault::WrongSignature);
    // The choice {1, 0} encodes as FEh; after either failure the byte still holds FFh.
    EXPECT_EQ(chip->OptionRegister(), expected == 1 ? 0xFE : 0xFF);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Variants, W78E5xOptionResultTest, ::testing::Values(
    OptionResultCase{0, OptionFault::WrongSignature},
    OptionResultCase{0, OptionFault::NeverTakes},
    OptionResultCase{1, OptionFault::None},
    OptionResultCase{1, OptionFault::WrongSignature},
    OptionResultCase{1, OptionFault::NeverTakes},
    OptionResultCase{2, OptionFault::WrongSignature}));
// clang-format on

TEST_F(W78E5xTest, ChipThatErasesAtOnceGetsOnePulse)
{
    ProgramSmallImage(800);
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_EQ(chip->EraseStrobes(), 1u);
    EXPECT_EQ(chip->Code(0x10), 0xFF);
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

TEST_F(W78E5xTest, ChipThatNeedsMoreThanTenPulsesFailsTheErase)
{
    ProgramSmallImage(801);
    // Eleven pulses of 50 ms make 550 ms, while the ten strobes counted below reach only 500 ms,
    // so no erase completes.
    chip->eraseNeededNs = 11 * 50'000'000ull;
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!"));
    EXPECT_EQ(chip->EraseStrobes(), 10u);
    EXPECT_EQ(chip->Erases(), 0u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(W78E5xTest, LockedChipReadsAWrongSignatureAndOnlyTheEraseGoesOn)
{
    ProgramSmallImage(802);
    chip->Secure(1);
    // Kept for comparison: a read refused for its signature must leave the buffer as it was.
    const std::vector<uint8_t> buffer = BufferBytes(0x100);
    for (const int operation : {OpRead, OpProgram}) {
        // Cleared on each round, or the message from the read would satisfy the check for the
        // program run.
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1);
        EXPECT_TRUE(LogHas(" Device secured or incorrect device."));
    }
    EXPECT_EQ(BufferBytes(0x100), buffer);

    Log.Lines.clear();
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_FALSE(LogHas(" Device secured or incorrect device."));
    // The erase takes the lock away together with the code, which lets the blank check below pass.
    EXPECT_EQ(chip->OptionRegister(), 0xFF);
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

TEST_F(W78E5xTest, ChipRunsSixTenthsOfAVoltBelowTheLevelAsked)
{
    ASSERT_EQ(Device.ReadVcc, 50);
    ASSERT_EQ(Run(OpRead), 1);
    // ReadVcc counts tenths of a volt: 50 is 5.0 V, less 0.6 V gives 4400 mV.
    EXPECT_NEAR(chip->LastReadSupplyMv(), 4400, 150);
}

class Mcu51FlashPolledTest : public McuTest {
protected:
    Mcu51FlashPolledTest() { Select("SST", "SST89C54"); }
};

TEST_F(Mcu51FlashPolledTest, BlankChipReads00hAndABufferOf00hProgramsNothing)
{
    EXPECT_EQ(Run(OpBlankCheck), 1);
    // ChipEnd is the last address, inclusive, hence the + 1.
    std::fill_n(Buffer.BufferWindow, Config.ChipEnd + 1, uint8_t{0x00});
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(chip->WritesTaken(), 0u);

    // One byte written: the blank check finds it.
    Buffer.BufferWindow[0x40] = 0x80;
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    // Only address 40h differs from the erased value, so only it is written.
    EXPECT_EQ(chip->WritesTaken(), 1u);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas(" Chip addr: 000040h  data: 0080h"));
}

TEST_F(Mcu51FlashPolledTest, EraseWaitsForTheChipUpToSixSeconds)
{
    Config.ChipEnd = 0xFF;
    Config.VerifyAfterProgram = 0;
    FillRandom(803);
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_EQ(chip->Erases(), 1u);
    EXPECT_EQ(Run(OpBlankCheck), 1);

    ASSERT_EQ(Run(OpProgram), 1);
    // One second beyond the wait limit, so the bounds below can tell a timeout from a completed
    // erase.
    chip->eraseNeededNs = 7'000'000'000ull;
    const uint64_t start = module.Clock().NowNs();
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!"));
    const uint64_t waited = module.Clock().NowNs() - start;
    EXPECT_GE(waited, 6'000'000'000ull);
    EXPECT_LT(waited, 7'000'000'000ull);
    // Cut off by the power-down, the erase never finished.
    EXPECT_EQ(chip->Erases(), 1u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51FlashPolledTest, ByteWhoseBit7NeverReadsRightFailsItsPoll)
{
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(804);
    // Set after the random fill so that it survives. Bit 7 has to be 1 here: with it stuck, 80h
    // reads back as 00h, the value logged below.
    Buffer.BufferWindow[0x20] = 0x80;
    chip->stuckAddress = 0x20;
    chip->stuckMask = 0x80;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas("  Chip addr: 000020h  data: 0000h"));
}

} // namespace
} // namespace velora::test
