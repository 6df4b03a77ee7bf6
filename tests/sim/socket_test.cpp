// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/detect.h"
#include "link/registers.h"
#include "link/supply.h"
#include "sim/hazards.h"
#include "sim/logic/logic_chips.h"
#include "sim/pin_image.h"
#include "sim/sim_module.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>

namespace velora {
namespace {

using sim::HazardKind;
using sim::HazardLog;

TEST(SimHazardLog, AConditionCountsOnceItHasLastedItsMinimum)
{
    HazardLog log;
    log.minimumNs = {0, 1000, 0, 0};
    log.Begin(0);
    log.Note(HazardKind::VppWithoutVcc, 5, 12000);
    log.Note(HazardKind::SupplyShort, 6, 0);
    EXPECT_EQ(log.End(), 1); // the short at once
    log.Begin(500);
    EXPECT_EQ(log.End(), 0); // both ended; the Vpp lasted 500 ns
    log.Begin(600);
    log.Note(HazardKind::VppWithoutVcc, 5, 12000);
    log.End();
    EXPECT_EQ(log.Records(1500).size(), 1u);
    EXPECT_EQ(log.Records(1700).size(), 2u);
    EXPECT_EQ(log.Records(1700)[1].startNs, 600u);
    log.Clear();
    log.Begin(2000);
    log.Note(HazardKind::VppWithoutVcc, 5, 12000);
    EXPECT_EQ(log.End(), 0); // still the same condition: not recorded twice
    EXPECT_TRUE(log.Records(5000).empty());
}

class SimSocketTest : public test::ProgramTest {
protected:
    SimSocketTest() { module.LoadImage(std::make_unique<sim::PinImage>()); }
};

TEST_F(SimSocketTest, BiasFloatingAndDrivers)
{
    sim::SimSocket& s = module.Socket();
    WriteReg(RegControl, 0x00);
    EXPECT_TRUE(s.Level(7)); // released and unbiased: floats high
    s.floatingHigh = false;
    s.Changed();
    EXPECT_FALSE(s.Level(7));
    WriteReg(RegControl, CtlBiasOn);
    EXPECT_TRUE(s.Level(7));
    WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
    EXPECT_FALSE(s.Level(7));
    WriteReg(0, 0x00); // pins 1-8 driven, at level 0
    WriteReg(1, 0x40); // pin 7 high
    EXPECT_TRUE(s.Level(7));
    EXPECT_EQ(s.Millivolts(7), 5000);
    EXPECT_EQ(ReadReg(0), 0x40);
    WriteReg(0, 0xFF);
}

TEST_F(SimSocketTest, GroundBeatsADriverAndIsRecordedAsContention)
{
    WriteReg(0, 0x00);
    WriteReg(1, 0x01);       // pin 1 driven high
    SetUpperLatch(22, 6, 1); // pin 1's ground switch
    EXPECT_EQ(module.Socket().Millivolts(1), 0);
    module.Clock().Advance(100'000);
    EXPECT_TRUE(module.Socket().HasHazard(HazardKind::Contention));
    SetUpperLatch(22, 6, 0);
    module.Socket().ClearHazards();
}

// A chip that notes which of its pins the socket reports tied to ground.
class GroundProbe final : public sim::SimChip {
public:
    GroundProbe() : SimChip(48, {48}, {24}) {}
    const char* Name() const override { return "ground probe"; }
    void Sense(const sim::ChipView& view) override
    {
        for (int p = 1; p <= 48; ++p)
            grounded[static_cast<size_t>(p)] = view.Grounded(p);
    }
    std::array<bool, 49> grounded{};
};

TEST_F(SimSocketTest, APinCountsAsGroundedOnlyThroughItsGroundSwitch)
{
    auto* probe = static_cast<GroundProbe*>(module.Socket().Insert(std::make_unique<GroundProbe>(), 1));
    ASSERT_NE(probe, nullptr);
    WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
    EXPECT_EQ(module.Socket().Millivolts(1), 0);
    EXPECT_FALSE(probe->grounded[1]) << "held low by the bias only";
    SetUpperLatch(22, 6, 1); // pin 1's ground switch
    EXPECT_TRUE(probe->grounded[1]);
    EXPECT_TRUE(module.Socket().Grounded(1));
    EXPECT_FALSE(probe->grounded[2]);
    SetUpperLatch(22, 6, 0);
    EXPECT_FALSE(probe->grounded[1]);
    module.Socket().Remove();
    WriteReg(RegControl, 0x00);
}

// A logic IC takes ground at its ground pin and Vcc at its Vcc pin and no rail
// anywhere else; a chip with programming pins may take rails elsewhere.
TEST_F(SimSocketTest, ALogicIcTakesItsSuppliesOnlyAtItsSupplyPins)
{
    struct Case {
        const char* label;
        int groundPin; // socket pins, 0 none
        int vccPin;
        bool misplaced;
    };
    // The 7400 sits on socket pins 18-31: ground at 24 (its pin 7), Vcc at 31.
    // clang-format off
    const Case cases[] = {
        {"its own pins",          24, 31, false},
        {"ground on an output",   23, 31, true},
        {"Vcc on an input",       24, 30, true},
        {"Vcc on its ground pin",  0, 24, true},
        {"ground on its Vcc pin", 31,  0, true},
        {"beside the chip",       17, 32, false},
    };
    // clang-format on
    ASSERT_EQ(DetectProgrammer(0), 1); // reads the calibration the rails are set by
    PrepareSocket(1, 50);
    SetVoltages(0, 0, 50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        module.Socket().InsertCentred(sim::Make7400());
        for (const int on : {1, 0}) {
            if (c.groundPin)
                SwitchGroundPin(c.groundPin, on);
            if (c.vccPin)
                SwitchVccPin(c.vccPin, on);
        }
        EXPECT_EQ(module.Socket().HasHazard(HazardKind::MisplacedSupply), c.misplaced)
            << module.Socket().DescribeHazards();
        module.Socket().ClearHazards();
        module.Socket().Remove();
    }

    // A chip that does not say it takes supplies only at its supply pins.
    module.Socket().Insert(std::make_unique<GroundProbe>(), 1);
    SwitchGroundPin(1, 1);
    SwitchGroundPin(1, 0);
    EXPECT_FALSE(module.Socket().HasHazard(HazardKind::MisplacedSupply));
    module.Socket().Remove();
    ResetProgrammer();
}

TEST_F(SimSocketTest, AChipMustFitTheSocket)
{
    sim::SimSocket& s = module.Socket();
    using sim::PassiveChip;
    EXPECT_EQ(s.Insert(std::make_unique<PassiveChip>(20, std::vector<int>{20}, std::vector<int>{10}), 30), nullptr);
    EXPECT_EQ(s.Insert(std::make_unique<PassiveChip>(8, std::vector<int>{9}, std::vector<int>{4}), 1), nullptr);
    EXPECT_EQ(s.InsertCentred(std::make_unique<PassiveChip>(68, std::vector<int>{1}, std::vector<int>{2})), nullptr);
    ASSERT_NE(s.InsertCentred(std::make_unique<PassiveChip>(48, std::vector<int>{48}, std::vector<int>{24})), nullptr);
    EXPECT_EQ(s.ChipFirstPin(), 1);
    s.Remove();
    EXPECT_EQ(s.Chip(), nullptr);
}

// The cached cast of a chip follows the chip object, not its address: a chip of
// another model made where a removed one stood is cast anew, and a copy is a
// chip of its own.
class CastFirstModel : public sim::SimChip {
public:
    CastFirstModel() : SimChip(8, {8}, {4}) {}
    const char* Name() const override { return "first"; }
};
class CastSecondModel final : public sim::SimChip {
public:
    CastSecondModel() : SimChip(8, {8}, {4}) {}
    const char* Name() const override { return "second"; }
};

TEST(ChipCast, CastsAgainForAChipMadeWhereARemovedOneStood)
{
    alignas(std::max_align_t) unsigned char storage[std::max(sizeof(CastFirstModel), sizeof(CastSecondModel))];
    const sim::ChipCast<CastFirstModel> cast;
    EXPECT_EQ(cast(nullptr), nullptr);

    auto* first = new (storage) CastFirstModel();
    EXPECT_EQ(cast(first), first);
    const CastFirstModel copy(*first);
    EXPECT_NE(copy.Serial(), first->Serial());
    first->~CastFirstModel();

    auto* second = new (storage) CastSecondModel();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(cast(second), nullptr);
    second->~CastSecondModel();
    EXPECT_EQ(cast(nullptr), nullptr);
}

} // namespace
} // namespace velora
