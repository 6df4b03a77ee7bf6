// SPDX-License-Identifier: GPL-3.0-or-later
//
// The gang-programmed OTP microcontroller (algorithm 172), end to end through
// the operation driver on the demo library's device, on one socket and on a
// gang of four.
#include "mcu_fixture.h"

namespace velora::test {
namespace {

constexpr uint32_t kStart = 0xC000;

class GangOtpMcuTest : public McuTest {
protected:
    GangOtpMcuTest() { Select("GENERIC-ALGORITHM", "2K gang OTP MCU"); }

    /// The widths of the pulses `chip` took at chip address `address`, in us.
    static std::vector<uint64_t> WidthsAt(const sim::EpromChip& chip, uint32_t address)
    {
        std::vector<uint64_t> widths;
        for (const auto& p : chip.pulses)
            if (p.unit == (address & 0x3FFF))
                widths.push_back(p.widthNs / 1000);
        return widths;
    }

    void FewBytes()
    {
        Config.ChipEnd = kStart + 0x0F;
        std::fill_n(Buffer.BufferWindow + kStart, 0x10, uint8_t{0x00});
        Buffer.BufferWindow[kStart + 1] = 0x5A;
        Buffer.BufferWindow[kStart + 7] = 0xC3;
    }
};

TEST_F(GangOtpMcuTest, TheDeviceRecordStartsAtC000h)
{
    EXPECT_EQ(Config.ChipStart, kStart);
    EXPECT_EQ(Config.BufferStart, kStart);
}

TEST_F(GangOtpMcuTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(500);
}

TEST_F(GangOtpMcuTest, StuckBitFailsProgramAndVerifyAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillRandom(501);
    Buffer.BufferWindow[kStart + 0x123] = 0xFF;
    eprom->SetStuckBits(0x123, 0x10, 0x00);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, kStart + 0x123);
    EXPECT_EQ(Step.ChipData, 0xEF);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, kStart + 0x123);
}

struct OverProgramCase {
    const char* Label;
    int OverProgramPulse; // as the device record decodes it
    int Multiplied;
    std::vector<uint64_t> Widths; // of a byte that reads back after the third pulse
};

void PrintTo(const OverProgramCase& c, std::ostream* os)
{
    *os << c.Label;
}

class GangOtpOverProgramTest : public GangOtpMcuTest, public ::testing::WithParamInterface<OverProgramCase> {};

TEST_P(GangOtpOverProgramTest, TheOverprogrammingPulseFollowsTheRecord)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FewBytes();
    Device.OverProgramPulse = GetParam().OverProgramPulse;
    Device.OverProgramMultiplied = GetParam().Multiplied;
    eprom->recordPulses = true;
    eprom->pulsesNeeded = 3;
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_TRUE(PulseWidthsNear<uint64_t>(WidthsAt(*eprom, kStart + 1), GetParam().Widths));
    EXPECT_TRUE(WidthsAt(*eprom, kStart).empty()); // 00h is the blank level
}

INSTANTIATE_TEST_SUITE_P(Records, GangOtpOverProgramTest,
                         ::testing::Values(OverProgramCase{"None", 0, 1, {100, 100, 100}},
                                           OverProgramCase{"Multiplied", 300, 1, {100, 100, 100, 900}},
                                           OverProgramCase{"Single", 300, 0, {100, 100, 100, 300}}),
                         [](const ::testing::TestParamInfo<OverProgramCase>& p) { return p.param.Label; });

TEST_F(GangOtpMcuTest, ByteFailsAfterTwentyFourPulses)
{
    Config.BlankCheckBeforeProgram = 0;
    FewBytes();
    eprom->recordPulses = true;
    eprom->pulsesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(WidthsAt(*eprom, kStart + 1).size(), 24u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(GangOtpMcuTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    FillRandom(502);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    EXPECT_GT(eprom->countedPulses, 0u);
}

// A gang of four.

TEST_F(GangOtpMcuTest, AGangSocketThatNeedsOneMorePulseGetsIt)
{
    PlaceGang(3);
    FewBytes();
    for (int s = 0; s < 4; ++s)
        GangChip(s).recordPulses = true;
    GangChip(2).pulsesNeeded = 2;
    ASSERT_EQ(Run(OpProgram), 1) << Log.Lines.size();
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Verification ok!!")) << s;
        EXPECT_EQ(GangChip(s).Cell(1), 0x5A) << s;
        // Every socket took the second pulse and the overprogramming pulse of 2 x 300 us.
        EXPECT_TRUE(PulseWidthsNear<uint64_t>(WidthsAt(GangChip(s), kStart + 1), {100, 100, 600})) << s;
    }
}

TEST_F(GangOtpMcuTest, AGangSocketThatNeverProgramsFailsTheProgramStep)
{
    PlaceGang(3);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FewBytes();
    GangChip(3).pulsesNeeded = 1000;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(GangOtpMcuTest, BlankCheckAndVerifyNameTheBadSocketOfAGang)
{
    PlaceGang(3);
    FewBytes();
    ASSERT_EQ(Run(OpProgram), 1);

    // Each socket is read by itself: a programmed gang is not blank...
    EXPECT_EQ(Run(OpBlankCheck), -1);
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Blank check error!")) << s;

    // ...and one socket whose byte reads wrong fails its verify alone.
    GangChip(1).SetStuckBits(7, 0x01, 0x00);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Soclet2 Verification error!"));
    for (const int s : {0, 2, 3})
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Verification ok!!")) << s;

    // A fresh gang is blank on every socket.
    PlaceGang(3);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

// The gang's data lines are a wired AND: read together, a socket whose byte has
// a 1 where the others have 0 is hidden. Each socket must answer for itself.
TEST_F(GangOtpMcuTest, ASocketWithAnExtraBitFailsItsOwnBlankCheckAndVerify)
{
    PlaceGang(3);
    FewBytes();
    GangChip(2).SetCell(3, 0x10);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Soclet3 Blank check error!"));
    for (const int s : {0, 1, 3})
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Blank check ok!")) << s;

    GangChip(2).SetCell(3, 0x00);
    ASSERT_EQ(Run(OpProgram), 1);
    GangChip(2).SetCell(7, 0xC3 | 0x04);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Soclet3 Verification error!"));
    for (const int s : {0, 1, 3})
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Verification ok!!")) << s;
}

} // namespace
} // namespace velora::test
