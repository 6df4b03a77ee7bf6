// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame's address passes, pulses and power scope; and, over every demo
// device of every family, each entry it offers called without the driver's
// reset after it (entry_power_down.h): a blank chip of the device in the socket
// and a random image in the buffer, then blank check, program, verify, read,
// compare, erase and secure as the device offers them. Whatever an entry
// returns, it has opened every Vpp and Vcc switch it closed, the programming
// level before the supply, by the time it returns.
#include "algorithms/common/frame.h"

#include "buffer/buffer_fixture.h"
#include "buffer/data_buffer.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/library.h"
#include "entry_power_down.h"
#include "link/link_state.h"
#include "sim/device_chips.h"
#include "support/demo_devices.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace velora {
namespace {

class FrameTest : public test::BufferTest {
protected:
    // A byte device over two pages, its buffer filled with the low address byte
    // plus the page, and the step begun at `bufferStart`.
    void Begin(uint32_t chipStart, uint32_t chipEnd, uint32_t bufferStart = 0)
    {
        Device.DeviceSize = 0x20000;
        Config.ChipStart = chipStart;
        Config.ChipEnd = chipEnd;
        Config.BufferStart = bufferStart;
        Config.BufferEnd = 0x1FFFF;
        for (uint32_t a = 0; a < 0x20000; ++a)
            ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(a + (a >> 16))));
        ASSERT_EQ(BeginBufferStep(), 1);
    }
};

TEST_F(FrameTest, AddressPassVisitsTheRangeOnceAndFlagsItsFirstAddress)
{
    for (const auto& [start, end] : {std::pair<uint32_t, uint32_t>{5, 9}, {7, 7}}) {
        Begin(start, end);
        std::vector<std::pair<uint32_t, bool>> visits;
        EXPECT_EQ(AddressPass([&](uint32_t a, bool first) {
                      visits.emplace_back(a, first);
                      return 1;
                  }),
                  1);
        ASSERT_EQ(visits.size(), end - start + 1);
        for (uint32_t a = start; a <= end; ++a)
            EXPECT_EQ(visits[a - start], std::make_pair(a, a == start));
    }
}

TEST_F(FrameTest, AddressPassStopsAtAFailedUnitABreakOrALostModule)
{
    Begin(0, 0x3FF);
    uint32_t last = 0;
    EXPECT_EQ(AddressPass([&](uint32_t a, bool) {
                  last = a;
                  return a == 0x123 ? -1 : 1;
              }),
              -1);
    EXPECT_EQ(last, 0x123u);

    // A break is seen at the next report point (every 256 addresses), a lost
    // module at once; neither lets the unit at that address run.
    for (const bool lost : {false, true}) {
        Begin(0, 0x3FF);
        std::vector<uint32_t> units;
        EXPECT_EQ(AddressPass([&](uint32_t a, bool) {
                      units.push_back(a);
                      if (a == 0x150 && lost)
                          Link.LinkLost = true;
                      else if (a == 0x150)
                          Step.UserBreak = 1;
                      return 1;
                  }),
                  -1);
        EXPECT_EQ(units.back(), lost ? 0x150u : 0x1FFu);
        Link.LinkLost = false;
        Step.UserBreak = 0;
    }
}

TEST_F(FrameTest, ProgramPassHandsOutEachBufferUnitAndMovesThePageWhereItEnds)
{
    Begin(0xFFFE, 0x10001, 0xFFFE);
    std::vector<int32_t> data;
    EXPECT_EQ(ProgramPass([&](uint32_t, bool) {
                  data.push_back(Step.BufferData);
                  return 1;
              }),
              1);
    EXPECT_EQ(data, (std::vector<int32_t>{0xFE, 0xFF, 0x01, 0x02}));
    EXPECT_EQ(Step.StepPageCount, 1);
    EXPECT_EQ(Step.BufferIndex, 2u);
}

TEST_F(FrameTest, ReadPassMovesThePageExceptInABlankCheck)
{
    for (const int mode : {ModeRead, ModeBlankCheck}) {
        Begin(0xFFFF, 0x10000, 0xFFFF);
        Step.BlankValue = 0x5A;
        EXPECT_EQ(ReadPass(mode, [](uint32_t, bool) { Step.ChipData = 0x5A; }), 1);
        EXPECT_EQ(Step.StepPageCount, mode == ModeRead ? 1 : 0) << mode;
    }
}

struct PulseCase {
    const char* name;
    int overProgramPulse;
    int multiplied;
    int rightAtTry; // 0: never
    int result;
    std::vector<uint32_t> widths;
};

class FramePulse : public FrameTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(FramePulse, GivesPulsesUntilRightThenTheOverprogrammingPulse)
{
    const PulseCase& c = GetParam();
    Device.PulseWidth = 100;
    Device.OverProgramPulse = c.overProgramPulse;
    Device.OverProgramMultiplied = c.multiplied;
    std::vector<uint32_t> widths;
    int tries = 0;
    EXPECT_EQ(PulseUntilRight(
                  4, [&](uint32_t w) { widths.push_back(w); }, [&] { return ++tries == c.rightAtTry; }),
              c.result);
    EXPECT_EQ(widths, c.widths);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FramePulse, ::testing::Values(
    PulseCase{"Fixed",      3000, 0, 3,  1, {100, 100, 100, 3000}},
    PulseCase{"Multiplied", 3000, 1, 3,  1, {100, 100, 100, 9000}},
    PulseCase{"None",          0, 1, 1,  1, {100}},
    PulseCase{"Spent",      3000, 0, 0, -1, {100, 100, 100, 100}}),
    [](const ::testing::TestParamInfo<PulseCase>& p) { return std::string(p.param.name); });
// clang-format on

TEST(PowerScope, PowersDownOnceWithTheVccItWasGivenOnEveryWayOut)
{
    std::vector<int> downs;
    const auto down = [&](int vcc) { downs.push_back(vcc); };
    const auto entry = [&](bool early) {
        PowerScope power(down, 50);
        if (early)
            return -1;
        power.Down();
        return 1;
    };
    EXPECT_EQ(entry(true), -1);
    EXPECT_EQ(entry(false), 1);
    EXPECT_EQ(downs, (std::vector<int>{50, 50}));

    // Powered up again within the entry, at another level.
    downs.clear();
    {
        PowerScope power(down, 50);
        power.Down();
        power.On(33);
        EXPECT_EQ(power.Vcc(), 33);
    }
    EXPECT_EQ(downs, (std::vector<int>{50, 33}));
}

// ---------------------------------------------------------------------------
// Every entry of every demo device takes the socket down on its own way out

class EntryPowerDown : public test::ProgramTest, public ::testing::WithParamInterface<test::DemoDevice> {};

TEST_P(EntryPowerDown, EveryEntryOpensEverySupplySwitchItClosedOnItsOwnWayOut)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_TRUE(ApplyDeviceRecord(GetParam().Entry));
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
    std::mt19937_64 random(0x9D0);
    ASSERT_EQ(ForEachBufferPiece(Config.BufferStart, Config.BufferEnd,
                                 [&random](uint8_t* bytes, uint32_t n) {
                                     for (uint32_t i = 0; i < n; ++i)
                                         bytes[i] = static_cast<uint8_t>(random());
                                     return true;
                                 }),
              1);
    ASSERT_EQ(PrepareOperation(), 1) << ::testing::PrintToString(Log.Lines);
    test::ExpectEveryEntryOpensTheSupplySwitchesItClosed(module);
}

INSTANTIATE_TEST_SUITE_P(DemoLibrary, EntryPowerDown,
                         ::testing::ValuesIn(test::DemoDevices({KindEprom, KindPld, KindMicro, KindProm})),
                         test::DemoDeviceCaseName);

} // namespace
} // namespace velora
