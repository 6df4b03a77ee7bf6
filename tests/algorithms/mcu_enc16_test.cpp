// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu_fixture.h"
#include "sim/recorder.h"

namespace velora::test {
namespace {

class Mcu51Enc16Test : public McuTest {
protected:
    Mcu51Enc16Test() { Select("PHILIPS", "87C51"); }
};

TEST_F(Mcu51Enc16Test, RandomImageAndTableRoundTripThroughTheDecode)
{
    const std::vector<uint8_t> image = ExpectRoundTrip(300);
    ASSERT_EQ(Device.EncSize, 16);
    ExpectTableRoundTrip(image, 301, 16);
}

// The part of Variant 1 has a second supply pin and ground pin: it is worked
// with both up, and a record of another Variant, which leaves them open, does
// not reach it.
TEST_F(Mcu51Enc16Test, TheVariantOnePartIsWorkedThroughItsSecondSupplyPins)
{
    ExpectOnlyItsVariantReaches(1, 303, 16);
}

TEST_F(Mcu51Enc16Test, TableThatDoesNotReadBackFailsTheEncryptionStep)
{
    chip->Secure(1);
    RandomTable(302);
    EXPECT_EQ(Run(OpEncryption), -1);
    EXPECT_TRUE(LogHas("Encryption error!"));
    EXPECT_TRUE(SocketIdle());
}

// The table's programming does not stop at a break: a table byte that fails
// after a click on Stop fails the step as itself, not as the user's stop.
TEST_F(Mcu51Enc16Test, ATableByteFailingAfterAClickOnStopIsNotReportedAsAStop)
{
    chip->Secure(1);
    Encryption.EncTable.fill(0xFF);
    Encryption.EncTable[15] = 0x5A; // the last byte, past the click
    BreakAtProgressReport(2);
    EXPECT_EQ(Run(OpEncryption), -1);
    EXPECT_EQ(Step.UserBreak, 1) << "no click";
    EXPECT_TRUE(LogHas("Encryption error!"));
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.rfind(" Stopped by the user", 0), std::string::npos) << line;
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51Enc16Test, SecureReadsTheSecurityBitsFirst)
{
    // clang-format off
    const struct {
        uint8_t locksBefore;
        int secMode;
        int pulsesNeeded;
        int result;
        uint8_t locksAfter;
        bool bit1Message;
        bool bit2Message;
    } cases[] = {
        {0x00, SecLockBit1,    1,     1, 0x01, false, false},
        {0x00, SecLockBits12,  1,     1, 0x03, false, false},
        {0x01, SecLockBits12,  1,     1, 0x03, true,  false},
        {0x03, SecLockBits12,  1,    -1, 0x03, true,  true},
        {0x00, SecLockBits12,  1000, -1, 0x00, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        InsertBlankChip();
        chip->SetLockBits(c.locksBefore);
        chip->pulsesNeeded = c.pulsesNeeded;
        Encryption.SecMode = c.secMode;
        Log.Lines.clear();
        EXPECT_EQ(Run(OpSecurity), c.result);
        EXPECT_EQ(chip->LockBits(), c.locksAfter);
        EXPECT_EQ(LogHas(" Device Secured!(Security bit 1)"), c.bit1Message);
        EXPECT_EQ(LogHas(" Device Secured!(Security bit 2)"), c.bit2Message);
        EXPECT_EQ(LogHas(c.result == 1 ? "Security ok!" : "Security error!"), true);
        if (c.locksBefore == 0x03) {
            EXPECT_EQ(chip->PulsesCounted(), 0u);
        }
    }
}

TEST_F(Mcu51Enc16Test, HighAddressByteIsLatchedAtTheStartAndWhenItChanges)
{
    Config.ChipStart = 0x12F0;
    Config.ChipEnd = 0x1310;
    Config.BufferStart = 0x12F0;
    module.Record().Enable(sim::EventKind::RegisterWrite);
    ASSERT_EQ(Run(OpRead), 1);

    // Register 0 after the device mode is set: the high byte, then each low byte.
    std::vector<uint32_t> writes;
    for (const sim::Event& e : module.Record().OfKind(sim::EventKind::RegisterWrite))
        if (e.a == 0 && e.c == 0)
            writes.push_back(e.b);
    std::vector<uint32_t> expected = {0x12};
    for (uint32_t a = 0x12F0; a <= 0x1310; ++a) {
        if (a == 0x1300)
            expected.push_back(0x13);
        expected.push_back(a & 0xFF);
    }
    auto start = std::search(writes.begin(), writes.end(), expected.begin(), expected.end());
    EXPECT_NE(start, writes.end());
}

} // namespace
} // namespace velora::test
