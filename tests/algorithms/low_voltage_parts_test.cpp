// SPDX-License-Identifier: GPL-3.0-or-later
//
// The low-voltage parts of each family on their own supply: the demo library's
// 3.3 V page EEPROM, and a demo device of each serial family given the name of
// a low-voltage class and a 3.3 V or 2.5 V Vcc. The module prepares the
// socket's range for that Vcc, whose line drivers give highs the part's lines
// are rated to (Vcc + 1.0 V for the wide-range two-wire, SPI and Microwire
// parts, Vcc + 0.5 V for the 3.3 V configuration EEPROMs, Vcc + 0.6 V on the
// 3.3 V page EEPROMs' I/O lines); prepared for the 5 V range, the part would
// take and drive nothing.
#include "algorithms/eprom_fixture.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "device/device_record.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct LowVoltagePart {
    const char* name;
    const char* device;         // of the demo library: the family's module
    const char* lowVoltageName; // nullptr: the demo device is a low-voltage part
    int vcc;                    // 0.1 V
};

void PrintTo(const LowVoltagePart& p, std::ostream* os)
{
    *os << p.name;
}

// clang-format off
const LowVoltagePart kLowVoltageParts[] = {
    {"PageEeprom",      "AT28LV1024", nullptr,    33},
    {"TwoWirePlain",    "24C02",      "24LC02B",  33},
    {"TwoWireFlash",    "X24F016",    "24AA16",   25},
    {"TwoWireProtect",  "X24645",     "24LC64",   33},
    {"Spi",             "25C040",     "25LC040",  33},
    {"Microwire",       "93C46",      "93LC46",   33},
    {"MicrowireWide",   "93C86",      "93AA86",   25},
    {"ConfigEeprom",    "AT17C65",    "AT17LV65", 33},
};
// clang-format on

class LowVoltagePartsTest : public EpromTest, public ::testing::WithParamInterface<LowVoltagePart> {};

TEST_P(LowVoltagePartsTest, ProgramsVerifiesAndReadsBackAtItsOwnLevels)
{
    const LowVoltagePart& p = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(p.device));
    if (p.lowVoltageName != nullptr) {
        Device.DeviceName = p.lowVoltageName;
        Device.Vccp = p.vcc * 10;
        Device.ReadVcc = Device.VerifyVcc1 = Device.VerifyVcc2 = p.vcc;
        ASSERT_NO_FATAL_FAILURE(PlaceChips());
    }
    ASSERT_EQ(Device.ReadVcc, p.vcc);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 1;
    const std::vector<uint8_t> image = FillRandom(0x3A + static_cast<uint64_t>(p.vcc));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(BufferByte(Config.BufferStart + i), image[i]) << "address " << i;
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Families, LowVoltagePartsTest, ::testing::ValuesIn(kLowVoltageParts),
                         [](const ::testing::TestParamInfo<LowVoltagePart>& p) { return std::string(p.param.name); });

} // namespace
} // namespace velora::test
