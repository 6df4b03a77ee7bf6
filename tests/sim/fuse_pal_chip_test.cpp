// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bipolar fuse-link PAL models on their own: a link blows only when every
// condition of its chip holds long enough, takes its number of pulses, and then
// reads on its output as the part reads a blown link.
#include "sim/logic/fuse_pal_chip.h"

#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <memory>

namespace velora::test {
namespace {

using sim::FusePalChip;

constexpr int32_t kBlowMv = 15000;
constexpr int32_t kSelectMv = 11000;

std::unique_ptr<FusePalChip> ChipFor(int algorithm, bool uninverted = false)
{
    DeviceRecord device;
    device.AlgorithmNumber = algorithm;
    device.ReadsUninverted = uninverted;
    return sim::MakeFusePalChip(device);
}

// Package pin of a socket pin, the chip sitting centred.
int Package(int pins, int socketPin)
{
    return socketPin - (48 - pins) / 2;
}

struct BlowCase {
    const char* Name;
    bool Select;
    bool Output;
    bool Pulse;
    uint64_t WidthNs;
    bool Blows;
};

class DenseBlow : public ::testing::TestWithParam<BlowCase> {};

// 270: select pin 15 and pin 25 raised, output 2 (pin 31) at the blow level.
TEST_P(DenseBlow, ALinkBlowsOnlyWhenEveryConditionHeldForThePulse)
{
    const BlowCase& c = GetParam();
    auto chip = ChipFor(AlgBipolarPal2048);
    auto* pal = static_cast<sim::RegisterFusePal*>(chip.get());
    pal->SetAddress(5, 17);
    FakeChipView view;
    chip->Sense(view);
    if (c.Select)
        view.mv[Package(20, 15)] = kSelectMv;
    if (c.Output)
        view.mv[Package(20, 31)] = kBlowMv;
    if (c.Pulse)
        view.mv[Package(20, 25)] = kSelectMv;
    chip->Sense(view);
    view.now += c.WidthNs;
    view.mv.clear();
    chip->Sense(view);

    const FusePalChip::LinkKey link = FusePalChip::Link(0, 5, 17, 2);
    EXPECT_EQ(chip->Blown(link), c.Blows);
    EXPECT_EQ(chip->TotalPulses(), c.Blows ? 1 : 0);
    // Outputs read with pin 25 at its read level: a blown link low.
    view.mv[Package(20, 25)] = kSelectMv;
    chip->Sense(view);
    EXPECT_EQ((pal->Strobe(1) >> 2) & 1, c.Blows ? 0 : 1);
    EXPECT_EQ(pal->Strobe(1) & 0xFB, 0xFB);
}

const BlowCase kBlowCases[] = {
    {"Blows", true, true, true, 40'000, true},
    {"NoSelect", false, true, true, 40'000, false},
    {"OutputNotAtTheBlowLevel", true, false, true, 40'000, false},
    {"NoPulse", true, true, false, 40'000, false},
    {"PulseTooShort", true, true, true, 10'000, false},
};

INSTANTIATE_TEST_SUITE_P(Conditions, DenseBlow, ::testing::ValuesIn(kBlowCases),
                         [](const ::testing::TestParamInfo<BlowCase>& p) { return std::string(p.param.Name); });

// Pin-bus parts (276): the address from the pin levels; a pulse blows the
// lines driven high; outputs are driven while pin 25 is low.
class PinBusBlow : public ::testing::TestWithParam<bool> {};

TEST_P(PinBusBlow, APulseBlowsTheDrivenLinesAtTheAddressAndTheyReadAsThePartReadsThem)
{
    const bool uninverted = GetParam();
    auto chip = ChipFor(uninverted ? AlgBipolarPalTable : AlgBipolarPal2048B, uninverted);
    const int pins = chip->PinCount();
    FakeChipView view;
    // 276: rows on pins 16-18, columns on 19-23, outputs on 33 down; 238: rows
    // on 20-23, columns on 14-19, outputs on 35 down; select 15 or 13.
    const int select = uninverted ? 13 : 15;
    const int rowPin = uninverted ? 21 : 17;    // row 2
    const int columnPin = uninverted ? 15 : 20; // column 2
    const int output = uninverted ? 35 : 33;    // output line 0
    const FusePalChip::LinkKey link = FusePalChip::Link(0, 2, 2, 0);
    view.mv = {{Package(pins, select), 13500},
               {Package(pins, rowPin), 5000},
               {Package(pins, columnPin), 5000},
               {Package(pins, output), 5000},
               {Package(pins, 25), 13500}};
    chip->Sense(view);
    view.now += 100'000;
    view.mv[Package(pins, 25)] = 5000;
    chip->Sense(view);
    EXPECT_TRUE(chip->Blown(link));
    EXPECT_EQ(chip->TotalPulses(), 1);

    view.mv.erase(Package(pins, output));
    view.mv[Package(pins, 25)] = 0;
    chip->Sense(view);
    const sim::ChipOutput blown = chip->Output(Package(pins, output));
    const sim::ChipOutput intact = chip->Output(Package(pins, output - 1)); // line 1
    EXPECT_EQ(blown.drive, uninverted ? sim::Drive::High : sim::Drive::Low);
    EXPECT_EQ(intact.drive, uninverted ? sim::Drive::Low : sim::Drive::High);
    view.mv[Package(pins, 25)] = 5000;
    chip->Sense(view);
    EXPECT_EQ(chip->Output(Package(pins, output)).drive, sim::Drive::None);
}

INSTANTIATE_TEST_SUITE_P(Polarity, PinBusBlow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("Uninverted") : std::string("Inverted");
                         });

// The knobs: a link that needs k pulses, one that never blows.
TEST(FusePalKnobs, ALinkTakesItsNumberOfPulsesAndANeverBlowingOneNone)
{
    auto chip = ChipFor(AlgBipolarPal22V10);
    auto* pal = static_cast<sim::RegisterFusePal*>(chip.get());
    const FusePalChip::LinkKey third = FusePalChip::Link(0, 4, 9, 3);
    const FusePalChip::LinkKey never = FusePalChip::Link(0, 4, 9, 4);
    chip->NeedsPulses(third, 3);
    chip->NeverBlows(never);
    pal->SetAddress(4, 9);
    FakeChipView view;
    for (int n = 1; n <= 5; ++n) {
        view.mv = {
            {Package(24, 13), 11000}, {Package(24, 25), 11000}, {Package(24, 32), kBlowMv}, {Package(24, 31), kBlowMv}};
        chip->Sense(view);
        view.now += 60'000;
        view.mv.clear();
        chip->Sense(view);
        EXPECT_EQ(chip->Blown(third), n >= 3) << n;
        EXPECT_FALSE(chip->Blown(never)) << n;
    }
    EXPECT_EQ(chip->Pulses(third), 5);
    EXPECT_EQ(chip->Pulses(never), 5);
}

} // namespace
} // namespace velora::test
