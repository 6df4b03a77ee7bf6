// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the identification of each module selects: a chip the module accepts is
// programmed, erased and secured at the level and with the pulse width its
// signature or ID byte names (the chip's programming window is set tight around
// that level, so a wrong level programs nothing and the verify fails); a chip it
// refuses gets the module's message, -1 and no pulse at all.
// Every row of each member's level and pulse tables by algorithm code is among
// the cases; of the 6001 type's code-5 timing tables every erase and pulse code
// and the programming voltages of 10.5-16.5 V, and the levels above the 16.5 V
// programming and the 12.0 V read level of its fixed codes, which it refuses.
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/gal_common.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct IdCase {
    const char* Label;
    int Algorithm;
    std::vector<uint8_t> Signature; // GAL signature bytes, or the ID byte
    bool Accepted;
    int Level = 0;      // 0.1 V
    int Pulse = 0;      // DelayMsOp units of a row
    int ErasePulse = 0; // DelayMsOp units
    const char* Refusal = nullptr; // a refused chip's line besides the ID message
};

void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << c.Label;
}

// Signature bytes: erase counter, algorithm code, device code, manufacturer.
// clang-format off
const IdCase kCases[] = {
    {"Gal16V8_8F_Code2",        219, {0, 2,  0, 0x8F}, true,  165, 15, 130},
    {"Gal16V8_A1_Code2",        219, {0, 2,  0, 0xA1}, true,  162, 10, 130},
    {"Gal16V8_20_Code5",        219, {0, 5, 25, 0x20}, true,  125,  5, 130},
    {"Gal16V8_8F_Code0",        219, {0, 0, 26, 0x8F}, true,  157, 90, 130},
    {"Gal16V8_A1_Code3_Order1", 219, {0, 3, 40, 0xA1}, true,  145, 40, 130},
    {"Gal16V8_8F_Code1",        219, {0, 1,  0, 0x8F}, true,  157, 90, 130},
    {"Gal16V8_8F_Code3",        219, {0, 3,  0, 0x8F}, true,  155, 15, 130},
    {"Gal16V8_8F_Code4",        219, {0, 4,  0, 0x8F}, true,  150, 50, 130},
    {"Gal16V8_8F_Code5",        219, {0, 5,  0, 0x8F}, true,  150, 50, 130},
    {"Gal16V8_A1_Code0",        219, {0, 0,  0, 0xA1}, true,  157, 80, 130},
    {"Gal16V8_A1_Code1",        219, {0, 1,  0, 0xA1}, true,  157, 80, 130},
    {"Gal16V8_A1_Code4",        219, {0, 4,  0, 0xA1}, true,  140, 40, 130},
    {"Gal16V8_Code6",           219, {0, 6,  0, 0xA1}, false},
    {"Gal16V8_Maker55",         219, {0, 2,  0, 0x55}, false},
    {"Gal20V8_8F_Code5",        220, {0, 5, 32, 0x8F}, true,  140, 10, 130},
    {"Gal20V8_A1_Code4",        220, {0, 4, 58, 0xA1}, true,  140, 80, 130},
    {"Gal20V8_8F_Code0",        220, {0, 0, 32, 0x8F}, true,  157, 90, 130},
    {"Gal20V8_8F_Code1",        220, {0, 1, 32, 0x8F}, true,  157, 90, 130},
    {"Gal20V8_8F_Code2",        220, {0, 2, 32, 0x8F}, true,  165, 15, 130},
    {"Gal20V8_8F_Code3",        220, {0, 3, 32, 0x8F}, true,  155, 15, 130},
    {"Gal20V8_8F_Code4",        220, {0, 4, 32, 0x8F}, true,  150, 50, 130},
    {"Gal20V8_A1_Code0",        220, {0, 0, 32, 0xA1}, true,  157, 80, 130},
    {"Gal20V8_A1_Code1",        220, {0, 1, 32, 0xA1}, true,  157, 80, 130},
    {"Gal20V8_A1_Code2",        220, {0, 2, 32, 0xA1}, true,  165, 10, 130},
    {"Gal20V8_A1_Code3",        220, {0, 3, 32, 0xA1}, true,  145, 40, 130},
    {"Gal20V8_A1_Code5",        220, {0, 5, 32, 0xA1}, true,  140, 10, 130},
    {"Gal20V8_Device33",        220, {0, 2, 33, 0xA1}, false},
    {"Gal18V10_Code0",          221, {0, 0, 80, 0xA1}, true,  155, 10, 100},
    {"Gal18V10_Code5",          221, {0, 5, 80, 0xA1}, true,  165, 10, 100},
    {"Gal18V10_Code1",          221, {0, 1, 80, 0xA1}, true,  157, 80, 100},
    {"Gal18V10_Code2",          221, {0, 2, 80, 0xA1}, true,  145, 40, 100},
    {"Gal18V10_Code3",          221, {0, 3, 80, 0xA1}, true,  140, 80, 100},
    {"Gal18V10_Code4",          221, {0, 4, 80, 0xA1}, false},
    {"Gal18V10_Maker8F",        221, {0, 0, 80, 0x8F}, false},
    {"Gal20RA10_Code3",         222, {0, 3, 96, 0xA1}, true,  140, 80, 100},
    {"Gal20RA10_Code0",         222, {0, 0, 97, 0xA1}, true,  165, 10, 100},
    {"Gal20RA10_Code1",         222, {0, 1, 96, 0xA1}, true,  157, 80, 100},
    {"Gal20RA10_Code2",         222, {0, 2, 96, 0xA1}, true,  145, 40, 100},
    {"Gal20RA10_Device98",      222, {0, 0, 98, 0xA1}, false},
    {"Gal22V10_Code1",          224, {0, 1, 72, 0xA1}, true,  154, 80, 100},
    {"Gal22V10_8F_Code5",       224, {0, 5, 73, 0x8F}, true,  150, 50, 100},
    {"Gal22V10_Code0",          224, {0, 0, 72, 0xA1}, true,  165, 10, 100},
    {"Gal22V10_Code2",          224, {0, 2, 72, 0xA1}, true,  145, 40, 100},
    {"Gal22V10_Code3",          224, {0, 3, 72, 0xA1}, true,  140, 80, 100},
    {"Gal22V10_Code4",          224, {0, 4, 72, 0xA1}, true,  140, 80, 100},
    {"Gal22V10_Code6",          224, {0, 6, 72, 0xA1}, false},
    {"Gal6001_Code1",           225, {0, 1, 64, 0xA1}, true,  157, 80, 100},
    {"Gal6001_Code2",           225, {0, 2, 65, 0x00}, true,  165, 10, 100},
    // Code 5: erase code 2 (50), pulse code 3 (10), programming code 21 (15.5 V),
    // read code 14 (12.0 V).
    {"Gal6001_Code5",           225, {0, 5, 64, 0xA1, 0x68, 0xAA, 0x03}, true, 155, 10, 50},
    {"Gal6001_Code3",           225, {0, 3, 64, 0xA1}, false},
    {"Gal6001_Device66",        225, {0, 1, 66, 0xA1}, false},
    // Timing codes past the ends of their tables: erase 7, pulse 14, voltage 31.
    {"Gal6001_EraseCode7",      225, {0, 5, 64, 0xA1, 0x7C, 0xAA, 0x03}, false},
    {"Gal6001_PulseCode14",     225, {0, 5, 64, 0xA1, 0xC8, 0xAB, 0x03}, false},
    {"Gal6001_VoltageCode31",   225, {0, 5, 64, 0xA1, 0x68, 0xBE, 0x03}, false},
    // Levels in the table above those of the fixed codes: the test part's byte 5
    // with one bit more set (programming code 29), programming code 24, read
    // code 15 with programming code 21, and both at code 30.
    {"Gal6001_Program19V5",     225, {0, 5, 64, 0xA1, 0x68, 0xBA, 0x03}, false, 0, 0, 0,
     " Programming voltage 19.5V is above 16.5V"},
    {"Gal6001_Program17V0",     225, {0, 5, 64, 0xA1, 0x68, 0xB0, 0x03}, false, 0, 0, 0,
     " Programming voltage 17.0V is above 16.5V"},
    {"Gal6001_Read12V5",        225, {0, 5, 64, 0xA1, 0x68, 0xEA, 0x03}, false, 0, 0, 0,
     " Read voltage 12.5V is above 12.0V"},
    {"Gal6001_Read20V0",        225, {0, 5, 64, 0xA1, 0x68, 0xBC, 0x07}, false, 0, 0, 0,
     " Read voltage 20.0V is above 12.0V"},
    {"Gal20XV10_Code2",         226, {0, 2, 101, 0xA1}, true, 145, 40, 100},
    {"Gal20XV10_Code0",         226, {0, 0, 101, 0xA1}, true, 165, 10, 100},
    {"Gal20XV10_Code1",         226, {0, 1, 101, 0xA1}, true, 157, 80, 100},
    {"Gal20XV10_Code3",         226, {0, 3, 101, 0xA1}, true, 140, 80, 100},
    {"Gal20XV10_Device100",     226, {0, 2, 100, 0xA1}, false},
    {"Gal26CV12_Code1",         227, {0, 1, 88, 0xA1}, true,  157, 80, 100},
    {"Gal26CV12_Code0",         227, {0, 0, 88, 0xA1}, true,  165, 10, 100},
    {"Gal26CV12_Code2",         227, {0, 2, 88, 0xA1}, true,  145, 40, 100},
    {"Gal26CV12_Code3",         227, {0, 3, 88, 0xA1}, true,  140, 80, 100},
    {"Gal26CV12_Maker8F",       227, {0, 1, 88, 0x8F}, false},
    {"Pld16V8IdByte_80",        207, {0x80}, true, 135, 50, 100},
    {"Pld16V8IdByte_90",        207, {0x90}, true,  92, 50, 100},
    {"Pld16V8IdByte_40",        207, {0x40}, true,  92, 50, 100},
    {"Pld16V8IdByte_A0",        207, {0xA0}, true,  92, 50, 100},
    {"Pld16V8IdByte_C0",        207, {0xC0}, true,  92, 50, 100},
    {"Pld16V8IdByte_E0",        207, {0xE0}, true,  92, 50, 100},
    {"Pld16V8IdByte_00",        207, {0x00}, false},
    {"Pld16V8IdByte_81",        207, {0x81}, false},
    {"Pld20V8IdByte_01",        208, {0x01}, true, 135, 50, 100},
    {"Pld20V8IdByte_40",        208, {0x40}, true,  92, 50, 100},
    {"Pld20V8IdByte_80",        208, {0x80}, false},
    {"Pld20RA10NoId",           231, {},     true, 157, 50, 50},
};
// clang-format on

std::unique_ptr<sim::SerialRowPld> MakeChip(const IdCase& c)
{
    switch (c.Algorithm) {
    case 207: return sim::MakePld16V8IdByte(c.Signature[0]);
    case 208: return sim::MakePld20V8IdByte(c.Signature[0]);
    case 219: return sim::MakeGal16V8(c.Signature);
    case 220: return sim::MakeGal20V8(c.Signature);
    case 221: return sim::MakeGal18V10(c.Signature);
    case 222: return sim::MakeGal20RA10(c.Signature);
    case 224: return sim::MakeGal22V10(c.Signature);
    case 225: return sim::MakeGal6001(c.Signature);
    case 226: return sim::MakeGal20XV10(c.Signature);
    case 227: return sim::MakeGal26CV12(c.Signature);
    default: return sim::MakePld20RA10NoId();
    }
}

// DelayMsOp(n) waits n + 1 ms, from n = 255 on in whole counts of 2 ms (the
// timer's resolution); the register writes around it add a few us.
uint64_t WidthNs(int units)
{
    const auto ms = static_cast<uint64_t>(units + 1);
    return (ms < 256 ? ms : ms / 2 * 2) * 1'000'000;
}

void ExpectPulse(const sim::PldPulse& p, int level, int units)
{
    EXPECT_TRUE(p.effective);
    EXPECT_NEAR(p.editMv, level * 100, 150);
    EXPECT_GE(p.widthNs, WidthNs(units));
    EXPECT_LT(p.widthNs, WidthNs(units) + 100'000);
}

class GalIdentification : public GalTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(GalIdentification, SelectsLevelAndPulseOrRefusesTheChip)
{
    const IdCase& c = GetParam();
    sim::SerialRowPld* chip = Use(DeviceOf(c.Algorithm), MakeChip(c));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 1;
    RandomFuses(3, DeviceOf(c.Algorithm).DeviceSize);

    if (!c.Accepted) {
        EXPECT_EQ(Operation(OpProgram), -1);
        EXPECT_TRUE(LogHas(" Incorrect device ID"));
        if (c.Refusal) {
            EXPECT_TRUE(LogHas(c.Refusal)) << c.Refusal;
        }
        EXPECT_EQ(Operation(OpErase), -1);
        EXPECT_EQ(Operation(OpRead), -1);
        EXPECT_TRUE(chip->Pulses().empty());
        EXPECT_TRUE(chip->Blank());
        return;
    }

    chip->programMinMv = c.Level * 100 - 200;
    chip->programMaxMv = c.Level * 100 + 200;
    chip->minPulseNs = WidthNs(c.Pulse) - 1000;
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_FALSE(LogHas(" Incorrect device ID"));
    ASSERT_FALSE(chip->Pulses().empty());
    for (const sim::PldPulse& p : chip->Pulses())
        ExpectPulse(p, c.Level, c.Pulse);

    chip->ClearPulses();
    ASSERT_EQ(Operation(OpSecurity), 1);
    ASSERT_EQ(chip->Pulses().size(), 1u);
    EXPECT_EQ(chip->Pulses()[0].kind, sim::PldPulseKind::Security);
    ExpectPulse(chip->Pulses()[0], c.Level, c.Pulse);

    chip->ClearPulses();
    chip->minEraseNs = WidthNs(c.ErasePulse) - 1000;
    ASSERT_EQ(Operation(OpErase), 1);
    const auto erase = std::find_if(chip->Pulses().begin(), chip->Pulses().end(),
                                    [](const sim::PldPulse& p) { return p.kind == sim::PldPulseKind::Erase; });
    ASSERT_NE(erase, chip->Pulses().end());
    ExpectPulse(*erase, c.Level, c.ErasePulse);
    EXPECT_TRUE(chip->Blank());
}

INSTANTIATE_TEST_SUITE_P(Signatures, GalIdentification, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IdCase>& p) { return std::string(p.param.Label); });

// The 6001 type's algorithm code 5 carries its own timing codes: erase time
// (bits 2-4 of byte 4), pulse width (bits 5-7 of byte 4 and bit 0 of byte 5),
// programming voltage (bits 1-5 of byte 5) and read voltage (bits 6-7 of byte 5
// and 0-2 of byte 6). Every pulse code, with the erase code of the same number
// modulo its count (so every erase code among them), the programming-voltage
// codes of 10.5-16.5 V in turn and the 12.0 V read code.
std::vector<IdCase> Gal6001TimingCases()
{
    constexpr int kEraseMs[7] = {10, 25, 50, 100, 200, 400, 800};
    constexpr int kPulseMs[14] = {1, 1, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200};
    constexpr int kRead12V = 14;
    static std::deque<std::string> labels; // a deque keeps its strings in place
    std::vector<IdCase> cases;
    for (int pulse = 0; pulse < 14; ++pulse) {
        const int program = 11 + pulse % 13; // 10.5-16.5 V
        const int erase = pulse % 7;
        const int level = 50 + 5 * program;
        const auto byte4 = static_cast<uint8_t>(erase << 2 | (pulse & 7) << 5);
        const auto byte5 = static_cast<uint8_t>(pulse >> 3 | program << 1 | (kRead12V & 3) << 6);
        const auto byte6 = static_cast<uint8_t>(kRead12V >> 2);
        labels.push_back("Gal6001_Code5_Voltage" + std::to_string(program) + "_Pulse" + std::to_string(pulse));
        cases.push_back({labels.back().c_str(),
                         225,
                         {0, 5, 64, 0xA1, byte4, byte5, byte6},
                         true,
                         level,
                         kPulseMs[pulse],
                         kEraseMs[erase]});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Gal6001Timings, GalIdentification, ::testing::ValuesIn(Gal6001TimingCases()),
                         [](const ::testing::TestParamInfo<IdCase>& p) { return std::string(p.param.Label); });

// A refused signature fails the step as one that compared no fuse, so the
// driver writes no failure report for it.
TEST_F(GalTest, GalSignatureReportsOnlyAFailedCheckAsAFailureOfNoUnit)
{
    EXPECT_EQ(PrintGalSignature(1, 0xA0, 0x3A, 0xA1), 1);
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_FALSE(Step.NoUnitFailure);
    EXPECT_EQ(PrintGalSignature(-1, 0xA0, 0x3A, 0xA1), -1);
    EXPECT_EQ(Log.Lines, (std::deque<std::string>{" Incorrect device ID"}));
    EXPECT_TRUE(Step.NoUnitFailure);
}

} // namespace
} // namespace velora::test
