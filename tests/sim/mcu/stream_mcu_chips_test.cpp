// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EEPROM microcontroller with option registers and the self-verifying
// stream microcontroller with the socket levels and the time set by hand: the
// levels and waits their firmware needs before it takes a clock, and the
// programming and checking times of each byte.
#include "sim/mcu/stream_mcu_chips.h"

#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace velora {
namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kUs = 1'000;

class EeMorChipTest : public ::testing::Test {
protected:
    static constexpr int kEntryPin = 8;

    void Levels(int32_t vcc, int32_t entryMv)
    {
        view.vcc = vcc;
        view.mv[kEntryPin] = entryMv;
        chip.Sense(view);
    }
    void Wait(uint64_t ns)
    {
        view.now += ns;
        chip.Sense(view);
    }
    /// The part at its levels for `holdNs`, then its reset released with `pass`
    /// and the firmware's start time given.
    void Start(uint8_t pass, uint64_t holdNs = 100 * kMs)
    {
        Levels(5000, 12000);
        Wait(holdNs);
        chip.Reset(true, pass, view.now);
        Wait(105 * kMs);
    }
    void Clock(uint8_t data, uint64_t afterNs = 50 * kUs)
    {
        chip.Clock(data, view.now);
        Wait(afterNs);
    }
    /// Clocks filler bytes through addresses up to `last`.
    void Fill(uint32_t from, uint32_t last)
    {
        for (uint32_t a = from; a <= last; ++a)
            Clock(0xFF);
    }

    test::FakeChipView view;
    sim::EeMorChip chip;
};

// The firmware starts with the entry pin within 0.5 V of 12.0 V and the supply
// within 0.5 V of 5.0 V, both held 90 ms before the reset lets go.
TEST_F(EeMorChipTest, TheFirmwareStartsOnlyAtItsLevelsAfterTheEntryHasStoodItsTime)
{
    // clang-format off
    const struct { int32_t vcc; int32_t entry; uint64_t holdMs; bool starts; } cases[] = {
        {5000, 12000, 100, true},  {5000, 11600, 100, true},  {5000, 12400, 100, true},
        {5000, 11400, 100, false}, {5000, 12600, 100, false}, {5000, 13000, 100, false},
        {5000, 12000,  80, false}, {4400, 12000, 100, false}, {5600, 12000, 100, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        Levels(0, 0);
        chip.Reset(false, 1, view.now);
        Levels(c.vcc, c.entry);
        Wait(c.holdMs * kMs);
        chip.Reset(true, 1, view.now);
        EXPECT_EQ(chip.Running(), c.starts) << c.vcc << " " << c.entry << " " << c.holdMs;
    }
}

TEST_F(EeMorChipTest, ClocksBeforeTheFirmwaresStartTimeAreNotSeen)
{
    Levels(5000, 12000);
    Wait(100 * kMs);
    chip.Reset(true, 1, view.now);
    Wait(90 * kMs);
    Clock(0xFF);
    EXPECT_EQ(chip.PhaseClocks(0), 0u);
    Wait(5 * kMs);
    Clock(0xFF);
    EXPECT_EQ(chip.PhaseClocks(0), 1u);
}

// A memory byte needs 5.4 ms after its clock, an option register 6.3 ms; a
// clock or a reset sooner leaves the cell erased. The options flag comes up
// when the second option register is written.
TEST_F(EeMorChipTest, AWriteCutShortBeforeItsTimeLeavesTheCellErased)
{
    // clang-format off
    const struct { uint64_t byteUs; uint64_t optionUs; bool byteKept; bool optionKept; } cases[] = {
        {5'500, 6'400, true,  true},
        {5'300, 6'400, false, true},
        {5'500, 6'200, true,  false},
    };
    // clang-format on
    for (const auto& c : cases) {
        Start(1);
        Fill(0, 0x20);
        Clock(0x5A, c.byteUs * kUs);
        Clock(0xC3, 6 * kMs); // 22h, given its full time
        Fill(0x23, 0x3FFF);
        EXPECT_EQ(chip.Cell(0x21), c.byteKept ? 0x5A : 0xFF) << c.byteUs;
        EXPECT_EQ(chip.Cell(0x22), 0xC3);

        Fill(0, 0x3EFF);
        Clock(0xA5, c.optionUs * kUs);
        EXPECT_FALSE(chip.OptionsDone(view.now));
        chip.Clock(0x3C, view.now);
        EXPECT_FALSE(chip.OptionsDone(view.now + 6'200 * kUs));
        EXPECT_TRUE(chip.OptionsDone(view.now + 6'300 * kUs));
        Wait(7 * kMs);
        EXPECT_EQ(chip.Cell(0x3F00), c.optionKept ? 0xA5 : 0xFF) << c.optionUs;
        EXPECT_EQ(chip.Cell(0x3F01), 0x3C);
        chip.Reset(false, 1, view.now);
    }

    // The reset, or the entry level going, cuts a write under way.
    for (const bool byReset : {true, false}) {
        Start(1);
        Fill(0, 0x20);
        chip.Clock(0x66, view.now);
        Wait(2 * kMs);
        if (byReset)
            chip.Reset(false, 1, view.now);
        else
            Levels(5000, 0);
        EXPECT_EQ(chip.Cell(0x21), 0xFF) << byReset;
        chip.Reset(false, 1, view.now);
    }
}

class SelfVerifyChipTest : public ::testing::Test {
protected:
    static constexpr int kEntryPin = 13;
    static constexpr int kVppPin = 1;
    static constexpr uint32_t kBytes = 4;

    SelfVerifyChipTest() { Fresh(); }

    /// A blank part, unpowered.
    void Fresh()
    {
        part = std::make_unique<sim::SelfVerifyChip>(kBytes, kEntryPin);
        view = {};
    }

    void Pins(int32_t entryMv, int32_t vppMv)
    {
        view.mv[kEntryPin] = entryMv;
        view.mv[kVppPin] = vppMv;
        part->Sense(view);
    }
    void Wait(uint64_t ns)
    {
        view.now += ns;
        part->Sense(view);
    }
    void Clock(uint8_t data, uint64_t afterNs)
    {
        part->Clock(data, view.now);
        Wait(afterNs);
    }
    /// Mode entry at 12.7 V, Vpp after 10 ms and 20 ms before the first clock,
    /// every byte clocked with 54 ms after it, then Vpp off.
    void Program(const uint8_t (&bytes)[kBytes])
    {
        Pins(12700, 0);
        Wait(10 * kMs);
        Pins(12700, 12750);
        Wait(20 * kMs);
        for (const uint8_t b : bytes)
            Clock(b, 54 * kMs);
        Pins(12700, 0);
    }
    /// The checking pass with `gapNs` between clocks; the flag `flagNs` after
    /// the last.
    bool Check(const uint8_t (&bytes)[kBytes], uint64_t gapNs = 600 * kUs, uint64_t flagNs = 600 * kUs)
    {
        for (uint32_t i = 0; i < kBytes; ++i) {
            part->Clock(bytes[i], view.now);
            Wait(i + 1 < kBytes ? gapNs : flagNs);
        }
        return part->PassFlag(view.now);
    }
    void PowerCycle()
    {
        view.vcc = 0;
        Pins(0, 0);
        view.vcc = 5000;
        part->Sense(view);
    }

    test::FakeChipView view;
    std::unique_ptr<sim::SelfVerifyChip> part;
};

constexpr uint8_t kImage[4] = {0x12, 0x34, 0x56, 0x78};

TEST_F(SelfVerifyChipTest, ItEntersItsModeOnlyWithinItsWindowsAndSeesClocksAfterItsEntryWait)
{
    // clang-format off
    const struct { int32_t vcc; int32_t entry; bool enters; } cases[] = {
        {5000, 12700, true}, {5000, 12250, true}, {5000, 13150, true},
        {5000, 12100, false}, {5000, 13300, false}, {5000, 11000, false}, {4400, 12700, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        PowerCycle();
        view.vcc = c.vcc;
        Pins(c.entry, 0);
        EXPECT_EQ(part->InMode(), c.enters) << c.vcc << " " << c.entry;
    }

    // A clock 26 ms after the entry is not seen; one after 27 ms programs byte 0.
    PowerCycle();
    Pins(12700, 12750);
    Wait(26 * kMs);
    Clock(0x11, 2 * kMs);
    Clock(0x22, 54 * kMs);
    EXPECT_EQ(part->Cell(0), 0x22);
}

// Vpp counts within 0.5 V of 12.75 V, once it has stood 18 ms; a byte needs
// 48.6 ms with it before the next clock, or it keeps the blank 00h.
TEST_F(SelfVerifyChipTest, AByteProgramsOnlyAtItsVppSettledAndGivenItsTime)
{
    // clang-format off
    const struct { int32_t vpp; uint64_t settleMs; uint64_t byteUs; bool programs; } cases[] = {
        {12750, 20, 54'000, true},  {12300, 20, 54'000, true},  {13200, 20, 54'000, true},
        {12200, 20, 54'000, false}, {13300, 20, 54'000, false}, {12750, 17, 54'000, false},
        {12750, 20, 48'700, true},  {12750, 20, 48'500, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        Fresh();
        view.vcc = 5000;
        Pins(12700, 0);
        Wait((30 - c.settleMs) * kMs); // the entry wait met in every case
        Pins(12700, c.vpp);
        Wait(c.settleMs * kMs);
        Clock(0x5A, c.byteUs * kUs);
        Clock(0x00, 54 * kMs);
        EXPECT_EQ(part->Cell(0), c.programs ? 0x5A : 0x00) << c.vpp << " " << c.settleMs << " " << c.byteUs;
    }
}

// The checking pass compares each byte in 540 us: a byte given sooner is missed
// and fails the pass, and the flag comes up 540 us after the last byte.
TEST_F(SelfVerifyChipTest, TheCheckNeedsItsPaceAndItsFlagTime)
{
    PowerCycle();
    Program(kImage);
    for (uint32_t i = 0; i < kBytes; ++i)
        EXPECT_EQ(part->Cell(i), kImage[i]) << i;
    // clang-format off
    const struct { uint64_t gapUs; uint64_t flagUs; bool passes; } cases[] = {
        {600, 600, true}, {550, 550, true}, {500, 600, false}, {600, 500, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        PowerCycle();
        Pins(12700, 0);
        Wait(30 * kMs);
        // The first pass since entry, then the check.
        for (uint32_t i = 0; i < kBytes; ++i)
            Clock(0x00, 2 * kMs);
        EXPECT_EQ(Check(kImage, c.gapUs * kUs, c.flagUs * kUs), c.passes) << c.gapUs << " " << c.flagUs;
    }
}

} // namespace
} // namespace velora
