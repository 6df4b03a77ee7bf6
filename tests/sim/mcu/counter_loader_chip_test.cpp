// SPDX-License-Identifier: GPL-3.0-or-later
//
// The counter-clocked parts with the socket levels set by hand: the start of
// their firmware (reset line, mode pattern, mode pins, settling times), their
// programming time per byte, and their pins by package row; and the image's
// latch of the mode pins.
#include "core/algorithm_numbers.h"
#include "device/device_record.h"
#include "sim/mcu/stream_mcu_chips.h"
#include "sim/mcu/stream_mcu_images.h"
#include "sim/mcu/stream_mcu_registers.h"
#include "sim/sim_module.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace velora {
namespace {

constexpr uint64_t kMs = 1'000'000;

DeviceRecord CounterDevice(int algorithm, uint8_t variant, uint8_t package)
{
    DeviceRecord d{};
    d.AlgorithmNumber = algorithm;
    d.Variant = variant;
    d.PackageIndex = package;
    d.DeviceSize = 0x2000;
    return d;
}

// 134 on the 40-pin row 26 (Vcc 40, ground 20, Vpp 31).
class CounterLoaderChipTest : public ::testing::Test {
protected:
    CounterLoaderChipTest() : chip(sim::MakeCounterLoaderChip(CounterDevice(AlgCounterLoaderMcu134, 0, 26))) {}

    /// Powered at `now`, the programming voltage `vppAfterNs` later, the reset
    /// released `startAfterNs` after that with `lines` and `modePins`.
    void Start(uint8_t lines, uint8_t modePins, uint64_t vppAfterNs, uint64_t startAfterNs, uint8_t held = 0x0E)
    {
        chip->ModeLines(held, modePins, view.now);
        view.vcc = 0;
        view.mv.clear();
        chip->Sense(view);
        chip->SetPass(7);
        view.vcc = 5000;
        chip->Sense(view);
        view.now += vppAfterNs;
        view.mv[31] = 12750;
        chip->Sense(view);
        view.now += startAfterNs;
        chip->ModeLines(lines, modePins, view.now);
    }

    test::FakeChipView view;
    std::unique_ptr<sim::CounterLoaderChip> chip;
};

TEST_F(CounterLoaderChipTest, ItsFirmwareStartsOnlyWithItsPatternModePinsAndSettledSupplies)
{
    ASSERT_NE(chip, nullptr);
    // clang-format off
    const struct { const char* what; uint8_t held; uint8_t lines; uint8_t pins; uint64_t vppAfter; uint64_t startAfter; bool runs; } cases[] = {
        {"the pattern, program mode, settled", 0x0E, 0x0F, 6, 10 * kMs, 10 * kMs, true},
        {"the read mode",                      0x0E, 0x0F, 7, 10 * kMs, 10 * kMs, true},
        {"released to another pattern",        0x0E, 0x09, 6, 10 * kMs, 10 * kMs, false},
        {"released from another pattern",      0x08, 0x0F, 6, 10 * kMs, 10 * kMs, false},
        {"mode pins not a mode",               0x0E, 0x0F, 2, 10 * kMs, 10 * kMs, false},
        {"supply not settled",                 0x0E, 0x0F, 7, 4 * kMs,  4 * kMs,  false},
        {"programming voltage not settled",    0x0E, 0x0F, 6, 15 * kMs, 5 * kMs,  false},
    };
    // clang-format on
    for (const auto& c : cases) {
        Start(c.lines, c.pins, c.vppAfter, c.startAfter, c.held);
        EXPECT_EQ(chip->Running(), c.runs) << c.what;
    }
    // The reset taken low stops it.
    chip->ModeLines(0x0E, 6, view.now);
    EXPECT_FALSE(chip->Running());
}

TEST_F(CounterLoaderChipTest, EachModeDoesOnlyItsOwnWork)
{
    Start(0x0F, 6, 10 * kMs, 10 * kMs);
    view.now += kMs;
    chip->Clock(0x5A, view.now); // address 0
    view.now += 7 * kMs;
    chip->Clock(0x00, view.now);
    EXPECT_EQ(chip->Cell(0), 0x5A);
    EXPECT_EQ(chip->Out(), 0xFF) << "the programming mode puts out nothing";
    // The read mode with the programming pass selected programs nothing.
    Start(0x0F, 7, 10 * kMs, 10 * kMs);
    EXPECT_EQ(chip->Out(), 0x5A);
    chip->Clock(0x33, view.now);
    EXPECT_EQ(chip->Cell(0), 0x5A);
}

TEST_F(CounterLoaderChipTest, AByteNeedsItsProgrammingTimeBeforeTheNextClock)
{
    for (const uint64_t held : {uint64_t{6'200'000}, uint64_t{6'300'000}}) {
        Start(0x0F, 6, 10 * kMs, 10 * kMs);
        chip->Clock(0x5A, view.now);
        view.now += held;
        chip->Clock(0x00, view.now);
        EXPECT_EQ(chip->Cell(0), held >= 6'300'000 ? 0x5A : 0x00) << held;
    }
}

TEST(CounterLoaderChips, PinsFollowThePackageRowAndTheVariant)
{
    // clang-format off
    const struct { int alg; uint8_t variant; uint8_t package; int pins; int vcc; int gnd; int vpp; int entry; } cases[] = {
        {AlgCounterLoaderMcu133, 0, 26,  40, 40, 20, 31, 0},
        {AlgCounterLoaderMcu134, 0, 48,  48, 48, 23, 11, 0},
        {AlgCounterLoaderMcu135, 0, 26,  40, 40, 20, 31, 2},
        {AlgCounterLoaderMcu135, 1, 146, 48, 46, 24, 6,  4},
        {AlgCounterLoaderMcu135, 2, 55,  48, 48, 24, 6,  4},
        {AlgCounterLoaderMcu135, 1, 26,  40, 40, 20, 31, 2}, // the 40-pin part, whatever the Variant
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto chip = sim::MakeCounterLoaderChip(CounterDevice(c.alg, c.variant, c.package));
        ASSERT_NE(chip, nullptr) << c.alg;
        EXPECT_EQ(chip->PinCount(), c.pins) << c.alg;
        EXPECT_EQ(chip->VccPins(), std::vector<int>{c.vcc}) << c.alg;
        EXPECT_EQ(chip->GndPins(), std::vector<int>{c.gnd}) << c.alg;
        EXPECT_EQ(chip->Part().vppPin, c.vpp) << c.alg;
        EXPECT_EQ(chip->Part().entryPin, c.entry) << c.alg;
        EXPECT_EQ(chip->MaxMillivolts(c.vpp), 14000) << c.alg;
    }
}

// The image holds the mode pins at bits 0-2 of register 1 from the falling
// edge of its bit 3 on; the part takes them as its reset is released.
TEST(CounterLoaderImage, LatchesTheModePinsAsBitThreeOfRegisterOneFalls)
{
    using R = sim::CounterLoaderImageRegisters;
    // clang-format off
    const struct { const char* what; uint8_t first; uint8_t second; bool runs; } cases[] = {
        {"0Fh then 07h", 0x0F, 0x07, true},
        {"07h alone",    0x07, 0x07, false},
        {"0Fh alone",    0x0F, 0x0F, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        sim::SimModule module;
        module.LoadImage(sim::CreateCounterLoaderImage({}));
        auto* chip = static_cast<sim::CounterLoaderChip*>(module.Socket().InsertCentred(
            sim::MakeCounterLoaderChip(CounterDevice(AlgCounterLoaderMcu134, 0, 26))));
        test::FakeChipView view;
        chip->Sense(view);
        view.now = 20 * kMs;
        module.Clock().Advance(20 * kMs);
        chip->Sense(view);
        sim::SimImage& image = *module.Image();
        image.Write(R::kPass, 1);
        image.Write(R::kModeA, 0x0E);
        image.Write(R::kModeB, c.first);
        image.Write(R::kModeB, c.second);
        image.Write(R::kModeA, 0x0F);
        EXPECT_EQ(chip->Running(), c.runs) << c.what;
    }
}

} // namespace
} // namespace velora
