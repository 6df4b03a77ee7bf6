// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip models of the parallel PICs with the socket levels set by hand: the
// 16-bit core's mode entry, latched address and clock rule, its one-way cells
// and configuration locations, and the factory that gives each parallel
// algorithm its part.
#include "device/device_record.h"
#include "sim/device_chips.h"
#include "sim/mcu/pic16_chip.h"
#include "sim/mcu/pic_chip.h"
#include "sim/mcu/pic_parallel_family.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

class Pic16ChipTest : public ::testing::Test {
protected:
    Pic16ChipTest() : chip(*sim::Pic16PersonalityFor(113)) {}

    void Mclr(int32_t mv)
    {
        levels.mv[chip.Personality().mclrPin] = mv;
        chip.Sense(levels);
    }
    /// Programming mode at `mv` on MCLR, the address latched at `start`.
    void Enter(int32_t mv, uint16_t start)
    {
        chip.DriveBus(true, 0xE100);
        Mclr(mv);
        chip.DriveBus(true, start);
        chip.ClockRise(false);
        chip.DriveBus(false, 0);
    }
    void Clocks(int n, bool latch = false)
    {
        for (int k = 0; k < n; ++k)
            chip.ClockRise(latch && k == 0);
    }
    /// One pulse of `widthNs` programming `value` at the address.
    void Pulse(uint16_t value, uint64_t widthNs)
    {
        chip.DriveBus(true, value);
        chip.PulseBegin(levels.now);
        levels.now += widthNs;
        chip.Sense(levels);
        chip.PulseEnd(levels.now);
        chip.DriveBus(false, 0);
    }

    sim::Pic16CoreChip chip;
    test::FakeChipView levels;
};

TEST_F(Pic16ChipTest, EntersItsModeOnlyWithTheEntryPatternOnTheBus)
{
    chip.DriveBus(true, 0x1234);
    Mclr(5000);
    EXPECT_FALSE(chip.InProgrammingMode());
    chip.DriveBus(true, 0xE100);
    Mclr(5000);
    EXPECT_FALSE(chip.InProgrammingMode()) << "the pattern counts only as MCLR rises";
    Mclr(0);
    Mclr(5000);
    EXPECT_TRUE(chip.InProgrammingMode());
    EXPECT_FALSE(chip.AddressLatched());
    EXPECT_EQ(chip.ReadBus(), 0x0000);
    Mclr(0);
    EXPECT_FALSE(chip.InProgrammingMode());
}

TEST_F(Pic16ChipTest, EveryThirdCountedClockStepsTheAddressButNotTheClocksOfARead)
{
    chip.SetWord(0x10, 0xAAAA);
    chip.SetWord(0x11, 0xBBBB);
    Enter(5000, 0x10);
    EXPECT_EQ(chip.Address(), 0x10u);
    EXPECT_EQ(chip.ReadBus(), 0xAAAA);
    Clocks(2);
    EXPECT_EQ(chip.Address(), 0x10u);
    Clocks(1, true); // the latch line up: this clock and the two after it do not count
    Clocks(2);
    EXPECT_EQ(chip.Address(), 0x10u);
    Clocks(1);
    EXPECT_EQ(chip.Address(), 0x11u);
    EXPECT_EQ(chip.ReadBus(), 0xBBBB);
    Clocks(3);
    EXPECT_EQ(chip.Address(), 0x12u);
}

TEST_F(Pic16ChipTest, CellsProgramTowardsZeroAfterThePulsesTheyNeedAtProgrammingLevels)
{
    chip.cyclesNeeded = 2;
    chip.stuckAddress = 0x5;
    chip.stuckMask = 0x0100;
    Enter(13000, 0x5);
    Pulse(0x1234, 100'000);
    EXPECT_EQ(chip.Word(0x5), 0xFFFF);
    Pulse(0x1234, 100'000);
    EXPECT_EQ(chip.Word(0x5), 0x1334) << "the stuck bit stays 1";
    Pulse(0xFFFF, 100'000);
    EXPECT_EQ(chip.Word(0x5), 0x1334) << "cells never go back to 1";
    EXPECT_EQ(chip.PulsesCounted(), 3u);

    Pulse(0x0000, 50'000); // too short
    levels.vcc = 6000;
    Pulse(0x0000, 100'000); // supply above the programming range
    EXPECT_EQ(chip.PulsesRefused(), 2u);
    EXPECT_EQ(chip.Word(0x5), 0x1334);
}

TEST_F(Pic16ChipTest, AReadLevelOnMclrProgramsNothing)
{
    Enter(5000, 0x0);
    Pulse(0x0000, 100'000);
    EXPECT_EQ(chip.Word(0x0), 0xFFFF);
    EXPECT_EQ(chip.PulsesRefused(), 1u);
    EXPECT_EQ(chip.HighestMclrMv(), 5000);
}

TEST_F(Pic16ChipTest, ConfigurationLocationsEachClearTheirBitAndReadAsTheWord)
{
    Enter(13000, 0xFE00);
    Clocks(3 * 4); // to location 4
    EXPECT_EQ(chip.Address(), 0xFE04u);
    Pulse(0xFF00, 100'000);
    Clocks(3 * 11); // to location 15
    Pulse(0x0000, 100'000);
    EXPECT_EQ(chip.ConfigWord(), 0x7FEF);
    EXPECT_EQ(chip.ReadBus(), 0x7FEF);
    EXPECT_EQ(chip.CyclesAt(0xFE04), 1u);
    EXPECT_EQ(chip.CyclesAt(0xFE0F), 1u);
}

// A location takes its bit from the low byte of the bus: a counted pulse with
// any bit set there leaves it, whatever the high byte holds.
TEST_F(Pic16ChipTest, AConfigurationLocationProgramsOnlyFromALowByteOf00h)
{
    // clang-format off
    const struct { uint16_t bus; bool programs; } cases[] = {
        {0xFF00, true}, {0x0000, true}, {0x1200, true},
        {0xFFFF, false}, {0xFF01, false}, {0xFF80, false}, {0x00FF, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        chip.SetConfigWord(0xFFFF);
        Enter(0, 0);
        Enter(13000, 0xFE00);
        Clocks(3 * 6); // to location 6
        const uint64_t counted = chip.PulsesCounted();
        Pulse(c.bus, 100'000);
        EXPECT_EQ(chip.PulsesCounted(), counted + 1) << std::hex << c.bus;
        EXPECT_EQ(chip.ConfigWord(), c.programs ? 0xFFBF : 0xFFFF) << std::hex << c.bus;
    }
}

TEST(PicParallelFamily, EachParallelAlgorithmGetsItsPart)
{
    auto device = [](int algorithm, uint8_t package, uint32_t size) {
        DeviceRecord d;
        d.AlgorithmNumber = algorithm;
        d.PackageIndex = package;
        d.DeviceSize = size;
        return d;
    };
    EXPECT_EQ(sim::MakePicParallelChip(device(111, 3, 0x400)), nullptr);

    const auto twelve = sim::MakeChipForDevice(device(110, 3, 0x200));
    const auto* pic = dynamic_cast<const sim::PicChip*>(twelve.get());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Personality().core, sim::PicCore::Bits12);
    EXPECT_EQ(pic->Personality().programWords, 0x200u);
    EXPECT_EQ(pic->Personality().mclrPin, 4);
    EXPECT_EQ(sim::MakeChipForDevice(device(110, 110, 0x200)), nullptr) << "an 18-pin part in an 8-pin package";

    const auto sixteen = sim::MakeChipForDevice(device(113, 20, 0x800));
    const auto* core = dynamic_cast<const sim::Pic16CoreChip*>(sixteen.get());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->Personality().programWords, 0x800u);
    EXPECT_EQ(core->Personality().mclrPin, 32);
    EXPECT_EQ(sim::MakeChipForDevice(device(113, 20, 0xFE01)), nullptr) << "past the configuration locations";
}

} // namespace
} // namespace velora
