// SPDX-License-Identifier: GPL-3.0-or-later
//
// The AT90S-type module (algorithm 117): lock bits, fuses, the EEPROM bytes
// after the flash in the buffer, byte swap, and the refusal of a range the page
// window cannot hold.
#include "algorithms/mcu/flash_mcu.h"
#include "dialogs/flash_mcu_options.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

class At90sTest : public McuTest {
protected:
    At90sTest() { Select("ATMEL", "AT90S1200"); }

    std::vector<uint8_t> ChipFlash(uint32_t from, uint32_t count) const
    {
        std::vector<uint8_t> bytes;
        for (uint32_t a = from; a < from + count; ++a)
            bytes.push_back(avr->Flash(a));
        return bytes;
    }

    std::vector<uint8_t> ChipEeprom() const
    {
        std::vector<uint8_t> bytes;
        for (uint32_t e = 0; e < avr->Personality().eepromBytes; ++e)
            bytes.push_back(avr->Eeprom(e));
        return bytes;
    }

    std::vector<uint8_t> BufferAt(uint32_t from, uint32_t count) const
    {
        return {Buffer.BufferWindow + from, Buffer.BufferWindow + from + count};
    }

    long LogCount(const std::string& text) const { return std::count(Log.Lines.begin(), Log.Lines.end(), text); }

    void RandomBuffer(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        for (uint32_t i = 0; i < kPageBytes; ++i)
            Buffer.BufferWindow[i] = static_cast<uint8_t>(random());
    }

    /// Runs the Option command with `act` as what the user does in the dialog.
    void InDialog(std::function<void()> act)
    {
        window.onOptionDialog = [act](const std::string& form) {
            ASSERT_EQ(form, kOptAt90SxxForm);
            act();
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
    }
};

struct SecuredCase {
    uint8_t LockBits; // bit 0 lock bit 1, bit 1 lock bit 2
    const char* Message;
};

class At90sSecuredTest : public At90sTest, public ::testing::WithParamInterface<SecuredCase> {};

TEST_P(At90sSecuredTest, SecuredChipRefusesAllButTheErase)
{
    RandomBuffer(900);
    Config.BlankCheckBeforeProgram = 0;
    avr->SetLockBits(GetParam().LockBits);
    for (const int operation : {OpProgram, OpRead, OpVerify, OpBlankCheck, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(GetParam().Message)) << operation;
    }
    EXPECT_EQ(avr->WritesTaken(), 0u);

    Log.Lines.clear();
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_FALSE(LogHas(GetParam().Message));
    EXPECT_EQ(avr->LockBits(), 0);
    EXPECT_EQ(Run(OpProgram), 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, At90sSecuredTest,
                         ::testing::Values(SecuredCase{0x01, " Device Secured!(Lock bit 1)"},
                                           SecuredCase{0x03, " Device Secured!(Lock bit 1 and 2)"}));

TEST_F(At90sTest, OnlyLockBit2ProgrammedCountsAsNotSecured)
{
    avr->SetLockBits(0x02);
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_FALSE(LogHas(" Device Secured!(Lock bit 1)"));
}

TEST_F(At90sTest, WrongSignatureRefusesEveryEntryTheEraseIncluded)
{
    RandomBuffer(901);
    avr->signature[1] = 0x91;
    for (const int operation : {OpProgram, OpRead, OpErase, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" Incorrect device ID.")) << operation;
    }
    EXPECT_EQ(avr->WritesTaken(), 0u);
    EXPECT_EQ(avr->Erases(), 0u);
}

TEST_F(At90sTest, SecurityModeChoosesTheLockByte)
{
    // FDh programs lock bit 1, F9h lock bits 1 and 2.
    for (const auto& [mode, locks] : {std::pair{At90sLockBit1, 0x01}, std::pair{At90sLockBits12, 0x03}}) {
        InsertBlankChip();
        FlashMcuSettings.At90sSecMode = mode;
        EXPECT_EQ(Run(OpSecurity), 1);
        EXPECT_EQ(avr->LockBits(), locks) << mode;
    }
}

// An erase cut off by the power-down: the flash does not read erased, so the
// erase is no success, and the chip stays as it was.
TEST_F(At90sTest, SlowEraseCutOffByThePowerDownFailsAndLeavesTheChipSecured)
{
    RandomBuffer(905);
    ASSERT_EQ(Run(OpProgram), 1);
    avr->SetLockBits(0x01);
    avr->eraseNeededNs = 20'000'000;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!"));
    EXPECT_FALSE(LogHas("Erase ok!"));
    EXPECT_EQ(avr->Erases(), 0u);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas(" Device Secured!(Lock bit 1)"));
    EXPECT_TRUE(SocketIdle());
}

struct FuseCase {
    int32_t Spen;
    int32_t Fstr;
    uint8_t FuseBits; // bit 5 SPEN, bit 0 FSTR as the chip holds them
};

class At90sFuseTest : public At90sTest, public ::testing::WithParamInterface<FuseCase> {};

TEST_P(At90sFuseTest, ProgramFuseBitsWritesTheFuseByteAndReadsItBack)
{
    InDialog([] {
        At90sOptionChange({GetParam().Spen, GetParam().Fstr, At90sLockBits12});
        At90sOptionProgram();
    });
    EXPECT_TRUE(LogHas("Option Fuse Program Ok!"));
    EXPECT_EQ(avr->Fuses() & 0x21, GetParam().FuseBits);
    EXPECT_EQ(FlashMcuSettings.SpenFuse, GetParam().Spen);
    EXPECT_EQ(FlashMcuSettings.FstrFuse, GetParam().Fstr);

    // A read into other settings brings the chip's back.
    FlashMcuSettings.SpenFuse = 1 - GetParam().Spen;
    FlashMcuSettings.FstrFuse = 1 - GetParam().Fstr;
    InDialog([] { At90sOptionRead(); });
    EXPECT_TRUE(LogHas("Option Fuse Read Ok!"));
    EXPECT_EQ(FlashMcuSettings.SpenFuse, GetParam().Spen);
    EXPECT_EQ(FlashMcuSettings.FstrFuse, GetParam().Fstr);
    window.onOptionDialog = nullptr;
    EXPECT_EQ(At90sOption(), 1);
    EXPECT_TRUE(SocketIdle());
}

// Fuse bytes DFh, DEh and FFh.
INSTANTIATE_TEST_SUITE_P(Choices, At90sFuseTest,
                         ::testing::Values(FuseCase{FuseProgrammed, FuseErased, 0x01},
                                           FuseCase{FuseProgrammed, FuseProgrammed, 0x00},
                                           FuseCase{FuseErased, FuseErased, 0x21}));

TEST_F(At90sTest, FuseReadOfASecuredChipFailsButStoresWhatItRead)
{
    avr->SetLockBits(0x01);
    InDialog([] { At90sOptionRead(); });
    EXPECT_TRUE(LogHas(" Device Secured!(Lock bit 1)"));
    EXPECT_TRUE(LogHas("Option Fuse Read Error!"));
    // A blank chip's fuses are erased.
    EXPECT_EQ(FlashMcuSettings.SpenFuse, FuseErased);
    EXPECT_EQ(FlashMcuSettings.FstrFuse, FuseErased);
    EXPECT_EQ(FlashMcuSettings.At90sOptionResult, -1);
}

TEST_F(At90sTest, FailedFuseProgrammingKeepsTheChosenValues)
{
    avr->SetLockBits(0x01);
    FlashMcuSettings.SpenFuse = FuseProgrammed;
    FlashMcuSettings.FstrFuse = FuseErased;
    InDialog([] { At90sOptionProgram(); });
    EXPECT_TRUE(LogHas("Option Fuse Program Error!"));
    EXPECT_EQ(FlashMcuSettings.SpenFuse, FuseProgrammed);
    EXPECT_EQ(FlashMcuSettings.FstrFuse, FuseErased);
    EXPECT_EQ(avr->Fuses() & 0x21, 0x21);
}

struct LayoutCase {
    const char* Label;
    uint32_t BufferStart;
};

class At90sLayoutTest : public At90sTest, public ::testing::WithParamInterface<LayoutCase> {};

// The whole flash: the EEPROM bytes follow it in the buffer, wherever the
// buffer start puts the flash.
TEST_P(At90sLayoutTest, EepromBytesComeFromAfterTheWholeFlashWhereverTheBufferStarts)
{
    Config.BufferStart = GetParam().BufferStart;
    const uint32_t flashBytes = Config.ChipEnd - Config.ChipStart + 1;
    const uint32_t eepromAt = Device.DeviceSize;
    RandomBuffer(902);
    const std::vector<uint8_t> flash = BufferAt(Config.BufferStart, flashBytes);
    const std::vector<uint8_t> eeprom = BufferAt(eepromAt, avr->Personality().eepromBytes);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipFlash(Config.ChipStart, flashBytes), flash);
    EXPECT_EQ(ChipEeprom(), eeprom);

    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferAt(Config.BufferStart, flashBytes), flash);
    EXPECT_EQ(BufferAt(eepromAt, avr->Personality().eepromBytes), eeprom);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, At90sLayoutTest, ::testing::Values(
    LayoutCase{"Whole",           0x0000},
    LayoutCase{"BufferElsewhere", 0x2000}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return param.param.Label; });
// clang-format on

TEST_F(At90sTest, ProgramHonoursByteSwapAsTheReadDoes)
{
    Config.ByteSwap = 1;
    Config.VerifyAfterProgram = 1;
    RandomBuffer(903);
    const std::vector<uint8_t> flash = BufferAt(0, Config.ChipEnd + 1);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0; a + 1 < flash.size(); a += 2) {
        ASSERT_EQ(avr->Flash(a), flash[a + 1]) << a;
        ASSERT_EQ(avr->Flash(a + 1), flash[a]) << a;
    }
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferAt(0, Config.ChipEnd + 1), flash);
}

struct At90sPartCase {
    const char* Label;
    uint32_t ChipStart;
    uint32_t ChipEnd;
};

class At90sPartTest : public At90sTest, public ::testing::WithParamInterface<At90sPartCase> {};

constexpr char kAt90sEepromLeft[] = " The chip range is a part of the flash only: the EEPROM is left as it is.";

// A part of 2 KB words with 128 EEPROM bytes: a range of whole words that is not
// the whole flash, the buffer random everywhere. Only the range's flash words
// are written, read and compared; the EEPROM and the buffer's EEPROM bytes stay
// as they are, and each operation says so once, however many passes it runs.
TEST_P(At90sPartTest, APartOfTheFlashIsServedInWholeWordsAndTheEepromIsLeftAsItIs)
{
    Select("ATMEL", "AT90S2313");
    Config.ChipStart = Config.BufferStart = GetParam().ChipStart;
    Config.ChipEnd = GetParam().ChipEnd;
    RandomBuffer(906);
    for (uint32_t i = 0; i < kPageBytes; ++i)
        Buffer.BufferWindow[i] &= 0x7F; // no byte left unwritten as FFh
    const std::vector<uint8_t> image = BufferAt(0, kPageBytes);
    const uint32_t eepromAt = Device.DeviceSize;
    const uint32_t eepromBytes = avr->Personality().eepromBytes;
    ASSERT_EQ(Run(OpProgram), 1); // blank check, program and verify
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(LogCount(kAt90sEepromLeft), 1) << ::testing::PrintToString(Log.Lines);
    for (uint32_t a = 0; a < Device.DeviceSize; ++a) {
        const bool inside = a >= Config.ChipStart && a <= Config.ChipEnd;
        ASSERT_EQ(avr->Flash(a), inside ? image[a] : 0xFF) << a;
    }
    EXPECT_EQ(ChipEeprom(), std::vector<uint8_t>(eepromBytes, 0xFF));

    // Flash bytes outside the range and the EEPROM bytes are not compared; a
    // flash byte inside is.
    if (Config.ChipStart > 0)
        Buffer.BufferWindow[Config.ChipStart - 1] ^= 0xFF;
    Buffer.BufferWindow[Config.ChipEnd + 1] ^= 0xFF;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(LogCount(kAt90sEepromLeft), 1);
    Buffer.BufferWindow[Config.ChipEnd] ^= 0x01;
    EXPECT_EQ(Run(OpVerify), -1);

    // A read fills the range and no other byte.
    std::fill_n(Buffer.BufferWindow, kPageBytes, uint8_t{0xA5});
    Log.Lines.clear();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(LogCount(kAt90sEepromLeft), 1);
    for (uint32_t i = 0; i < kPageBytes; ++i) {
        const bool flash = i >= Config.ChipStart && i <= Config.ChipEnd;
        ASSERT_EQ(Buffer.BufferWindow[i], flash ? image[i] : 0xA5) << i;
    }
    EXPECT_LT(Config.ChipEnd, eepromAt);
    EXPECT_EQ(BufferAt(eepromAt, eepromBytes), std::vector<uint8_t>(eepromBytes, 0xA5));
}

// Off the page boundaries; from the flash's start but short of its end; from its
// middle to its end, the byte after the range the first of the EEPROM's place.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, At90sPartTest, ::testing::Values(
    At90sPartCase{"OffThePageBoundaries", 0x012, 0x0C5},
    At90sPartCase{"FromTheStartShortOfTheEnd", 0x000, 0x7FD},
    At90sPartCase{"FromTheMiddleToTheEnd", 0x100, 0x7FF}),
    [](const ::testing::TestParamInfo<At90sPartCase>& param) { return param.param.Label; });
// clang-format on

// A range that splits a flash word would write or read the byte beside it:
// refused before any switch closes.
TEST_F(At90sTest, ARangeThatSplitsAWordIsRefusedBeforePowerUp)
{
    Config.BlankCheckBeforeProgram = 0;
    RandomBuffer(907);
    RecordSwitches();
    for (const auto& [start, end] : {std::pair{0x13u, 0xC5u}, std::pair{0x12u, 0xC6u}, std::pair{0x13u, 0xC6u}}) {
        Config.ChipStart = Config.BufferStart = start;
        Config.ChipEnd = end;
        for (const int operation : {OpProgram, OpRead, OpVerify}) {
            Log.Lines.clear();
            EXPECT_EQ(Run(operation), -1) << operation;
            EXPECT_TRUE(
                LogHas(" The flash is served in whole words: set the chip range from an even to an odd address."))
                << start << "-" << end << " " << operation;
        }
    }
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_EQ(avr->WritesTaken(), 0u);
}

TEST_F(At90sTest, RangeWhoseEepromBytesRunPastTheWindowIsRefusedBeforePowerUp)
{
    // 64 EEPROM bytes after a flash of FFE0h bytes end at 1001Fh.
    Device.DeviceSize = 0xFFE0;
    Config.ChipStart = 0;
    Config.BufferStart = 0;
    Config.ChipEnd = 0xFFDF;
    Config.BlankCheckBeforeProgram = 0;
    RecordSwitches();
    for (const int operation : {OpProgram, OpRead}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" The flash range and its EEPROM bytes run past the 64 KB buffer window."));
    }
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_EQ(avr->WritesTaken(), 0u);

    // A part of the same flash leaves the EEPROM, so its bytes past the window
    // are not the pass's: the range is served.
    Config.ChipEnd = 0xFF;
    Config.BlankCheckBeforeProgram = 1;
    RandomBuffer(908);
    const std::vector<uint8_t> flash = BufferAt(0, 0x100);
    Log.Lines.clear();
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_TRUE(LogHas(kAt90sEepromLeft));
    EXPECT_EQ(ChipFlash(0, 0x100), flash);
    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferAt(0, 0x100), flash);
}

TEST_F(At90sTest, BufferOfFFhCostsNoWriteStrobe)
{
    std::fill_n(Buffer.BufferWindow, kPageBytes, uint8_t{0xFF});
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(avr->WritesTaken(), 0u);
}

} // namespace
} // namespace velora::test
