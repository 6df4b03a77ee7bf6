// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device-insertion test on the simulated socket with the pin image loaded:
// an unpowered chip shows only its protection diodes, which is what the probes
// find.
#include "link/insertion_test.h"

#include "device/device_record.h"
#include "link/registers.h"
#include "link_fixture.h"
#include "shell/algorithm_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

constexpr int kDip28 = 13;  // 28 pins, Vcc 28, ground 14
constexpr int kDip8 = 0;    // 8 pins, Vcc 8, ground 4
constexpr int kNoPins = 66; // a row without pins, "0" in both lists
constexpr int kPlcc44 = 28; // four Vcc and four ground pins

class InsertionTest : public test::LinkTest {
protected:
    void SetUp() override
    {
        DetectWithPinImage();
        Device.AlgorithmNumber = 0;
        Device.PackageIndex = kDip28;
    }

    /// A passive chip of `pins` pins with its pin 1 on `firstSocketPin` (0: centred).
    void InsertChip(int pins, int vcc, int gnd, int firstSocketPin = 0)
    {
        auto chip = std::make_unique<sim::PassiveChip>(pins, std::vector<int>{vcc}, std::vector<int>{gnd});
        ASSERT_NE(firstSocketPin ? module.Socket().Insert(std::move(chip), firstSocketPin)
                                 : module.Socket().InsertCentred(std::move(chip)),
                  nullptr);
    }

    /// A map of 48 'O' with `mark` at the socket pins first..last, except `except`.
    static std::string Map(char mark, int first, int last, int except = 0)
    {
        std::string map(48, 'O');
        for (int pin = first; pin <= last; ++pin)
            if (pin != except)
                map[static_cast<size_t>(pin - 1)] = mark;
        return map;
    }
};

TEST_F(InsertionTest, ACentredChipOfThePackagePasses)
{
    InsertChip(28, 28, 14); // socket pins 11-38, ground on 24
    PinMap map;
    ProbeSocketPins(map, 24);
    EXPECT_EQ(std::string(map), Map('G', 24, 24)); // every other chip pin reaches the ground pin
    EXPECT_EQ(ProbePinMap(map), 28);
    EXPECT_EQ(std::string(map), Map('A', 11, 38, 24));

    Log = LogState{};
    EXPECT_EQ(CheckDeviceInsertion(0), 1);
    EXPECT_TRUE(Log.Lines.empty());
}

struct RefusalCase {
    const char* name;
    int algorithm;
    int package;
    int chipPins; // 0: an empty socket
    int chipVcc;
    int chipGnd;
    int firstSocketPin; // 0: centred
    const char* message;
};

class Refusals : public InsertionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, NameWhatIsWrongInTheSocket)
{
    const RefusalCase& c = GetParam();
    Device.AlgorithmNumber = c.algorithm;
    Device.PackageIndex = static_cast<uint8_t>(c.package);
    if (c.chipPins)
        InsertChip(c.chipPins, c.chipVcc, c.chipGnd, c.firstSocketPin);
    Log = LogState{};
    const AlgorithmEntry* row = FindAlgorithm(c.algorithm);
    EXPECT_EQ(CheckDeviceInsertion(row ? InsertTestPinOffset(*row) : 0), c.message ? -1 : 1);
    if (c.message)
        EXPECT_EQ(Log.Lines, std::deque<std::string>{c.message});
    else
        EXPECT_TRUE(Log.Lines.empty());
}

// clang-format off
const RefusalCase kRefusalCases[] = {
    // name                      alg  package  chip pins vcc gnd first  message
    {"EmptySocket",                0, kDip28,   0,  0,  0,  0, "Insert device."},
    {"ShiftedByOnePin",            0, kDip28,  28, 28, 14, 12, "Insert device correctly."},
    {"ShiftedTheOtherWay",         0, kDip28,  28, 28, 14, 10, "Insert device correctly."},
    // A 32-pin chip centred puts its ground pin where the 28-pin package has its.
    {"MorePins",                   0, kDip28,  32, 32, 16,  0, "Wrong device."},
    // A 24-pin chip does too, but its ground pin reaches only 23 others: too few
    // to count as a contact for a 28-pin package, enough once the row lowers the
    // threshold by two.
    {"FewerPins",                  0, kDip28,  24, 24, 12,  0, "Insert device."},
    {"FewerPinsWithPinOffset",     5, kDip28,  24, 24, 12,  0, "Wrong device."},
    // Thresholds of zero and below (pin offset 7 on an 8-pin package, a package
    // row without pins) still need a contact.
    {"EmptyWithThresholdBelowOne",102, kDip8,   0,  0,  0,  0, "Insert device."},
    {"EightPinsWithPinOffset",   102, kDip8,    8,  8,  4,  0, nullptr},
    {"EmptyForAPackageWithoutPins", 0, kNoPins, 0,  0,  0,  0, "Insert device."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(InsertionTest, Refusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(InsertionTest, AnEmptySocketHasNoContactAtAnyThreshold)
{
    PinMap map;
    for (const int threshold : {1, 0, -5}) {
        ProbeSocketPins(map, threshold);
        EXPECT_EQ(std::string(map), std::string(48, 'O')) << threshold;
    }
    EXPECT_EQ(ProbePinMap(map), 0);
}

TEST_F(InsertionTest, PackagePinListsBecomeSocketPins)
{
    struct Case {
        int package;
        const char* list;
        std::vector<int> pins;
    };
    // clang-format off
    const Case cases[] = {
        {21,      "10,31",           {14, 35}},         // 40 pins: offset 4
        {kPlcc44, "10,22,30,42",     {12, 24, 32, 44}}, // 44 pins: offset 2
        {kPlcc44, "3, 15,23 ,35",    {5, 17, 25, 37}},  // blanks around the commas
        {kDip28,  "x,14,,7",         {24, 17}},         // entries that are no numbers
        {kDip28,  "0,-3,39,14",      {24}},             // pins the socket does not have
        {kDip28,  "",                {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Device.PackageIndex = static_cast<uint8_t>(c.package);
        int pins[49];
        int count = -1;
        ParsePackagePins(c.list, &count, pins, 49);
        EXPECT_EQ(std::vector<int>(pins, pins + count), c.pins) << c.list;
        EXPECT_EQ(pins[count], 0) << c.list;
    }

    int pins[3];
    int count = 0;
    ParsePackagePins("1,2,3,4", &count, pins, 3); // room for two and the end mark
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pins[2], 0);
}

TEST_F(InsertionTest, SupplyPinsOfBothListsAreCounted)
{
    for (const auto& [package, count] : {std::pair{kDip28, 2}, std::pair{kPlcc44, 8}, std::pair{20, 3}}) {
        Device.PackageIndex = static_cast<uint8_t>(package);
        EXPECT_EQ(CountSupplyPins(), count) << package;
    }
}

} // namespace
} // namespace velora
