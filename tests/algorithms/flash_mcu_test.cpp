// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every electrically erasable microcontroller module does alike, over one
// demo device of each member and variant: a random image round trip, a stuck
// bit caught at its address, a write that never gets ready, a user break, and
// the erase of a programmed chip.
#include "buffer/step_state.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

struct FlashCase {
    const char* Label;
    const char* Manufacturer;
    const char* Name;
    /// The program pass reads each byte back, so a stuck bit fails programming;
    /// otherwise it shows in the verify.
    bool ReadBack;
    /// A write that never gets ready fails the program pass; W78E5x waits for
    /// nothing.
    bool WaitsReady;
    /// The erased level is 00h.
    bool ErasedLow;
};

// clang-format off
constexpr FlashCase kFlashMcuCases[] = {
    // label      maker      device       read-back ready  erased 00h
    {"At89C51",   "ATMEL",   "AT89C51",   true,     true,  false},
    {"At89C55",   "ATMEL",   "AT89C55",   true,     true,  false},
    {"At89C2051", "ATMEL",   "AT89C2051", false,    true,  false},
    {"W78E52",    "WINBOND", "W78E52",    true,     false, false},
    {"Sst89C54",  "SST",     "SST89C54",  false,    true,  true},
    {"At90S1200", "ATMEL",   "AT90S1200", false,    true,  false},
    {"At90S2313", "ATMEL",   "AT90S2313", false,    true,  false},
    {"At90S4414", "ATMEL",   "AT90S4414", false,    true,  false},
    {"At90S8515", "ATMEL",   "AT90S8515", false,    true,  false},
};
// clang-format on

class FlashMcuTest : public McuTest, public ::testing::WithParamInterface<FlashCase> {
protected:
    FlashMcuTest() { Select(GetParam().Manufacturer, GetParam().Name); }

    /// Random EEPROM bytes after the flash range of an AT90S-type part.
    std::vector<uint8_t> FillEeprom(uint64_t seed)
    {
        std::vector<uint8_t> eeprom(avr ? avr->Personality().eepromBytes : 0);
        std::mt19937_64 random(seed);
        for (uint8_t& b : eeprom)
            b = static_cast<uint8_t>(random());
        std::copy(eeprom.begin(), eeprom.end(), Buffer.BufferWindow + Config.ChipEnd + 1);
        return eeprom;
    }

    std::vector<uint8_t> ChipEeprom() const
    {
        std::vector<uint8_t> bytes;
        for (uint32_t e = 0; avr && e < avr->Personality().eepromBytes; ++e)
            bytes.push_back(avr->Eeprom(e));
        return bytes;
    }

    void SetStuck(uint32_t address, uint8_t mask)
    {
        if (avr) {
            avr->stuckAddress = address;
            avr->stuckMask = mask;
        } else {
            chip->stuckAddress = address;
            chip->stuckMask = mask;
        }
    }

    bool LogStartsWith(const std::string& prefix) const
    {
        return std::any_of(Log.Lines.begin(), Log.Lines.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    void SetNeverReady()
    {
        if (avr)
            avr->neverReady = true;
        else
            chip->neverReady = true;
    }
};

TEST_P(FlashMcuTest, RandomImageProgramsVerifiesReadsBackAndCompares)
{
    const std::vector<uint8_t> image = FillRandom(3000);
    const std::vector<uint8_t> eeprom = FillEeprom(3001);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(ChipCode(), image);
    EXPECT_EQ(ChipEeprom(), eeprom);

    ClearBuffer();
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferBytes(image.size()), image);
    const std::vector<uint8_t> readEeprom(Buffer.BufferWindow + Config.ChipEnd + 1,
                                          Buffer.BufferWindow + Config.ChipEnd + 1 + eeprom.size());
    EXPECT_EQ(readEeprom, eeprom);
    EXPECT_EQ(CompareReport(), kCompareHeader);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(FlashMcuTest, StuckBitFailsAtItsAddress)
{
    FillRandom(3002);
    FillEeprom(3003);
    // The stuck cell stays erased: it reads 1 on a part erased to FFh and 0 on
    // the part erased to 00h, so the buffer asks for the other value.
    Buffer.BufferWindow[0x123] = GetParam().ErasedLow ? 0x01 : 0xFE;
    SetStuck(0x123, 0x01);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(GetParam().ReadBack ? "Program error!" : "Verification error!"));
    // A word part's report names the buffer word that holds the byte.
    EXPECT_TRUE(LogStartsWith(avr ? "Buffer addr: 000122h" : "Buffer addr: 000123h"));
    EXPECT_EQ(ChipCode()[0x123], GetParam().ErasedLow ? 0x00 : 0xFF);
    EXPECT_TRUE(SocketIdle());
}

// The members that wait for a ready line.
class FlashMcuReadyTest : public FlashMcuTest {};

std::vector<FlashCase> WaitingCases()
{
    std::vector<FlashCase> cases;
    for (const FlashCase& c : kFlashMcuCases)
        if (c.WaitsReady)
            cases.push_back(c);
    return cases;
}

TEST_P(FlashMcuReadyTest, WriteThatNeverGetsReadyFailsTheProgramPassAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(3004);
    Buffer.BufferWindow[0] = 0x5A;
    SetNeverReady();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogStartsWith("Buffer addr: 000000h"));
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Members, FlashMcuReadyTest, ::testing::ValuesIn(WaitingCases()),
                         [](const ::testing::TestParamInfo<FlashCase>& param) { return param.param.Label; });

TEST_P(FlashMcuTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    FillRandom(3005);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    // The pass had begun: the bytes before the third report were written.
    const uint64_t written = chip ? chip->WritesTaken() + chip->PulsesCounted() : avr->WritesTaken();
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, Config.ChipEnd - Config.ChipStart + 1);
}

TEST_P(FlashMcuTest, EraseLeavesAProgrammedChipBlank)
{
    const std::vector<uint8_t> image = FillRandom(3006);
    FillEeprom(3007);
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(Run(OpErase), 1);
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Members, FlashMcuTest, ::testing::ValuesIn(kFlashMcuCases),
                         [](const ::testing::TestParamInfo<FlashCase>& param) { return param.param.Label; });

} // namespace
} // namespace velora::test
