// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu_fixture.h"

namespace velora::test {
namespace {

class Mcu51CounterTest : public McuTest {
protected:
    Mcu51CounterTest() { Select("PHILIPS", "87C751"); }
};

TEST_F(Mcu51CounterTest, RandomImageAndTableRoundTripThroughTheDecode)
{
    const std::vector<uint8_t> image = ExpectRoundTrip(500);
    ASSERT_EQ(Device.EncSize, 32);
    ExpectTableRoundTrip(image, 501, 32);
}

TEST_F(Mcu51CounterTest, ReadDecodesAsTheWorkedExample)
{
    // AAh at 21h through table byte 1 = 0Fh comes out as 5Ah, decoded to AAh.
    Config.ChipEnd = 0x21;
    Config.VerifyAfterProgram = 0;
    FillRandom(502);
    Buffer.BufferWindow[0x21] = 0xAA;
    ASSERT_EQ(Run(OpProgram), 1);
    Encryption.EncTable[1] = 0x0F;
    ASSERT_EQ(Run(OpEncryption), 1);

    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.BufferWindow[0x21], 0x5A);
    Encryption.EncMode = 1;
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(Buffer.BufferWindow[0x21], 0xAA);
}

TEST_F(Mcu51CounterTest, SecureHasTwoLockBitsWhateverTheLevel)
{
    ExpectSecureLevels({0x01, 0x03, 0x03}, {0, 1, 1});
}

TEST_F(Mcu51CounterTest, ByteGetsOneBurstOnly)
{
    ASSERT_EQ(Device.PulseCount, 5);
    Config.ChipEnd = 0x1F;
    FillRandom(503);
    chip->pulsesNeeded = 6;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas("  Chip addr: 000000h  data: 00FFh"));
    EXPECT_EQ(chip->PulsesCounted(), 5u);
}

// The chip's counter starts at 0: a range from elsewhere would be laid onto
// its first bytes, so it is refused before any switch closes.
TEST_F(Mcu51CounterTest, AChipStartOtherThanZeroIsRefusedBeforePowerUp)
{
    Config.ChipStart = 0x13;
    Config.BufferStart = 0x13;
    Config.ChipEnd = 0xC6;
    Config.BlankCheckBeforeProgram = 0;
    FillRandom(504);
    RecordSwitches();
    for (const int operation : {OpProgram, OpRead, OpVerify, OpBlankCheck}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" This chip counts its addresses from 0: set the chip start to 000000h.")) << operation;
    }
    EXPECT_FALSE(AnySwitchClosed());
    for (uint32_t a = 0; a <= Config.ChipEnd; ++a)
        ASSERT_EQ(chip->Code(a), 0xFF) << a;
}

} // namespace
} // namespace velora::test
