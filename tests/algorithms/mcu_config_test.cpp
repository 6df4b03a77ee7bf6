// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/encryption_table.h"
#include "mcu_fixture.h"

namespace velora::test {
namespace {

// Checks the 87C52X2 on the simulated chip: code and encryption table round trips, lock bits,
// configuration bytes and split-mode addressing. The fixture selects the device, and each test
// then drives either an operation or the option command. In the dialog tests a callback set
// beforehand presses the buttons, and results are read from the log, the chip model and the shared
// Encryption state.
class Mcu51ConfigTest : public McuTest {
protected:
    Mcu51ConfigTest() { Select("PHILIPS", "87C52X2"); }
};

TEST_F(Mcu51ConfigTest, RandomImageAndTableRoundTripThroughTheDecode)
{
    const std::vector<uint8_t> image = ExpectRoundTrip(400);
    ExpectTableRoundTrip(image, 401, 128);
}

TEST_F(Mcu51ConfigTest, SecureProgramsLockBitsUpToTheLevel)
{
    ExpectSecureLevels({0x01, 0x03, 0x07});
}

TEST_F(Mcu51ConfigTest, DialogReadShowsSignatureConfigurationAndLockState)
{
    // clang-format off
    const struct { uint8_t locks; const char* line; } cases[] = {
        {0x00, "Lock Bits    : Device not secured."},
        {0x01, "Lock Bits    : Lock Bit 1 Locked"},
        {0x03, "Lock Bits    : Lock Bits 1 and 2 Locked"},
        {0x07, "Lock Bits    : Lock Bit 1,2 and 3 Locked"},
        {0x02, nullptr},
    };
    // clang-format on
    window.onEncryptionDialog = [] { ButtonReadClick(); };
    for (const auto& c : cases) {
        chip->SetLockBits(c.locks);
        // Without this, a lock line logged for an earlier case would still match, and the 02h case
        // would fail.
        Log.Lines.clear();
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        EXPECT_TRUE(LogHas("Manufacturer : DAh"));
        EXPECT_TRUE(LogHas("Model        : 52h"));
        EXPECT_TRUE(LogHas("Extension    : 01h"));
        EXPECT_TRUE(LogHas("Config 0     : FFh"));
        EXPECT_TRUE(LogHas("Config 1     : FFh"));
        const bool anyLockLine = std::any_of(Log.Lines.begin(), Log.Lines.end(),
                                             [](const std::string& l) { return l.rfind("Lock Bits", 0) == 0; });
        // Lock bit 2 without bit 1 (02h) is none of the reported levels, so no line may start with
        // "Lock Bits".
        EXPECT_EQ(anyLockLine, c.line != nullptr) << int(c.locks);
        if (c.line) {
            EXPECT_TRUE(LogHas(c.line)) << c.line;
        }
    }
}

TEST_F(Mcu51ConfigTest, DialogProgramsTheConfigurationBytes)
{
    window.onEncryptionDialog = [] {
        Encryption.ConfigByte0 = 0x12;
        Encryption.ConfigByte1 = 0xE4;
        ButtonProgramClick();
        // Zeroed so that the 12h and E4h checked below can only come from the read, not from the
        // values set above.
        Encryption.ConfigByte0 = Encryption.ConfigByte1 = 0;
        ButtonReadClick();
    };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    EXPECT_TRUE(LogHas("Configuration Bytes Program ok!"));
    EXPECT_EQ(chip->ConfigByte(0), 0x12);
    EXPECT_EQ(chip->ConfigByte(1), 0xE4);
    EXPECT_EQ(Encryption.ConfigByte0, 0x12);
    EXPECT_EQ(Encryption.ConfigByte1, 0xE4);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(Mcu51ConfigTest, SplitModeStillTakesConsecutiveBufferBytes)
{
    Config.Split = 2; // odd bytes: AddressStep 2, offset 1
    Config.VerifyAfterProgram = 0;
    Config.ChipEnd = 0xFF;
    std::vector<uint8_t> bytes = FillRandom(402);
    ASSERT_EQ(Run(OpProgram), 1);
    // Chip address 0 holds buffer byte 1, address 1 byte 2; stopping at FEh keeps a + 1 within
    // FFh.
    for (uint32_t a = 0; a < 0xFF; ++a)
        ASSERT_EQ(chip->Code(a), bytes[a + 1]) << a;
}

} // namespace
} // namespace velora::test
