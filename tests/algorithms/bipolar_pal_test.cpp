// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bipolar fuse-link PALs on the simulator, through the operation driver: a
// random map programs an intact chip, verifies, reads back into a cleared
// buffer and is written out as the same JEDEC map; a link blown where the map
// wants it intact fails verify at its fuse; a link that never blows fails
// Program there; Secure blows the security link, after which the array reads
// blank, and fails when the link does not take. The pulse
// record shows which fuses each module pulses and how long. The walks reach
// every fuse of the map once.
#include "algorithms/logic/bipolar_pal.h"

#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/supply.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/logic/fuse_pal_chip.h"
#include "sim/recorder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

using sim::FusePalChip;

// clang-format off
const GalDevice kPals[] = {
    // name          algorithm image    package fuses  per row  Variant SubVariant Vcc maker
    {"PAL16L8",      270, "regpal", 4, 2048, 0, 0, 0x00, 50, "AMD"},
    {"PAL16L8V1",    270, "regpal", 4, 2048, 0, 1, 0x00, 50, "AMD"},
    {"PAL20L8",      271, "regpal", 6, 2560, 0, 0, 0x00, 50, "AMD"},
    {"PAL20L10",     274, "regpal", 6, 1600, 0, 0, 0x00, 50, "AMD"},
    {"PAL10H8",      272, "regpal", 4,  320, 0, 0, 0x01, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL12H6",      272, "regpal", 4,  384, 0, 0, 0x14, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL14H4",      272, "regpal", 4,  448, 0, 0, 0x28, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL16H2",      272, "regpal", 4,  512, 0, 0, 0x32, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL16C1",      272, "regpal", 4, 2048, 0, 3, 0x43, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL10H8V1",    272, "regpal", 4,  320, 0, 1, 0x01, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL10H8P0",    272, "regpal", 4,  320, 0, 0, 0x00, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL12L10",     273, "regpal", 6,  480, 0, 0, 0x00, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL14L8",      273, "regpal", 6,  560, 0, 0, 0x16, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL16L6",      273, "regpal", 6,  640, 0, 1, 0x21, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL18L4",      273, "regpal", 6,  640, 0, 0, 0x32, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL20L2",      273, "regpal", 6, 1600, 0, 0, 0x40, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL20C1",      273, "regpal", 6, 2560, 0, 0, 0x52, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL20X2",      273, "regpal", 6, 3200, 0, 0, 0x60, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL22V10",     275, "regpal", 6, 5828, 0, 0, 0x00, 50, "AMD"},
    {"PAL16L8B",     276, "pins",   4, 2048, 0, 0, 0x00, 50, "AMD"},
    {"PAL16L8BN",    276, "pins",   4, 2048, 0, 0, 0x00, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL20L8B",     277, "pins",   6, 2560, 0, 0, 0x00, 50, "SAMSUNG"},
    {"PAL20L10B",    278, "pins",   6, 1600, 0, 0, 0x00, 50, "AMD"},
    {"PAL16L8A",     279, "pins",   4, 2048, 0, 0, 0x00, 50, "NATIONAL-SEMICONDUCTOR"},
    {"PAL22P10",     239, "pins",   6, 3990, 0, 0, 0x00, 50, "AMD"},
    {"PAL22P10V1",   239, "pins",   6, 3990, 0, 1, 0x00, 50, "AMD"},
    {"PAL22P10V2",   239, "pins",   6, 3210, 0, 2, 0x00, 50, "AMD"},
    {"TIBPAL22V10",  238, "pins",   6, 5828, 0, 0, 0x00, 50, "TEXAS-INSTRUMENTS"},
    {"PAL22V10V1",   238, "pins",   6, 5828, 0, 1, 0x00, 50, "AMD"},
    {"PAL22V10V2",   238, "pins",   6, 5828, 0, 2, 0x00, 50, "AMD"},
    {"PAL22V10B",    238, "pins",   6, 5828, 0, 3, 0x00, 50, "AMD"},
    {"PAL22V10C",    238, "pins",   6, 5828, 0, 3, 0x00, 50, "CYPRESS"},
    {"PAL22V10V4",   238, "pins",   6, 5828, 0, 4, 0x00, 50, "AMD"},
    {"PAL22V10S",    238, "pins",   6, 5828, 0, 5, 0x00, 50, "SAMSUNG"},
};
// clang-format on

const GalDevice& Pal(const char* name)
{
    for (const GalDevice& d : kPals)
        if (std::string(d.Name) == name)
            return d;
    ADD_FAILURE() << "no test device " << name;
    return kPals[0];
}

BipolarPalWalk WalkOf(int algorithm)
{
    switch (algorithm) {
    case AlgBipolarPal2048: return BipolarPal2048Walk;
    case AlgBipolarPal2560: return BipolarPal2560Walk;
    case AlgBipolarPal1600: return BipolarPal1600Walk;
    case AlgBipolarPalSparse64: return BipolarPalSparse64Walk;
    case AlgBipolarPalSparse80: return BipolarPalSparse80Walk;
    case AlgBipolarPal22V10: return BipolarPal22V10Walk;
    case AlgBipolarPal2048B: return BipolarPal2048BWalk;
    case AlgBipolarPal2560B: return BipolarPal2560BWalk;
    case AlgBipolarPal1280: return BipolarPal1280Walk;
    case AlgBipolarPal2048C: return BipolarPal2048CWalk;
    case AlgBipolarPal44Col: return BipolarPal44ColWalk;
    default: return BipolarPalTableWalk;
    }
}

// Where the chip keeps the link of a fuse, by the chip's own fuse map.
FusePalChip::LinkKey LinkOfFuse(const FusePalChip* chip, uint32_t fuse)
{
    FusePalChip::LinkKey link = 0;
    EXPECT_TRUE(chip && chip->LinkOfFuse(fuse, link)) << "the chip has no map of fuse " << fuse;
    return link;
}

class BipolarPalTest : public GalTest {
protected:
    FusePalChip* Insert(const GalDevice& device)
    {
        Select(device);
        chip = static_cast<FusePalChip*>(module.Socket().InsertCentred(sim::MakeFusePalChip(Device)));
        EXPECT_NE(chip, nullptr);
        return chip;
    }

    uint32_t FirstFuseAt(int value) const
    {
        for (uint32_t f = 0; f < Device.DeviceSize; ++f)
            if (GetBufferBit(f) == value)
                return f;
        ADD_FAILURE() << "no fuse at " << value;
        return 0;
    }

    uint32_t Ones() const
    {
        uint32_t ones = 0;
        for (uint32_t f = 0; f < Device.DeviceSize; ++f)
            ones += static_cast<uint32_t>(GetBufferBit(f));
        return ones;
    }

    /// A map with fuse `fuse` alone at 1.
    void OnlyFuse(uint32_t fuse)
    {
        FillFuses(Device.DeviceSize + 8, 0);
        SetBufferBit(fuse, 1);
    }

    /// Widths in us of the high-voltage episodes on socket pin `pin`.
    std::vector<uint64_t> PulseWidthsUs(int pin) const
    {
        std::vector<uint64_t> widths;
        for (const sim::Event& e : module.Record().OfKind(sim::EventKind::Pulse))
            if (e.a == static_cast<uint32_t>(pin))
                widths.push_back((static_cast<uint64_t>(e.c) << 32 | e.b) / 1000);
        return widths;
    }

    FusePalChip* chip = nullptr;
};

// Whether `width` us is the pulse of `us` (plus the few register accesses
// around it).
bool PulseOf(uint64_t width, uint64_t us)
{
    return width >= us && width <= us + us / 20 + 40;
}

size_t PulsesOf(const std::vector<uint64_t>& widths, uint64_t us)
{
    return static_cast<size_t>(
        std::count_if(widths.begin(), widths.end(), [us](uint64_t w) { return PulseOf(w, us); }));
}

class BipolarPalModule : public BipolarPalTest, public ::testing::WithParamInterface<GalDevice> {};

TEST_P(BipolarPalModule, ARandomMapProgramsVerifiesReadsBackAsTheSameJedecMap)
{
    ASSERT_NE(Insert(GetParam()), nullptr);
    const uint32_t size = Device.DeviceSize;
    FillFuses(size + 8, 0);
    RandomFuses(static_cast<uint32_t>(GetParam().Algorithm) * 7 + GetParam().SubVariant, size);
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string written = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);
    uint32_t checksum = 0;
    uint32_t blowCount = 0;
    FillFuses(size, 0xFF);
    ASSERT_EQ(LoadJedecFile(source, checksum, blowCount), 1);

    ASSERT_EQ(Operation(OpBlankCheck), 1) << Step.FailAddress << " " << Step.ChipData;
    ASSERT_EQ(Operation(OpProgram), 1);
    // Each fuse went to its own link, by the chip's fuse map: a module that
    // reads back from the place it wrote to cannot hide a wrong place.
    for (uint32_t f = 0; f < size; ++f)
        ASSERT_EQ(chip->Blown(LinkOfFuse(chip, f)), GetBufferBit(f) == 1) << "fuse " << f;
    ASSERT_EQ(Operation(OpVerify), 1);
    FillFuses(size, 0x00);
    ASSERT_EQ(Operation(OpRead), 1);
    ASSERT_EQ(SaveJedecFile(written, {}), 1);
    EXPECT_EQ(JedecFuseText(written), JedecFuseText(source));
    EXPECT_EQ(Operation(OpBlankCheck), -1);

    EXPECT_FALSE(chip->SecurityBlown());
    if (GetParam().Algorithm == AlgBipolarPal22V10)
        SetBufferBit(0, 0); // the security fuse is blown whatever fuse 0 holds
    EXPECT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->SecurityBlown());
}

TEST_P(BipolarPalModule, ALinkBlownWhereTheMapWantsItIntactFailsVerifyAtItsFuse)
{
    ASSERT_NE(Insert(GetParam()), nullptr);
    FillFuses(Device.DeviceSize + 8, 0);
    RandomFuses(static_cast<uint32_t>(GetParam().Algorithm) + 11, Device.DeviceSize);
    const uint32_t fuse = FirstFuseAt(0);
    ASSERT_EQ(Operation(OpProgram), 1);
    chip->Preblow(LinkOfFuse(chip, fuse));
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_EQ(Step.FailAddress, fuse);
    char line[64];
    std::snprintf(line, sizeof line, " Fail address : %u(%Xh)", fuse, fuse);
    EXPECT_TRUE(LogHas(line));
}

// The program step itself fails at the fuse, with or without the verify after
// it.
TEST_P(BipolarPalModule, ALinkThatNeverBlowsFailsProgramAtItsFuse)
{
    for (const int verify : {1, 0}) {
        ASSERT_NE(Insert(GetParam()), nullptr);
        FillFuses(Device.DeviceSize + 8, 0);
        RandomFuses(static_cast<uint32_t>(GetParam().Algorithm) + 5, Device.DeviceSize);
        const uint32_t fuse = FirstFuseAt(1);
        chip->NeverBlows(LinkOfFuse(chip, fuse));
        Config.VerifyAfterProgram = verify;
        Log.Lines.clear();
        EXPECT_EQ(Operation(OpProgram), -1) << "verify " << verify;
        EXPECT_EQ(Step.FailAddress, fuse) << "verify " << verify;
        EXPECT_TRUE(LogHas("Program error!")) << "verify " << verify;
        char line[64];
        std::snprintf(line, sizeof line, " Fail address : %u(%Xh)", fuse, fuse);
        EXPECT_TRUE(LogHas(line)) << "verify " << verify;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, BipolarPalModule, ::testing::ValuesIn(kPals),
                         [](const ::testing::TestParamInfo<GalDevice>& p) { return std::string(p.param.Name); });

// A blown security link makes every fuse of the array read intact. Secure reads
// a programmed fuse before and after its pulse; the 22V10 module reads its
// security fuse at its own place, which shows on a blank part too.
class BipolarPalSecure : public BipolarPalModule {
protected:
    static constexpr uint32_t kProbeFuse = 100; // a product-term fuse of every map

    bool ReadsItsSecurityFuse() const { return GetParam().Algorithm == AlgBipolarPal22V10; }

    /// The part with fuse kProbeFuse alone blown.
    void ProgramProbe()
    {
        OnlyFuse(kProbeFuse);
        ASSERT_EQ(Operation(OpProgram), 1);
        ASSERT_TRUE(chip->Blown(LinkOfFuse(chip, kProbeFuse)));
        Log.Lines.clear();
    }
};

TEST_P(BipolarPalSecure, ASecuredPartReadsBlankAndSecurePasses)
{
    ASSERT_NE(Insert(GetParam()), nullptr);
    ProgramProbe();
    EXPECT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(LogHas("Security ok!"));
    EXPECT_TRUE(chip->SecurityBlown());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
    EXPECT_EQ(Operation(OpVerify), -1);
}

// A link that never blows, and one needing a pulse more than the module gives.
TEST_P(BipolarPalSecure, ASecurityLinkThatDoesNotTakeFailsSecure)
{
    const int given = ReadsItsSecurityFuse() ? 125 : 1;
    for (const bool never : {true, false}) {
        ASSERT_NE(Insert(GetParam()), nullptr);
        ProgramProbe();
        if (never)
            chip->SecurityNeverBlows();
        else
            chip->SecurityNeedsPulses(given + 1);
        EXPECT_EQ(Operation(OpSecurity), -1) << "never " << never;
        EXPECT_TRUE(LogHas("Security error!")) << "never " << never;
        EXPECT_TRUE(LogHas(ReadsItsSecurityFuse()
                               ? " Security fuse did not take: it still reads intact after its pulses."
                               : " Security fuse did not take: the fuse array still reads out."))
            << "never " << never;
        EXPECT_FALSE(chip->SecurityBlown()) << "never " << never;
    }
}

TEST_P(BipolarPalSecure, ABlankPartCannotBeChecked)
{
    ASSERT_NE(Insert(GetParam()), nullptr);
    FillFuses(Device.DeviceSize + 8, 0);
    Log.Lines.clear();
    const bool shown = ReadsItsSecurityFuse();
    EXPECT_EQ(Operation(OpSecurity), shown ? 1 : 0);
    EXPECT_EQ(LogHas("Security ok!"), shown);
    EXPECT_FALSE(LogHas("Security error!"));
    EXPECT_EQ(LogHas(" Security fuse: pulse applied, cannot be checked on a blank part."), !shown);
    EXPECT_TRUE(chip->SecurityBlown());
}

INSTANTIATE_TEST_SUITE_P(Modules, BipolarPalSecure, ::testing::ValuesIn(kPals),
                         [](const ::testing::TestParamInfo<GalDevice>& p) { return std::string(p.param.Name); });

// In 6.170 a fuse whose bit is 0 is never pulsed. 270, 271, 274 and 275 read a
// fuse before they pulse it and skip one already blown; the sparse modules
// pulse every fuse whose bit is 1, so programming the same map again pulses
// them all again.
class RegisterPalPulses : public BipolarPalTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RegisterPalPulses, OnlyFusesAtOneArePulsedAndABlownOneAgainOnlyByTheSparseModules)
{
    ASSERT_NE(Insert(Pal(GetParam())), nullptr);
    FillFuses(Device.DeviceSize + 8, 0);
    RandomFuses(3, Device.DeviceSize);
    const int ones = static_cast<int>(Ones());
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->TotalPulses(), ones);
    ASSERT_EQ(Operation(OpProgram), 1);
    const bool sparse =
        Device.AlgorithmNumber == AlgBipolarPalSparse64 || Device.AlgorithmNumber == AlgBipolarPalSparse80;
    EXPECT_EQ(chip->TotalPulses(), sparse ? 2 * ones : ones);
}

INSTANTIATE_TEST_SUITE_P(Modules, RegisterPalPulses,
                         ::testing::Values("PAL16L8", "PAL20L8", "PAL20L10", "PAL10H8", "PAL12L10", "PAL22V10"));

// Each module's pulse limit, without a verify after programming: a link that
// blows at the last pulse the module gives is programmed; one that needs one
// more fails the program step at its fuse, after exactly that many pulses.
struct PulseLimitCase {
    const char* Name;
    int Limit;
};

class BipolarPalPulseLimit : public BipolarPalTest, public ::testing::WithParamInterface<PulseLimitCase> {};

TEST_P(BipolarPalPulseLimit, ALinkTakingTheLastPulsePassesAndOneNeedingOneMoreFails)
{
    const PulseLimitCase& c = GetParam();
    for (const int needs : {c.Limit, c.Limit + 1}) {
        ASSERT_NE(Insert(Pal(c.Name)), nullptr);
        const uint32_t fuse = Device.DeviceSize / 2;
        OnlyFuse(fuse);
        const FusePalChip::LinkKey link = LinkOfFuse(chip, fuse);
        chip->NeedsPulses(link, needs);
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
        Log.Lines.clear();
        if (needs == c.Limit) {
            EXPECT_EQ(Operation(OpProgram), 1) << needs;
            EXPECT_TRUE(chip->Blown(link)) << needs;
        } else {
            EXPECT_EQ(Operation(OpProgram), -1) << needs;
            EXPECT_TRUE(LogHas("Program error!")) << needs;
            EXPECT_EQ(Step.FailAddress, fuse) << needs;
            EXPECT_FALSE(chip->Blown(link)) << needs;
            EXPECT_EQ(chip->Pulses(link), c.Limit) << needs;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modules, BipolarPalPulseLimit, ::testing::Values(
    PulseLimitCase{"PAL16L8",     1},
    PulseLimitCase{"PAL20L8",     1},
    PulseLimitCase{"PAL20L10",    1},
    PulseLimitCase{"PAL10H8",     1},
    PulseLimitCase{"PAL12L10",    1},
    PulseLimitCase{"PAL22V10",    125},
    PulseLimitCase{"PAL16L8B",    19},
    PulseLimitCase{"PAL20L8B",    19},
    PulseLimitCase{"PAL20L10B",   19},
    PulseLimitCase{"PAL16L8A",    24},
    PulseLimitCase{"PAL22P10",    4},
    PulseLimitCase{"PAL22P10V2",  4},
    PulseLimitCase{"TIBPAL22V10", 9},
    PulseLimitCase{"PAL22V10V1",  4},
    PulseLimitCase{"PAL22V10V2",  4},
    PulseLimitCase{"PAL22V10B",   19},
    PulseLimitCase{"PAL22V10V4",  9},
    PulseLimitCase{"PAL22V10S",   9}),
    [](const ::testing::TestParamInfo<PulseLimitCase>& p) { return std::string(p.param.Name); });
// clang-format on

TEST_F(BipolarPalTest, A2048BByteMatchingAfterThreePulsesGetsOneOf1200Us)
{
    ASSERT_NE(Insert(Pal("PAL16L8B")), nullptr);
    const uint32_t fuse = 3 * 256 + 5 * 32 + 17;
    OnlyFuse(fuse);
    chip->NeedsPulses(LinkOfFuse(chip, fuse), 3);
    module.Record().Enable(sim::EventKind::Pulse);
    ASSERT_EQ(Operation(OpProgram), 1);
    const std::vector<uint64_t> widths = PulseWidthsUs(25);
    ASSERT_EQ(widths.size(), 4u); // every other byte already reads as wanted
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PulseOf(widths[static_cast<size_t>(i)], 100)) << widths[static_cast<size_t>(i)];
    EXPECT_TRUE(PulseOf(widths[3], 1200)) << widths[3];
}

TEST_F(BipolarPalTest, TableVariant3GivesUpTo19PulsesOf100UsThen400UsTimesTheirNumber)
{
    ASSERT_NE(Insert(Pal("PAL22V10B")), nullptr);
    const uint32_t fuse = 2200 + 3 * 44 + 7;
    OnlyFuse(fuse);
    const FusePalChip::LinkKey link = LinkOfFuse(chip, fuse);
    chip->NeedsPulses(link, 5);
    module.Record().Enable(sim::EventKind::Pulse);
    ASSERT_EQ(Operation(OpProgram), 1);
    // Every word is pulsed at least once: 100 us and 400 us each; the word of
    // the fuse five times 100 us and then 2000 us.
    std::vector<uint64_t> widths = PulseWidthsUs(25);
    EXPECT_EQ(PulsesOf(widths, 2000), 1u);
    EXPECT_EQ(PulsesOf(widths, 100), PulsesOf(widths, 400) + 5);

    Insert(Pal("PAL22V10B"));
    OnlyFuse(fuse);
    chip->NeverBlows(link);
    module.Record().Clear();
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_EQ(Step.FailAddress, fuse);
    widths = PulseWidthsUs(25);
    EXPECT_EQ(PulsesOf(widths, 100), PulsesOf(widths, 400) + 19);
    EXPECT_TRUE(std::all_of(widths.end() - 19, widths.end(), [](uint64_t w) { return PulseOf(w, 100); }));
}

TEST_F(BipolarPalTest, A2048CPulsesEveryFuseWhateverItsBit)
{
    ASSERT_NE(Insert(Pal("PAL16L8A")), nullptr);
    FillFuses(Device.DeviceSize + 8, 0);
    RandomFuses(9, Device.DeviceSize);
    module.Record().Enable(sim::EventKind::Pulse);
    ASSERT_EQ(Operation(OpProgram), 1);
    const std::vector<uint64_t> widths = PulseWidthsUs(25);
    EXPECT_EQ(PulsesOf(widths, 1000), 2048u);
    EXPECT_EQ(PulsesOf(widths, 3000), 2048u);
    EXPECT_EQ(chip->TotalPulses(), 2 * static_cast<int>(Ones())); // each fuse at 1 takes both
}

// A fuse that takes three pulses of 1000 us gets one overprogramming pulse of
// 3000 us, not one of three times that.
TEST_F(BipolarPalTest, A2048CFuseMatchingAfterThreePulsesGetsOneOf3000Us)
{
    ASSERT_NE(Insert(Pal("PAL16L8A")), nullptr);
    const uint32_t fuse = 5 * 256 + 2 * 32 + 9;
    OnlyFuse(fuse);
    const FusePalChip::LinkKey link = LinkOfFuse(chip, fuse);
    chip->NeedsPulses(link, 3);
    Config.BlankCheckBeforeProgram = 0;
    module.Record().Enable(sim::EventKind::Pulse);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_TRUE(chip->Blown(link));
    EXPECT_EQ(chip->Pulses(link), 4); // three to blow it, one to overprogram it
    const std::vector<uint64_t> widths = PulseWidthsUs(25);
    EXPECT_EQ(PulsesOf(widths, 1000), 2048u + 2);
    EXPECT_EQ(PulsesOf(widths, 3000), 2048u);
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [](uint64_t w) { return w < 3300; }));
}

// The pin-bus modules' programming passes do not stop at a break: a click on
// Stop lets them go on. A link that then fails is the failure it is: its
// failure report, the failure counted, no stop. Their verify passes stop at
// the break and are still reported as stopped.
struct PalClickCase {
    const char* Label;
    const char* Name;
    int Operation;
    bool Stops;
};

void PrintTo(const PalClickCase& c, std::ostream* os)
{
    *os << c.Label;
}

class BipolarPalClick : public BipolarPalTest, public ::testing::WithParamInterface<PalClickCase> {
protected:
    /// The fuse the module's walk reaches last.
    uint32_t LastWalkedFuse() const
    {
        uint32_t last = BipolarPalNoFuse;
        WalkOf(Device.AlgorithmNumber)([&](const BipolarPalAccess& a) {
            for (int line = 0; line < a.Lines; ++line)
                if (a.Fuse[static_cast<size_t>(line)] != BipolarPalNoFuse)
                    last = a.Fuse[static_cast<size_t>(line)];
            return 1;
        });
        return last;
    }
};

TEST_P(BipolarPalClick, ALinkThatFailsAfterAClickOnStopIsReportedAsTheFailure)
{
    const PalClickCase& c = GetParam();
    ASSERT_NE(Insert(Pal(c.Name)), nullptr);
    const uint32_t fuse = LastWalkedFuse();
    ASSERT_NE(fuse, BipolarPalNoFuse);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    if (c.Operation == OpProgram) {
        OnlyFuse(fuse);
        chip->NeverBlows(LinkOfFuse(chip, fuse));
    } else {
        FillFuses(Device.DeviceSize + 8, 0);
        chip->Preblow(LinkOfFuse(chip, fuse));
    }
    int reports = 0;
    window.onProcessEvents = [&reports] {
        Step.EventsDueUs = 0;
        if (++reports == 3)
            Step.UserBreak = 1;
    };
    Log.Lines.clear();

    EXPECT_EQ(Operation(c.Operation), -1);
    ASSERT_EQ(Step.UserBreak, 1) << "no click";
    const bool stopLine = std::any_of(Log.Lines.begin(), Log.Lines.end(), [](const std::string& l) {
        return l.rfind(" Stopped by the user at fuse ", 0) == 0;
    });
    EXPECT_EQ(stopLine, c.Stops) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(LogHas(FormatText(" Fail address : %u(%Xh)", fuse, fuse)), !c.Stops)
        << ::testing::PrintToString(Log.Lines);
    if (c.Operation == OpProgram)
        EXPECT_EQ(Driver.FailureCount, 1);
}

// clang-format off
const PalClickCase kPalClicks[] = {
    {"Program2048C",       "PAL16L8A", OpProgram, false},
    {"Verify2048CStops",   "PAL16L8A", OpVerify,  true},
    {"Program2048B",       "PAL16L8B", OpProgram, false},
    {"Verify2048BStops",   "PAL16L8B", OpVerify,  true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Modules, BipolarPalClick, ::testing::ValuesIn(kPalClicks),
                         [](const ::testing::TestParamInfo<PalClickCase>& p) { return std::string(p.param.Label); });

// Secure of the SAMSUNG 277 runs at the step's Vcc (the device's read Vcc),
// not at the programming Vcc.
TEST_F(BipolarPalTest, The2560BSecureOfASamsungPartRunsAtTheStepVcc)
{
    GalDevice device = Pal("PAL20L8B");
    device.Vcc = 45;
    ASSERT_NE(Insert(device), nullptr);
    // Vcc (package pin 24, socket pin 36) comes through its dedicated switch.
    int32_t seen = 0;
    module.CallAtAccess = module.Accesses() + 20;
    module.AtAccess = [&] {
        seen = std::max(seen, module.Rails().DedicatedMillivolts());
        module.CallAtAccess = module.Accesses() + 20;
    };
    chip->Preblow(LinkOfFuse(chip, 100)); // a programmed part, whose Secure can be checked
    ASSERT_EQ(Operation(OpSecurity), 1);
    module.AtAccess = nullptr;
    EXPECT_TRUE(chip->SecurityBlown());
    EXPECT_NEAR(seen, 4500, 150);
}

// The select pin of 276 carries the programming level: 14.0 V for AMD parts,
// 13.5 V for all others.
TEST_F(BipolarPalTest, The2048BProgrammingLevelFollowsTheMaker)
{
    for (const auto& [name, mv] : {std::pair{"PAL16L8B", 14000}, std::pair{"PAL16L8BN", 13500}}) {
        ASSERT_NE(Insert(Pal(name)), nullptr);
        OnlyFuse(100);
        int32_t seen = 0;
        module.CallAtAccess = module.Accesses() + 50;
        module.AtAccess = [&] {
            seen = std::max(seen, module.Socket().Millivolts(15));
            module.CallAtAccess = module.Accesses() + 50;
        };
        ASSERT_EQ(Operation(OpProgram), 1);
        module.AtAccess = nullptr;
        EXPECT_NEAR(seen, mv, 250) << name;
    }
}

// Refused before power-up, with a log line, never read past a table.
TEST_F(BipolarPalTest, ADeviceBeyondTheModuleTablesIsRefusedBeforePowerUp)
{
    struct Refusal {
        GalDevice Device;
        const char* Line;
    };
    // clang-format off
    const Refusal kRefusals[] = {
        {{"PAL64X",  272, "regpal", 4, 2048, 0, 0, 0x50, 50, "AMD"}, " Part type 5 is not known to this algorithm"},
        {{"PAL80X",  273, "regpal", 6, 3200, 0, 0, 0x70, 50, "AMD"}, " Part type 7 is not known to this algorithm"},
        {{"PAL64L",  272, "regpal", 4,  320, 0, 0, 0x0C, 50, "AMD"}, " Blow level code 3 has no level"},
        {{"PAL80L",  273, "regpal", 6,  480, 0, 0, 0x08, 50, "AMD"}, " Blow level code 2 has no level"},
        {{"PALTBL",  238, "pins",   6, 5828, 0, 6, 0x00, 50, "AMD"}, " Variant 6 is not known to this algorithm"},
        // Five column lines cannot address 40 columns: columns 32-39 would land
        // on 0-7.
        {{"PAL20L8BA", 277, "pins", 6, 2560, 0, 0, 0x00, 50, "AMD"},
         " The AMD wiring drives 5 column lines, too few for 40 columns"},
        {{"PAL20L8BT", 277, "pins", 6, 2560, 0, 0, 0x00, 50, "TEXAS-INSTRUMENTS"},
         " Manufacturer 58 has no address wiring in this algorithm"},
    };
    // clang-format on
    for (const Refusal& r : kRefusals) {
        Select(r.Device);
        // A maker without a wiring has no chip model either: the socket stays
        // empty.
        chip = nullptr;
        if (auto made = sim::MakeFusePalChip(Device))
            chip = static_cast<FusePalChip*>(module.Socket().InsertCentred(std::move(made)));
        module.Record().Enable(sim::EventKind::SwitchChange);
        for (const int operation : {OpBlankCheck, OpProgram, OpSecurity}) {
            Log.Lines.clear();
            EXPECT_EQ(Operation(operation), -1) << r.Device.Name;
            EXPECT_TRUE(LogHas(r.Line)) << r.Device.Name;
        }
        // No supply switch closed: the socket was never powered (register 25
        // holds the driver's latches, which switch nothing).
        for (const sim::Event& e : module.Record().OfKind(sim::EventKind::SwitchChange))
            EXPECT_TRUE(e.a == 25 || e.c == 0) << r.Device.Name << " closed switch " << e.a << "/" << e.b;
        module.Record().Clear();
        if (chip) {
            EXPECT_EQ(chip->TotalPulses(), 0) << r.Device.Name;
        }
    }
}

// The sparse parts' fuse numbering, a few entries worked out by hand from the
// parts' inputs and product terms: the module's walk and the chip's own map
// put the fuse at the same row and column of the full array.
struct SparseEntry {
    const char* Name;
    int Algorithm;
    int SubVariant;
    uint32_t Fuse;
    int Row;
    int Column;
};

class SparseMapByHand : public ::testing::Test {
protected:
    SparseMapByHand() { ResetProgramState(); }
    ~SparseMapByHand() override { ResetProgramState(); }
};

TEST_F(SparseMapByHand, TheModuleAndTheChipPutAFuseAtTheSameRowAndColumn)
{
    // clang-format off
    const SparseEntry kEntries[] = {
        // 10 inputs (columns 0-5, 8, 9, 12, 13, ... 28-31), rows 0, 1 of each eight
        {"PAL10H8First",   272, 0x01, 0,   0,  0},
        {"PAL10H8Skip",    272, 0x01, 6,   0,  8},
        {"PAL10H8RowEnd",  272, 0x01, 19,  0,  31},
        {"PAL10H8Row1",    272, 0x01, 20,  1,  0},
        {"PAL10H8Row8",    272, 0x01, 40,  8,  0},
        {"PAL10H8Upper",   272, 0x01, 160, 32, 0},
        {"PAL10H8Last",    272, 0x01, 319, 57, 31},
        // 12 inputs (columns 0-9, 12, 13, ... 24-31), rows 8-11, two each of 16-47, 48-51
        {"PAL12H6First",   272, 0x14, 0,   8,  0},
        {"PAL12H6Skip",    272, 0x14, 10,  8,  12},
        {"PAL12H6Row16",   272, 0x14, 96,  16, 0},
        {"PAL12H6Last",    272, 0x14, 383, 51, 31},
        // 12 inputs of 20 (columns 0-5, 8, 9, ... 32, 33, 36-39), two rows of each eight
        {"PAL12L10RowEnd", 273, 0x00, 23,  0,  39},
        {"PAL12L10Row1",   273, 0x00, 24,  1,  0},
        {"PAL12L10Last",   273, 0x00, 479, 73, 39},
        // 16 inputs (columns 0-13, 16, 17, 20, 21, 24, 25, 28-39), rows 16-19, 24-27, 32, 33, 40, 41, ...
        {"PAL16L6First",   273, 0x21, 0,   16, 0},
        {"PAL16L6Skip",    273, 0x21, 14,  16, 16},
        {"PAL16L6Row24",   273, 0x21, 128, 24, 0},
        {"PAL16L6Row32",   273, 0x21, 256, 32, 0},
        // every input, four rows of each eight
        {"PAL20L2Row8",    273, 0x40, 160, 8,  0},
        {"PAL20L2Upper",   273, 0x40, 805, 40, 5},
    };
    // clang-format on
    for (const SparseEntry& e : kEntries) {
        Device.AlgorithmNumber = e.Algorithm;
        Device.SubVariant = static_cast<uint8_t>(e.SubVariant);
        int row = -1;
        int column = -1;
        WalkOf(e.Algorithm)([&](const BipolarPalAccess& a) {
            if (a.Fuse[0] != e.Fuse)
                return 1;
            row = a.Row;
            column = a.Column;
            return 0;
        });
        EXPECT_EQ(row, e.Row) << e.Name << ": the module";
        EXPECT_EQ(column, e.Column) << e.Name << ": the module";
        const auto chip = sim::MakeFusePalChip(Device);
        FusePalChip::LinkKey link = 0;
        ASSERT_TRUE(chip && chip->LinkOfFuse(e.Fuse, link)) << e.Name;
        const int half = e.Algorithm == AlgBipolarPalSparse64 ? 32 : 40;
        EXPECT_EQ(link, FusePalChip::Link(0, e.Row, e.Column, e.Row % half / 8)) << e.Name << ": the chip";
    }
}

// Every walk reaches every fuse of its map exactly once.
struct CoverageCase {
    const char* Name;
    int Algorithm;
    int Variant;
    int SubVariant;
    int Maker;
    uint32_t Fuses;
};

class BipolarPalCoverage : public ::testing::TestWithParam<CoverageCase> {
protected:
    BipolarPalCoverage() { ResetProgramState(); }
    ~BipolarPalCoverage() override { ResetProgramState(); }
};

TEST_P(BipolarPalCoverage, EveryFuseOnce)
{
    const CoverageCase& c = GetParam();
    Device.AlgorithmNumber = c.Algorithm;
    Device.Variant = static_cast<uint8_t>(c.Variant);
    Device.SubVariant = static_cast<uint8_t>(c.SubVariant);
    Device.ManufacturerIndex = c.Maker;
    std::vector<int> reached(c.Fuses, 0);
    uint32_t outside = 0;
    ASSERT_EQ(WalkOf(c.Algorithm)([&](const BipolarPalAccess& a) {
                  for (int line = 0; line < a.Lines; ++line) {
                      const uint32_t fuse = a.Fuse[static_cast<size_t>(line)];
                      if (fuse == BipolarPalNoFuse)
                          continue;
                      if (fuse < c.Fuses)
                          ++reached[fuse];
                      else
                          ++outside;
                  }
                  return 1;
              }),
              1);
    EXPECT_EQ(outside, 0u);
    for (uint32_t f = 0; f < c.Fuses; ++f)
        ASSERT_EQ(reached[f], 1) << "fuse " << f;
}

// clang-format off
const CoverageCase kCoverage[] = {
    {"Pal2048",        270, 0, 0x00, 2,  2048},
    {"Pal2560",        271, 0, 0x00, 2,  2560},
    {"Pal1600",        274, 0, 0x00, 2,  1600},
    {"Sparse64Type0",  272, 0, 0x00, 2,  320},
    {"Sparse64Type1",  272, 0, 0x10, 2,  384},
    {"Sparse64Type2",  272, 0, 0x20, 2,  448},
    {"Sparse64Type3",  272, 0, 0x30, 2,  512},
    {"Sparse64Type4",  272, 0, 0x40, 2,  2048},
    {"Sparse80Type0",  273, 0, 0x00, 2,  480},
    {"Sparse80Type1",  273, 0, 0x10, 2,  560},
    {"Sparse80Type2",  273, 0, 0x20, 2,  640},
    {"Sparse80Type3",  273, 0, 0x30, 2,  640},
    {"Sparse80Type4",  273, 0, 0x40, 2,  1600},
    {"Sparse80Type5",  273, 0, 0x50, 2,  2560},
    {"Sparse80Type6",  273, 0, 0x60, 2,  3200},
    {"Pal22V10",       275, 0, 0x00, 2,  5828},
    {"Pal2048B",       276, 0, 0x00, 2,  2048},
    {"Pal2560B",       277, 0, 0x00, 46, 2560},
    {"Pal1280",        278, 0, 0x00, 2,  1600},
    {"Pal2048C",       279, 0, 0x00, 2,  2048},
    {"Pal44Col",       239, 0, 0x00, 2,  3990},
    {"Pal44ColForty",  239, 2, 0x00, 2,  3210},
    {"PalTable",       238, 0, 0x00, 58, 5828},
    {"PalTableCypress",238, 3, 0x00, 9,  5828},
    {"PalTableDriven", 238, 5, 0x00, 2,  5828},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Walks, BipolarPalCoverage, ::testing::ValuesIn(kCoverage),
                         [](const ::testing::TestParamInfo<CoverageCase>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace velora::test
