// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/pins.h"

#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace velora {
namespace {

using sim::EventKind;

// A 20-pin octal buffer: inputs on pins 2-9, outputs on pins 18 down to 11,
// driven while both enables (pins 1 and 19) are low and the chip has Vcc.
class OctalBuffer : public sim::SimChip {
public:
    OctalBuffer() : SimChip(20, {20}, {10}) {}
    const char* Name() const override { return "octal buffer"; }
    void Sense(const sim::ChipView& view) override
    {
        powered_ = view.SupplyMillivolts() >= 4500;
        enabled_ = powered_ && !view.Level(1) && !view.Level(19);
        for (int i = 0; i < 8; ++i)
            in_[static_cast<size_t>(i)] = view.Level(2 + i);
        ++senses;
    }
    sim::ChipOutput Output(int pin) const override
    {
        if (!enabled_ || pin < 11 || pin > 18)
            return {};
        return {in_[static_cast<size_t>(18 - pin)] ? sim::Drive::High : sim::Drive::Low, 0};
    }
    int senses = 0;

private:
    bool powered_ = false;
    bool enabled_ = false;
    std::array<bool, 8> in_{};
};

class Pins : public test::LinkTest {
protected:
    void SetUp() override { DetectWithPinImage(); }

    // Register writes (register, value) since the recorder was last cleared.
    std::vector<std::pair<uint32_t, uint32_t>> Writes() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& e : module.Record().OfKind(EventKind::RegisterWrite))
            out.emplace_back(e.a, e.b);
        return out;
    }
};

TEST_F(Pins, DrivingAnAlreadyDrivenPinWritesOnlyItsLevel)
{
    module.Record().Enable(EventKind::RegisterWrite);
    SetPin(9, PinHigh);
    EXPECT_EQ(Writes(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 0x01}}));
    module.Record().Clear();
    SetPin(9, PinRelease);
    SetPin(9, PinLow);
    EXPECT_EQ(Writes(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 0x01}, {2, 0x00}, {3, 0x00}}));
    module.Record().Clear();
    SetPin(48, 7); // any other mode drives low
    EXPECT_EQ(Writes(), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 0x00}}));
}

TEST_F(Pins, LevelsOfDrivenAndReleasedPins)
{
    WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
    for (int pin = 1; pin <= 48; ++pin) {
        SetPin(pin, PinHigh);
        ASSERT_EQ(ReadPin(pin), 1) << pin;
        SetPin(pin, PinLow);
        ASSERT_EQ(ReadPin(pin), 0) << pin;
        SetPin(pin, PinRelease);
        ASSERT_EQ(ReadPin(pin), 0) << pin; // pull-down
    }
    WriteReg(RegControl, CtlBiasOn);
    EXPECT_EQ(ReadPin(17), 1);
}

TEST_F(Pins, PulsesEndLowForHighLowAndHighOtherwise)
{
    PulsePin(20, PulseHighLow);
    EXPECT_EQ(ReadPin(20), 0);
    PulsePin(20, PinLow);
    EXPECT_EQ(ReadPin(20), 1);
}

TEST_F(Pins, PinsOutsideTheSocketAreRefused)
{
    module.Record().Enable(EventKind::RegisterWrite);
    module.Record().Enable(EventKind::RegisterRead);
    for (const int pin : {0, -8, 49, 1000}) {
        SetPin(pin, PinHigh);
        SetPin(pin, PinRelease);
        EXPECT_EQ(ReadPin(pin), 0);
    }
    ReleasePins(-5, 0);
    ReleasePins(49, 100000);
    EXPECT_TRUE(module.Record().Events().empty());
}

TEST_F(Pins, BusesReadAndWriteTheirPositions)
{
    ASSERT_EQ(DefinePinBus(0, 30, 31, 32, 33, 34, 35, 0), 1);
    WritePinBus(0, 0, 5, 0b101101);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadPin(30 + i), (0b101101 >> i) & 1) << i;
    EXPECT_EQ(ReadPinBus(0, 2, 5), 0b1011); // bit 0 is position 2
    EXPECT_EQ(ReadPinBus(0, 0, 5), 0b101101);
    ReleasePinBus(0, 1, 2);
    EXPECT_EQ(Link.RegisterShadow[6], 0xC0); // pins 31 and 32
    EXPECT_EQ(Link.RegisterShadow[8], 0x00);
}

TEST_F(Pins, BusWalksPastTheEndOrTheSlotTouchNoOtherPin)
{
    ASSERT_EQ(DefinePinBus(1, 5, 6, 0), 1);
    module.Record().Enable(EventKind::RegisterWrite);
    WritePinBus(1, 0, 1000, -1);
    WritePinBus(1, -5, 1, 0xFF);
    ReleasePinBus(1, 0, 49);
    EXPECT_EQ(ReadPinBus(1, 0, 100000), 0b11); // released, floating high
    EXPECT_EQ(ReadPinBus(7, 0, 3), 0);
    for (const auto& e : module.Record().OfKind(EventKind::RegisterWrite))
        EXPECT_TRUE(e.a == 0 || e.a == 1) << e.a; // only the registers of pins 1-8
    // A bus longer than an int has bits: positions from 32 on are driven low.
    std::vector<int> longBus;
    for (int p = 1; p <= 40; ++p)
        longBus.push_back(p);
    longBus.push_back(0);
    ASSERT_EQ(DefinePinBusList(2, longBus.data(), longBus.size()), 1);
    WritePinBus(2, 0, 39, -1);
    EXPECT_EQ(ReadPin(32), 1);
    EXPECT_EQ(ReadPin(33), 0);
    EXPECT_EQ(ReadPinBus(2, 0, 39), -1);
}

TEST_F(Pins, BadBusDefinitionsAreRefusedAndLeaveTheBusEmpty)
{
    ASSERT_EQ(DefinePinBus(3, 1, 2, 0), 1);
    std::vector<int> tooLong(50, 7);
    tooLong.push_back(0);
    EXPECT_EQ(DefinePinBusList(3, tooLong.data(), tooLong.size()), -1);
    EXPECT_EQ(Link.PinBusTable[3][0], 0);
    EXPECT_EQ(DefinePinBus(3, 1, 49, 0), -1);
    EXPECT_EQ(Link.PinBusTable[3][0], 0);
    EXPECT_EQ(DefinePinBus(4, 1, 0), -1);
    std::vector<int> full(49, 7);
    full.push_back(0);
    EXPECT_EQ(DefinePinBusList(3, full.data(), full.size()), 1);
    EXPECT_TRUE(LogHas("Pin bus 3 refused: more than 49 pins."));
    EXPECT_TRUE(LogHas("Pin bus 3 refused: socket pin 49 does not exist."));
}

TEST_F(Pins, BusesDriveAndReadAChipInTheSocket)
{
    auto* chip = static_cast<OctalBuffer*>(module.Socket().InsertCentred(std::make_unique<OctalBuffer>()));
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(module.Socket().ChipFirstPin(), 15);
    Device.PackageIndex = 4; // DIP20: Vcc pin 20, ground pin 10

    PrepareSocket(1, 50);
    SetVoltages(50, 50, 50, 50);
    ReleasePins(1, 48);
    ConnectGround(1);
    Link.DelayMsOp(10);
    SwitchVcc(1, 50);
    Link.DelayMsOp(100);

    DefinePinBus(0, 16, 17, 18, 19, 20, 21, 22, 23, 0); // inputs, device pins 2-9
    DefinePinBus(1, 32, 31, 30, 29, 28, 27, 26, 25, 0); // outputs, device pins 18-11
    EXPECT_EQ(ReadPinBus(1, 0, 7), 0xFF);               // disabled: the pull-up bias
    SetPin(15, PinLow);
    SetPin(33, PinLow);
    for (const int value : {0xA5, 0x00, 0xFF, 0x3C}) {
        WritePinBus(0, 0, 7, value);
        EXPECT_EQ(ReadPinBus(1, 0, 7), value);
    }
    SetPin(33, PinHigh);
    WriteReg(RegControl, CtlBiasOn | CtlBiasPullDown);
    EXPECT_EQ(ReadPinBus(1, 0, 7), 0x00);
    EXPECT_GT(chip->senses, 0);

    SwitchVcc(0, 50);
    ConnectGround(0);
    ResetProgrammer();
}

TEST_F(Pins, DrivingAChipOutputTheOtherWayIsContention)
{
    module.Socket().InsertCentred(std::make_unique<OctalBuffer>());
    Device.PackageIndex = 4;
    PrepareSocket(1, 50);
    ReleasePins(1, 48);
    ConnectGround(1);
    SwitchVcc(1, 50);
    SetPin(15, PinLow);
    SetPin(33, PinLow);
    SetPin(16, PinHigh); // device pin 2 high: output pin 18 (socket 32) drives high
    SetPin(32, PinLow);
    Link.DelayMsOp(1);
    EXPECT_TRUE(module.Socket().HasHazard(sim::HazardKind::Contention));
    SetPin(32, PinRelease);
    module.Socket().ClearHazards();

    // A programming voltage on a 7 V pin of the chip.
    SwitchSupply(1, 17, 1, 125);
    EXPECT_TRUE(module.Socket().HasHazard(sim::HazardKind::OverVoltage));
    SwitchSupply(1, 17, 0, 50);
    module.Socket().ClearHazards();
    SwitchVcc(0, 50);
    ConnectGround(0);
}

TEST_F(Pins, AnUnpoweredChipPullsItsGroundPinLowFromEverySignalPin)
{
    // What the insertion test looks for: with the pull-up bias, grounding any
    // signal pin of an unpowered chip pulls its ground pin low through the
    // chip's diodes; grounding its Vcc pin pulls every signal pin low.
    module.Socket().InsertCentred(std::make_unique<sim::PassiveChip>(20, std::vector<int>{20}, std::vector<int>{10}));
    ResetProgrammer();
    WriteReg(RegControl, CtlBiasOn);
    ReleasePins(1, 48);
    std::array<int, 49> lows{};
    for (int k = 1; k <= 48; ++k) {
        for (int j = 1; j <= 48; ++j) {
            if (j == k)
                continue;
            SwitchGroundPin(j, 1);
            lows[static_cast<size_t>(k)] += ReadPin(k) == 0;
            SwitchGroundPin(j, 0);
        }
    }
    EXPECT_EQ(lows[24], 19); // device ground pin 10: 18 signal pins and Vcc
    for (int k = 15; k <= 34; ++k) {
        if (k != 24 && k != 34) {
            EXPECT_EQ(lows[static_cast<size_t>(k)], 1) << k; // only when Vcc is grounded
        }
    }
    EXPECT_EQ(lows[34], 0);
    for (int k = 1; k < 15; ++k)
        EXPECT_EQ(lows[static_cast<size_t>(k)], 0) << k;
    ResetProgrammer();
}

} // namespace
} // namespace velora
