// SPDX-License-Identifier: GPL-3.0-or-later
//
// The address-list EPLD models on their own: a type that needs further pins on
// ground takes no mode, programs nothing and drives nothing until each of them
// is tied by its ground switch; a pin merely at 0 V does not count.
#include "sim/logic/epld_chips.h"

#include "sim/logic/pld_byte_registers.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velora::test {
namespace {

using R = sim::EpldRegisters;

/// The socket as the chip sees it, with the pins whose ground switch is closed.
class GroundedView final : public FakeChipView {
public:
    bool Grounded(int pin) const override { return grounded.count(pin) != 0; }
    std::set<int> grounded;
};

struct GroundCase {
    const char* Name;
    int Algorithm;
    int Variant;
    int Pins;
    int VppPin;               // package pin
    std::set<int> GroundPins; // the package pins the type needs grounded
    int Open;                 // one of them left open; 0: none
};

class EpldGrounds : public ::testing::TestWithParam<GroundCase> {};

// Programs 5Ah into location 1234h and reads it back, driving the registers and
// pins as the image and the board would.
TEST_P(EpldGrounds, TheChipWorksOnlyWithEveryGroundPinTied)
{
    const GroundCase& c = GetParam();
    auto chip = sim::MakeEpld(c.Algorithm, c.Variant, c.Pins);
    ASSERT_NE(chip, nullptr);
    GroundedView view;
    view.grounded = c.GroundPins;
    view.grounded.erase(c.Open);
    uint8_t regs[13] = {};
    const auto write = [&](int reg, uint8_t value) {
        regs[reg] = value;
        chip->Registers(regs, view.now);
    };
    const auto vpp = [&](int32_t mv) {
        view.mv[c.VppPin] = mv;
        chip->Sense(view);
    };
    const auto enter = [&](uint8_t code) {
        write(R::kModeCode, code);
        write(R::kStrobes, 0x0C); // the mode code taken (bit 2; the 253 type bit 3)
        write(R::kStrobes, 0x00);
    };
    // The pin the chip may not count as ground is at 0 V all the same.
    view.mv[c.Open] = 0;
    vpp(13500); // the high-voltage ramp (and the 251 type's cycle) with Vcc on
    vpp(5000);
    enter(12);
    write(R::kAddressLow, 0x34);
    write(R::kAddressHigh, 0x12);
    write(R::kData, 0x5A);
    write(R::kEngine, 1);
    vpp(12000);
    view.now += 200'000;
    vpp(5000);
    write(R::kEngine, 0);
    EXPECT_EQ(chip->Cell(0x1234) & 0xFF, c.Open ? 0xFF : 0x5A);
    EXPECT_EQ(chip->Pulses(), c.Open ? 0 : 1);

    chip->SetCell(0x1234, 0xFA5);
    enter(13);
    write(R::kEngine, 2);
    vpp(6000);
    EXPECT_EQ(chip->DataLow(), c.Open ? 0x00 : 0xA5);
}

// clang-format off
const GroundCase kGroundCases[] = {
    {"V0",               250, 0, 48, 1,  {17},                              0},
    {"V0Pin17Open",      250, 0, 48, 1,  {17},                              17},
    {"V1",               250, 1, 48, 1,  {},                                0},
    {"V2",               250, 2, 48, 1,  {30, 31, 32, 33},                  0},
    {"V2Pin32Open",      250, 2, 48, 1,  {30, 31, 32, 33},                  32},
    {"V1Plcc",           250, 1, 44, 43, {7, 8, 18, 29, 41, 42, 45},        0},
    {"V1PlccPin45Open",  250, 1, 44, 43, {7, 8, 18, 29, 41, 42, 45},        45},
    {"V0PlccPin17Open",  250, 0, 44, 43, {17, 7, 8, 18, 29, 41, 42, 45},    17},
    {"V0PlccPin7Open",   250, 0, 44, 43, {17, 7, 8, 18, 29, 41, 42, 45},    7},
    {"Ee",               253, 0, 48, 1,  {},                                0},
    {"EePlcc",           253, 0, 44, 41, {5, 6, 16, 17, 27, 39, 40, 43},    0},
    {"EePlccPin17Open",  253, 0, 44, 41, {5, 6, 16, 17, 27, 39, 40, 43},    17},
    {"EePlccPin43Open",  253, 0, 44, 41, {5, 6, 16, 17, 27, 39, 40, 43},    43},
    {"FiveId",           251, 0, 44, 1,  {},                                0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Types, EpldGrounds, ::testing::ValuesIn(kGroundCases),
                         [](const ::testing::TestParamInfo<GroundCase>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace velora::test
