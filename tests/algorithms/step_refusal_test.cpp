// SPDX-License-Identifier: GPL-3.0-or-later
//
// Demo devices whose family cannot serve the chip range it is given refuse it
// before power-up: Program (with its blank check first), Read and Verify each
// log the family's line and the operation's error line, and nothing else (no
// failure report about a unit no pass reached), and no supply switch closes.
#include "mcu_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace velora {
namespace {

struct RangeRefusal {
    const char* Manufacturer;
    const char* Name;
    uint32_t Start;
    /// The chip end; 0 keeps the device's own.
    uint32_t End;
    const char* Line;
};

void PrintTo(const RangeRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

// clang-format off
const RangeRefusal kRangeRefusals[] = {
    {"ATMEL",             "AT89C2051",                0x13, 0xC6, " This chip counts its addresses from 0: set the chip start to 000000h."},
    {"PHILIPS",           "87C748",                   0x13, 0xC6, " The part counts from address 0; chip start 0013h cannot be served"},
    {"PHILIPS",           "87C752",                   0x13, 0xC6, " The part counts from its own start; chip start 0013h cannot be served"},
    {"GENERIC-ALGORITHM", "32K OTP MCU, config rows", 0x13, 0xC6, " This part is programmed and read whole: set the chip range to 000000h-0081FFh."},
    {"GENERIC-ALGORITHM", "4K OTP MCU, counter",      0x13, 0xC6, " This device is read and programmed from address 0000h: set Chip start to 0."},
    {"MICROCHIP",         "PIC16C71",                 0x13, 0xC6, " A PIC device is read and programmed from its word 0: set the chip start to 0."},
};
// clang-format on

class StepRefusal : public test::McuTest, public ::testing::WithParamInterface<RangeRefusal> {
protected:
    /// The log, with the elapsed-time line as "<time>".
    static std::vector<std::string> Lines()
    {
        static const std::regex time("-{32}> [0-9]+\\.[0-9]{2} Sec\\.");
        std::vector<std::string> out;
        for (const std::string& line : Log.Lines)
            out.push_back(std::regex_match(line, time) ? "<time>" : line);
        return out;
    }
};

TEST_P(StepRefusal, LogsTheRefusalAndTheOperationsErrorLineAlone)
{
    const RangeRefusal& c = GetParam();
    Select(c.Manufacturer, c.Name);
    Config.ChipStart = c.Start;
    if (c.End != 0)
        Config.ChipEnd = c.End;
    Config.BlankCheckBeforeProgram = 1;
    Config.VerifyAfterProgram = 1;
    FillRandom(56);
    RecordSwitches();
    struct Expected {
        int Operation;
        std::vector<std::string> Lines;
    };
    const std::string checksum = [] {
        BufferChecksum(Config.BufferStart, Config.BufferEnd);
        return FormatText("-Checksum : %04Xh", Config.CheckSum & 0xFFFF);
    }();
    const Expected expected[] = {
        {OpProgram, {"Program error!", c.Line, "<time>"}},
        {OpVerify, {"Verification error!", c.Line, "<time>"}},
        {OpBlankCheck, {"Blank check error!", c.Line, "<time>"}},
        {OpRead, {"Read error!", c.Line, checksum, "<time>"}},
    };
    for (const Expected& e : expected) {
        Log.Lines.clear();
        EXPECT_EQ(Run(e.Operation), -1) << e.Operation;
        EXPECT_EQ(Lines(), e.Lines) << e.Operation;
    }
    EXPECT_FALSE(AnySwitchClosed());
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, StepRefusal, ::testing::ValuesIn(kRangeRefusals),
                         [](const ::testing::TestParamInfo<RangeRefusal>& p) {
                             std::string name;
                             for (const char ch : std::string(p.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

} // namespace
} // namespace velora
