// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Microwire and pin-driven serial EEPROMs and the serial configuration and
// OTP PROMs end to end: the demo library's devices on the simulated programmer,
// through the operation driver.
#include "algorithms/memory/serial_prom.h"

#include "algorithms/eprom_fixture.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/memory/serial_prom_chips.h"
#include "sim/memory/serial_prom_family.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

class SerialPromTest : public EpromTest {
protected:
    sim::SerialPromChip* Prom() { return SocketChipAs<sim::SerialPromChip>(); }

    /// The device's units as the chip holds them, bytes in buffer order.
    std::vector<uint8_t> ChipBytes()
    {
        sim::SerialPromChip* chip = Prom();
        std::vector<uint8_t> bytes;
        if (!chip)
            return bytes;
        if (auto* novram = SocketChipAs<sim::SerialNovramChip>()) {
            for (uint32_t u = 0; u < chip->Units(); ++u) {
                bytes.push_back(static_cast<uint8_t>(novram->Eeprom(u)));
                bytes.push_back(static_cast<uint8_t>(novram->Eeprom(u) >> 8));
            }
            return bytes;
        }
        const int unitBytes = SocketChipAs<sim::MicrowireEeprom>() ? 2 : SocketChipAs<sim::OtpEprom33Chip>() ? 4 : 1;
        for (uint32_t u = 0; u < chip->Units(); ++u)
            for (int i = 0; i < unitBytes; ++i)
                bytes.push_back(static_cast<uint8_t>(chip->Cell(u) >> (8 * i)));
        return bytes;
    }

    /// The device's whole range and a random image in the buffer over it.
    std::vector<uint8_t> FillDevice(uint64_t seed)
    {
        SetRange(0, Device.DeviceSize - 1);
        std::mt19937_64 random(seed);
        std::vector<uint8_t> image(Config.BufferEnd - Config.BufferStart + 1);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = i % 97 == 5 ? 0xFF : static_cast<uint8_t>(random());
            SetBufferByte(Config.BufferStart + static_cast<uint32_t>(i), image[i]);
        }
        return image;
    }

    /// Runs `work` as a dialog's button runs it: after the driver's preparation
    /// and BeginStep, with the programmer reset afterwards.
    void AsDialogButton(const std::function<void()>& work)
    {
        ASSERT_EQ(PrepareOperation(), 1);
        LogLineNumber line = 0;
        BeginStep(&line);
        work();
        ResetProgrammer();
    }
};

struct DeviceCase {
    const char* Label;
    const char* Name;
};

// clang-format off
constexpr DeviceCase kDevices[] = {
    {"Microwire93C46",     "93C46"},
    {"Microwire10Bit",     "93C86"},
    {"SerialEeprom8",      "MSM16811"},
    {"SerialNovram",       "X2444"},
    {"Xc17xxx",            "XC1765"},
    {"Xc17xxx32",          "XC17S10"},
    {"SerialConfigProm",   "EPC1064"},
    {"SerialOtpEprom",     "37LV65"},
    {"BitSerialOtpProm",   "XC1736"},
};
// clang-format on

std::string Label(const ::testing::TestParamInfo<DeviceCase>& p)
{
    return p.param.Label;
}

class SerialPromDevice : public SerialPromTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override
    {
        SerialPromTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(SerialPromDevice, RandomImageProgramsVerifiesReadsBackAndCompares)
{
    const std::vector<uint8_t> image = FillDevice(0x5E22);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    const std::vector<uint8_t> cells = ChipBytes();
    ASSERT_EQ(cells.size(), image.size());
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(cells[i], image[i]) << "byte " << i;

    ASSERT_EQ(FillBuffer(0, static_cast<uint32_t>(image.size() - 1), 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(BufferByte(i), image[i]) << "byte " << i;
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, StuckBitFailsVerify)
{
    FillDevice(0x5E23);
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const uint32_t unit = Prom()->Units() / 2 + 1;
    const uint32_t cell = Prom()->Cell(unit);
    Prom()->SetStuckBits(unit, 0x02, ~cell);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, UserBreakEndsThePassPoweredDown)
{
    FillDevice(0x5E24);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, LostModuleEndsThePassInBoundedTime)
{
    FillDevice(0x5E25);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] { module.Unplugged = true; };
    const uint64_t before = module.Clock().NowUs();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(Link.LinkLost);
    EXPECT_LT(module.Clock().NowUs() - before, 60'000'000u);
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, SerialPromDevice, ::testing::ValuesIn(kDevices), Label);

} // namespace
} // namespace velora::test
