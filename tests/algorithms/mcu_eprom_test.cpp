// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu_fixture.h"

namespace velora::test {
namespace {

// Runs an EPROM 8051 part through the simulated socket: a full round trip, the lock, and the
// limits on pulse count and width at which programming fails.
class Mcu51EpromTest : public McuTest {
protected:
    Mcu51EpromTest() { Select("INTEL", "8751BH"); }
};

TEST_F(Mcu51EpromTest, RandomImageProgramsVerifiesReadsAndCompares)
{
    ExpectRoundTrip(200);
}

TEST_F(Mcu51EpromTest, SecureLocksTheChipAgainstFurtherProgramming)
{
    ExpectSecureLevels({0x01, 0x01, 0x01}); // one lock bit whatever the level

    // The chip secured at the last level is still in the socket, so this programming meets a
    // locked part.
    FillRandom(201);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51EpromTest, ByteGetsPulseCountSinglePulses)
{
    ASSERT_EQ(Device.PulseCount, 25);
    Config.VerifyAfterProgram = 0;
    // FillRandom sizes the image from the chip range, so the range is shortened first.
    Config.ChipEnd = 0x1F;
    const std::vector<uint8_t> image = FillRandom(202);
    chip->pulsesNeeded = 25;
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(ChipCode(), image);

    InsertBlankChip();
    // Set after the insertion, which replaces the chip object; needing 26 pulses is one more than
    // the 25 given, so programming fails.
    chip->pulsesNeeded = 26;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(chip->PulsesCounted(), 25u);
}

TEST_F(Mcu51EpromTest, PulsesShorterThanThePartNeedsDoNotCount)
{
    FillRandom(203);
    // All 25 pulses are still given, but the chip refuses each as too short and counts none.
    Device.PulseWidth = 50;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(chip->PulsesCounted(), 0u);
    EXPECT_EQ(chip->PulsesRefused(), 25u);
}

} // namespace
} // namespace velora::test
