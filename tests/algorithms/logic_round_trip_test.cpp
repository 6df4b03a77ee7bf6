// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every demo device of the GAL, PLD and bipolar PAL families, as the demo
// library has it, on its chip model through the operation driver: a seeded
// random fuse map programs and verifies; the blank check of the programmed chip
// fails; the chip reads back into a buffer cleared to the complement of the map
// and gives the map again; a verify against the map with one compared fuse
// changed fails at that fuse. None of these devices offers a Data Compare.
//
// Every one of them reads back every fuse of its map (fuses 0 .. DeviceSize -
// 1) and takes any map, so every row compares the whole map.
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/device_chips.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct RoundTripRow {
    const char* Name; // the demo device
};

// clang-format off
const RoundTripRow kRows[] = {
    // The serial-row PLDs: GAL types, ID-byte types, the 20RA10 type.
    {"PALCE16V8"}, {"PALCE20V8"}, {"GAL16V8"}, {"GAL20V8"}, {"GAL18V10"}, {"GAL20RA10"},
    {"GAL22V10"}, {"GAL6001"}, {"GAL20XV10"}, {"GAL26CV12"}, {"ATF20RA10"},
    // Read by 16-bit words, and the stored-ID types.
    {"PALCE22V10"}, {"PALCE20RA10"}, {"PALCE26V12"}, {"46-row PLD, FCh signature"},
    {"ATF16V8CZ"}, {"ATF16V8"}, {"ATF20V8B"}, {"ATF22V10B"}, {"ATF1500"},
    // Byte-parallel EE, library-map and cycle-counter PLDs.
    {"EE PLD 200"}, {"EE PLD 201"}, {"EE PLD 202"}, {"EE PLD 204"}, {"EE PLD 205"}, {"EE PLD 206"},
    {"LIBMAP PLD 84"}, {"LIBMAP PLD 46"},
    {"CYCLE PLD 16V8"}, {"CYCLE PLD 20V8"}, {"CYCLE PLD 22V10"},
    // Bipolar fuse-link PALs.
    {"PAL16L8"}, {"PAL20L8"}, {"PAL20L10"},
    {"PAL10H8"}, {"PAL12H6"}, {"PAL14H4"}, {"PAL16H2"}, {"PAL16C1"},
    {"PAL12L10"}, {"PAL14L8"}, {"PAL16L6"}, {"PAL18L4"}, {"PAL20L2"}, {"PAL20C1"}, {"PAL20X2"},
    {"PAL22V10"}, {"PAL16L8B"}, {"PAL20L8B"}, {"PAL20L10B"}, {"PAL16L8A"},
    {"PAL22P10"}, {"TIBPAL22V10"}, {"PAL22V10B"},
};
// clang-format on

/// The algorithms of these families.
bool OfTheseFamilies(int algorithm)
{
    static const int kAlgorithms[] = {200, 201, 202, 204, 205, 206, 207, 208, 209, 210, 219, 220, 221, 222, 224,
                                      225, 226, 227, 228, 229, 230, 231, 235, 236, 237, 238, 239, 240, 241, 242,
                                      243, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 283, 284};
    return std::find(std::begin(kAlgorithms), std::end(kAlgorithms), algorithm) != std::end(kAlgorithms);
}

std::vector<DeviceListEntry> DemoEntries()
{
    ResetProgramState();
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindPld, KindProm})
        AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    ResetProgramState();
    return entries;
}

class LogicRoundTripDemo : public ProgramTest {
protected:
    ~LogicRoundTripDemo() override
    {
        FreeBuffers();
        CloseLibrary();
    }

    /// Selects the demo device of the row and puts a blank chip of it in the
    /// socket.
    bool SelectDemo(const char* name)
    {
        const std::vector<DeviceListEntry> entries = DemoEntries();
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        EXPECT_EQ(InitBuffers(), 1);
        for (const DeviceListEntry& entry : entries) {
            if (!ApplyDeviceRecord(entry) || Device.DeviceName != name)
                continue;
            return sim::InsertChipsForDevice(module, Device, 0) == 1;
        }
        ADD_FAILURE() << "no demo device " << name;
        return false;
    }

    static int Operation(int operation)
    {
        LogLineNumber line = 0;
        return RunOperation(&line, operation);
    }

    static bool LogHas(const std::string& line)
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    static std::vector<uint8_t> Fuses(uint32_t count)
    {
        std::vector<uint8_t> bits(count);
        for (uint32_t f = 0; f < count; ++f)
            bits[f] = static_cast<uint8_t>(GetBufferBit(f));
        return bits;
    }
};

class LogicRoundTrip : public LogicRoundTripDemo, public ::testing::WithParamInterface<RoundTripRow> {};

TEST_P(LogicRoundTrip, ARandomMapProgramsFailsBlankCheckReadsBackIntoTheComplementAndVerifiesOnlyItself)
{
    const RoundTripRow& row = GetParam();
    ASSERT_TRUE(SelectDemo(row.Name)) << "no chip model";
    const uint32_t size = Device.DeviceSize;
    const uint32_t compared = size;
    const uint32_t bytes = (size + 7) / 8 + 32; // and the tail a long UES row shifts
    std::mt19937 random(size * 31u + static_cast<uint32_t>(Device.AlgorithmNumber));
    for (uint32_t i = 0; i < bytes; ++i)
        Buffer.BufferWindow[i] = static_cast<uint8_t>(random());
    std::vector<uint8_t> image(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        image[i] = Buffer.BufferWindow[i];
    const std::vector<uint8_t> map = Fuses(compared);

    Config.BlankCheckBeforeProgram = 1;
    Config.VerifyAfterProgram = 1;
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(Operation(OpBlankCheck), -1);

    for (uint32_t i = 0; i < bytes; ++i)
        Buffer.BufferWindow[i] = static_cast<uint8_t>(~image[i]);
    ASSERT_EQ(Operation(OpRead), 1);
    const std::vector<uint8_t> read = Fuses(compared);
    for (uint32_t f = 0; f < compared; ++f)
        ASSERT_EQ(read[f], map[f]) << "fuse " << f;

    // One changed fuse, in the middle of the map: the verify names it.
    for (uint32_t i = 0; i < bytes; ++i)
        Buffer.BufferWindow[i] = image[i];
    const uint32_t fuse = compared / 2 + 3;
    SetBufferBit(fuse, static_cast<uint32_t>(GetBufferBit(fuse) ^ 1));
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_EQ(Step.FailAddress, fuse);
    char line[64];
    std::snprintf(line, sizeof line, " Fail address : %u(%Xh)", fuse, fuse);
    EXPECT_TRUE(LogHas(line)) << ::testing::PrintToString(Log.Lines);
}

std::string RowName(const ::testing::TestParamInfo<RoundTripRow>& p)
{
    std::string name = p.param.Name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, LogicRoundTrip, ::testing::ValuesIn(kRows), RowName);

// The serial-row PLDs work within about 0.5 V of their 5.0 V: a programmed
// chip verifies at 4.5 V and 5.5 V, but a verify pass at a Vcc beyond either
// side fails, and a read there does not give the map back.
struct VccWindowRow {
    const char* Name;
};

// Every serial-row PLD of the round-trip table but ATF1500, whose type sets Vcc
// itself for each row it loads (5.0 V) and shifts (6.2 V), whatever the pass's
// level.
// clang-format off
const VccWindowRow kVccWindowRows[] = {
    {"PALCE16V8"}, {"PALCE20V8"}, {"GAL16V8"}, {"GAL20V8"}, {"GAL18V10"}, {"GAL20RA10"},
    {"GAL22V10"}, {"GAL6001"}, {"GAL20XV10"}, {"GAL26CV12"}, {"ATF20RA10"},
    {"PALCE22V10"}, {"PALCE20RA10"}, {"PALCE26V12"}, {"46-row PLD, FCh signature"},
    {"ATF16V8CZ"}, {"ATF16V8"}, {"ATF20V8B"}, {"ATF22V10B"},
    {"EE PLD 200"}, {"EE PLD 201"}, {"EE PLD 202"}, {"EE PLD 204"}, {"EE PLD 205"}, {"EE PLD 206"},
    {"LIBMAP PLD 84"}, {"LIBMAP PLD 46"},
    {"CYCLE PLD 16V8"}, {"CYCLE PLD 20V8"}, {"CYCLE PLD 22V10"},
};
// clang-format on

class LogicVccWindow : public LogicRoundTripDemo, public ::testing::WithParamInterface<VccWindowRow> {};

TEST_P(LogicVccWindow, AVerifyOrReadBeyondEitherSideOfTheWindowFails)
{
    ASSERT_TRUE(SelectDemo(GetParam().Name)) << "no chip model";
    const uint32_t size = Device.DeviceSize;
    std::mt19937 random(size * 17u + static_cast<uint32_t>(Device.AlgorithmNumber));
    for (uint32_t i = 0; i < (size + 7) / 8 + 32; ++i)
        Buffer.BufferWindow[i] = static_cast<uint8_t>(random());
    const std::vector<uint8_t> map = Fuses(size);
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);

    struct Levels {
        int First;
        int Second;
        int Result;
    };
    for (const Levels& v : {Levels{45, 55, 1}, Levels{50, 60, -1}, Levels{40, 50, -1}, Levels{58, 58, -1},
                            Levels{42, 42, -1}}) {
        Device.VerifyVcc1 = v.First;
        Device.VerifyVcc2 = v.Second;
        EXPECT_EQ(Operation(OpVerify), v.Result) << v.First << "/" << v.Second;
    }
    for (const int vcc : {60, 40}) {
        Device.ReadVcc = vcc;
        for (uint32_t f = 0; f < size; ++f)
            SetBufferBit(f, static_cast<uint32_t>(map[f] ^ 1));
        const int result = Operation(OpRead);
        EXPECT_TRUE(result == -1 || Fuses(size) != map) << "read at " << vcc;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, LogicVccWindow, ::testing::ValuesIn(kVccWindowRows),
                         [](const ::testing::TestParamInfo<VccWindowRow>& p) {
                             std::string name = p.param.Name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// Programming keeps its Vcc in the record's Vccp, which counts 0.01 V (the
// main window shows it as the programming Vcc).
struct VccpRow {
    const char* Name;
    int Vccp;
};

TEST_F(LogicRoundTripDemo, TheProgrammingVccIsStoredInHundredthsOfAVolt)
{
    const VccpRow kVccpRows[] = {{"GAL16V8", 500}, {"GAL22V10", 500}, {"PALCE22V10", 500}, {"LIBMAP PLD 46", 500}};
    for (const VccpRow& r : kVccpRows) {
        ASSERT_TRUE(SelectDemo(r.Name));
        for (uint32_t i = 0; i < (Device.DeviceSize + 7) / 8; ++i)
            Buffer.BufferWindow[i] = static_cast<uint8_t>(i * 37);
        ASSERT_EQ(Operation(OpProgram), 1) << r.Name;
        EXPECT_EQ(Device.Vccp, r.Vccp) << r.Name;
        module.Socket().Remove();
        FreeBuffers();
    }
}

// The table holds every demo device of these families.
TEST(LogicRoundTripTable, HoldsEveryDemoDeviceOfTheseFamilies)
{
    std::vector<std::string> missing;
    for (const DeviceListEntry& entry : DemoEntries()) {
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        if (!ApplyDeviceRecord(entry) || !OfTheseFamilies(Device.AlgorithmNumber))
            continue;
        if (std::none_of(std::begin(kRows), std::end(kRows),
                         [](const RoundTripRow& r) { return Device.DeviceName == r.Name; }))
            missing.push_back(Device.DeviceName);
    }
    ResetProgramState();
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

} // namespace
} // namespace velora::test
