// SPDX-License-Identifier: GPL-3.0-or-later
//
// The AT89C5x-type modules: the 40-pin part of algorithm 105 in both Variants
// and the 20-pin part of algorithm 106 with its address counter.
#include "algorithms/mcu/flash_mcu.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

class At89C5xTest : public McuTest {
protected:
    std::vector<uint8_t> ProgramSmallImage(uint64_t seed)
    {
        Config.ChipEnd = 0xFF;
        Config.VerifyAfterProgram = 0;
        const std::vector<uint8_t> image = FillRandom(seed);
        EXPECT_EQ(Run(OpProgram), 1);
        return image;
    }
};

struct VppCase {
    const char* Label;
    const char* Name;
    uint8_t ThirdSignatureByte;
    bool WritesAtVpp;
};

// clang-format off
constexpr VppCase kVppCases[] = {
    {"TwelveVoltPart",   "AT89C51", 0xFF, true},
    {"FiveVoltPart",     "AT89C51", 0x05, false},
    {"Variant1HoldsVpp", "AT89C55", 0xFF, true},
};
// clang-format on

class At89C5xVppTest : public At89C5xTest, public ::testing::WithParamInterface<VppCase> {};

TEST_P(At89C5xVppTest, VppIsRaisedForTheWritesOnlyWhereThePartTakesIt)
{
    Select("ATMEL", GetParam().Name);
    chip->signature[2] = GetParam().ThirdSignatureByte;
    const std::vector<uint8_t> image = ProgramSmallImage(105);
    EXPECT_EQ(ChipCode(), image);
    ASSERT_GT(chip->WritesTaken(), 0u);
    EXPECT_EQ(chip->WritesAtVpp(), GetParam().WritesAtVpp ? chip->WritesTaken() : 0u);

    // The erase goes by the same byte; a 5 V part never sees 12 V on its pin,
    // which the fixture would find as an over-voltage.
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_EQ(chip->Erases(), 1u);
    EXPECT_EQ(chip->Code(0), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Parts, At89C5xVppTest, ::testing::ValuesIn(kVppCases),
                         [](const ::testing::TestParamInfo<VppCase>& param) { return param.param.Label; });

struct RefusalCase {
    const char* Name;
    int Operation;
};

// clang-format off
constexpr RefusalCase kRefusals[] = {
    {"AT89C51",   OpProgram}, {"AT89C51",   OpRead}, {"AT89C51",   OpSecurity},
    {"AT89C55",   OpProgram}, {"AT89C55",   OpRead}, {"AT89C55",   OpSecurity},
    {"AT89C2051", OpProgram}, {"AT89C2051", OpRead}, {"AT89C2051", OpSecurity},
};
// clang-format on

class At89C5xRefusalTest : public At89C5xTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(At89C5xRefusalTest, WrongSignatureRefusesWithoutTouchingTheArray)
{
    Select("ATMEL", GetParam().Name);
    Config.BlankCheckBeforeProgram = 0;
    const std::vector<uint8_t> image = FillRandom(106);
    chip->signature[1] ^= 0x40;
    EXPECT_EQ(Run(GetParam().Operation), -1);
    EXPECT_TRUE(LogHas(" Incorrect device ID."));
    EXPECT_EQ(chip->WritesTaken(), 0u);
    EXPECT_EQ(chip->LockBits(), 0);
    EXPECT_EQ(BufferBytes(image.size()), image);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Entries, At89C5xRefusalTest, ::testing::ValuesIn(kRefusals));

TEST_F(At89C5xTest, TwentyPinPartWantsFFhAsItsThirdSignatureByte)
{
    Select("ATMEL", "AT89C2051");
    chip->signature[2] = 0x05;
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas(" Incorrect device ID."));
}

TEST_F(At89C5xTest, EraseGoesOnWhateverTheSignatureAndSaysNothing)
{
    for (const char* name : {"AT89C51", "AT89C2051"}) {
        Select("ATMEL", name);
        ProgramSmallImage(107);
        ASSERT_NE(chip->Code(0), 0xFF);
        chip->Secure(2);
        chip->signature = {0x00, 0x00, 0xFF};
        Log.Lines.clear();
        EXPECT_EQ(Run(OpErase), 1) << name;
        EXPECT_TRUE(LogHas("Erase ok!"));
        EXPECT_FALSE(LogHas(" Incorrect device ID."));
        EXPECT_EQ(chip->Code(0), 0xFF);
        EXPECT_EQ(chip->LockBits(), 0);
    }
}

// The erase is reported good only when the array reads erased afterwards, not
// for a part that did not erase in its strobe.
class At89C5xEraseCheckTest : public At89C5xTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(At89C5xEraseCheckTest, EraseFailsUnlessTheArrayReadsErased)
{
    Select("ATMEL", GetParam());
    ProgramSmallImage(108);
    chip->eraseNeededNs = 30'000'000;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!"));
    EXPECT_FALSE(LogHas("Erase ok!"));
    EXPECT_EQ(chip->Erases(), 0u);
    EXPECT_TRUE(SocketIdle());

    chip->eraseNeededNs = 9'000'000;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpErase), 1);
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, At89C5xEraseCheckTest, ::testing::Values("AT89C51", "AT89C55", "AT89C2051"));

struct LockCase {
    const char* Name;
    int32_t Protect;
    uint8_t Locks;
};

// clang-format off
constexpr LockCase kLockCases[] = {
    {"AT89C51",   0, 0x01}, {"AT89C51",   1, 0x03}, {"AT89C51",   2, 0x07},
    {"AT89C55",   0, 0x01}, {"AT89C55",   1, 0x03}, {"AT89C55",   2, 0x07},
    {"AT89C2051", 0, 0x01}, {"AT89C2051", 1, 0x03},
};
// clang-format on

class At89C5xLockTest : public At89C5xTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(At89C5xLockTest, SecureProgramsTheLockBitsOfTheDialogsLevel)
{
    Select("ATMEL", GetParam().Name);
    (Device.AlgorithmNumber == 105 ? FlashMcuSettings.At89C5xProtect : FlashMcuSettings.At89C5x20PinProtect) =
        GetParam().Protect;
    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(LogHas("Security ok!"));
    EXPECT_EQ(chip->LockBits(), GetParam().Locks);
}

INSTANTIATE_TEST_SUITE_P(Levels, At89C5xLockTest, ::testing::ValuesIn(kLockCases));

// A lock write that never gets ready fails the Secure entry, in both variants of
// the 40-pin part and on the 20-pin part, whatever the level asked.
class At89C5xLockNeverReadyTest : public At89C5xTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(At89C5xLockNeverReadyTest, SecureFailsWhenALockWriteNeverGetsReady)
{
    Select("ATMEL", GetParam().Name);
    (Device.AlgorithmNumber == 105 ? FlashMcuSettings.At89C5xProtect : FlashMcuSettings.At89C5x20PinProtect) =
        GetParam().Protect;
    chip->neverReady = true;
    EXPECT_EQ(Run(OpSecurity), -1);
    EXPECT_TRUE(LogHas("Security error!"));
    EXPECT_FALSE(LogHas("Security ok!"));
    EXPECT_EQ(chip->LockBits(), 0);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Parts, At89C5xLockNeverReadyTest, ::testing::Values(
    LockCase{"AT89C51",   0, 0}, LockCase{"AT89C51",   2, 0},
    LockCase{"AT89C55",   1, 0},
    LockCase{"AT89C2051", 0, 0}, LockCase{"AT89C2051", 1, 0}));
// clang-format on

TEST_F(At89C5xTest, ProgrammingALockedPartFailsAtItsFirstByte)
{
    Select("ATMEL", "AT89C51");
    chip->Secure(1);
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(109);
    Buffer.BufferWindow[0] = 0x12;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("  Chip addr: 000000h  data: 00FFh"));
    EXPECT_EQ(chip->Code(0), 0xFF);
}

TEST_F(At89C5xTest, TwentyPinPartRefusesAChipStartOtherThanZeroBeforePowerUp)
{
    Select("ATMEL", "AT89C2051");
    Config.ChipStart = 0x100;
    Config.BufferStart = 0x100;
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(110);
    RecordSwitches();
    for (const int operation : {OpProgram, OpVerify, OpRead}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" This chip counts its addresses from 0: set the chip start to 000000h."));
    }
    EXPECT_FALSE(AnySwitchClosed());
    EXPECT_EQ(chip->WritesTaken(), 0u);
}

TEST_F(At89C5xTest, TwentyPinPartCountsFromItsFirstAddress)
{
    Select("ATMEL", "AT89C2051");
    Config.ChipEnd = 0x7F;
    const std::vector<uint8_t> image = FillRandom(111);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipCode(), image);
    EXPECT_EQ(chip->Code(0x80), 0xFF);
}

} // namespace
} // namespace velora::test
namespace velora::test {
namespace {

// The write poll budget of the self-timed flash members: 100 polls 100 us apart
// of the ready line (105, 106), 100 polls 10 us apart of the AT90S type's ready
// line (117), 50 reads 10 us apart of DATA polling (118), each poll also costing
// its register accesses. A part whose write runs just within
// the budget programs; one that needs about one poll more fails the program
// step at its first byte.
struct WritePollCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    uint64_t WithinNs;
    uint64_t BeyondNs;
};

void PrintTo(const WritePollCase& c, std::ostream* os)
{
    *os << c.Label;
}

// clang-format off
const WritePollCase kWritePollCases[] = {
    {"AT89C51",   "ATMEL", "AT89C51",   11'600'000, 12'000'000}, // a poll: about 118 us
    {"AT89C2051", "ATMEL", "AT89C2051", 11'600'000, 12'000'000},
    {"SST89C54",  "SST",   "SST89C54",   1'950'000,  2'040'000}, // a poll: about 40 us
    {"AT90S1200", "ATMEL", "AT90S1200",  2'740'000,  2'800'000}, // a poll: about 28 us
};
// clang-format on

class FlashMcuWritePolls : public McuTest, public ::testing::WithParamInterface<WritePollCase> {
protected:
    void SetWriteNeeded(uint64_t ns)
    {
        if (avr)
            avr->flashWriteNeededNs = ns;
        else
            chip->writeNeededNs = ns;
    }
};

TEST_P(FlashMcuWritePolls, WriteWithinTheBudgetProgramsAndOneBeyondFails)
{
    const WritePollCase& c = GetParam();
    Select(c.Manufacturer, c.Name);
    ASSERT_EQ(Run(OpRead), 1);
    Config.ChipEnd = Config.ChipStart + 1;
    for (uint32_t a = Config.ChipStart; a <= Config.ChipEnd; ++a)
        Buffer.BufferWindow[a] ^= 0x5A;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;

    SetWriteNeeded(c.WithinNs);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Program ok!"));

    InsertBlankChip();
    SetWriteNeeded(c.BeyondNs);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FormatText("  Chip addr: %06Xh  data: %04Xh", Config.ChipStart, Step.ChipData)));
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Members, FlashMcuWritePolls, ::testing::ValuesIn(kWritePollCases),
                         [](const auto& info) { return std::string(info.param.Label); });

} // namespace
} // namespace velora::test
