// SPDX-License-Identifier: GPL-3.0-or-later
//
// The rules of the OTP and byte-wide microcontroller models that a wrong module
// must not pass: a pulse shorter than the part's minimum programs nothing, and
// the part of algorithm 164 answers only once its mode pins have held for the
// time they need.
#include "sim/mcu/byte_mcu_chip.h"
#include "sim/mcu/otp_cfg_chip.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

namespace velora::sim {
namespace {

constexpr uint64_t kUsNs = 1000;
constexpr uint64_t kMsNs = 1'000'000;

// A byte-wide part with its programming pins raised: a strobe of `widthNs`
// to address 5 with data 00h, `settleNs` after the pins rose.
struct BytePulseCase {
    int algorithm;
    int variant;
    uint64_t widthNs;
    uint64_t settleNs;
    bool takes;
};

class ByteMcuPulseRule : public ::testing::TestWithParam<BytePulseCase> {};

TEST_P(ByteMcuPulseRule, APulseCountsOnlyWhenLongEnoughAndTheModePinsHaveSettled)
{
    const BytePulseCase& c = GetParam();
    const ByteMcuPersonality* p = ByteMcuPersonalityFor(c.algorithm, c.variant);
    ASSERT_NE(p, nullptr);
    ByteMcuChip chip(*p, 0x1000);
    velora::test::FakeChipView view;
    view.vcc = 5000;
    for (const PinWindow& w : p->programPins)
        if (w.pin)
            view.mv[w.pin] = (w.minMv + w.maxMv) / 2;
    chip.Sense(view);
    view.now += c.settleNs;
    ByteMcuBus bus;
    bus.address = 5;
    bus.data = 0x00;
    bus.strobe = true;
    chip.SetBus(bus, view.now);
    view.now += c.widthNs;
    bus.strobe = false;
    chip.SetBus(bus, view.now);
    EXPECT_EQ(chip.Code(5), c.takes ? 0x00 : 0xFF);
    EXPECT_EQ(chip.Drives(view.now), c.settleNs + c.widthNs >= p->modeSettleNs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Parts, ByteMcuPulseRule, ::testing::Values(
    BytePulseCase{170, 0, 100 * kUsNs,  0,         true},
    BytePulseCase{170, 0,  40 * kUsNs,  0,         false},
    BytePulseCase{109, 0,   1 * kMsNs,  0,         true},
    BytePulseCase{109, 0, 500 * kUsNs,  0,         false},
    BytePulseCase{162, 1, 100 * kUsNs,  0,         true},
    BytePulseCase{162, 1,  50 * kUsNs,  0,         false},
    BytePulseCase{164, 0, 100 * kUsNs, 100 * kMsNs,  true},
    BytePulseCase{164, 0, 100 * kUsNs,  10 * kMsNs,  false},
    BytePulseCase{164, 1, 100 * kUsNs, 100 * kMsNs,  true},
    BytePulseCase{164, 1, 100 * kUsNs,   1 * kMsNs,  false}));
// clang-format on

// The part with configuration rows in its programming mode with the main array
// selected: a main-array pulse of `widthNs` at address 0 with data 00h.
class OtpCfgMainPulse : public ::testing::TestWithParam<std::pair<uint64_t, bool>> {};

TEST_P(OtpCfgMainPulse, MainArrayPulseMustLastItsMinimum)
{
    const OtpCfgPersonality* p = OtpCfgPersonalityFor(150);
    ASSERT_NE(p, nullptr);
    OtpCfgChip chip(*p);
    velora::test::FakeChipView view;
    view.vcc = 5000;
    OtpCfgBus bus;
    const auto raiseAreaPin = [&](int32_t vppPinMv) {
        view.mv[OtpCfgChip::kVppPin] = vppPinMv;
        view.mv[OtpCfgChip::kAreaPin] = 0;
        chip.Sense(view);
        view.mv[OtpCfgChip::kAreaPin] = 12'700;
        chip.Sense(view);
    };
    bus.low = 6;
    chip.SetBus(bus, view.now);
    raiseAreaPin(5000); // the mode entry
    ASSERT_TRUE(chip.InProgrammingMode());
    bus.low = 0;
    bus.data = 0x01; // the main array
    chip.SetBus(bus, view.now);
    raiseAreaPin(0);
    view.mv[OtpCfgChip::kVppPin] = 12'700;
    chip.Sense(view);

    bus.data = 0x00;
    bus.pulse = true;
    chip.SetBus(bus, view.now);
    view.now += GetParam().first;
    bus.pulse = false;
    chip.SetBus(bus, view.now);
    EXPECT_EQ(chip.Main(0), GetParam().second ? 0x00 : 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Widths, OtpCfgMainPulse,
                         ::testing::Values(std::pair{100 * kUsNs, true}, std::pair{90 * kUsNs, true},
                                           std::pair{40 * kUsNs, false}, std::pair{80 * kUsNs, false}));

} // namespace
} // namespace velora::sim
