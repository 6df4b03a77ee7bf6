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
#include <utility>
#include <vector>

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
    int32_t SelectMv; // 0: off
    int32_t OutputMv;
    int32_t PulseMv;
    uint64_t WidthNs;
    bool Blows;
};

class DenseBlow : public ::testing::TestWithParam<BlowCase> {};

// 270: select pin 15 and pin 25 at 11.0 V, output 2 (pin 31) at the blow level,
// each within 0.5 V, for 45 us of the 50 us pulse.
TEST_P(DenseBlow, ALinkBlowsOnlyWhenEveryConditionHeldForThePulse)
{
    const BlowCase& c = GetParam();
    auto chip = ChipFor(AlgBipolarPal2048);
    auto* pal = static_cast<sim::RegisterFusePal*>(chip.get());
    pal->SetAddress(5, 17);
    FakeChipView view;
    chip->Sense(view);
    view.mv[Package(20, 15)] = c.SelectMv;
    view.mv[Package(20, 31)] = c.OutputMv;
    view.mv[Package(20, 25)] = c.PulseMv;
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
    {"Blows", kSelectMv, kBlowMv, kSelectMv, 50'000, true},
    {"AtTheWindowsEdges", 11'450, 14'550, 10'550, 45'000, true},
    {"AtItsMinimum", kSelectMv, kBlowMv, kSelectMv, 45'000, true},
    {"JustUnderItsMinimum", kSelectMv, kBlowMv, kSelectMv, 44'000, false},
    {"NoSelect", 0, kBlowMv, kSelectMv, 50'000, false},
    {"OutputNotAtTheBlowLevel", kSelectMv, 0, kSelectMv, 50'000, false},
    {"NoPulse", kSelectMv, kBlowMv, 0, 50'000, false},
    {"PulseTooShort", kSelectMv, kBlowMv, kSelectMv, 10'000, false},
    {"HalfAPulse", kSelectMv, kBlowMv, kSelectMv, 25'000, false},
    {"SelectAbove", 11'600, kBlowMv, kSelectMv, 50'000, false},
    {"SelectBelow", 10'400, kBlowMv, kSelectMv, 50'000, false},
    {"PulsePinAbove", kSelectMv, kBlowMv, 11'600, 50'000, false},
    {"OutputAbove", kSelectMv, 15'600, kSelectMv, 50'000, false},
    {"OutputBelow", kSelectMv, 14'400, kSelectMv, 50'000, false},
};

INSTANTIATE_TEST_SUITE_P(Conditions, DenseBlow, ::testing::ValuesIn(kBlowCases),
                         [](const ::testing::TestParamInfo<BlowCase>& p) { return std::string(p.param.Name); });

// The register-addressed parts' security: each its own pins at its own levels
// (+-0.5 V), Vcc in the part's window, for about 90% of its own pulse.
struct SecurityCase {
    const char* Name;
    int Algorithm;
    int Variant;
    int SubVariant;
    std::vector<std::pair<int, int32_t>> Pins; // socket pin, level
    int32_t VccMv;
    uint64_t WidthNs;
    bool Secured;
};

class RegisterPalSecurity : public ::testing::TestWithParam<SecurityCase> {};

TEST_P(RegisterPalSecurity, TakesOnlyItsOwnLevelsForItsOwnPulse)
{
    const SecurityCase& c = GetParam();
    DeviceRecord device;
    device.AlgorithmNumber = c.Algorithm;
    device.Variant = static_cast<uint8_t>(c.Variant);
    device.SubVariant = static_cast<uint8_t>(c.SubVariant);
    auto chip = sim::MakeFusePalChip(device);
    ASSERT_NE(chip, nullptr);
    auto* pal = static_cast<sim::RegisterFusePal*>(chip.get());
    // 274's link sits at row 0Fh, column 2Dh; 275's at row 5, column 63.
    if (c.Algorithm == AlgBipolarPal1600)
        pal->SetAddress(0x0F, 0x2D);
    if (c.Algorithm == AlgBipolarPal22V10)
        pal->SetAddress(5, 63);
    const int pins = chip->PinCount();
    FakeChipView view;
    view.vcc = c.VccMv;
    chip->Sense(view);
    for (const auto& [pin, mv] : c.Pins)
        view.mv[Package(pins, pin)] = mv;
    chip->Sense(view);
    view.now += c.WidthNs;
    view.mv.clear();
    view.vcc = 5000;
    chip->Sense(view);
    EXPECT_EQ(chip->SecurityBlown(), c.Secured);
}

// clang-format off
const SecurityCase kSecurityCases[] = {
    // 270, 271: the level pin at the blow level, the pulse pin at 11.0 V, 45 us of 50 (a 40-us wait)
    {"Pal2048",               270, 0, 0x00, {{16, 15000}, {19, 11000}}, 5000, 50'000, true},
    {"Pal2048JustUnder",      270, 0, 0x00, {{16, 15000}, {19, 11000}}, 5000, 44'000, false},
    {"Pal2048HalfAPulse",     270, 0, 0x00, {{16, 15000}, {19, 11000}}, 5000, 25'000, false},
    {"Pal2048LevelAbove",     270, 0, 0x00, {{16, 15600}, {19, 11000}}, 5000, 50'000, false},
    {"Pal2048LevelBelow",     270, 0, 0x00, {{16, 14400}, {19, 11000}}, 5000, 50'000, false},
    {"Pal2048PulseAbove",     270, 0, 0x00, {{16, 15000}, {19, 11600}}, 5000, 50'000, false},
    {"Pal2048PulseBelow",     270, 0, 0x00, {{16, 15000}, {19, 10400}}, 5000, 50'000, false},
    {"Pal2048Variant1",       270, 1, 0x00, {{16, 20000}, {19, 11000}}, 5000, 50'000, true},
    {"Pal2048Variant1At15V",  270, 1, 0x00, {{16, 15000}, {19, 11000}}, 5000, 50'000, false},
    {"Pal2560",               271, 0, 0x00, {{14, 15000}, {17, 11000}}, 5000, 50'000, true},
    {"Pal2560OtherPins",      271, 0, 0x00, {{16, 15000}, {19, 11000}}, 5000, 50'000, false},
    // 274: output 0 (pin 35) at 15.0 V, pins 13 and 25 at 11.7 V, 5.4 ms of 6 ms (a 5-ms wait)
    {"Pal1600",               274, 0, 0x00, {{13, 11700}, {25, 11700}, {35, 15000}}, 5000, 6'000'000, true},
    {"Pal1600JustUnder",      274, 0, 0x00, {{13, 11700}, {25, 11700}, {35, 15000}}, 5000, 5'300'000, false},
    {"Pal1600ABlowsPulse",    274, 0, 0x00, {{13, 11700}, {25, 11700}, {35, 15000}}, 5000, 50'000, false},
    {"Pal1600AtTheBlowSelect",274, 0, 0x00, {{13, 11000}, {25, 11000}, {35, 15000}}, 5000, 6'000'000, false},
    {"Pal1600SelectAbove",    274, 0, 0x00, {{13, 12300}, {25, 11700}, {35, 15000}}, 5000, 6'000'000, false},
    // 275: a link of the output-enable plane: pins 13, 17, 25 at 11.0 V, pin 34 at 15.0 V, 45 us of 50
    {"Pal22V10",              275, 0, 0x00, {{13, 11000}, {17, 11000}, {25, 11000}, {34, 15000}}, 5000, 60'000, true},
    {"Pal22V10JustUnder",     275, 0, 0x00, {{13, 11000}, {17, 11000}, {25, 11000}, {34, 15000}}, 5000, 53'000, false},
    {"Pal22V10OutputAbove",   275, 0, 0x00, {{13, 11000}, {17, 11000}, {25, 11000}, {34, 15600}}, 5000, 60'000, false},
    {"Pal22V10SelectAbove",   275, 0, 0x00, {{13, 11600}, {17, 11000}, {25, 11000}, {34, 15000}}, 5000, 60'000, false},
    // 272 Variant 0: both select pins (15, 25) at 16.0 V with Vcc at 10.3 V, 36 us of 40 (a 30-us wait)
    {"Sparse64",              272, 0, 0x01, {{15, 16000}, {25, 16000}}, 10300, 40'000, true},
    {"Sparse64JustUnder",     272, 0, 0x01, {{15, 16000}, {25, 16000}}, 10300, 35'000, false},
    {"Sparse64OneHalf",       272, 0, 0x01, {{15, 16000}}, 10300, 40'000, false},
    {"Sparse64LowerAbove",    272, 0, 0x01, {{15, 16600}, {25, 16000}}, 10300, 40'000, false},
    {"Sparse64UpperBelow",    272, 0, 0x01, {{15, 16000}, {25, 15400}}, 10300, 40'000, false},
    {"Sparse64VccNotRaised",  272, 0, 0x01, {{15, 16000}, {25, 16000}}, 5000, 40'000, false},
    {"Sparse64VccAbove",      272, 0, 0x01, {{15, 16000}, {25, 16000}}, 10900, 40'000, false},
    {"Sparse64VccBelow",      272, 0, 0x01, {{15, 16000}, {25, 16000}}, 9700, 40'000, false},
    // 272 Variant 3: 17.5 V at Vcc 5.0 V
    {"Sparse64Variant3",      272, 3, 0x43, {{15, 17500}, {25, 17500}}, 5000, 40'000, true},
    {"Sparse64Variant3At16V", 272, 3, 0x43, {{15, 16000}, {25, 16000}}, 10300, 40'000, false},
    {"Sparse64Variant3VccUp", 272, 3, 0x43, {{15, 17500}, {25, 17500}}, 10300, 40'000, false},
    // 272 other Variants: 14.0 V on both select pins at once (Vcc off), 45 us of 50 (a 40-us wait)
    {"Sparse64Variant1",      272, 1, 0x01, {{15, 14000}, {25, 14000}}, 0, 50'000, true},
    {"Sparse64Variant1Short", 272, 1, 0x01, {{15, 14000}, {25, 14000}}, 0, 44'000, false},
    {"Sparse64Variant1OnePin",272, 1, 0x01, {{15, 14000}}, 0, 50'000, false},
    {"Sparse64Variant1Below", 272, 1, 0x01, {{15, 13400}, {25, 14000}}, 0, 50'000, false},
    // 273 Variant 0: 16.0 V on pins 13 and 25 (type 4: 18.0 V on pin 13), Vcc 10.3 V
    {"Sparse80",              273, 0, 0x00, {{13, 16000}, {25, 16000}}, 10300, 40'000, true},
    {"Sparse80OtherSelect",   273, 0, 0x00, {{15, 16000}, {25, 16000}}, 10300, 40'000, false},
    {"Sparse80Type4",         273, 0, 0x40, {{13, 18000}, {25, 16000}}, 10300, 40'000, true},
    {"Sparse80Type4At16V",    273, 0, 0x40, {{13, 16000}, {25, 16000}}, 10300, 40'000, false},
    // 273 other Variants: 19.5 V with Vcc at 7.5 V
    {"Sparse80Variant1",      273, 1, 0x21, {{13, 19500}, {25, 19500}}, 7500, 40'000, true},
    {"Sparse80Variant1Below", 273, 1, 0x21, {{13, 18900}, {25, 19500}}, 7500, 40'000, false},
    {"Sparse80Variant1Above", 273, 1, 0x21, {{13, 19500}, {25, 20100}}, 7500, 40'000, false},
    {"Sparse80Variant1Vcc",   273, 1, 0x21, {{13, 19500}, {25, 19500}}, 10300, 40'000, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, RegisterPalSecurity, ::testing::ValuesIn(kSecurityCases),
                         [](const ::testing::TestParamInfo<SecurityCase>& p) { return std::string(p.param.Name); });

// The sparse parts' own maps: a fuse at its row and column of the full array,
// and a link the part type lacks never blows.
struct SparseMapCase {
    const char* Name;
    int Algorithm;
    int SubVariant;
    uint32_t Fuse;
    FusePalChip::LinkKey Link;
};

class SparseMap : public ::testing::TestWithParam<SparseMapCase> {};

TEST_P(SparseMap, PutsAFuseAtItsLink)
{
    const SparseMapCase& c = GetParam();
    DeviceRecord device;
    device.AlgorithmNumber = c.Algorithm;
    device.SubVariant = static_cast<uint8_t>(c.SubVariant);
    auto chip = sim::MakeFusePalChip(device);
    ASSERT_NE(chip, nullptr);
    FusePalChip::LinkKey link = 0;
    ASSERT_TRUE(chip->LinkOfFuse(c.Fuse, link));
    EXPECT_EQ(link, c.Link);
}

// clang-format off
const SparseMapCase kSparseMapCases[] = {
    {"Type0Column8",     272, 0x01, 6,    FusePalChip::Link(0, 0, 8, 0)},
    {"Type0Row9",        272, 0x01, 79,   FusePalChip::Link(0, 9, 31, 1)},
    {"Type0Upper",       272, 0x01, 180,  FusePalChip::Link(0, 33, 0, 0)},
    {"Type2FirstRow",    272, 0x20, 0,    FusePalChip::Link(0, 16, 0, 2)},
    {"Type2Column16",    272, 0x20, 14,   FusePalChip::Link(0, 16, 16, 2)},
    {"WholeArray",       272, 0x40, 2047, FusePalChip::Link(0, 63, 31, 3)},
    {"Eighty0Column36",  273, 0x00, 20,   FusePalChip::Link(0, 0, 36, 0)},
    {"Eighty1Row8",      273, 0x10, 0,    FusePalChip::Link(0, 8, 0, 1)},
    {"Eighty5Upper",     273, 0x50, 1280, FusePalChip::Link(0, 40, 0, 0)},
    {"Eighty6Last",      273, 0x60, 3199, FusePalChip::Link(0, 79, 39, 4)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Entries, SparseMap, ::testing::ValuesIn(kSparseMapCases),
                         [](const ::testing::TestParamInfo<SparseMapCase>& p) { return std::string(p.param.Name); });

TEST(SparseMap, TheLastFuseOfEachPartIsItsSizeLessOne)
{
    for (const auto& [sub, size] : {std::pair{0x01, 320u}, std::pair{0x14, 384u}, std::pair{0x28, 448u},
                                    std::pair{0x32, 512u}, std::pair{0x43, 2048u}}) {
        DeviceRecord device;
        device.AlgorithmNumber = AlgBipolarPalSparse64;
        device.SubVariant = static_cast<uint8_t>(sub);
        auto chip = sim::MakeFusePalChip(device);
        FusePalChip::LinkKey link = 0;
        EXPECT_TRUE(chip->LinkOfFuse(size - 1, link)) << sub;
        EXPECT_FALSE(chip->LinkOfFuse(size, link)) << sub;
    }
}

// 272 of part type 0 has input 2 (columns 4, 5) but not input 3 (columns 6, 7):
// a blow at column 6 finds no link, one at column 5 blows it. The address:
// select pin 15, every group pin but column 4-7's (17) on its rail, column bit
// 1 on pin 26, registers 0/1 for the odd column, the output's pin 33 - s, Vcc
// raised.
TEST(SparseMap, ALinkThePartLacksNeverBlows)
{
    DeviceRecord device;
    device.AlgorithmNumber = AlgBipolarPalSparse64;
    device.SubVariant = 0x01;
    for (const auto& [column, blows] : {std::pair{5, true}, std::pair{6, false}}) {
        auto chip = sim::MakeFusePalChip(device);
        auto* pal = static_cast<sim::RegisterFusePal*>(chip.get());
        pal->SetAddress(column & 1 ? 1 << 1 : 0, 0);
        FakeChipView view;
        view.vcc = 11000;
        chip->Sense(view);
        view.mv[Package(20, 15)] = 11700;
        for (int g = 0; g < 8; ++g)
            if (g != 1)
                view.mv[Package(20, 16 + g)] = 11700;
        if (column & 2)
            view.mv[Package(20, 26)] = 11700;
        view.mv[Package(20, 33)] = 11700;
        chip->Sense(view);
        view.now += 50'000;
        view.mv.erase(Package(20, 33));
        chip->Sense(view);
        EXPECT_EQ(chip->Blown(FusePalChip::Link(0, 0, column, 0)), blows) << column;
        EXPECT_EQ(chip->TotalPulses(), blows ? 1 : 0) << column;
    }
}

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

// A pin-bus part's security link: its security pins raised together at its
// level for its pulse, with the address lines (rows on 16-18, columns on
// 19-23) where the module left them. 279's link answers only at row 5, column
// 20; 276's (pins 17 and 25) has no address of its own.
struct PinSecurityCase {
    const char* Name;
    int Algorithm;
    int Row;
    int Column;
    bool Secured;
};

class PinBusSecurity : public ::testing::TestWithParam<PinSecurityCase> {};

TEST_P(PinBusSecurity, TakesThePulseOnlyAtItsOwnAddress)
{
    const PinSecurityCase& c = GetParam();
    auto chip = ChipFor(c.Algorithm);
    ASSERT_NE(chip, nullptr);
    const int pins = chip->PinCount();
    const bool fuseByFuse = c.Algorithm == AlgBipolarPal2048C;
    const int32_t level = fuseByFuse ? 13000 : 13500;
    FakeChipView view;
    chip->Sense(view);
    for (int bit = 0; bit < 3; ++bit)
        if (c.Row >> bit & 1)
            view.mv[Package(pins, 16 + bit)] = 5000;
    for (int bit = 0; bit < 5; ++bit)
        if (c.Column >> bit & 1)
            view.mv[Package(pins, 19 + bit)] = 5000;
    view.mv[Package(pins, fuseByFuse ? 15 : 17)] = level;
    view.mv[Package(pins, 25)] = level;
    chip->Sense(view);
    view.now += fuseByFuse ? 75'000'000 : 1'000'000;
    view.mv.clear();
    chip->Sense(view);
    EXPECT_EQ(chip->SecurityBlown(), c.Secured);
}

// clang-format off
const PinSecurityCase kPinSecurityCases[] = {
    {"FuseByFuseAtItsLink",     AlgBipolarPal2048C, 5, 20, true},
    {"FuseByFuseRowBelow",      AlgBipolarPal2048C, 4, 20, false},
    {"FuseByFuseRowAbove",      AlgBipolarPal2048C, 6, 20, false},
    {"FuseByFuseColumnBelow",   AlgBipolarPal2048C, 5, 19, false},
    {"FuseByFuseColumnAbove",   AlgBipolarPal2048C, 5, 21, false},
    {"FuseByFuseAtAddress0",    AlgBipolarPal2048C, 0, 0,  false},
    {"WordPartAnyAddress",      AlgBipolarPal2048B, 1, 9,  true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, PinBusSecurity, ::testing::ValuesIn(kPinSecurityCases),
                         [](const ::testing::TestParamInfo<PinSecurityCase>& p) { return std::string(p.param.Name); });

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
