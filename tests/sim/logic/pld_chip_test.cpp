// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial-row PLD chip models on their own, driven line by line: cells move
// only from 1 to 0 until erased, a pulse changes cells only at a level inside the
// programming window and for long enough, and nothing answers outside edit mode.
#include "sim/logic/pld_chips.h"
#include "sim/logic/pld_driver.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velora::sim {
namespace {

using test::FakeView;

class RowChip : public ::testing::Test {
protected:
    RowChip() : chip(MakeGal16V8({0, 2, 0, 0xA1})) { Edit(12000); }

    void Edit(int32_t mv)
    {
        view.mv[2] = mv;
        chip->Sense(view);
    }
    void Set(uint8_t mode, uint8_t serial, uint8_t strobe, uint8_t control)
    {
        lines = {mode, serial, strobe, control};
        chip->Lines(lines, now);
    }
    void Clock(int bit)
    {
        const uint8_t d = bit ? 2 : 0;
        Set(lines.mode, d, lines.strobe, lines.control);
        Set(lines.mode, d | 1, lines.strobe, lines.control);
        Set(lines.mode, 0, lines.strobe, lines.control);
    }
    /// Shifts a 64-bit row of `bit` into row `address` and pulses for `ms`.
    void ProgramRow(int address, int bit, int32_t mv, uint64_t ms)
    {
        Set(static_cast<uint8_t>(address), 0, 5, 1);
        for (int j = 0; j < 64; ++j)
            Clock(j % 2 ? bit : 1);
        Edit(mv);
        Set(lines.mode, 0, 7, 5);
        now += ms * 1'000'000;
        Set(lines.mode, 0, 7, 1);
        Set(lines.mode, 0, 5, 1);
        Edit(12000);
    }
    int Zeros(int address) const
    {
        int n = 0;
        for (const uint8_t c : chip->Row(address))
            n += c == 0;
        return n;
    }

    std::unique_ptr<RowAddressedGal> chip;
    FakeView view;
    PldLines lines{};
    uint64_t now = 0;
};

TEST_F(RowChip, CellsProgramOnlyFromOneToZeroUntilErased)
{
    ProgramRow(3, 0, 16000, 11);
    EXPECT_EQ(Zeros(3), 32);
    ProgramRow(3, 1, 16000, 11); // ones leave programmed cells as they are
    EXPECT_EQ(Zeros(3), 32);
    ASSERT_EQ(chip->Pulses().size(), 2u);
    EXPECT_TRUE(chip->Pulses()[0].effective);

    Edit(16000);
    Set(63, 2, 7, 5); // bulk erase
    now += 131'000'000;
    Set(63, 2, 7, 1);
    EXPECT_TRUE(chip->Blank());
    EXPECT_EQ(chip->Pulses().back().kind, PldPulseKind::Erase);
}

TEST_F(RowChip, APulseOutsideTheWindowOrTooShortChangesNothing)
{
    ProgramRow(4, 0, 11500, 11); // below the programming window
    ProgramRow(4, 0, 16000, 0);  // far too short
    EXPECT_EQ(Zeros(4), 0);
    ASSERT_EQ(chip->Pulses().size(), 2u);
    EXPECT_FALSE(chip->Pulses()[0].effective);
    EXPECT_EQ(chip->Pulses()[0].editMv, 11500);
    EXPECT_FALSE(chip->Pulses()[1].effective);
}

TEST_F(RowChip, TheSignatureRowReadsOutAndNothingAnswersOutsideEditMode)
{
    Set(58, 0, 4, 1); // load row 58
    Set(58, 0, 5, 1);
    int value = 0;
    for (int i = 8; i < 16; ++i) { // signature byte 1 (algorithm code 2)
        if (i == 8)
            for (int k = 0; k < 8; ++k)
                Clock(0);
        value |= chip->DataOut() << (i - 8);
        Clock(0);
    }
    EXPECT_EQ(value, 2);

    Edit(5000);
    EXPECT_EQ(chip->DataOut(), 0);
    ProgramRow(5, 0, 5000, 11);
    EXPECT_EQ(Zeros(5), 0);
}

// The chip works only with Vcc within 0.6 V of 5.0 V, both sides: outside it a
// load gives nothing and a pulse changes no cell.
TEST_F(RowChip, ItAnswersAndProgramsOnlyWithVccInItsWindow)
{
    ProgramRow(3, 0, 16000, 11);
    ASSERT_EQ(Zeros(3), 32);
    struct Case {
        int32_t Vcc;
        bool Works;
    };
    int address = 10;
    for (const Case c : {Case{4400, true}, Case{5600, true}, Case{4300, false}, Case{5700, false}, Case{6000, false}}) {
        view.vcc = c.Vcc;
        chip->Sense(view);
        // Row 3 loaded: its first cell, at the output, is a 1, the second a 0.
        Set(3, 0, 4, 1);
        Set(3, 0, 5, 1);
        EXPECT_EQ(chip->DataOut(), c.Works ? 1 : 0) << c.Vcc;
        Clock(0);
        EXPECT_EQ(chip->DataOut(), 0) << c.Vcc;
        ProgramRow(address, 0, 16000, 11);
        EXPECT_EQ(Zeros(address), c.Works ? 32 : 0) << c.Vcc;
        ++address;
    }
}

TEST(IdByteChip, The20V8TypeShowsItsByteAtTheIdLevelOnPin2)
{
    auto chip = MakePld20V8IdByte(0x40);
    FakeView view;
    view.mv[2] = 9200;
    chip->Sense(view);
    EXPECT_EQ(chip->DataOut(), 0x40);
    view.mv[2] = 5000;
    chip->Sense(view);
    EXPECT_EQ(chip->DataOut(), 0x00);
    EXPECT_LT(chip->MaxMillivolts(2), 12000); // a programming level there harms it
}

// A GAL-type chip's windows come from its signature, by its own copy of the
// chips' data; a few entries checked by hand.
struct GalWindowCase {
    const char* Name;
    std::unique_ptr<SerialRowPld> (*Make)(const std::vector<uint8_t>&);
    uint8_t Code;
    uint8_t Maker;
    int32_t LevelMv;
    uint64_t PulseNs;
};

std::unique_ptr<SerialRowPld> Gal16V8(const std::vector<uint8_t>& s) { return MakeGal16V8(s); }
std::unique_ptr<SerialRowPld> Gal22V10(const std::vector<uint8_t>& s) { return MakeGal22V10(s); }
std::unique_ptr<SerialRowPld> Gal6001(const std::vector<uint8_t>& s) { return MakeGal6001(s); }

class GalWindow : public ::testing::TestWithParam<GalWindowCase> {};

TEST_P(GalWindow, ComesFromTheSignature)
{
    const GalWindowCase& c = GetParam();
    const auto chip = c.Make({0x00, c.Code, 0x00, c.Maker});
    EXPECT_EQ(chip->programMinMv, c.LevelMv - 500);
    EXPECT_EQ(chip->programMaxMv, c.LevelMv + 500);
    EXPECT_EQ(chip->minPulseNs, c.PulseNs * 9 / 10);
    EXPECT_EQ(chip->editMinMv, 11500);
    EXPECT_EQ(chip->editMaxMv, c.LevelMv + 500);
}

// clang-format off
const GalWindowCase kGalWindows[] = {
    {"Gal16V8Code2",      Gal16V8,  2, 0xA1, 16200, 10'000'000},
    {"Gal16V8Code2Of8F",  Gal16V8,  2, 0x8F, 16500, 15'000'000},
    {"Gal16V8Code5",      Gal16V8,  5, 0xA1, 12500,  5'000'000},
    {"Gal22V10Code1",     Gal22V10, 1, 0xA1, 15400, 80'000'000},
    {"Gal6001Code2",      Gal6001,  2, 0xA1, 16500, 10'000'000},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Entries, GalWindow, ::testing::ValuesIn(kGalWindows),
                         [](const ::testing::TestParamInfo<GalWindowCase>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace velora::sim
