// SPDX-License-Identifier: GPL-3.0-or-later
//
// A real JEDEC map is loaded, programmed, read back into a cleared buffer,
// written out as a JEDEC file and loaded again: the same fuses all the way.
#include "algorithms/gal_fixture.h"
#include "buffer/jedec_file.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace velora::test {
namespace {

// One run pairs an algorithm number, which picks both the device and its chip model, with the map
// file to load. A file may serve several algorithms: GAL16V8_reg.jed runs under 207 and 219, so
// neither field identifies a case alone.
struct JedecCase {
    int Algorithm;
    const char* File;
};

class GalJedecRoundTrip : public GalTest, public ::testing::WithParamInterface<JedecCase> {};

TEST_P(GalJedecRoundTrip, LoadsProgramsReadsAndWritesTheSameMap)
{
    const GalDevice& device = DeviceOf(GetParam().Algorithm);
    Use(device, sim::MakePldChipFor(device.Algorithm));
    uint32_t fileChecksum = 0;
    uint32_t blowCount = 0;
    const std::string source = std::string(VELORA_TEST_DATA) + "/jedec-galette/" + GetParam().File;
    ASSERT_EQ(LoadJedecFile(source, fileChecksum, blowCount), 1);
    // Snapshot of the loaded fuses. The later fills, the read and the second load all overwrite
    // the shared buffer, so every comparison goes back to this copy.
    const std::vector<uint8_t> map = Fuses(0, device.DeviceSize);
    // An all-1 map would equal the 0xFF fill used below, and a read or load that stored nothing
    // would then pass unnoticed.
    ASSERT_NE(std::count(map.begin(), map.end(), 0), 0);

    ASSERT_EQ(Operation(OpProgram), 1);
    FillFuses(device.DeviceSize, 0xFF);
    ASSERT_EQ(Operation(OpRead), 1);
    ASSERT_EQ(Fuses(0, device.DeviceSize), map);

    TempDir dir;
    const std::string written = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(written, {}), 1);
    // The buffer is wiped again so that the final comparison depends on the written file, not on
    // what the read left behind.
    FillFuses(device.DeviceSize, 0xFF);
    ASSERT_EQ(LoadJedecFile(written, fileChecksum, blowCount), 1);
    EXPECT_EQ(Fuses(0, device.DeviceSize), map);
    // Both outputs were overwritten by the second load, so this count belongs to the written file.
    // It counts the fuses at 1, not those at 0.
    EXPECT_EQ(blowCount, static_cast<uint32_t>(std::count(map.begin(), map.end(), 1)));
}

// clang-format off
const JedecCase kJedecCases[] = {
    {207, "GAL16V8_reg.jed"},   {219, "GAL16V8_reg.jed"},   {219, "GAL16V8_complex_feedback.jed"},
    {208, "GAL20V8_reg.jed"},   {220, "GAL20V8_complex.jed"},
    {224, "GAL22V10_reg.jed"},  {224, "GAL22V10_arsp.jed"},
    {222, "GAL20RA10_reg.jed"}, {231, "GAL20RA10_combinatorial.jed"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, GalJedecRoundTrip, ::testing::ValuesIn(kJedecCases),
                         [](const ::testing::TestParamInfo<JedecCase>& p) {
                             // GoogleTest accepts only letters, digits and underscores here, hence
                             // the dot replacement below. The number in front keeps shared files
                             // apart, as in 207_GAL16V8_reg_jed and 219_GAL16V8_reg_jed.
                             std::string name = std::to_string(p.param.Algorithm) + "_" + p.param.File;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

class GalJedecFile : public GalTest, public ::testing::WithParamInterface<int> {};

// Every module: a random map written as a JEDEC file is loaded, programmed, read
// back and written out again as the same file.
TEST_P(GalJedecFile, WritesTheFileItWasProgrammedFrom)
{
    const GalDevice& device = DeviceOf(GetParam());
    Use(device, sim::MakePldChipFor(device.Algorithm));
    FillFuses(device.DeviceSize + 8, 0);
    // The seed depends only on the algorithm number, so a failing member gets the same request
    // again on the next run.
    RandomFuses(static_cast<uint32_t>(GetParam()) * 3, device.DeviceSize);
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string written = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);

    uint32_t fileChecksum = 0;
    uint32_t blowCount = 0;
    FillFuses(device.DeviceSize, 0xFF);
    ASSERT_EQ(LoadJedecFile(source, fileChecksum, blowCount), 1);
    ASSERT_EQ(Operation(OpProgram), 1);
    // The fill is 0 here but 0xFF before the load, so neither step can pass by finding a fixed
    // background value in the buffer.
    FillFuses(device.DeviceSize, 0x00);
    ASSERT_EQ(Operation(OpRead), 1);
    ASSERT_EQ(SaveJedecFile(written, {}), 1);
    // Only the fuse text is compared, so other differences between the two files do not matter to
    // this test.
    EXPECT_EQ(JedecFuseText(written), JedecFuseText(source));
}

INSTANTIATE_TEST_SUITE_P(Members, GalJedecFile,
                         ::testing::Values(207, 208, 219, 220, 221, 222, 224, 225, 226, 227, 231),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(DeviceOf(p.param).Name); });
// The PLDs read by 16-bit words and the serial PLDs with stored text IDs.
INSTANTIATE_TEST_SUITE_P(WordAndStoredIdMembers, GalJedecFile,
                         ::testing::Values(209, 210, 240, 241, 243, 228, 229, 230, 242),
                         [](const ::testing::TestParamInfo<int>& p) { return "Algorithm" + std::to_string(p.param); });

} // namespace
} // namespace velora::test
