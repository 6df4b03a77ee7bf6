// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-cell EPLDs programmed by words after an identification, end to end
// on their chip model through the operation driver: a seeded random map is
// programmed on a blank chip of each member and signature type, verified, read
// back into a cleared buffer and written out as the same JEDEC map; the pulse
// rule (pulses until the word reads right, then F overprogram pulses for each);
// a word that takes on its last pulse and one that needs one more; a word that
// never programs and a stuck cell; each identification failure; a click on
// Stop within a word, for every member whose words share the 257 type's fuse
// step (the wide members of uv_epld_wide.cpp among them).
#include "algorithms/logic/uv_epld.h"

#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/uv_epld_chips.h"
#include "sim/logic/wide_epld_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct UvMember {
    int Algorithm;
    int Type; // the signature type of the chip
};

std::string Label(const UvMember& m)
{
    return std::to_string(m.Algorithm) + "_type" + std::to_string(m.Type);
}

class UvEpldTest : public GalTest {
protected:
    sim::UvEpldChip* Insert(const UvMember& m)
    {
        // The PLCC44 package rows 45 and 141, centred; the 257 type's adapter.
        std::vector<int> vcc{46};
        std::vector<int> gnd{14, 36};
        if (m.Algorithm == 254) {
            vcc = {24};
            gnd = {3, 4};
        } else if (m.Algorithm == 257) {
            vcc = {38};
            gnd = {24};
        }
        return Use(DeviceOf(m.Algorithm), sim::MakeUvEpld(m.Algorithm, m.Type, vcc, gnd));
    }
};

class UvEpldMember : public UvEpldTest, public ::testing::WithParamInterface<UvMember> {};

TEST_P(UvEpldMember, ProgramsARandomMapReadsItBackAndWritesTheSameJedecMap)
{
    const GalDevice& device = DeviceOf(GetParam().Algorithm);
    sim::UvEpldChip* chip = Insert(GetParam());
    ASSERT_TRUE(chip->Blank());
    FillFuses(device.DeviceSize + 8, 0);
    RandomFuses(static_cast<uint32_t>(GetParam().Algorithm * 5 + GetParam().Type), device.DeviceSize);
    // The fuses no word carries (the 254 type's gaps) stay 0, as a read leaves them.
    std::vector<bool> carried(device.DeviceSize, false);
    for (const UvEpldWord& w : UvEpldWords(GetParam().Algorithm, GetParam().Type))
        for (const uint32_t f : w.Fuse)
            if (f < device.DeviceSize)
                carried[f] = true;
    for (uint32_t f = 0; f < device.DeviceSize; ++f)
        if (!carried[f])
            SetBufferBit(f, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectProgramReadRoundTrip(device.DeviceSize));
    EXPECT_FALSE(chip->Blank());

    // A word that already reads right gets no pulse.
    const size_t pulses = chip->Pulses().size();
    ASSERT_EQ(Operation(OpProgram), -1); // the blank check before it fails
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->Pulses().size(), pulses);
}

TEST_P(UvEpldMember, AStuckCellFailsTheWordAndTheVerifyNamesItsFuse)
{
    const GalDevice& device = DeviceOf(GetParam().Algorithm);
    sim::UvEpldChip* chip = Insert(GetParam());
    FillFuses(device.DeviceSize + 8, 0xFF);
    const UvEpldWord w = UvEpldWords(GetParam().Algorithm, GetParam().Type)[5];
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
    EXPECT_EQ(chip->PulsesAt(UvEpldWords(GetParam().Algorithm, GetParam().Type)[6].Row,
                             UvEpldWords(GetParam().Algorithm, GetParam().Type)[6].Column),
              0); // the pass ended at the word
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(w.Fuse[bit]))) << ::testing::PrintToString(Log.Lines);
}

// clang-format off
const UvMember kMembers[] = {
    {254, 0},
    {255, 0}, {255, 1}, {255, 2}, {255, 3}, {255, 4},
    {256, 0}, {256, 1},
    {257, 0}, {257, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Members, UvEpldMember, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<UvMember>& p) { return Label(p.param); });

TEST_F(UvEpldTest, A257WordThatMatchesAfterItsThirdPulseGets24OverprogramPulses)
{
    sim::UvEpldChip* chip = Insert({257, 0});
    FillFuses(DeviceOf(257).DeviceSize + 8, 0);
    SetBufferBit(0, 1); // bit 3 of row 0, column 128
    chip->wordPulsesNeeded[{0, 128}] = 3;
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->PulsesAt(0, 128), 3 + 24);
    EXPECT_EQ(chip->Word(0, 128), 0x08);
}

TEST_F(UvEpldTest, AWordThatNeverProgramsFailsAfterItsFullPulsesAndOverprogramPulses)
{
    sim::UvEpldChip* chip = Insert({256, 0});
    FillFuses(DeviceOf(256).DeviceSize + 8, 0xFF);
    chip->wordPulsesNeeded[{0, 1}] = -1;
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    const std::vector<UvEpldWord> words = UvEpldWords(256, 0);
    const auto w =
        std::find_if(words.begin(), words.end(), [](const UvEpldWord& e) { return e.Row == 0 && e.Column == 1; });
    ASSERT_NE(w, words.end());
    EXPECT_TRUE(LogHas(FailAddressLine(LastFuseOf(w->Fuse, kNoUvFuse)))) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->PulsesAt(0, 1), 100 + 3 * 100);
    EXPECT_EQ(chip->PulsesAt(0, 2), 0); // the pass ended at the word
}

struct PulseLimitCase {
    UvMember Chip;
    int Overprogram; // the type's overprogram pulses per pulse that was needed
    int Needed;      // pulses the word needs
};

void PrintTo(const PulseLimitCase& c, std::ostream* os)
{
    *os << Label(c.Chip) << " needing " << c.Needed;
}

class UvEpldPulseLimit : public UvEpldTest, public ::testing::WithParamInterface<PulseLimitCase> {};

// A word gets at most 100 pulses and then F overprogram pulses for each, and
// the read after them decides: a word that reads right on the 100th pulse, or
// only on the last overprogram pulse, programs; one that needs a pulse more
// fails the program step at the word, after as many pulses.
TEST_P(UvEpldPulseLimit, TheLastPulseMayTakeButNotOneMore)
{
    const PulseLimitCase& c = GetParam();
    sim::UvEpldChip* chip = Insert(c.Chip);
    FillFuses(DeviceOf(c.Chip.Algorithm).DeviceSize + 8, 0xFF);
    const UvEpldWord w = UvEpldWords(c.Chip.Algorithm, c.Chip.Type)[5];
    const int given = 100 * (1 + c.Overprogram);
    chip->wordPulsesNeeded[{w.Row, w.Column}] = c.Needed;
    Config.VerifyAfterProgram = 0;
    if (c.Needed <= given) {
        EXPECT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(Operation(OpVerify), 1);
    } else {
        EXPECT_EQ(Operation(OpProgram), -1);
        EXPECT_TRUE(LogHas(FailAddressLine(LastFuseOf(w.Fuse, kNoUvFuse)))) << ::testing::PrintToString(Log.Lines);
    }
    EXPECT_EQ(chip->PulsesAt(w.Row, w.Column), given);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, UvEpldPulseLimit,
                         ::testing::Values(PulseLimitCase{{254, 0}, 3, 100}, PulseLimitCase{{254, 0}, 3, 400},
                                           PulseLimitCase{{254, 0}, 3, 401},
                                           PulseLimitCase{{256, 0}, 3, 100}, PulseLimitCase{{256, 0}, 3, 400},
                                           PulseLimitCase{{256, 0}, 3, 401},
                                           PulseLimitCase{{257, 0}, 8, 100}, PulseLimitCase{{257, 0}, 8, 900},
                                           PulseLimitCase{{257, 0}, 8, 901}),
                         [](const ::testing::TestParamInfo<PulseLimitCase>& p) {
                             return Label(p.param.Chip) + "_needs" + std::to_string(p.param.Needed);
                         });
// clang-format on

struct HighWord {
    int Row;
    int Column; // 2-37 of the array: fuse 36 row + column - 2 for bit 0
};

class UvEpld254HighWord : public UvEpldTest, public ::testing::WithParamInterface<HighWord> {};

// Rows 8 and up take 13.7 V on socket pin 18, columns 32 and up 13.7 V on pin
// 23, for the pulses as for the reads (pin 23 shares its channel with the read
// pin): a pulse with a pin at a logic level lands on the low word.
TEST_P(UvEpld254HighWord, ProgramsItsOwnWordAndNotTheLowOne)
{
    const HighWord& w = GetParam();
    sim::UvEpldChip* chip = Insert({254, 0});
    FillFuses(DeviceOf(254).DeviceSize + 8, 0);
    SetBufferBit(static_cast<uint32_t>(36 * w.Row + w.Column - 2), 1);
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->Word(w.Row, w.Column), 0x01);
    EXPECT_EQ(chip->Word(w.Row & 7, w.Column & 31), w.Row > 7 || w.Column > 31 ? 0x00 : 0x01);
    for (const sim::UvEpldChip::Pulse& p : chip->Pulses())
        EXPECT_TRUE(p.counted) << p.row << "," << p.column;
}

INSTANTIATE_TEST_SUITE_P(Words, UvEpld254HighWord,
                         ::testing::Values(HighWord{8, 37}, HighWord{8, 10}, HighWord{3, 32}, HighWord{0, 37},
                                           HighWord{7, 31}),
                         [](const ::testing::TestParamInfo<HighWord>& p) {
                             return "row" + std::to_string(p.param.Row) + "_column" + std::to_string(p.param.Column);
                         });

TEST_F(UvEpldTest, ABlankCheckSkipsTheLastTwoFixedWords)
{
    sim::UvEpldChip* chip = Insert({257, 0});
    FillFuses(DeviceOf(257).DeviceSize + 8, 0);
    SetBufferBit(42488, 1);
    SetBufferBit(42489, 1);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_FALSE(chip->Blank());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

TEST_F(UvEpldTest, A257ChipOfType1IsRefusedRatherThanReportedProgrammed)
{
    sim::UvEpldChip* chip = Insert({257, 1});
    RandomFuses(4, DeviceOf(257).DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(chip->Pulses().empty());
    EXPECT_TRUE(LogHas(" This device type cannot be programmed."));
}

TEST_F(UvEpldTest, SecureMakesTheVerifyFail)
{
    sim::UvEpldChip* chip = Insert({255, 0});
    RandomFuses(6, DeviceOf(255).DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    EXPECT_EQ(Operation(OpVerify), -1);
}

struct UvIdCase {
    const char* Label;
    UvMember Chip;
    std::vector<uint8_t> Signature; // empty: the chip's own
    const char* Message;            // null: no line
};

class UvEpldWrongId : public UvEpldTest, public ::testing::WithParamInterface<UvIdCase> {};

TEST_P(UvEpldWrongId, RefusesTheChipWithItsMessageAndNoPulse)
{
    const UvIdCase& c = GetParam();
    sim::UvEpldChip* chip = Insert(c.Chip);
    for (size_t i = 0; i < c.Signature.size(); ++i)
        chip->type.signature[i] = c.Signature[i];
    RandomFuses(2, DeviceOf(c.Chip.Algorithm).DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpProgram), -1);
    if (c.Message)
        EXPECT_TRUE(LogHas(c.Message)) << ::testing::PrintToString(Log.Lines);
    else
        EXPECT_EQ(Log.Lines.size(), 3u) << ::testing::PrintToString(Log.Lines); // device, step, result
    EXPECT_TRUE(chip->Pulses().empty());
}

std::vector<uint8_t> Bytes(const char* text, uint8_t b8, uint8_t b9)
{
    std::vector<uint8_t> b(text, text + 8);
    b.push_back(b8);
    b.push_back(b9);
    return b;
}

INSTANTIATE_TEST_SUITE_P(Ids, UvEpldWrongId,
                         ::testing::Values(UvIdCase{"Id254", {254, 0}, {0x70}, "Invalid device or device is secured!"},
                                           UvIdCase{"Altera95ByteF7", {255, 3}, Bytes("ALTERA95", 0xF7, 0xCF), nullptr},
                                           UvIdCase{"Altera88ByteF8", {257, 0}, Bytes("ALTERA88", 0xF8, 0xEF), nullptr},
                                           UvIdCase{"UnknownText",
                                                    {256, 0},
                                                    Bytes("ALTERA77", 0, 0),
                                                    "Incorrect Device ID or Device Is Secured!"}),
                         [](const ::testing::TestParamInfo<UvIdCase>& p) { return std::string(p.param.Label); });

// Every fuse of a member's map is reached by exactly one word bit of its pass.
class UvEpldMap : public ::testing::TestWithParam<UvMember> {};

TEST_P(UvEpldMap, ThePassReachesEveryFuseOnce)
{
    const uint32_t size = DeviceOf(GetParam().Algorithm).DeviceSize;
    std::vector<int> counts(size, 0);
    for (const UvEpldWord& w : UvEpldWords(GetParam().Algorithm, GetParam().Type))
        for (const uint32_t f : w.Fuse)
            if (f != kNoUvFuse) {
                ASSERT_LT(f, size);
                ++counts[f];
            }
    for (uint32_t f = 0; f < size; ++f) {
        // The 254 type's architecture fuses are every other one from 2880.
        const bool used = GetParam().Algorithm != 254 || f < 2592 || (f >= 2880 && f % 2 == 0);
        ASSERT_EQ(counts[f], used ? 1 : 0) << "fuse " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Members, UvEpldMap, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<UvMember>& p) { return Label(p.param); });

// --- a click on Stop within a word ---

// A member whose pass takes each fuse of a word through UvEpldTransferBit: the
// 257 type in every mode and the 172-column member, and in a program pass the
// 22V10-type, 84-column and 280 members too (the wide ones at Variant 0).
struct UvStopMember {
    int Algorithm;
    int Type; // the 257 type's signature type
};

std::string UvStopLabel(const UvStopMember& m)
{
    return m.Algorithm == 257 ? Label({m.Algorithm, m.Type}) : std::to_string(m.Algorithm);
}

bool IsWideMember(int algorithm)
{
    return algorithm == 244 || algorithm == 245 || algorithm == 246 || algorithm == 280;
}

/// A word of a pass: its address and its fuses in the order the pass reports them.
struct UvPassWord {
    int Row;
    int Column;
    std::vector<uint32_t> Fuses;
};

class UvEpldStopTest : public UvEpldTest {
protected:
    void InsertMember(const UvStopMember& m)
    {
        if (IsWideMember(m.Algorithm)) {
            // The PLCC44 package row 141, centred.
            wide = Use(DeviceOf(m.Algorithm), sim::MakeWideEpld(m.Algorithm, 0, {46}, {14, 36}));
            return;
        }
        narrow = Insert({m.Algorithm, m.Type});
    }
    size_t PulsesGiven() const { return wide ? wide->Pulses().size() : narrow->Pulses().size(); }
    /// From now on the word's cells read unprogrammed, as if they had lost
    /// their charge (of the wide members, the word of plane 0).
    void LoseCharge(const UvPassWord& w)
    {
        if (wide)
            wide->wordPulsesNeeded[{w.Row, w.Column, 0}] = 1000;
        else
            narrow->wordPulsesNeeded[{w.Row, w.Column}] = 1000;
    }

    static std::vector<UvPassWord> PassWords(const UvStopMember& m)
    {
        std::vector<UvPassWord> words;
        const auto add = [&words](int row, int column, const auto& fuses) {
            words.push_back({row, column, {}});
            for (const uint32_t f : fuses)
                if (f != kNoUvFuse)
                    words.back().Fuses.push_back(f);
        };
        if (IsWideMember(m.Algorithm)) {
            for (const UvEpldWideWord& w : UvEpldWideWords(m.Algorithm, 0))
                add(w.Row, w.Column, w.Fuse);
        } else {
            for (const UvEpldWord& w : UvEpldWords(m.Algorithm, m.Type))
                add(w.Row, w.Column, w.Fuse);
        }
        return words;
    }

    sim::UvEpldChip* narrow = nullptr;
    sim::WideEpldChip* wide = nullptr;
};

class UvEpldFailureBeforeStop : public UvEpldStopTest, public ::testing::WithParamInterface<UvStopMember> {};

// A fuse that fails the verify after programming is the step's result even
// when the user clicks Stop at a later fuse of its word, which the word step
// hands over before it ends the pass: the report names the failing fuse, the
// device counts as failed, and no stop is said.
TEST_P(UvEpldFailureBeforeStop, IsReportedAsTheFailure)
{
    const UvStopMember& m = GetParam();
    InsertMember(m);
    const uint32_t size = DeviceOf(m.Algorithm).DeviceSize;
    FillFuses(size + 8, 0);
    RandomFuses(static_cast<uint32_t>(m.Algorithm + 3 * m.Type), size);
    // The third word of the pass (plane 0 of the wide members) carries a 1 at
    // its first fuse alone: when its cells lose their charge before the
    // verify, that fuse is the one that fails.
    const std::vector<UvPassWord> words = PassWords(m);
    const UvPassWord& w = words[2];
    ASSERT_GE(w.Fuses.size(), 2u);
    for (const uint32_t f : w.Fuses)
        SetBufferBit(f, f == w.Fuses[0] ? 1 : 0);
    const auto before = static_cast<int>(words[0].Fuses.size() + words[1].Fuses.size());
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 1;
    // The charge goes once the verify starts; the click comes at its report of
    // the word's second fuse.
    bool verifying = false;
    int reports = 0;
    ClickStopWhen([&] {
        if (!verifying && !Log.Lines.empty() && Log.Lines.back() == "Verifying ...") {
            verifying = true;
            LoseCharge(w);
        }
        return verifying && ++reports == before + 2;
    });
    Log.Lines.clear();

    EXPECT_EQ(Operation(OpProgram), -1);
    ASSERT_EQ(Step.UserBreak, 1) << "no click";
    EXPECT_TRUE(LogHas("Verification error!")) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas(FailAddressLine(w.Fuses[0]))) << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(StopLogged()) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(Driver.TotalCount, 1);
    EXPECT_EQ(Driver.FailureCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Members, UvEpldFailureBeforeStop,
                         ::testing::Values(UvStopMember{257, 0}, UvStopMember{257, 2}, UvStopMember{245, 0}),
                         [](const ::testing::TestParamInfo<UvStopMember>& p) { return UvStopLabel(p.param); });

struct UvStopCase {
    UvStopMember Member;
    int Operation;
};

class UvEpldStopAtFuse : public UvEpldStopTest, public ::testing::WithParamInterface<UvStopCase> {};

// A plain click is named at the fuse whose report saw it, not at the last fuse
// of the word the step finishes handing over: the step fails with no failure
// report, no device is counted, and a stopped program pass pulses nothing.
TEST_P(UvEpldStopAtFuse, NamesTheFuseWhereThePassSawIt)
{
    const UvStopCase& c = GetParam();
    InsertMember(c.Member);
    RandomFuses(static_cast<uint32_t>(c.Member.Algorithm), DeviceOf(c.Member.Algorithm).DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    if (c.Operation == OpVerify)
        ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    const std::vector<UvPassWord> words = PassWords(c.Member);
    ASSERT_GE(words[0].Fuses.size(), 3u);
    const size_t pulses = PulsesGiven();
    const int total = Driver.TotalCount;
    ClickStopAtReport(2);
    Log.Lines.clear();

    EXPECT_EQ(Operation(c.Operation), -1);
    EXPECT_TRUE(LogHas(c.Operation == OpProgram ? "Program error!" : "Verification error!"))
        << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas(StopLine(words[0].Fuses[1]))) << ::testing::PrintToString(Log.Lines);
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << line;
    EXPECT_EQ(PulsesGiven(), pulses);
    EXPECT_EQ(Driver.TotalCount, total);
    EXPECT_TRUE(RailsOff(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, UvEpldStopAtFuse, ::testing::Values(
    UvStopCase{{257, 0}, OpVerify}, UvStopCase{{257, 0}, OpProgram},
    UvStopCase{{245, 0}, OpVerify}, UvStopCase{{245, 0}, OpProgram},
    UvStopCase{{246, 0}, OpProgram}, UvStopCase{{244, 0}, OpProgram}, UvStopCase{{280, 0}, OpProgram}),
    [](const ::testing::TestParamInfo<UvStopCase>& p) {
        return UvStopLabel(p.param.Member) + (p.param.Operation == OpProgram ? "_Program" : "_Verify");
    });
// clang-format on

} // namespace
} // namespace velora::test
