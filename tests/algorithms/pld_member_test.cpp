// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PLDs read by 16-bit words and the serial PLDs with stored text IDs member
// by member: a stuck cell fails the verify at its own fuse; a user break ends a
// read pass and the stored-ID types' programming with every rail off, while the
// word-read types program on to the end; the 16V8Z type round-trips a PAL type's
// JEDEC file; the 22V10 type's product-term row and the 1500 type's position 176.
#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "device/pal_type_state.h"
#include "dialogs/pal_type_option.h"
#include "shell/operation_driver.h"
#include "sim/logic/pld_stored_id_chips.h"
#include "sim/logic/pld_word_chips.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::test {
namespace {

// --- a stuck cell ---

struct MemberStuckCase {
    const char* Label;
    int Algorithm;
    int Address;  // the chip's row address
    int Position; // the cell within the row
    uint32_t Fuse;
    int Programmed; // the fuse value that programs the cell
};

// clang-format off
const MemberStuckCase kMemberStuckCases[] = {
    {"Pld22V10IdNibbleArray",  209,  3,  10, 5764 - 44 * 10 + 3, 0},
    {"Pld22V10IdNibbleArch",   209, 61,   2, 5782 + 45 - 2 * 2,  0},
    {"Pld20RA10IdNibbleArray", 210,  5,  20, 3160 - 40 * 20 + 5, 0},
    {"Pld20RA10IdNibbleArch",  210, 63,   4, 3200 + 4,           0},
    {"Pld52RowArray",          240,  7,   0, 7748 + 7,           0},
    {"Pld52RowArch",           240, 62,  11, 7811 + 24 - 11,     0},
    {"PldSignatureFcArray",    241, 19,   0, 159 * 40,           0}, // row index 0
    {"PldSignatureFcArch",     241, 42,   3, 6435 - 15 + 41,     1}, // row index 41, of the other sense
    {"Pld16V8ZArray",          243,  3,   5, 32 * 5 + 3,         0}, // chip-order fuses
    {"Pld16V8StoredIdUes",     228, 32,   9, 2056 + 9,           0},
    {"Pld20V8BArray",          229,  2,   7, 40 * 7 + 2,         0},
    {"Pld22V10BArray",         230,  4,   9, 44 * 9 + 4,         0},
    {"Pld22V10BUes",           230, 44,   0, 5828,               0},
    {"Cpld1500Array",          242, 10,   3, 152 * 3 + 10,       0},
    {"Cpld1500Row254",         242, 254, 17, 24832 + 17,         0},
};
// clang-format on

void PrintTo(const MemberStuckCase& c, std::ostream* os)
{
    *os << c.Label;
}

class PldStuckCell : public GalTest, public ::testing::WithParamInterface<MemberStuckCase> {};

TEST_P(PldStuckCell, FailsTheVerifyAtItsFuse)
{
    const MemberStuckCase& c = GetParam();
    const GalDevice& device = DeviceOf(c.Algorithm);
    sim::SerialRowPld* chip = Use(device, sim::MakePldChipFor(c.Algorithm));
    chip->stuckCell = {c.Address, c.Position};
    Config.VerifyAfterProgram = 0;
    RandomFuses(11, device.DeviceSize);
    SetBufferBit(c.Fuse, static_cast<uint32_t>(c.Programmed));
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(c.Fuse))) << Log.Lines.back();
}

INSTANTIATE_TEST_SUITE_P(Members, PldStuckCell, ::testing::ValuesIn(kMemberStuckCases),
                         [](const ::testing::TestParamInfo<MemberStuckCase>& p) { return std::string(p.param.Label); });

// --- a user break ---

struct MemberBreakCase {
    int Algorithm;
    bool ProgramStops; // the module tests its progress reports while programming
};

const MemberBreakCase kBreakCases[] = {
    {209, false}, {210, false}, {240, false}, {241, false}, {243, true},
    {228, true},  {229, true},  {230, true},  {242, true},
};

class PldUserBreak : public GalTest, public ::testing::WithParamInterface<MemberBreakCase> {};

TEST_P(PldUserBreak, EndsAReadAndTheStoredIdProgrammingWithEveryRailOff)
{
    const MemberBreakCase& c = GetParam();
    const GalDevice& device = DeviceOf(c.Algorithm);
    sim::SerialRowPld* chip = Use(device, sim::MakePldChipFor(c.Algorithm));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    RandomFuses(5, device.DeviceSize);
    window.onProcessEvents = [] { Step.UserBreak = 1; };

    const int program = Operation(OpProgram);
    EXPECT_TRUE(RailsOff(module));
    if (c.ProgramStops) {
        EXPECT_EQ(program, -1);
        EXPECT_TRUE(LogHas("Program error!"));
        EXPECT_TRUE(chip->Pulses().empty());
    } else {
        // It runs to its end: every row of the chip got its pulse.
        EXPECT_EQ(program, 1);
        EXPECT_TRUE(LogHas("Program ok!"));
        window.onProcessEvents = nullptr;
        EXPECT_EQ(Operation(OpVerify), 1);
        window.onProcessEvents = [] { Step.UserBreak = 1; };
    }

    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(RailsOff(module));
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_TRUE(RailsOff(module));
}

INSTANTIATE_TEST_SUITE_P(Members, PldUserBreak, ::testing::ValuesIn(kBreakCases),
                         [](const ::testing::TestParamInfo<MemberBreakCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm);
                         });

// --- the 16V8Z type as a PAL type ---

TEST_F(GalTest, Pld16V8ZWritesThePalTypeFileItWasProgrammedFrom)
{
    auto* chip = Use(DeviceOf(243), sim::MakePldChipFor(243));
    constexpr int kType = 18; // 16R8
    window.onOptionDialog = [](const std::string& form) {
        if (form == kOptRalForm)
            OptRalAccept(kType);
    };
    LogLineNumber line = 0;
    RunOptionCommand(&line);
    window.onOptionDialog = nullptr;
    ASSERT_EQ(PalTypeOption.PalEmulationMode, kType);
    ASSERT_EQ(Device.DeviceSize, static_cast<uint32_t>(PalTypeSizes16V8[kType].PalFuseCount));

    FillFuses(NativeFuseOffset, 0);
    RandomFuses(18, Device.DeviceSize);
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string written = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);
    uint32_t fileChecksum = 0;
    uint32_t blowCount = 0;
    FillFuses(NativeFuseOffset, 0xFF);
    ASSERT_EQ(LoadJedecFile(source, fileChecksum, blowCount), 1);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_FALSE(chip->Blank());

    FillFuses(NativeFuseOffset, 0);
    ASSERT_EQ(Operation(OpRead), 1);
    ASSERT_EQ(SaveJedecFile(written, {}), 1);
    EXPECT_EQ(JedecFuseText(written), JedecFuseText(source));
}

// --- member details ---

TEST_F(GalTest, Pld22V10IdNibbleProgramsItsProductTermRowOnlyForVariant1)
{
    for (const int variant : {0, 1}) {
        GalDevice device = DeviceOf(209);
        device.Variant = variant;
        module.Socket().Remove();
        auto* chip = Use(device, sim::MakePldChipFor(209));
        FillFuses(device.DeviceSize, 0xFF);
        // Product term 131 - 4 (shift position 4) with all 44 fuses programmed.
        for (uint32_t r = 0; r < 44; ++r)
            SetBufferBit(44 * (131 - 4) + r, 0);
        ASSERT_EQ(Operation(OpProgram), 1);
        const auto& flags = chip->Row(57);
        for (int s = 0; s < 132; ++s)
            ASSERT_EQ(flags[static_cast<size_t>(s)], variant == 1 && s == 4 ? 0 : 1)
                << "variant " << variant << " " << s;
    }
}

TEST_F(GalTest, Cpld1500HasAFuseAtPosition176OfRow5OnlyWithVariant1)
{
    for (const int variant : {0, 1}) {
        GalDevice device = DeviceOf(242);
        device.Variant = variant;
        device.DeviceSize = variant == 0 ? 24993 : 24994;
        module.Socket().Remove();
        auto* chip = Use(device, sim::MakePldChipFor(242, variant));
        FillFuses(24994, 0xFF);
        SetBufferBit(24992, 0);
        SetBufferBit(24993, 0);
        ASSERT_EQ(Operation(OpProgram), 1);
        EXPECT_EQ(chip->Row(1)[176], 0) << "fuse 24992, with either Variant";
        EXPECT_EQ(chip->Row(5)[176], variant == 1 ? 0 : 1) << "variant " << variant;
        EXPECT_EQ(chip->Row(7)[176], 1) << "a position without a fuse sends 1";
        EXPECT_FALSE(chip->Secured());
    }
}

} // namespace
} // namespace velora::test
