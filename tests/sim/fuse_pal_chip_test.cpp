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

// The blow pulse is 50 us (the programmer's 40-us wait), counted from 45 us.
const BlowCase kBlowCases[] = {
    {"Blows", true, true, true, 50'000, true},
    {"AtItsMinimum", true, true, true, 45'000, true},
    {"JustUnderItsMinimum", true, true, true, 44'000, false},
    {"NoSelect", false, true, true, 50'000, false},
    {"OutputNotAtTheBlowLevel", true, false, true, 50'000, false},
    {"NoPulse", true, true, false, 50'000, false},
    {"PulseTooShort", true, true, true, 10'000, false},
    {"HalfAPulse", true, true, true, 25'000, false},
};

INSTANTIATE_TEST_SUITE_P(Conditions, DenseBlow, ::testing::ValuesIn(kBlowCases),
                         [](const ::testing::TestParamInfo<BlowCase>& p) { return std::string(p.param.Name); });

// 275: pins 13 and 25 on their rails and output 0's pin 35 on its programming
// rail; its blow pulse is 60 us (the programmer's 50-us wait), counted from 54.
TEST(Register22V10Blow, ALinkBlowsFromNinetyPercentOfItsPulse)
{
    for (const auto& [width, blows] :
         {std::pair{uint64_t{60'000}, true}, std::pair{uint64_t{54'000}, true}, std::pair{uint64_t{53'000}, false}}) {
        auto chip = ChipFor(AlgBipolarPal22V10);
        static_cast<sim::RegisterFusePal*>(chip.get())->SetAddress(4, 9);
        FakeChipView view;
        chip->Sense(view);
        view.mv = {{Package(24, 13), kSelectMv}, {Package(24, 25), kSelectMv}, {Package(24, 35), kBlowMv}};
        chip->Sense(view);
        view.now += width;
        view.mv.erase(Package(24, 35));
        chip->Sense(view);
        EXPECT_EQ(chip->Blown(FusePalChip::Link(0, 4, 9, 0)), blows) << width;
    }
}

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
    view.now += uninverted ? 1'000'000 : 100'000; // 238 Variant 0 blows in 1000 us, 276 in 100 us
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

// A pin-bus part blows only with its raised pins inside +-0.5 V of its own
// programming level and for about 90% of its own pulse.
struct WindowCase {
    const char* Name;
    int Algorithm;
    int Maker;
    int32_t LevelMv;
    uint64_t WidthNs;
    bool Blows;
};

class PinBusWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PinBusWindow, ALinkBlowsOnlyAtTheChipsLevelForTheChipsPulse)
{
    const WindowCase& c = GetParam();
    DeviceRecord device;
    device.AlgorithmNumber = c.Algorithm;
    device.ManufacturerIndex = c.Maker;
    auto chip = sim::MakeFusePalChip(device);
    ASSERT_NE(chip, nullptr);
    const int pins = chip->PinCount();
    FakeChipView view;
    // 276 and 279: rows on 16-18, columns on 19-23, output line 0 on pin 33;
    // 276 raises select pin 15 and pulses pin 25; 279 pulses pin 25 alone.
    view.mv = {{Package(pins, 17), 5000}, {Package(pins, 20), 5000}, {Package(pins, 33), 5000},
               {Package(pins, 25), c.LevelMv}};
    if (c.Algorithm == AlgBipolarPal2048B)
        view.mv[Package(pins, 15)] = c.LevelMv;
    chip->Sense(view);
    view.now += c.WidthNs;
    view.mv[Package(pins, 25)] = 5000;
    chip->Sense(view);
    EXPECT_EQ(chip->Blown(FusePalChip::Link(0, 2, 2, 0)), c.Blows);
}

// clang-format off
const WindowCase kWindowCases[] = {
    {"At13V5",          AlgBipolarPal2048B, 0, 13500, 100'000, true},
    {"At13V5For90Us",   AlgBipolarPal2048B, 0, 13500, 90'000,  true},
    {"HalfThePulse",    AlgBipolarPal2048B, 0, 13500, 50'000,  false},
    {"At12V8",          AlgBipolarPal2048B, 0, 12800, 100'000, false},
    {"At14V2",          AlgBipolarPal2048B, 0, 14200, 100'000, false},
    {"AmdAt14V",        AlgBipolarPal2048B, 2, 14000, 100'000, true},
    {"AmdAt13V",        AlgBipolarPal2048B, 2, 13000, 100'000, false},
    {"FuseByFuseAt13V", AlgBipolarPal2048C, 0, 13000, 1'000'000, true},
    {"FuseByFuse500Us", AlgBipolarPal2048C, 0, 13000, 500'000, false},
    {"FuseByFuseAt14V", AlgBipolarPal2048C, 0, 14000, 1'000'000, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, PinBusWindow, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.Name); });

// The chips' own fuse maps, a few entries checked by hand against the
// programmer's fuse numbering.
struct MapCase {
    const char* Name;
    int Algorithm;
    int Variant;
    int Maker;
    uint32_t Fuse;
    FusePalChip::LinkKey Link;
};

class PinBusMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(PinBusMap, PutsAFuseAtItsLink)
{
    const MapCase& c = GetParam();
    DeviceRecord device;
    device.AlgorithmNumber = c.Algorithm;
    device.Variant = static_cast<uint8_t>(c.Variant);
    device.ManufacturerIndex = c.Maker;
    auto chip = sim::MakeFusePalChip(device);
    ASSERT_NE(chip, nullptr);
    FusePalChip::LinkKey link = 0;
    ASSERT_TRUE(chip->LinkOfFuse(c.Fuse, link));
    EXPECT_EQ(link, c.Link);
}

// clang-format off
const MapCase kMapCases[] = {
    {"Pal2048",            270, 0, 2,  3 * 256 + 5 * 32 + 17, FusePalChip::Link(0, 5, 17, 3)},
    {"Pal1600",            274, 0, 2,  9 * 160 + 3 * 40 + 38, FusePalChip::Link(0, 3, 38, 9)},
    {"Pal22V10Reset",      275, 0, 2,  7,                     FusePalChip::Link(1, 3, 7, 1)},
    {"Pal22V10Enable1",    275, 0, 2,  44 + 9 * 44 + 2,       FusePalChip::Link(1, 0, 2, 1)},
    {"Pal22V10Term1",      275, 0, 2,  44 + 10 * 44 + 3 * 44, FusePalChip::Link(0, 3, 0, 1)},
    {"Pal22V10Preset",     275, 0, 2,  5764 + 43,             FusePalChip::Link(1, 3, 43, 8)},
    {"Pal22V10Arch",       275, 0, 2,  5808 + 2 * 4 + 1,      FusePalChip::Link(1, 2, 63, 4)},
    {"Pal2048B",           276, 0, 2,  7 * 256 + 7 * 32 + 31, FusePalChip::Link(0, 7, 31, 7)},
    {"Pal2560B",           277, 0, 46, 2 * 320 + 7 * 40 + 39, FusePalChip::Link(0, 7, 39, 2)},
    {"Pal1280",            278, 0, 2,  9 * 160 + 3 * 40 + 38, FusePalChip::Link(0, 3, 38, 9)},
    {"Pal44ColTerm",       239, 0, 2,  5 * 396 + 44 + 10,     FusePalChip::Link(0, 0, 10, 5)},
    {"Pal44ColEnable",     239, 0, 2,  5 * 396 + 10,          FusePalChip::Link(1, 15, 10, 5)},
    {"Pal44ColArch",       239, 0, 2,  3960 + 3 * 4 + 2,      FusePalChip::Link(1, 4 | 8, 63, 4)},
    {"Pal44ColFortyTerm",  239, 2, 2,  2 * 320 + 6 * 40 + 1,  FusePalChip::Link(0, 1, 5, 2)},
    {"Pal44ColFortyCol2",  239, 2, 2,  2 * 320 + 6 * 40 + 2,  FusePalChip::Link(0, 1, 2, 2)},
    {"Pal44ColFortyArch",  239, 2, 2,  3200 + 7,              FusePalChip::Link(1, 8, 63, 7)},
    {"TableTerm",          238, 0, 58, 2200 + 3 * 44 + 7,     FusePalChip::Link(0, 3, 7, 4)},
    {"TableEnable",        238, 0, 58, 5368 + 10,             FusePalChip::Link(1, 15, 10, 9)},
    {"TablePreset",        238, 0, 58, 5764 + 5,              FusePalChip::Link(0, 15, 5, 6)},
    {"TableReset",         238, 0, 58, 43,                    FusePalChip::Link(0, 15, 43, 3)},
    {"TableArchitecture",  238, 0, 58, 5809,                  FusePalChip::Link(1, 2 | 8, 63, 0)},
    {"TableArchSamsung",   238, 5, 46, 5808 + 2 * 9,          FusePalChip::Link(1, 8, 0, 9)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Entries, PinBusMap, ::testing::ValuesIn(kMapCases),
                         [](const ::testing::TestParamInfo<MapCase>& p) { return std::string(p.param.Name); });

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
