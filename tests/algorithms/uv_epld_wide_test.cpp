// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-cell EPLDs with 10-bit words and a security check at power-up, end
// to end on their chip model through the operation driver: a seeded random map
// round trip for each member and map-changing Variant, the pulse rule, a word
// that never programs, a stuck cell, and a secured chip refused.
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/uv_epld.h"
#include "buffer/fuse_map.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/wide_epld_chips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct Member {
    int Algorithm;
    int Variant;
};

std::string Label(const Member& m)
{
    return std::to_string(m.Algorithm) + "_variant" + std::to_string(m.Variant);
}

class WideEpldTest : public GalTest {
protected:
    sim::WideEpldChip* Insert(const Member& m)
    {
        GalDevice device = DeviceOf(m.Algorithm);
        device.Variant = m.Variant;
        // The PLCC44 package row 141, centred.
        return Use(device, sim::MakeWideEpld(m.Algorithm, m.Variant, {46}, {14, 36}));
    }
    /// The fuses a pass carries; the others stay 0, as a read leaves them.
    static std::vector<bool> Carried(const Member& m, uint32_t size)
    {
        std::vector<bool> carried(size, false);
        for (const UvEpldWideWord& w : UvEpldWideWords(m.Algorithm, m.Variant))
            for (const uint32_t f : w.Fuse)
                if (f < size)
                    carried[f] = true;
        return carried;
    }
};

class WideEpldMember : public WideEpldTest, public ::testing::WithParamInterface<Member> {};

TEST_P(WideEpldMember, ProgramsARandomMapReadsItBackAndWritesTheSameJedecMap)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    sim::WideEpldChip* chip = Insert(GetParam());
    ASSERT_TRUE(chip->Blank());
    FillFuses(size + 8, 0);
    RandomFuses(static_cast<uint32_t>(GetParam().Algorithm + GetParam().Variant), size);
    const std::vector<bool> carried = Carried(GetParam(), size);
    for (uint32_t f = 0; f < size; ++f)
        if (!carried[f])
            SetBufferBit(f, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectProgramReadRoundTrip(size));
    EXPECT_FALSE(chip->Blank());
}

TEST_P(WideEpldMember, AStuckCellFailsTheWordAndTheVerifyNamesItsFuse)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    sim::WideEpldChip* chip = Insert(GetParam());
    FillFuses(size + 8, 0xFF);
    const UvEpldWideWord w = UvEpldWideWords(GetParam().Algorithm, GetParam().Variant)[7];
    int bit = 0;
    while (w.Fuse[bit] == kNoUvFuse)
        ++bit;
    chip->stuckCell = {w.Row, w.Column, bit};
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(w.Fuse[bit]))) << ::testing::PrintToString(Log.Lines);
}

TEST_P(WideEpldMember, AfterSecureTheChipIsRefused)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    sim::WideEpldChip* chip = Insert(GetParam());
    FillFuses(size + 8, 0);
    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    const size_t pulses = chip->Pulses().size();
    for (const int op : {OpBlankCheck, OpProgram, OpVerify, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(" Device Secured!")) << op;
    }
    EXPECT_EQ(chip->Pulses().size(), pulses);
}

// clang-format off
const Member kMembers[] = {{246, 0}, {246, 1}, {244, 0}, {244, 1}, {244, 2}};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Members, WideEpldMember, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& p) { return Label(p.param); });

TEST_F(WideEpldTest, An84ColWordThatMatchesOnTry3GetsOneOverprogramPulseOf50000Us)
{
    sim::WideEpldChip* chip = Insert({244, 0});
    chip->pulsesNeeded = 3;
    FillFuses(DeviceOf(244).DeviceSize + 8, 0);
    SetBufferBit(0, 1);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    std::vector<uint64_t> widths;
    for (const sim::WideEpldChip::Pulse& p : chip->Pulses())
        if (p.row == 0 && p.column == 0)
            widths.push_back(p.widthNs / 1000);
    // Kind 0 at row 0, column 0: three pulses, then the overprogram pulse; the
    // kind-1 word at the same address follows.
    ASSERT_GE(widths.size(), 4u);
    // 1000 us and 3 × 19000 us limited to 50000 us, each with the switching time of the pin.
    EXPECT_GE(widths[2], 1000u);
    EXPECT_LT(widths[2], 2500u);
    EXPECT_GE(widths[3], 50000u);
    EXPECT_LT(widths[3], 52500u);
}

TEST_F(WideEpldTest, AWordThatNeverProgramsFailsAfterItsTries)
{
    sim::WideEpldChip* chip = Insert({246, 0});
    chip->pulsesNeeded = -1;
    FillFuses(DeviceOf(246).DeviceSize + 8, 0xFF);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_EQ(chip->Pulses().size(), 124u);
}

class WideEpldMap : public ::testing::TestWithParam<Member> {};

TEST_P(WideEpldMap, ThePassReachesEveryFuseOnce)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    std::vector<int> counts(size, 0);
    for (const UvEpldWideWord& w : UvEpldWideWords(GetParam().Algorithm, GetParam().Variant))
        for (const uint32_t f : w.Fuse)
            if (f != kNoUvFuse) {
                ASSERT_LT(f, size);
                ++counts[f];
            }
    // The 84-column map leaves fuse 14394 unused; Variant 0 has no kind 4 and
    // Variant 2 neither kind 3 nor 4.
    const uint32_t end = GetParam().Algorithm == 244 ? (GetParam().Variant == 1   ? size
                                                        : GetParam().Variant == 0 ? 14394
                                                                                  : 14364)
                                                     : size;
    for (uint32_t f = 0; f < size; ++f)
        ASSERT_EQ(counts[f], f < end && f != 14394 ? 1 : 0) << "fuse " << f;
}

INSTANTIATE_TEST_SUITE_P(Members, WideEpldMap, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& p) { return Label(p.param); });

} // namespace
} // namespace velora::test
