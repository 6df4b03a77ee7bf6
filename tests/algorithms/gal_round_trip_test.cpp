// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every serial-row PLD module, end to end on its chip model: a seeded random fuse
// map is programmed (after the blank check, with the verify after it), read back
// into a cleared buffer and verified again; erase brings the chip back to blank;
// security makes the array read 0.
#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace velora::test {
namespace {

class GalRoundTrip : public GalTest, public ::testing::WithParamInterface<int> {};

// Fuses beyond the JEDEC map that a long UES row still shifts.
constexpr uint32_t kTail = 128;

TEST_P(GalRoundTrip, ProgramsReadsBackAndVerifiesARandomMap)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::SerialRowPld* chip = Use(device, sim::MakePldChipFor(device.Algorithm));
    ASSERT_NE(chip, nullptr);
    RandomFuses(static_cast<uint32_t>(GetParam()), device.DeviceSize + kTail);
    const std::vector<uint8_t> written = Fuses(0, device.DeviceSize);

    ASSERT_EQ(Operation(OpProgram), 1) << Log.Lines.back();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_FALSE(chip->Blank());

    FillFuses(device.DeviceSize + kTail, 0);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(Fuses(0, device.DeviceSize), written);
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(GalRoundTrip, EraseLeavesABlankChipAndSecurityHidesTheArray)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::SerialRowPld* chip = Use(device, sim::MakePldChipFor(device.Algorithm));
    RandomFuses(7, device.DeviceSize + kTail);
    ASSERT_EQ(Operation(OpProgram), 1);

    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    EXPECT_EQ(Operation(OpVerify), -1);

    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_TRUE(chip->Blank());
    EXPECT_FALSE(chip->Secured());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

TEST_P(GalRoundTrip, BlankCheckFailsOnAProgrammedChip)
{
    const GalDevice& device = DeviceOf(GetParam());
    Use(device, sim::MakePldChipFor(device.Algorithm));
    FillFuses(device.DeviceSize + kTail, 0xFF);
    SetBufferBit(5, 0);
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Operation(OpBlankCheck), -1);
}

std::string MemberName(const ::testing::TestParamInfo<int>& p)
{
    std::string name = DeviceOf(p.param).Name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Members, GalRoundTrip,
                         ::testing::Values(207, 208, 219, 220, 221, 222, 224, 225, 226, 227, 231), MemberName);
// The PLDs read by 16-bit words and the serial PLDs with stored text IDs.
INSTANTIATE_TEST_SUITE_P(WordAndStoredIdMembers, GalRoundTrip,
                         ::testing::Values(209, 210, 240, 241, 243, 228, 229, 230, 242), MemberName);

} // namespace
} // namespace velora::test
