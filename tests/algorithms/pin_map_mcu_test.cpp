// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pin-mapped 40-pin microcontrollers (algorithms 190 and 191), end to end
// through the operation driver on the demo library's devices.
#include "mcu_fixture.h"

namespace velora::test {
namespace {

// Runs both library devices through the same tests on a simulated chip. The fixture constructor
// selects the device by Name, each test then sets Config and Buffer before calling Run, and the
// result is read back from the pulses and cells of eprom, from Step and from the log. Label only
// names the case in test output.
struct PinMapCase {
    const char* Label;
    const char* Name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PinMapCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const PinMapCase& c, std::ostream* os)
{
    *os << c.Label;
}

constexpr PinMapCase kPinMapMembers[] = {
    {"PinMap190", "1K pin-mapped MCU"},
    {"PinMap191", "1K pin-mapped MCU, secure"},
};

class PinMapMcuTest : public McuTest, public ::testing::WithParamInterface<PinMapCase> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() is already valid
    // here.
    PinMapMcuTest() { Select("GENERIC-ALGORITHM", GetParam().Name); }
};

TEST_P(PinMapMcuTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(600);
}

TEST_P(PinMapMcuTest, AByteThatReadsBackAfterTheFirstPulseGetsExactlyTwo)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    // The end address is inclusive: 1 covers the bytes at 0 and 1.
    Config.ChipEnd = 1;
    Buffer.BufferWindow[0] = 0x5A;
    Buffer.BufferWindow[1] = 0xFF; // blank: not pulsed
    eprom->recordPulses = true;
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(eprom->pulses.size(), 2u);
    for (const auto& p : eprom->pulses)
        EXPECT_EQ(p.unit, 0u);
    EXPECT_EQ(eprom->Cell(0), 0x5A);
}

TEST_P(PinMapMcuTest, Address1234hDrivesTheBusesAsItsBits)
{
    // An 8 KB part, so that every address line counts.
    Device.DeviceSize = 0x2000;
    InsertBlankChip();
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    // Equal start and end give a one-byte range. 1234h sets address bits 12, 9, 5, 4 and 2, so a
    // lost or swapped line lands the pulse on another unit.
    Config.ChipStart = Config.ChipEnd = Config.BufferStart = 0x1234;
    Buffer.BufferWindow[0x1234] = 0x42;
    eprom->recordPulses = true;
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_FALSE(eprom->pulses.empty());
    EXPECT_EQ(eprom->pulses.front().unit, 0x1234u);
    EXPECT_EQ(eprom->Cell(0x1234), 0x42);
}

TEST_P(PinMapMcuTest, StuckBitFailsProgramAndVerifyAtItsAddress)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillRandom(601);
    Buffer.BufferWindow[0x123] = 0x00;
    eprom->SetStuckBits(0x123, 0x08, 0x08);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Step.BufferIndex, 0x123u);
    // The byte asks for 00h, but bit 3 stays 1, so the chip reads 08h.
    EXPECT_EQ(Step.ChipData, 0x08);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, 0x123u);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(PinMapMcuTest, ByteFailsAfterTwentyFourPulses)
{
    Config.BlankCheckBeforeProgram = 0;
    Config.ChipEnd = 0;
    Buffer.BufferWindow[0] = 0x00;
    eprom->recordPulses = true;
    // One more than the limit, so a single extra pulse would make the byte take and the test fail.
    eprom->pulsesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(eprom->pulses.size(), 24u);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(PinMapMcuTest, UserBreakInMidPassEndsItWithEveryRailOff)
{
    FillRandom(602);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtProgressReport(3);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
    // Shows that the break came after programming had begun.
    EXPECT_GT(eprom->countedPulses, 0u);
}

INSTANTIATE_TEST_SUITE_P(Members, PinMapMcuTest, ::testing::ValuesIn(kPinMapMembers),
                         [](const ::testing::TestParamInfo<PinMapCase>& p) { return p.param.Label; });

class PinMapSecureTest : public McuTest {
protected:
    PinMapSecureTest() { Select("GENERIC-ALGORITHM", "1K pin-mapped MCU, secure"); }
};

TEST_F(PinMapSecureTest, SecureBringsPin39ToZeroAndThenEveryEntryRefuses)
{
    EXPECT_EQ(Run(OpSecurity), 1);
    EXPECT_TRUE(LogHas("Security ok!"));
    EXPECT_TRUE(eprom->secured);

    FillRandom(603);
    // Recording starts after the secure operation, so the list holds only what the refused
    // operations drive.
    eprom->recordPulses = true;
    for (const int op : {OpSecurity, OpProgram, OpRead}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(op), -1) << op;
        EXPECT_TRUE(LogHas(" Device Secured!")) << op;
    }
    EXPECT_TRUE(eprom->pulses.empty()); // nothing was written
    EXPECT_TRUE(eprom->IsBlank());
    EXPECT_TRUE(SocketIdle());
}

} // namespace
} // namespace velora::test
