// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-cell EPLDs with 10- and 12-bit words and a security check at
// power-up, and the 4-bit member without one, end to end on their chip model
// through the operation driver: a seeded random map round trip for each member
// and map-changing Variant or SubVariant, the pulse rules (the 172-column
// member's two passes among them), a word that never programs, a stuck cell,
// and a secured chip refused.
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/uv_epld.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/wide_epld_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace velora::test {
namespace {

struct WideMember {
    int Algorithm;
    int Variant;
    int SubVariant = 0;
};

std::string WideLabel(const WideMember& m)
{
    return std::to_string(m.Algorithm) + "_variant" + std::to_string(m.Variant) + "_" + std::to_string(m.SubVariant);
}

std::vector<UvEpldWideWord> WordsOf(const WideMember& m)
{
    return UvEpldWideWords(m.Algorithm, m.Variant, m.SubVariant);
}

class WideEpldTest : public GalTest {
protected:
    sim::WideEpldChip* Insert(const WideMember& m)
    {
        GalDevice device = DeviceOf(m.Algorithm);
        device.Variant = m.Variant;
        device.SubVariant = m.SubVariant;
        // The PLCC44 package row 141, centred.
        return Use(device, sim::MakeWideEpld(m.Algorithm, m.Variant, {46}, {14, 36}));
    }
    /// The fuses a pass carries; the others stay 0, as a read leaves them.
    static std::vector<bool> Carried(const WideMember& m, uint32_t size)
    {
        std::vector<bool> carried(size, false);
        for (const UvEpldWideWord& w : WordsOf(m))
            for (const uint32_t f : w.Fuse)
                if (f < size)
                    carried[f] = true;
        return carried;
    }
    /// A map with a few 1 fuses, the rest 0.
    void SparseMap(const WideMember& m, std::initializer_list<uint32_t> ones)
    {
        FillFuses(DeviceOf(m.Algorithm).DeviceSize + 8, 0);
        for (const uint32_t f : ones)
            SetBufferBit(f, 1);
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
    }
};

class WideEpldMember : public WideEpldTest, public ::testing::WithParamInterface<WideMember> {};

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
    // A word from the eighth on that is the first of the pass at its row and
    // column (a stuck cell stops every word there).
    const std::vector<UvEpldWideWord> words = WordsOf(GetParam());
    size_t i = 7;
    while (std::any_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i),
                       [&](const UvEpldWideWord& e) { return e.Row == words[i].Row && e.Column == words[i].Column; }))
        ++i;
    const UvEpldWideWord w = words[i];
    int bit = 0;
    while (w.Fuse[bit] == kNoUvFuse)
        ++bit;
    chip->stuckCell = {w.Row, w.Column, bit};
    // The program step fails at the word itself (named by its last fuse), with
    // no verify after it.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(LastFuseOf(w.Fuse, kNoUvFuse)))) << ::testing::PrintToString(Log.Lines);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(w.Fuse[bit]))) << ::testing::PrintToString(Log.Lines);
}

TEST_P(WideEpldMember, APulseAwayFromTheChipsLevelProgramsNothing)
{
    sim::WideEpldChip* chip = Insert(GetParam());
    chip->levelMv += 1000;
    FillFuses(DeviceOf(GetParam().Algorithm).DeviceSize + 8, 0xFF);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    ASSERT_FALSE(chip->Pulses().empty());
    for (const sim::WideEpldChip::Pulse& p : chip->Pulses())
        EXPECT_FALSE(p.counted);
    EXPECT_TRUE(chip->Blank());
}

// clang-format off
const WideMember kWideMembers[] = {{246, 0}, {246, 1}, {244, 0}, {244, 1}, {244, 2}, {245, 0, 0}, {245, 0, 1}, {280, 0}};
// The members that check the security bit at power-up.
const WideMember kSecuredMembers[] = {{246, 0}, {246, 1}, {244, 0}, {244, 1}, {244, 2}, {245, 0, 1}};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Members, WideEpldMember, ::testing::ValuesIn(kWideMembers),
                         [](const ::testing::TestParamInfo<WideMember>& p) { return WideLabel(p.param); });

class WideEpldSecured : public WideEpldTest, public ::testing::WithParamInterface<WideMember> {};

TEST_P(WideEpldSecured, AfterSecureTheChipIsRefused)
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

INSTANTIATE_TEST_SUITE_P(Members, WideEpldSecured, ::testing::ValuesIn(kSecuredMembers),
                         [](const ::testing::TestParamInfo<WideMember>& p) { return WideLabel(p.param); });

TEST_F(WideEpldTest, The280SecurePulsesItsSecurityWordOnceAndSucceeds)
{
    sim::WideEpldChip* chip = Insert({280, 0});
    FillFuses(DeviceOf(280).DeviceSize + 8, 0);
    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    ASSERT_EQ(chip->Pulses().size(), 1u);
    const sim::WideEpldChip::Pulse& p = chip->Pulses()[0];
    EXPECT_EQ(p.row, 0x2F);
    EXPECT_EQ(p.column, 0x19);
    EXPECT_TRUE(p.counted);
}

struct PulseWidthCase {
    int Variant;
    uint64_t PulseUs;       // each try
    uint64_t OverprogramUs; // after a match on try 3
};

void PrintTo(const PulseWidthCase& c, std::ostream* os)
{
    *os << "Variant " << c.Variant;
}

class Wide84ColPulses : public WideEpldTest, public ::testing::WithParamInterface<PulseWidthCase> {};

// The 84-column member's pulses by Variant: Variant 0 tries of 1000 us and an
// overprogram pulse of 3 × 19000 us limited to 50000 us; Variants 1 and 2 tries
// of 100 us and 3 × 500 us. Each width carries the switching time of the pin
// and the delay's resolution.
TEST_P(Wide84ColPulses, AWordThatMatchesOnTry3GetsOneOverprogramPulseOfItsVariant)
{
    const PulseWidthCase& c = GetParam();
    sim::WideEpldChip* chip = Insert({244, c.Variant});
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
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(widths[k], c.PulseUs) << k;
        EXPECT_LT(widths[k], c.PulseUs + c.PulseUs / 2 + 100) << ::testing::PrintToString(widths);
    }
    EXPECT_GE(widths[3], c.OverprogramUs);
    EXPECT_LT(widths[3], c.OverprogramUs + c.OverprogramUs / 2 + 100) << ::testing::PrintToString(widths);
}

INSTANTIATE_TEST_SUITE_P(Variants, Wide84ColPulses,
                         ::testing::Values(PulseWidthCase{0, 1000, 50000}, PulseWidthCase{1, 100, 1500},
                                           PulseWidthCase{2, 100, 1500}),
                         [](const ::testing::TestParamInfo<PulseWidthCase>& p) {
                             return "Variant" + std::to_string(p.param.Variant);
                         });

struct NeverCase {
    int Algorithm;
    size_t Pulses; // given to the first word before the pass fails
};

class WideEpldNever : public WideEpldTest, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(WideEpldNever, AWordThatNeverProgramsFailsAfterItsTries)
{
    sim::WideEpldChip* chip = Insert({GetParam().Algorithm, 0});
    chip->pulsesNeeded = -1;
    FillFuses(DeviceOf(GetParam().Algorithm).DeviceSize + 8, 0xFF);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(LastFuseOf(WordsOf({GetParam().Algorithm, 0}).front().Fuse, kNoUvFuse))))
        << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->Pulses().size(), GetParam().Pulses);
}

// 124 tries; the 172-column member's tries 0-124; one pulse a word on the 280.
INSTANTIATE_TEST_SUITE_P(Members, WideEpldNever,
                         ::testing::Values(NeverCase{246, 124}, NeverCase{245, 125}, NeverCase{280, 1}),
                         [](const ::testing::TestParamInfo<NeverCase>& p) {
                             return std::to_string(p.param.Algorithm);
                         });

struct TriesCase {
    int Algorithm;
    int Needed; // pulses the word needs
};

class WideEpldTries : public WideEpldTest, public ::testing::WithParamInterface<TriesCase> {};

// The 22V10 and 84-column members: a word that matches on the 124th try gets
// its overprogram pulse and programs; one that needs a try more fails the
// program step at the word after 124 pulses.
TEST_P(WideEpldTries, TheLastTryMayMatchButNotOneMore)
{
    const TriesCase& c = GetParam();
    const WideMember m{c.Algorithm, 0};
    sim::WideEpldChip* chip = Insert(m);
    const std::vector<UvEpldWideWord> words = WordsOf(m);
    const auto w = std::find_if(words.begin(), words.end(), [](const UvEpldWideWord& e) { return e.Kind == 0; });
    ASSERT_NE(w, words.end());
    SparseMap(m, {w->Fuse[0]});
    chip->wordPulsesNeeded[{w->Row, w->Column, 0}] = c.Needed;
    const int result = Operation(OpProgram);
    size_t pulses = 0;
    for (const sim::WideEpldChip::Pulse& p : chip->Pulses())
        pulses += p.row == w->Row && p.column == w->Column && p.plane == 0 ? 1 : 0;
    if (c.Needed <= 124) {
        EXPECT_EQ(result, 1) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(pulses, static_cast<size_t>(c.Needed) + 1);
        EXPECT_EQ(Operation(OpVerify), 1);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(pulses, 124u);
        EXPECT_TRUE(LogHas(FailAddressLine(LastFuseOf(w->Fuse, kNoUvFuse)))) << ::testing::PrintToString(Log.Lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, WideEpldTries,
                         ::testing::Values(TriesCase{246, 124}, TriesCase{246, 125}, TriesCase{244, 124},
                                           TriesCase{244, 125}),
                         [](const ::testing::TestParamInfo<TriesCase>& p) {
                             return std::to_string(p.param.Algorithm) + "_needs" + std::to_string(p.param.Needed);
                         });

// The 172-column member's first pass: a word that needs k pulses matches on try
// k - 1 and gets its overprogram pulse on try k; a match on try 124, the last,
// still fails the word.
class Col172Tries : public WideEpldTest, public ::testing::WithParamInterface<int> {};

TEST_P(Col172Tries, AMatchOnTheLastTryFails)
{
    const int needed = GetParam();
    sim::WideEpldChip* chip = Insert({245, 0});
    SparseMap({245, 0}, {2924});
    chip->wordPulsesNeeded[{0, 0, 0}] = needed; // kind 0 at row 0, column 0 carries fuse 2924 at bit 0
    const int result = Operation(OpProgram);
    size_t pulses = 0;
    for (const sim::WideEpldChip::Pulse& p : chip->Pulses())
        pulses += p.row == 0 && p.column == 0 && p.plane == 0 ? 1 : 0;
    if (needed <= 124) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(pulses, static_cast<size_t>(needed) + 1);
        EXPECT_EQ(chip->Word(0, 0, 0) & 1, 0);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(pulses, 125u);
    }
}

INSTANTIATE_TEST_SUITE_P(Needed, Col172Tries, ::testing::Values(3, 124, 125));

TEST_F(WideEpldTest, The172ColSecondPassRepulsesOnlyAWordThatLostItsData)
{
    sim::WideEpldChip* chip = Insert({245, 0});
    // Kind 0 at row 0, column 0 (fuse 2924) needs five pulses: the first
    // pass's largest try count becomes 5. Kind 1 at row 2, column 5 (fuse 349)
    // loses its charge when the first pass powers down.
    SparseMap({245, 0}, {2924, 349});
    chip->wordPulsesNeeded[{0, 0, 0}] = 5;
    chip->losesDataAtPowerDown = {2, 5, 2};
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    const size_t words = WordsOf({245, 0}).size();
    // The first pass: two pulses a word, six to the word of five; the second:
    // one pulse, to the word that lost its data.
    const std::vector<sim::WideEpldChip::Pulse>& pulses = chip->Pulses();
    ASSERT_EQ(pulses.size(), 2 * words + 4 + 1);
    const sim::WideEpldChip::Pulse& last = pulses.back();
    EXPECT_EQ(std::make_tuple(last.row, last.column, last.plane), std::make_tuple(2, 5, 2));
    EXPECT_TRUE(last.counted);
    // 5 × 400 us: a wait of 2 ms on the millisecond timer, which ends within
    // the following millisecond, with the switching time of the pin.
    EXPECT_GE(last.widthNs / 1000, 2000u);
    EXPECT_LT(last.widthNs / 1000, 3100u);
    EXPECT_EQ(chip->Word(2, 5, 2) & 1, 0);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), 1);
}

class WideEpldMap : public ::testing::TestWithParam<WideMember> {};

TEST_P(WideEpldMap, ThePassReachesEveryFuseOnce)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    std::vector<int> counts(size, 0);
    for (const UvEpldWideWord& w : WordsOf(GetParam()))
        for (const uint32_t f : w.Fuse)
            if (f != kNoUvFuse) {
                ASSERT_LT(f, size);
                ++counts[f];
            }
    // The 84-column map leaves fuse 14394 unused; Variant 0 has no kind 4 and
    // Variant 2 neither kind 3 nor 4. The 172-column map leaves fuse 71648
    // unused; SubVariant 0 has no kinds 5 and 6.
    uint32_t end = size;
    uint32_t unused = size;
    if (GetParam().Algorithm == 244) {
        end = GetParam().Variant == 1 ? size : GetParam().Variant == 0 ? 14394 : 14364;
        unused = 14394;
    } else if (GetParam().Algorithm == 245) {
        end = GetParam().SubVariant == 1 ? size : 71648;
        unused = 71648;
    }
    for (uint32_t f = 0; f < size; ++f)
        ASSERT_EQ(counts[f], f < end && f != unused ? 1 : 0) << "fuse " << f;
}

INSTANTIATE_TEST_SUITE_P(Members, WideEpldMap, ::testing::ValuesIn(kWideMembers),
                         [](const ::testing::TestParamInfo<WideMember>& p) { return WideLabel(p.param); });

class WideEpldStop : public WideEpldTest, public ::testing::WithParamInterface<WideMember> {};

// Stop pressed while words are being programmed ends the pass at the next
// progress report: no word gets a pulse after it, the result is a failure and
// every rail is off.
TEST_P(WideEpldStop, StopDuringProgramEndsAtTheNextProgressReportWithTheRailsOff)
{
    const WideMember& m = GetParam();
    sim::WideEpldChip* chip = Insert(m);
    FillFuses(DeviceOf(m.Algorithm).DeviceSize + 8, 0xFF);
    Config.BlankCheckBeforeProgram = 0;
    size_t pulsesAtStop = 0;
    window.onProcessEvents = [&] {
        // Every progress report lets events through, however fast the host.
        Step.EventsDueUs = 0;
        if (Step.UserBreak == 0 && chip->Pulses().size() >= 20) {
            Step.UserBreak = 1;
            pulsesAtStop = chip->Pulses().size();
        }
    };
    EXPECT_EQ(Operation(OpProgram), -1);
    ASSERT_GT(pulsesAtStop, 0u);
    EXPECT_EQ(chip->Pulses().size(), pulsesAtStop);
    EXPECT_FALSE(LogHas("Program ok!"));
    EXPECT_TRUE(RailsOff(module));
}

INSTANTIATE_TEST_SUITE_P(Members, WideEpldStop,
                         ::testing::Values(WideMember{246, 0}, WideMember{244, 0}, WideMember{245, 0, 0}),
                         [](const ::testing::TestParamInfo<WideMember>& p) { return WideLabel(p.param); });

} // namespace
} // namespace velora::test
