// SPDX-License-Identifier: GPL-3.0-or-later
//
// The clock-engine microcontroller (algorithm 171), end to end through the
// operation driver on the demo library's device.
#include "mcu_fixture.h"

namespace velora::test {
namespace {

// A try of the module: 156 bursts of 24 clocks.
constexpr uint32_t kClocksPerTry = 156 * 24;

class ClockedMcuTest : public McuTest {
protected:
    ClockedMcuTest() { Select("GENERIC-ALGORITHM", "256-byte clock-engine MCU"); }

    void OneByte(uint8_t value)
    {
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
        Config.ChipEnd = 0;
        Buffer.BufferWindow[0] = value;
    }

    std::string LogText() const
    {
        std::string text;
        for (const std::string& line : Log.Lines)
            text += line + "\n";
        return text;
    }
};

TEST_F(ClockedMcuTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(400);
}

TEST_F(ClockedMcuTest, BytesGoToTheChipInReverseBitOrderAndComeBackStraight)
{
    OneByte(0x01);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(clocked->Latched(), std::vector<uint8_t>{0x80});
    EXPECT_EQ(clocked->Cell(0), 0x80);

    ClearBuffer();
    EXPECT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0x01);
}

TEST_F(ClockedMcuTest, BlankBytesAreNotWritten)
{
    OneByte(0xFF);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(clocked->Latched().empty());
    EXPECT_EQ(clocked->Bursts(), 0u);
}

TEST_F(ClockedMcuTest, ARetrySendsTheSameReversedByte)
{
    OneByte(0x35);
    clocked->programClocksNeeded = 3 * kClocksPerTry;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(clocked->Latched(), (std::vector<uint8_t>{0xAC, 0xAC, 0xAC}));
    EXPECT_EQ(clocked->Cell(0), 0xAC);
}

TEST_F(ClockedMcuTest, TwentyFiveFailedTriesFailTheByte)
{
    OneByte(0x35);
    clocked->programClocksNeeded = 26 * kClocksPerTry;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(clocked->Latched().size(), 25u);
    // The failure report shows the reversed byte against the raw byte read.
    EXPECT_EQ(Step.BufferData, 0xAC);
    EXPECT_EQ(Step.ChipData, 0xFF);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(ClockedMcuTest, StuckBitFailsProgramAndVerifyAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillRandom(401);
    Buffer.BufferWindow[0x23] = 0x00;
    clocked->stuckAddress = 0x23;
    clocked->stuckMask = 0x01; // buffer bit 7
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, 0x23u);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, 0x23u);
    EXPECT_EQ(Step.ChipData, 0x80);
}

TEST_F(ClockedMcuTest, SecureChecksTheSecurityBitAndSendsTheLastPassAddress)
{
    Config.ChipEnd = 0x2F;
    ExpectRoundTrip(402);
    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(clocked->secured);
    EXPECT_EQ(clocked->Address(), 0x2Fu); // the read pass of the round trip ended there

    InsertBlankChip();
    clocked->programClocksNeeded = 2 * kClocksPerTry; // one try is not enough
    EXPECT_EQ(Run(OpSecurity), -1);
    EXPECT_FALSE(clocked->secured);
}

// An engine that never finishes a run ends every operation with a failure and
// the line that says so, whatever the bytes it did not collect would compare to.
class ClockedMcuStuckEngine : public ClockedMcuTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClockedMcuStuckEngine, FailsTheOperationAndSaysTheEngineStaysBusy)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Config.VerifyAfterRead = 0;
    FillRandom(404);
    clocked->engineStuckBusy = true;
    EXPECT_EQ(Run(GetParam()), -1);
    EXPECT_TRUE(LogHas(" The clock engine stays busy: the chip was not reached.")) << LogText();
    for (const char* ok : {"Read ok!", "Program ok!", "Blank check ok!", "Verification ok!!", "Security ok!"})
        EXPECT_FALSE(LogHas(ok)) << ok;
    EXPECT_EQ(clocked->Bursts(), 0u);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Operations, ClockedMcuStuckEngine,
                         ::testing::Values(OpProgram, OpRead, OpVerify, OpBlankCheck, OpSecurity));

// A cable pulled in the middle of programming: every engine run then reads busy.
// The operation must end soon after, as a lost module, not as a failing chip.
TEST_F(ClockedMcuTest, ACablePulledDuringProgramIsSeenWithinATenthOfASecond)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Config.ChipEnd = 0x3F;
    FillRandom(405);
    // Pulled a few bytes into the pass, after the second progress report.
    uint64_t fault = 0;
    int reports = 0;
    window.onProcessEvents = [&] {
        if (++reports == 2) {
            fault = module.Accesses() + 2000;
            module.UnplugAtAccess = fault;
        }
        Step.EventsDueUs = 0;
    };
    module.IdleStatus = 0x7F;
    EXPECT_EQ(Run(OpProgram), -1);
    ASSERT_NE(fault, 0u);
    ASSERT_GT(module.Accesses(), fault);
    EXPECT_LE((module.Accesses() - fault) * module.AccessCostNs, 100'000'000u);
    EXPECT_EQ(std::count_if(Log.Lines.begin(), Log.Lines.end(),
                            [](const std::string& l) { return l.find("Programmer does not answer") == 0; }),
              1)
        << LogText();
    EXPECT_FALSE(LogHas(" The clock engine stays busy: the chip was not reached."));
    EXPECT_FALSE(LogHas("Program ok!"));
    EXPECT_FALSE(clocked->Latched().empty());
}

TEST_F(ClockedMcuTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    FillRandom(403);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    EXPECT_FALSE(clocked->Latched().empty());
}

} // namespace
} // namespace velora::test
