// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/supply.h"

#include "link/delay.h"
#include "link/detect.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/pins.h"
#include "link/registers.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace velora {
namespace {

using sim::EventKind;
using sim::PinSwitches;

// Runs the supply functions against the simulated module and compares its switches, latches and
// DAC codes with what the calls should leave. Voltages passed to these functions are in tenths of
// a volt, so 125 is 12.5 V. Channels count from 1 in the calls but from 0 in the module's DacCode,
// Rails and recorded events.
class Supply : public test::LinkTest {
protected:
    void SetUp() override
    {
        // Detection comes first because the tests need the calibration table it leaves in Link;
        // the log is emptied last so that LogHas sees just the lines of the test itself.
        ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
        ResetProgrammer();
        Log.Lines.clear();
    }

    // The table holds 25 codes per channel, one for each whole volt from 1 to 25. Channel 2 at 12
    // V is entry 25 + 11 = 36.
    uint8_t Cal(int channel, int volts) const { return Link.CalibrationTablePtr[(channel - 1) * 25 + volts - 1]; }

    // Everything of the board a switch call could touch.
    struct Board {
        // Indexed by register number. Snapshot fills entries 13 to 31, so the lower ones stay 0
        // and a change in registers 0 to 12 does not show in a comparison.
        std::array<uint8_t, 32> normal{};
        // Entry 0 belongs to register 16.
        std::array<uint8_t, 16> upper{};
        uint8_t supply = 0;
        std::array<uint8_t, 4> dac{};
        bool operator==(const Board&) const = default;
    };
    Board Snapshot() const
    {
        Board b;
        for (int r = 13; r < 32; ++r)
            b.normal[static_cast<size_t>(r)] = module.NormalRegister(r);
        for (int r = 16; r < 32; ++r)
            b.upper[static_cast<size_t>(r - 16)] = module.UpperLatches(r);
        b.supply = module.SupplyLatches();
        for (int c = 0; c < 4; ++c)
            b.dac[static_cast<size_t>(c)] = module.DacCode(c);
        return b;
    }

    // Socket pins with any switch closed.
    std::set<int> SwitchedPins() const
    {
        std::set<int> pins;
        for (int p = 1; p <= 48; ++p)
            if (module.Switches(p).Any())
                pins.insert(p);
        return pins;
    }

    void SelectDevice(int algorithm, int package, uint8_t adapter = 0, uint8_t variant = 0, uint8_t subVariant = 0)
    {
        Device.AlgorithmNumber = algorithm;
        Device.PackageIndex = static_cast<uint8_t>(package);
        Device.AdapterCode = adapter;
        Device.Variant = variant;
        Device.SubVariant = subVariant;
    }

    // Measures at the socket pin, so it checks the switch as well as the rail level behind it.
    void ExpectNear(int pin, int tenths) const
    {
        EXPECT_NEAR(module.Socket().Millivolts(pin), tenths * 100, 150) << "socket pin " << pin;
    }
};

// Below 3.3 V SetVoltage uses the level in tenths plus 8: 2.5 V gives 25 + 8 = 33. From 3.3 V it
// takes the calibration code of the whole volt and adds the tenths. SetVoltages uses the
// calibration for low levels too, so the same 2.5 V becomes Cal(1, 2) + 5. Both raise a level
// below 1.0 V to 1.0 V.
TEST_F(Supply, CodesBelowThreeVoltsThreeAreUncalibratedAboveFromTheCalibration)
{
    SetVoltage(1, 25);
    EXPECT_EQ(module.DacCode(0), 33);
    SetVoltage(1, 33);
    EXPECT_EQ(module.DacCode(0), Cal(1, 3) + 3);
    SetVoltage(2, 5); // raised to 1.0 V
    EXPECT_EQ(module.DacCode(1), 18);
    SetVoltages(25, 125, 7, 50);
    EXPECT_EQ(module.DacCode(0), Cal(1, 2) + 5);
    EXPECT_EQ(module.DacCode(1), Cal(2, 12) + 5);
    EXPECT_EQ(module.DacCode(2), Cal(3, 1));
    EXPECT_EQ(module.DacCode(3), Cal(4, 5));
}

TEST_F(Supply, CalibratedLevelsComeOutOnTheRails)
{
    ASSERT_EQ(SetVoltages(125, 210, 50, 33), 1);
    EXPECT_NEAR(module.Rails().Millivolts(0), 12500, 110);
    EXPECT_NEAR(module.Rails().Millivolts(1), 21000, 110);
    EXPECT_NEAR(module.Rails().Millivolts(2), 5000, 110);
    EXPECT_NEAR(module.Rails().Millivolts(3), 3300, 110);
    // 25.9 V is the highest level the table can serve: the 25 V entry plus nine tenths.
    ASSERT_EQ(SetVoltage(1, 259), 1);
    EXPECT_NEAR(module.Rails().Millivolts(0), 25900, 110);
}

TEST_F(Supply, LevelsTheCalibrationCannotServeAreRefused)
{
    SetVoltages(50, 50, 50, 50);
    const auto before = Snapshot();
    EXPECT_EQ(SetVoltage(1, 260), -1);           // past the table
    // The first three levels are valid, so the unchanged snapshot below proves that all four are
    // checked before any channel is written.
    EXPECT_EQ(SetVoltages(50, 50, 50, 300), -1); // none of the four is set
    EXPECT_EQ(SetVoltage(0, 50), -1);
    EXPECT_EQ(SetVoltage(5, 50), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(LogHas("26.0V refused on DAC channel 1: the calibration has no code for it."));
    EXPECT_TRUE(LogHas("DAC channel 5 does not exist; no voltage set."));

    // A calibration code close to the top: 25.5 V fits, 25.6 V would wrap.
    sim::IdentityOptions high;
    std::array<uint8_t, 100> cal = module.Rails().Calibration();
    // Entry 24 is channel 1 at 25 V. With 250 there, 25.5 V needs code 255, the largest a byte
    // holds, and 25.6 V would need 256.
    cal[24] = 250;
    high.calibration = cal;
    module.SetIdentity(high);
    // The changed table takes effect in the link once the module is detected again.
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    EXPECT_EQ(SetVoltage(1, 255), 1);
    EXPECT_EQ(module.DacCode(0), 255);
    EXPECT_EQ(SetVoltage(1, 256), -1);
    EXPECT_EQ(module.DacCode(0), 255);
}

// A failed detection leaves no usable calibration. Levels below 3.3 V still work because their
// code is computed, 32 + 8 = 40, while 3.3 V is the first level that needs the table and must be
// refused without moving the DAC.
TEST_F(Supply, WithoutACalibrationOnlyTheUncalibratedLevelsAreSet)
{
    module.Unplugged = true;
    ASSERT_EQ(DetectProgrammer(DetectQuiet), -1);
    module.Unplugged = false;
    Config.BasePort = 0x378; // the search left it on the last candidate
    EXPECT_EQ(SetVoltage(3, 32), 1);
    EXPECT_EQ(module.DacCode(2), 40);
    EXPECT_EQ(SetVoltage(3, 33), -1); // the "X" image is not a calibration
    EXPECT_EQ(module.DacCode(2), 40);
}

// Levels 0 to 10 are all raised to 1.0 V, which gives eleven codes of 18 before 1.1 V gives 19 and
// 1.2 V gives 20. The end level is then written once more, hence the second 20. The ramp down from
// 1.2 V to 0.9 V ends in the same way: 18 for 1.0 V, 18 for 0.9 V and 18 again for the end level.
TEST_F(Supply, RampFromZeroHoldsOneVoltUntilItRises)
{
    module.Record().Enable(EventKind::RailChange);
    RampVoltageUp(3, 0, 12, 1, 0);
    std::vector<uint32_t> codes;
    for (const auto& e : module.Record().OfKind(EventKind::RailChange))
        codes.push_back(e.b);
    std::vector<uint32_t> expected(11, 18);
    expected.insert(expected.end(), {19, 20, 20});
    EXPECT_EQ(codes, expected);

    module.Record().Clear();
    RampVoltageDown(3, 12, 9, 1, 0);
    codes.clear();
    for (const auto& e : module.Record().OfKind(EventKind::RailChange))
        codes.push_back(e.b);
    EXPECT_EQ(codes, (std::vector<uint32_t>{20, 19, 18, 18, 18}));
}

// Going up, 25.5 to 25.9 V are set and 26.0 V stops the ramp. Going down, stopping at the first
// refused level would leave the rail where it was, so the ramp skips those levels and still
// reaches the 1.0 V code 18. It returns -1 all the same, so -1 does not mean that the rail stayed
// put.
TEST_F(Supply, RampsEndAtTheFirstRefusedLevelGoingUpAndPassOverRefusedLevelsGoingDown)
{
    EXPECT_EQ(RampVoltageUp(1, 255, 400, 1, 0), -1);
    EXPECT_EQ(module.DacCode(0), Cal(1, 25) + 9); // 25.9 V, the last it could set
    EXPECT_EQ(RampVoltageDown(1, 400, 0, 1, 0), -1);
    EXPECT_EQ(module.DacCode(0), 18);
}

// Closes each switch of each kind alone and looks at all 48 pins, so a wrong bit or register in
// the pin mapping shows up on the pin it really hit.
TEST_F(Supply, EachPinSwitchChangesOnlyItsOwnSwitch)
{
    struct Kind {
        const char* name;
        std::function<void(int, int)> call;
        // Pointer to the PinSwitches flag that the call is expected to set, which lets one loop
        // serve all three kinds.
        bool PinSwitches::*field;
    };
    const Kind kinds[] = {{"Vpp", SwitchVppPin, &PinSwitches::vpp},
                          {"Vcc", SwitchVccPin, &PinSwitches::vcc},
                          {"ground", SwitchGroundPin, &PinSwitches::ground}};
    const Board idle = Snapshot();
    for (const Kind& kind : kinds) {
        for (int pin = 1; pin <= 48; ++pin) {
            kind.call(pin, 1);
            for (int q = 1; q <= 48; ++q) {
                PinSwitches expected;
                if (q == pin)
                    expected.*kind.field = true;
                ASSERT_EQ(module.Switches(q), expected) << kind.name << " pin " << pin << ", seen on " << q;
            }
            // Exactly one register of the board moved.
            const Board on = Snapshot();
            // Counting over both banks also catches a write that closes no switch but disturbs
            // another register.
            int changed = 0;
            for (size_t r = 0; r < on.normal.size(); ++r)
                changed += on.normal[r] != idle.normal[r];
            for (size_t r = 0; r < on.upper.size(); ++r)
                changed += on.upper[r] != idle.upper[r];
            EXPECT_EQ(changed, 1) << kind.name << " pin " << pin;
            EXPECT_EQ(on.supply, idle.supply);
            EXPECT_EQ(on.dac, idle.dac);

            kind.call(pin, 0);
            ASSERT_EQ(Snapshot(), idle) << kind.name << " pin " << pin;
        }
    }
}

// Switching pin 1 off must change its own bit and keep the rest of the shared register. Pin 15 is
// bit 0 of register 26, so 01h is what remains; writing the whole register as 0 would drop pin 15
// as well.
TEST_F(Supply, VppSwitchesOfOnePinLeaveTheOthersInTheirRegister)
{
    SwitchVppPin(1, 1);
    SwitchVppPin(15, 1);
    SwitchVppPin(1, 0);
    EXPECT_TRUE(module.Switches(15).vpp);
    EXPECT_FALSE(module.Switches(1).vpp);
    EXPECT_EQ(module.NormalRegister(26), 0x01);
    SwitchVppPin(15, 0);
}

TEST_F(Supply, SocketPinsOutsideTheSocketAreRefused)
{
    const Board idle = Snapshot();
    for (const int pin : {0, -1, 49, 200, -100000}) {
        SwitchVppPin(pin, 1);
        SwitchVccPin(pin, 1);
        SwitchGroundPin(pin, 1);
        // SwitchSupply has a level to set too, and the DAC codes in the snapshot show that a
        // refused pin leaves the rail alone.
        SwitchSupply(1, pin, 1, 50);
    }
    EXPECT_EQ(Snapshot(), idle);
    EXPECT_TRUE(LogHas("Socket pin 49 does not exist; nothing switched."));
}

// The Vcc level picks one of three latch patterns: 82h below 3.0 V, 85h from 3.0 to 4.0 V and 80h
// above that. The cases at 2.9 and 3.0 V and at 4.0 and 4.1 V hold both edges in place. The
// pull-up choice affects only the bias value.
TEST_F(Supply, PrepareSocketSetsTheSupplyLatchesAndTheBias)
{
    struct Case {
        int pullUp, vcc;
        uint8_t supplyLatches;
        uint8_t bias;
    };
    for (const Case& c :
         {Case{1, 50, 0x80, 0x04}, Case{0, 33, 0x85, 0x0C}, Case{1, 30, 0x85, 0x04}, Case{0, 40, 0x85, 0x0C},
          Case{1, 25, 0x82, 0x04}, Case{1, 29, 0x82, 0x04}, Case{0, 41, 0x80, 0x0C}}) {
        ResetProgrammer();
        PrepareSocket(c.pullUp, c.vcc);
        EXPECT_EQ(module.SupplyLatches(), c.supplyLatches) << c.vcc;
        EXPECT_EQ(module.UpperLatches(RegSupplyFlags), 0x18) << c.vcc;
        EXPECT_EQ(Link.RegisterShadow[RegControl], c.bias);
        EXPECT_FALSE(module.UpperLatch(RegDedicatedVcc, 2));
        SetVoltage(2, 50); // the bias reaches RegControl with the next channel selection
        // The low bits of RegControl select the DAC channel, counted from 0, so channel 2 adds 1
        // to the bias: 04h becomes 05h.
        EXPECT_EQ(module.NormalRegister(RegControl), c.bias | 1);
    }
    // With the gang adapter configured, PrepareSocket also sets latch 2 of RegDedicatedVcc, which
    // the cases above expect to be clear.
    Config.GangAdapter = 1;
    PrepareSocket(1, 50);
    EXPECT_TRUE(module.UpperLatch(RegDedicatedVcc, 2));
    module.Gang().fitted = true;
    EXPECT_TRUE(module.Gang().Powered());
}

// The offset is half of 48 less the pin count: (48 - 20) / 2 = 14 puts pin 1 of a DIP20 on socket
// pin 15. For 68 pins it is -10, so pin 3 gives -7. The function does not limit its result, so
// callers must check it against 1 to 48. A package without a row counts as 0 pins, which gives the
// offset 24.
TEST_F(Supply, PackagePinsSitCentredInTheSocket)
{
    SelectDevice(0, 4); // DIP20
    EXPECT_EQ(PackagePinToSocket(1), 15);
    EXPECT_EQ(PackagePinToSocket(20), 34);
    SelectDevice(0, 55); // DIP48
    EXPECT_EQ(PackagePinToSocket(1), 1);
    SelectDevice(0, 33); // PLCC68: the ends fall outside
    EXPECT_EQ(PackagePinToSocket(3), -7);
    SelectDevice(0, 250); // no such package row
    EXPECT_EQ(PackagePinToSocket(5), 29);
}

struct GroundCase {
    // Becomes part of the gtest test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int algorithm, package;
    uint8_t adapter, variant, subVariant;
    std::vector<int> groundPins;     // through the ground matrix
    std::vector<int> flagGroundPins; // through RegSupplyFlags
};

// gtest finds this by argument lookup and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const GroundCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroundCases : public Supply, public ::testing::WithParamInterface<GroundCase> {};

// Collects the pins of both ground routes separately, so a ground that arrives by the wrong route
// fails even on the right pin. The snapshot after ConnectGround(0) shows that the release undoes
// exactly what was closed.
TEST_P(GroundCases, GroundsExactlyTheExpectedPinsAndReleasesThem)
{
    const GroundCase& c = GetParam();
    SelectDevice(c.algorithm, c.package, c.adapter, c.variant, c.subVariant);
    const Board idle = Snapshot();
    ConnectGround(1);
    std::vector<int> ground, flagGround;
    for (int p = 1; p <= 48; ++p) {
        const PinSwitches s = module.Switches(p);
        if (s.ground)
            ground.push_back(p);
        if (s.flagGround)
            flagGround.push_back(p);
        EXPECT_FALSE(s.vpp || s.vcc || s.dedicatedVcc || s.routedVpp) << p;
    }
    EXPECT_EQ(ground, c.groundPins);
    EXPECT_EQ(flagGround, c.flagGroundPins);
    ConnectGround(0);
    EXPECT_EQ(Snapshot(), idle);
}

// Some algorithms have fixed ground pins that override the package, and algorithm 120 chooses by
// variant and subvariant. The others, and the cases with adapter P or R, use the ground pins of
// the package row. For package 4 that is device pin 10, so 10 + 14 = socket pin 24, which is
// grounded through RegSupplyFlags and not through the matrix.
INSTANTIATE_TEST_SUITE_P(
    ConnectGround, GroundCases,
    ::testing::Values(
        GroundCase{"Algorithm131", 131, 4, 0, 0, 0, {}, {24}}, GroundCase{"Algorithm216", 216, 4, 0, 0, 0, {}, {24}},
        GroundCase{"Algorithm20", 20, 4, 0, 0, 0, {}, {15, 34}}, GroundCase{"Algorithm144", 144, 4, 0, 0, 0, {}, {15}},
        GroundCase{"Algorithm120Variant13Sub1", 120, 4, 0, 13, 1, {3, 4}, {}},
        GroundCase{"Algorithm120Variant13Sub0", 120, 4, 0, 13, 0, {5}, {}},
        GroundCase{"Algorithm120Variant2Sub1", 120, 4, 0, 2, 1, {5}, {}},
        GroundCase{"Algorithm120Variant2Sub0UsesThePackage", 120, 4, 0, 2, 0, {}, {24}},
        GroundCase{"Algorithm139", 139, 4, 0, 0, 0, {37}, {}}, GroundCase{"Algorithm140", 140, 4, 0, 0, 0, {5, 37}, {}},
        GroundCase{"PackageDip40TwoPins", 0, 20, 0, 0, 0, {14, 35}, {}},
        GroundCase{"PackageDip20OnFlagPin", 0, 4, 0, 0, 0, {}, {24}},
        GroundCase{"PackagePlcc44FourPins", 0, 28, 0, 0, 0, {12, 32, 44}, {24}},
        GroundCase{"AdapterPUsesThePackage", 20, 20, 'P', 0, 0, {14, 35}, {}},
        GroundCase{"AdapterRUsesThePackage", 131, 20, 'R', 0, 0, {14, 35}, {}},
        GroundCase{"EmptyRowGroundsNothing", 0, 66, 0, 0, 0, {}, {}},
        GroundCase{"PackageBeyondTheTable", 0, 200, 0, 0, 0, {}, {}}),
    [](const ::testing::TestParamInfo<GroundCase>& param) { return std::string(param.param.name); });

// The offset of -10 takes pin 6 to -4 and pin 66 to 56, both outside the socket. The other six
// land on 6, 16, 24, 28, 38 and 48, and one bad pin must not stop the pins after it.
TEST_F(Supply, GroundPinsOutsideTheSocketAreRefusedAndTheRestSwitched)
{
    SelectDevice(0, 33); // PLCC68, ground "6,16,26,34,38,48,58,66"
    ConnectGround(1);
    std::vector<int> grounded;
    // Socket pin 24 is grounded through the flag latches, so both routes count here.
    for (int p = 1; p <= 48; ++p)
        if (module.Switches(p).ground || module.Switches(p).flagGround)
            grounded.push_back(p);
    EXPECT_EQ(grounded, (std::vector<int>{6, 16, 24, 28, 38, 48}));
    EXPECT_TRUE(LogHas("Pin 6 of package 33 has no socket pin; nothing switched there."));
    EXPECT_TRUE(LogHas("Pin 66 of package 33 has no socket pin; nothing switched there."));
    ConnectGround(0);
}

struct VccCase {
    const char* name;
    int algorithm, package;
    uint8_t adapter, variant, subVariant;
    // In tenths of a volt; it is both the level requested and the level expected at the pin.
    int level;
    std::vector<int> vccPins;       // Vcc matrix switches
    std::vector<int> dedicatedPins; // dedicated Vcc switches
};

void PrintTo(const VccCase& c, std::ostream* os)
{
    *os << c.name;
}

class VccCases : public Supply, public ::testing::WithParamInterface<VccCase> {};

// Checks which switch closed and also the voltage that arrives, since a pin could be connected to
// a rail that was never raised. Switching off must open everything and bring both Vcc rails,
// channels 3 and 4, back down.
TEST_P(VccCases, SwitchesTheExpectedPinAtItsLevelAndBack)
{
    const VccCase& c = GetParam();
    SelectDevice(c.algorithm, c.package, c.adapter, c.variant, c.subVariant);
    SwitchVcc(1, c.level);
    std::vector<int> vcc, dedicated;
    for (int p = 1; p <= 48; ++p) {
        const PinSwitches s = module.Switches(p);
        if (s.vcc)
            vcc.push_back(p);
        if (s.dedicatedVcc)
            dedicated.push_back(p);
        EXPECT_FALSE(s.vpp || s.ground || s.flagGround) << p;
    }
    EXPECT_EQ(vcc, c.vccPins);
    EXPECT_EQ(dedicated, c.dedicatedPins);
    for (const int p : vcc)
        ExpectNear(p, c.level);
    for (const int p : dedicated)
        ExpectNear(p, c.level);
    SwitchVcc(0, c.level);
    EXPECT_TRUE(SwitchedPins().empty());
    // The 1.0 V code is not calibrated, so the limit leaves room above 1000 mV.
    EXPECT_LE(module.Rails().Millivolts(2), 1300); // back at the 1.0 V code
    EXPECT_LE(module.Rails().Millivolts(3), 1300);
}

// The order of choice is adapter, then algorithm, then package: algorithm 20 supplies pin 44 by
// itself, but with adapter Q or R it uses the package row. Its three levels lie on both sides of
// 3.3 V, where the calibration starts. Package 13 shows that a package pin can need a dedicated
// switch: device pin 28 is 28 + 10 = socket pin 38.
INSTANTIATE_TEST_SUITE_P(
    SwitchVcc, VccCases,
    ::testing::Values(VccCase{"Algorithm20DedicatedAt5V", 20, 4, 0, 0, 0, 50, {}, {44}},
                      VccCase{"Algorithm20DedicatedAt3V", 20, 4, 0, 0, 0, 30, {}, {44}},
                      VccCase{"Algorithm20DedicatedAt3V4", 20, 4, 0, 0, 0, 34, {}, {44}},
                      VccCase{"Algorithm216", 216, 4, 0, 0, 0, 50, {}, {38}},
                      VccCase{"Algorithm233", 233, 4, 0, 0, 0, 50, {}, {36}},
                      VccCase{"Algorithm252", 252, 4, 0, 0, 0, 50, {}, {48}},
                      VccCase{"Algorithm120Variant13Sub1", 120, 4, 0, 13, 1, 50, {24}, {}},
                      VccCase{"Algorithm120Variant1Sub1", 120, 4, 0, 1, 1, 50, {}, {25}},
                      VccCase{"Algorithm120Sub0UsesThePackage", 120, 110, 0, 13, 0, 50, {21}, {}},
                      VccCase{"Algorithm132Sub1", 132, 4, 0, 0, 1, 50, {46}, {}},
                      VccCase{"Algorithm135Variant1", 135, 4, 0, 1, 0, 50, {46}, {}},
                      VccCase{"Algorithm135Variant0UsesThePackage", 135, 110, 0, 0, 0, 50, {21}, {}},
                      VccCase{"Algorithm137", 137, 4, 0, 0, 0, 50, {17}, {}},
                      VccCase{"Algorithm140", 140, 4, 0, 0, 0, 50, {14}, {}},
                      VccCase{"AdapterRAlgorithm150", 150, 110, 'R', 0, 0, 50, {}, {48}},
                      VccCase{"AdapterRElseUsesThePackage", 20, 110, 'R', 0, 0, 50, {21}, {}},
                      VccCase{"AdapterQUsesThePackage", 20, 110, 'Q', 0, 0, 50, {21}, {}},
                      VccCase{"PackageOddPinOnVccOdd", 0, 110, 0, 0, 0, 50, {21}, {}},
                      VccCase{"PackageDip28OnADedicatedPin", 0, 13, 0, 0, 0, 50, {}, {38}},
                      VccCase{"PackageTwoPins", 0, 50, 0, 0, 0, 50, {14, 35}, {}},
                      VccCase{"PackageTwoPinsWithABlank", 0, 145, 0, 0, 0, 33, {14, 46}, {}},
                      VccCase{"PackageFourPins", 0, 28, 0, 0, 0, 50, {5, 17, 25, 37}, {}},
                      VccCase{"EmptyRowSwitchesNothing", 0, 66, 0, 0, 0, 50, {}, {}}),
    [](const ::testing::TestParamInfo<VccCase>& param) { return std::string(param.param.name); });

// Going from 0 to 5.0 V in tenths takes 51 levels, each written to both channels, which makes 102
// changes. The strict alternation of channels 3 and 4, recorded as 2 and 3, keeps the supply pins
// of one part within a step of each other during the ramp.
TEST_F(Supply, SeveralVccPinsRampBothChannelsTogether)
{
    SelectDevice(0, 50); // "10,31" on a 40-pin device: socket pins 14 and 35
    module.Record().Enable(EventKind::RailChange);
    SwitchVcc(1, 50);
    const auto changes = module.Record().OfKind(EventKind::RailChange);
    ASSERT_EQ(changes.size(), 2u * 51);
    for (size_t i = 0; i < changes.size(); i += 2) {
        EXPECT_EQ(changes[i].a, 2u);
        EXPECT_EQ(changes[i + 1].a, 3u);
    }
    EXPECT_EQ(changes.back().b, Cal(4, 5));
    SwitchVcc(0, 50);
}

// With the offset of -10, device pins 3 and 63 fall on -7 and 53 and are refused, while the other
// six are supplied.
TEST_F(Supply, VccPinsOutsideTheSocketAreRefused)
{
    SelectDevice(0, 33); // PLCC68, Vcc "3,11,21,31,35,43,53,63"
    SwitchVcc(1, 50);
    std::vector<int> vcc;
    for (int p = 1; p <= 48; ++p)
        if (module.Switches(p).vcc)
            vcc.push_back(p);
    EXPECT_EQ(vcc, (std::vector<int>{1, 11, 21, 25, 33, 43}));
    EXPECT_TRUE(LogHas("Pin 3 of package 33 has no socket pin; nothing switched there."));
    EXPECT_TRUE(LogHas("Pin 63 of package 33 has no socket pin; nothing switched there."));
    SwitchVcc(0, 50);
    EXPECT_TRUE(SwitchedPins().empty());
}

// 30.0 V is beyond the calibration. The three devices cover the separate paths: one package pin,
// two package pins ramped together, and an algorithm with a dedicated pin. In each, a refused
// level must leave the switches open.
TEST_F(Supply, SwitchVccWithARefusedLevelClosesNothing)
{
    SelectDevice(0, 110);
    SwitchVcc(1, 300);
    SelectDevice(0, 50);
    SwitchVcc(1, 300);
    SelectDevice(20, 4);
    SwitchVcc(1, 300);
    EXPECT_TRUE(SwitchedPins().empty());
}

// Odd socket pins take Vpp from channel 1 and even ones from channel 2, so one device of each sort
// is needed. DIP28 pin 1 is 1 + 10 = 11 and DIP40 pin 32 is 32 + 4 = 36. Switching off brings the
// rail to 5.0 V and not to the 1.0 V that Vcc returns to.
TEST_F(Supply, VppGoesOnThePackagePinAndOffLeavesFiveVolts)
{
    SelectDevice(0, 13); // DIP28, Vpp on pin 1: socket pin 11, odd
    ConnectGround(1);
    SwitchVcc(1, 50);
    SwitchVpp(1, 125);
    EXPECT_TRUE(module.Switches(11).vpp);
    ExpectNear(11, 125);
    SwitchVpp(0, 125);
    EXPECT_FALSE(module.Switches(11).vpp);
    EXPECT_NEAR(module.Rails().Millivolts(0), 5000, 110);
    SwitchVcc(0, 50);
    ConnectGround(0);
    EXPECT_TRUE(SwitchedPins().empty());

    SelectDevice(0, 20); // DIP40, Vpp on pin 32: socket pin 36, even
    SwitchVcc(1, 50);
    SwitchVpp(1, 130);
    EXPECT_TRUE(module.Switches(36).vpp);
    EXPECT_NEAR(module.Rails().Millivolts(1), 13000, 110);
    SwitchVpp(0, 130);
    EXPECT_NEAR(module.Rails().Millivolts(1), 5000, 110);
    SwitchVcc(0, 50);
}

// Here Vpp does not pass through the pin matrix: a latch of RegSupplyFlags connects it, latch 0 to
// pin 19 for package 3 and latch 1 to pin 24 for package 110.
TEST_F(Supply, Algorithm110RoutesVppThroughItsOwnLatches)
{
    struct Case {
        int package;
        int latch;
        int pin;
    };
    for (const Case& c : {Case{3, 0, 19}, Case{110, 1, 24}}) {
        SelectDevice(110, c.package);
        SwitchVcc(1, 50);
        SwitchVpp(1, 130);
        EXPECT_TRUE(module.UpperLatch(RegSupplyFlags, c.latch)) << c.package;
        EXPECT_TRUE(module.Switches(c.pin).routedVpp);
        EXPECT_FALSE(module.Switches(c.pin).vpp);
        ExpectNear(c.pin, 130);
        // The level is ignored when switching off: 0 is passed, yet the rail still settles at 5.0
        // V.
        SwitchVpp(0, 0);
        EXPECT_FALSE(module.UpperLatch(RegSupplyFlags, c.latch));
        EXPECT_NEAR(module.Rails().Millivolts(0), 5000, 110);
        SwitchVcc(0, 50);
    }
}

// A Vpp pin of 0 means that the package has none. Device pin 56 of 56 pins is 56 - 4 = 52, past
// the socket. The snapshot includes the DAC codes, so the rail must not be raised in either case.
TEST_F(Supply, NoVppPinOrAPinOutsideTheSocketSwitchesNoVpp)
{
    const Board idle = Snapshot();
    SelectDevice(0, 4); // Vpp pin 0
    SwitchVpp(1, 125);
    SelectDevice(0, 148); // SSOP56, Vpp on pin 56: socket pin 52
    SwitchVpp(1, 125);
    EXPECT_EQ(Snapshot(), idle);
    EXPECT_TRUE(LogHas("Pin 56 of package 148 has no socket pin; nothing switched there."));
}

// Closing first and raising afterwards, then lowering before opening, means that the switch never
// moves while the rail is at the programming level. The recorded order is switch, rail, rail,
// switch; swapping either pair would put the full 11.0 V on the pin in one step or cut it off
// there.
TEST_F(Supply, SwitchSupplySetsTheLevelAfterClosingAndBeforeOpening)
{
    module.Record().Enable(EventKind::RailChange);
    module.Record().Enable(EventKind::SwitchChange);
    SwitchVcc(1, 50); // Vcc first, so the programming rail never stands alone
    module.Record().Clear();
    SwitchSupply(2, 16, 1, 110);
    SwitchSupply(2, 16, 0, 50);
    const auto& events = module.Record().Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, EventKind::SwitchChange);
    EXPECT_EQ(events[1].kind, EventKind::RailChange);
    EXPECT_EQ(events[1].b, Cal(2, 11));
    EXPECT_EQ(events[2].kind, EventKind::RailChange);
    EXPECT_EQ(events[3].kind, EventKind::SwitchChange);
    SwitchVcc(0, 50);
}

// Each wrong sequence must raise its own hazard, and the hazards are cleared between the parts so
// that one cannot stand in for the next.
TEST_F(Supply, HazardsOfWrongSequencesAreRecorded)
{
    // A supply and ground on one pin.
    SetVoltage(3, 50);
    SwitchGroundPin(5, 1);
    SwitchVccPin(5, 1);
    EXPECT_TRUE(module.Socket().HasHazard(sim::HazardKind::SupplyShort));
    SwitchVccPin(5, 0);
    SwitchGroundPin(5, 0);
    module.Socket().ClearHazards();

    // A programming voltage left on without Vcc.
    SelectDevice(0, 13);
    SwitchVpp(1, 125);
    // Simulated time has to pass with 12.5 V on and Vcc off for the state to count as left on.
    Link.DelayMsOp(1);
    EXPECT_FALSE(module.Socket().HasHazard(sim::HazardKind::SupplyShort));
    EXPECT_TRUE(module.Socket().HasHazard(sim::HazardKind::VppWithoutVcc));
    SwitchVpp(0, 125);
    module.Socket().ClearHazards();

    // The same Vpp for a moment with Vcc first is fine, and the pulse is seen.
    module.Record().Enable(EventKind::Pulse);
    SwitchVcc(1, 50);
    SwitchVpp(1, 125);
    Link.DelayPulseUsOp(500);
    SwitchVpp(0, 125);
    SwitchVcc(0, 50);
    const auto pulses = module.Record().OfKind(EventKind::Pulse);
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].a, 11u);
    // Pulse lengths are recorded in nanoseconds, so the 500 us delay is the lower bound; the
    // switching around it may add to it.
    EXPECT_GE(pulses[0].b, 500'000u);
}

// Package 110 has its Vcc on socket pin 21, which the pin image still drives low after the reset,
// so the supply and the FPGA work against each other.
TEST_F(Supply, VccIntoAPinTheFpgaDrivesLowIsContention)
{
    DetectWithPinImage(); // every pin driven low after the reset
    SelectDevice(0, 110);
    SwitchVcc(1, 50);
    Link.DelayMsOp(1);
    EXPECT_TRUE(module.Socket().HasHazard(sim::HazardKind::Contention));
    SwitchVcc(0, 50);
    module.Socket().ClearHazards();

    // Once the pins are released nothing drives against the supply, which is why the release has
    // to come before SwitchVcc.
    ReleasePins(1, 48);
    SwitchVcc(1, 50);
    Link.DelayMsOp(1);
    SwitchVcc(0, 50);
}

// A module lost during a long run of register writes, with no read or wait
// among them: the writes meet the lost-module check, within
// kWriteCheckInterval port accesses of the last check (0.05 s at the port's
// speed), and once the link is lost they send nothing more.
TEST_F(Supply, ALongRunOfWritesSeesALostModuleAndThenSendsNothing)
{
    enum class Fault { PowerCycle, Unplugged7F, UnpluggedFF };
    for (const Fault fault : {Fault::PowerCycle, Fault::Unplugged7F, Fault::UnpluggedFF}) {
        SCOPED_TRACE(fault == Fault::PowerCycle    ? "power cycle"
                     : fault == Fault::Unplugged7F ? "cable 7Fh"
                                                   : "cable FFh");
        Log.Lines.clear();
        // The previous fault leaves the module unplugged or without its configuration, and
        // detection can succeed only after both are put back.
        module.Unplugged = false;
        module.SetFpgaConfigured(true);
        ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
        module.IdleStatus = fault == Fault::UnpluggedFF ? 0xFF : 0x7F;
        // A write takes three port accesses, so the fault strikes after roughly 6,700 of the
        // 100,000 writes, well inside the run.
        const uint64_t struck = module.Accesses() + 20'000;
        module.CallAtAccess = struck;
        module.AtAccess = [this, fault] {
            if (fault == Fault::PowerCycle)
                module.PowerCycle();
            else
                module.Unplugged = true;
        };
        uint64_t seen = 0;
        for (int i = 0; i < 100'000; ++i) {
            // Only writes are made here, because a read or a wait could notice the loss by itself
            // and hide whether the writes do.
            WriteReg(RegDataLow, i & 0xFF);
            if (Link.LinkLost && seen == 0)
                seen = module.Accesses();
        }
        ASSERT_NE(seen, 0u);
        // Both counts are unsigned, so a loss reported before the fault would wrap to a huge
        // difference and fail here too.
        EXPECT_LE(seen - struck, kWriteCheckInterval) << "seen " << seen - struck << " accesses after the fault";
        EXPECT_EQ(module.Accesses(), seen) << "writes were sent after the loss";
        // The loss is logged once, however many writes follow it.
        ASSERT_EQ(Log.Lines.size(), 1u);
        EXPECT_EQ(Log.Lines[0].rfind("Programmer does not answer", 0), 0u) << Log.Lines[0];
    }
    module.Unplugged = false;
    module.SetFpgaConfigured(true);
}

// A module whose timer stopped still takes frames: after the loss the family's
// own power-down is not sent, and the programmer's reset takes the programming
// level off before the part's supply, as detection does.
TEST_F(Supply, AfterALossTheResetTakesTheProgrammingLevelOffBeforeTheSupply)
{
    SelectDevice(0, 13);
    SwitchVcc(1, 50);
    SwitchVpp(1, 125);
    ASSERT_FALSE(SwitchedPins().empty());
    // Marks the link lost without touching the simulated module, which therefore goes on accepting
    // frames and shows what the reset sends.
    MarkLinkLost(kTimerNeverRanOut);
    const uint64_t before = module.Accesses();
    SwitchVpp(0, 125);
    SwitchVcc(0, 50);
    EXPECT_EQ(module.Accesses(), before) << "a write went out after the loss";
    // ResetProgrammer has to get through even though the link is marked lost; otherwise Vpp and
    // Vcc would stay on the part, since the two calls above sent nothing.
    ResetProgrammer();
    EXPECT_TRUE(SwitchedPins().empty());
    EXPECT_FALSE(module.Socket().HasHazard(sim::HazardKind::VppWithoutVcc)) << module.Socket().DescribeHazards();
}

} // namespace
} // namespace velora
