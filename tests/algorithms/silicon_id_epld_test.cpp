// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EE EPLDs with a silicon ID row, end to end on their chip model through
// the operation driver: a seeded random map programs a blank chip of each
// member, verifies, reads back into a cleared buffer and is written out as the
// same JEDEC map; a line that never programs and a stuck cell fail the verify
// at their fuse; each refused silicon ID; every level and time code an ID may
// state; the erase, the inverted row, the encoded groups and the missing table;
// every fuse of each table reached once.
#include "algorithms/logic/silicon_id_epld.h"

#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "mklib/silicon_id_table.h"
#include "shell/operation_driver.h"
#include "sim/logic/silicon_id_epld_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct Member {
    int Algorithm;
    int Variant;
};

std::string SiliconIdMemberLabel(const ::testing::TestParamInfo<Member>& p)
{
    return "Algorithm" + std::to_string(p.param.Algorithm) + "Variant" + std::to_string(p.param.Variant);
}

/// The first fuse w of each group position that has fuses.
std::vector<uint32_t> GroupStarts(const SiliconIdLayout& layout, const mklib::PositionTable& table)
{
    std::vector<uint32_t> starts;
    for (int k = 0; k < layout.Blocks; ++k)
        for (const int base : layout.GroupBases)
            for (int j = 0; j < 16; ++j)
                if (const uint16_t w = table.Words[SiliconIdWordIndex(layout, base, j, k)]; w < layout.NoFuse)
                    starts.push_back(w);
    return starts;
}

class SiliconIdTest : public GalTest {
protected:
    /// Selects the member with its generated table (unless `withTable` is
    /// false) and puts a blank chip of it in the socket.
    sim::SiliconIdEpldChip* Insert(Member m, bool withTable = true)
    {
        layout = SiliconIdEpldLayout(m.Algorithm);
        table = mklib::MakeSiliconIdTable(m.Algorithm, m.Variant);
        if (withTable)
            sections = {{table.Section, mklib::PositionTableBytes(table)}};
        GalDevice device = DeviceOf(m.Algorithm);
        device.Variant = m.Variant;
        device.DeviceSize = table.Fuses;
        chip = Use(device, sim::MakeSiliconIdEpld(m.Algorithm));
        FillFuses(table.Fuses + 8, 0);
        return chip;
    }

    /// A random map whose encoded groups hold what the chip can give back: the
    /// column member's groups as a never written group reads (p = S, whose low
    /// B bits are 0), the others a p of 0 to S.
    void RandomMap(uint32_t seed)
    {
        RandomFuses(seed, table.Fuses);
        std::mt19937 generator(seed);
        for (const uint32_t w : GroupStarts(*layout, table)) {
            const int p = layout->WritesGroups ? static_cast<int>(generator() % (layout->SubRows + 1)) : 0;
            SetGroup(w, p);
        }
    }

    void SetGroup(uint32_t w, int p)
    {
        for (int g = 0; g < layout->GroupFuses; ++g)
            SetBufferBit(w + static_cast<uint32_t>(g), (p >> (layout->GroupFuses - 1 - g)) & 1);
    }

    /// The regular line of index r (0-87) as the chip stores it.
    int RegularLine(int r) const { return layout->RegularFirst + r; }

    bool AnyRowPulse() const
    {
        return std::any_of(chip->Pulses().begin(), chip->Pulses().end(),
                           [](const sim::PldPulse& p) { return p.kind == sim::PldPulseKind::Row; });
    }

    const SiliconIdLayout* layout = nullptr;
    mklib::PositionTable table;
    sim::SiliconIdEpldChip* chip = nullptr;
};

class SiliconIdMember : public SiliconIdTest, public ::testing::WithParamInterface<Member> {};

TEST_P(SiliconIdMember, ARandomMapProgramsVerifiesAndReadsBackAsTheSameJedecMap)
{
    ASSERT_NE(Insert(GetParam()), nullptr);
    RandomMap(static_cast<uint32_t>(GetParam().Algorithm + GetParam().Variant));
    ExpectProgramReadRoundTrip(table.Fuses);
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(SiliconIdMember, ALineThatNeverProgramsAndAStuckCellFailTheVerifyAtTheirFuse)
{
    Insert(GetParam());
    const int r = 5;
    chip->linePulsesNeeded[RegularLine(r)] = -1;
    // Every fuse 0 programs every cell of the line.
    ASSERT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(SiliconIdRegularFuse(*layout, RegularLine(r), 0, 0))))
        << ::testing::PrintToString(Log.Lines);

    Insert(GetParam());
    const uint32_t stuck = SiliconIdRegularFuse(*layout, RegularLine(3), 10, 1);
    chip->stuckCell = {RegularLine(3), sim::SiliconIdEpldChip::CellOf(1, 10)};
    RandomMap(7);
    SetBufferBit(stuck, 0);
    ASSERT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(stuck))) << ::testing::PrintToString(Log.Lines);
}

TEST_P(SiliconIdMember, EraseBlanksTheChipAndRestoresItsIdRow)
{
    Insert(GetParam());
    const int id = layout->Algorithm == 290 ? 0 : 124;
    const std::vector<uint8_t> idRow = chip->Row(id);
    RandomMap(11);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Operation(OpBlankCheck), -1);

    chip->ClearPulses();
    ASSERT_EQ(Operation(OpErase), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->EffectivePulses(sim::PldPulseKind::Erase), 1);
    EXPECT_EQ(chip->Row(id), idRow);
    EXPECT_EQ(Operation(OpBlankCheck), 1) << ::testing::PrintToString(Log.Lines);
}

TEST_P(SiliconIdMember, TheInvertedLineHoldsTheComplementOfItsFuses)
{
    Insert(GetParam());
    RandomMap(13);
    ASSERT_EQ(Operation(OpProgram), 1);
    const int line = layout->InvertedLine;
    int checked = 0;
    for (int k = 0; k < layout->Blocks; ++k)
        for (int slot = 0; slot < layout->ListedWidth; ++slot) {
            const uint16_t fuse = table.Words[SiliconIdWordIndex(*layout, line, slot, k)];
            const int position = layout->ListedWidth == 80 ? slot : 5 * slot;
            const int expected = fuse < layout->NoFuse ? 1 - GetBufferBit(fuse) : 1;
            EXPECT_EQ(chip->Bit(line, k, position), expected) << "block " << k << " position " << position;
            checked += fuse < layout->NoFuse;
        }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(SiliconIdMember, RunAndProgramRefuseAMissingOrShortTableWhileEraseGoesOn)
{
    Insert(GetParam(), false);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_FALSE(AnyRowPulse());
    const std::string refusal = " Library block " + std::to_string(table.Section) + " is missing or short";
    EXPECT_TRUE(LogHas(refusal)) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_EQ(Operation(OpErase), 1);

    std::vector<uint8_t> shortTable = mklib::PositionTableBytes(table);
    shortTable.resize(shortTable.size() - 2);
    sections = {{table.Section, shortTable}};
    GalDevice device = DeviceOf(GetParam().Algorithm);
    device.Variant = GetParam().Variant;
    chip = Use(device, sim::MakeSiliconIdEpld(GetParam().Algorithm));
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_FALSE(AnyRowPulse());
}

TEST_P(SiliconIdMember, EveryFuseOfTheMapIsReachedOnce)
{
    const Member m = GetParam();
    const SiliconIdLayout& l = *SiliconIdEpldLayout(m.Algorithm);
    const mklib::PositionTable t = mklib::MakeSiliconIdTable(m.Algorithm, m.Variant);
    std::vector<int> reached(t.Fuses, 0);
    const auto reach = [&](uint32_t fuse) {
        ASSERT_LT(fuse, t.Fuses);
        ++reached[fuse];
    };
    for (int k = 0; k < l.Blocks; ++k) {
        for (int r = 0; r < kSiliconIdRegularLines; ++r)
            for (int i = 0; i < kSiliconIdPositions; ++i)
                reach(SiliconIdRegularFuse(l, l.RegularFirst + r, i, k));
        for (const int line : l.ListedLines)
            for (int slot = 0; slot < l.ListedWidth; ++slot)
                if (const uint16_t w = t.Words[SiliconIdWordIndex(l, line, slot, k)]; w < l.NoFuse)
                    reach(w);
        for (const int base : l.GroupBases)
            for (int j = 0; j < 16; ++j)
                for (int g = 0; g < l.GroupFuses; ++g)
                    if (const uint16_t w = t.Words[SiliconIdWordIndex(l, base + g, j, k)]; w < l.NoFuse)
                        reach(w);
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), 1), static_cast<long>(t.Fuses));
}

// The chip programs only at the level and for the time its silicon ID states
// (within 0.3 V, 90% of Tpg): the ID's Vpg reaches the programming pin on the
// channel that feeds it, whatever the level.
TEST_P(SiliconIdMember, ProgramsAtTheLevelAndPulseTimeItsIdStates)
{
    const int algorithm = GetParam().Algorithm;
    const char* text = algorithm == 232 ? "ALTERA9" : algorithm == 233 ? "ALTERA94" : "ALTERA96";
    struct Code {
        int Vpg;
        int32_t Mv;
    };
    for (const Code code : {Code{0, 11200}, Code{7, 13000}}) {
        Insert(GetParam());
        chip->SetSiliconId(sim::SiliconIdEpldChip::IdBytes(algorithm, text, 1, 5, code.Vpg, algorithm == 290 ? 1 : 0));
        RandomMap(static_cast<uint32_t>(algorithm + code.Vpg));
        ASSERT_NO_FATAL_FAILURE(ExpectProgramReadRoundTrip(table.Fuses)) << code.Vpg;
        ASSERT_TRUE(AnyRowPulse());
        for (const sim::PldPulse& p : chip->Pulses()) {
            EXPECT_TRUE(p.effective) << code.Vpg << ": " << p.editMv;
            EXPECT_NEAR(p.editMv, code.Mv, 300) << code.Vpg;
            EXPECT_GE(p.widthNs, 12'000'000u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Members, SiliconIdMember,
                         ::testing::Values(Member{232, 0}, Member{233, 0}, Member{233, 1}, Member{234, 0},
                                           Member{234, 2}, Member{290, 0}),
                         SiliconIdMemberLabel);

// ---------------------------------------------------------------------------
// The silicon ID

struct IdCase {
    const char* Name;
    int Algorithm;
    const char* Text;
    int RevId;
    bool Accepted;
};

class SiliconIdCheck : public SiliconIdTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(SiliconIdCheck, TheIdIsRefusedWithItsMessageBeforeAnyPulse)
{
    const IdCase& c = GetParam();
    Insert({c.Algorithm, c.Algorithm == 234 ? 2 : 0});
    chip->SetSiliconId(sim::SiliconIdEpldChip::IdBytes(c.Algorithm, c.Text, 1, 0, 3, c.RevId));
    Config.BlankCheckBeforeProgram = 0;
    RandomMap(3);
    const int result = Operation(OpProgram);
    if (c.Accepted) {
        EXPECT_EQ(result, 1) << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(LogHas(" Invalid Chip ID"));
        return;
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(LogHas(" Invalid Chip ID"));
    EXPECT_TRUE(chip->Pulses().empty());
    for (const int op : {OpRead, OpErase})
        EXPECT_EQ(Operation(op), -1);
    EXPECT_TRUE(chip->Pulses().empty());
    EXPECT_TRUE(RailsOff(module));
}

// clang-format off
const IdCase kIdCases[] = {
    {"TwoBlockText",        232, "ALTERA8",  0, false},
    {"TwoBlockGood",        232, "ALTERA9",  0, true},
    {"FourBlockRevId1",     233, "ALTERA94", 1, false},
    {"FourBlockAnyEighth",  233, "ALTERA9Z", 0, true},
    {"FourBlockText",       233, "ALTERB94", 0, false},
    {"SixBlockText",        234, "XLTERA96", 0, false},
    {"SixBlockRevId2",      234, "ALTERA96", 2, false},
    {"ColumnRevId1",        290, "ALTERA96", 1, true},
    {"ColumnRevId0",        290, "ALTERA96", 0, false},
    {"ColumnEighth",        290, "ALTERA95", 1, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Ids, SiliconIdCheck, ::testing::ValuesIn(kIdCases),
                         [](const ::testing::TestParamInfo<IdCase>& p) { return std::string(p.param.Name); });

TEST_F(SiliconIdTest, PulsesAndTheEraseLastAsLongAsTheIdSays)
{
    // The top codes: Tbe 500 ms, Tpg 200 ms.
    Insert({233, 0});
    chip->SetSiliconId(sim::SiliconIdEpldChip::IdBytes(233, "ALTERA94", 7, 31, 7, 0));
    chip->minPulseNs = 199'000'000;
    chip->minEraseNs = 499'000'000;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    RandomMap(17);
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_EQ(Operation(OpVerify), 1);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(Operation(OpBlankCheck), 1);
    for (const sim::PldPulse& p : chip->Pulses()) {
        EXPECT_TRUE(p.effective);
        EXPECT_GE(p.widthNs, p.kind == sim::PldPulseKind::Erase ? 500'000'000u : 200'000'000u);
    }
}

class SiliconIdCodes : public SiliconIdTest, public ::testing::WithParamInterface<int> {};

// Every Tpg code, with the Vpg and Tbe codes of the same number modulo 8: the
// chip takes the pulses only at the level and for the time its ID states, and
// no pulse lasts much longer than that (10% and the switching time).
TEST_P(SiliconIdCodes, ThePulsesTakeTheLevelAndTheTimesOfTheId)
{
    const int code = GetParam();
    Insert({233, 0});
    chip->SetSiliconId(sim::SiliconIdEpldChip::IdBytes(233, "ALTERA94", code % 8, code, code % 8, 0));
    const uint64_t tpgNs = chip->minPulseNs * 10 / 9;
    const uint64_t tbeNs = chip->minEraseNs * 10 / 9;
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    RandomMap(static_cast<uint32_t>(code));
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Operation(OpVerify), 1);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(Operation(OpBlankCheck), 1);
    ASSERT_TRUE(AnyRowPulse());
    for (const sim::PldPulse& p : chip->Pulses()) {
        EXPECT_TRUE(p.effective) << p.editMv << " mV, " << p.widthNs << " ns";
        const uint64_t stated = p.kind == sim::PldPulseKind::Erase ? tbeNs : tpgNs;
        EXPECT_LT(p.widthNs, stated + stated / 10 + 1'000'000) << p.widthNs;
    }
}

INSTANTIATE_TEST_SUITE_P(Tpg, SiliconIdCodes, ::testing::Range(0, 32));

TEST_F(SiliconIdTest, OnAdapterRThePulsesComeAtTheIdsProgrammingVoltageOnPin46)
{
    // A four-block chip on the adapter: the programming level on socket pin 46,
    // the read level on pin 4, the supplies of a 44-pin package of four Vcc
    // and four ground pins; it programs only within 0.2 V of its Vpg (code 5,
    // 12.5 V).
    Insert({233, 0});
    auto onAdapter = std::make_unique<sim::SiliconIdEpldChip>(
        *sim::SiliconIdChipTypeOf(233), std::vector<int>{5, 17, 25, 37}, std::vector<int>{12, 24, 32, 44}, 46, 4);
    onAdapter->SetSiliconId(sim::SiliconIdEpldChip::IdBytes(233, "ALTERA94", 1, 0, 5, 0));
    onAdapter->programMinMv = 12300;
    onAdapter->programMaxMv = 12700;
    module.Socket().Remove();
    chip = static_cast<sim::SiliconIdEpldChip*>(module.Socket().InsertCentred(std::move(onAdapter)));
    Device.AdapterCode = 'R';
    Device.PackageIndex = 28;
    RandomMap(23);
    ExpectProgramReadRoundTrip(table.Fuses);
    ASSERT_FALSE(chip->Pulses().empty());
    for (const sim::PldPulse& p : chip->Pulses())
        EXPECT_TRUE(p.effective) << p.editMv;
}

// ---------------------------------------------------------------------------
// Encoded groups and security

TEST_F(SiliconIdTest, FusesOneZeroOnePutZeroInSubRowFiveAlone)
{
    Insert({233, 0});
    const std::vector<uint32_t> starts = GroupStarts(*layout, table);
    ASSERT_FALSE(starts.empty());
    // The first group position of block 0 in the first group.
    int slot = -1;
    for (int j = 0; j < 16 && slot < 0; ++j)
        if (table.Words[SiliconIdWordIndex(*layout, 128, j, 0)] < layout->NoFuse)
            slot = j;
    ASSERT_GE(slot, 0);
    const uint32_t w = table.Words[SiliconIdWordIndex(*layout, 128, slot, 0)];
    SetGroup(w, 0b101);
    ASSERT_EQ(Operation(OpProgram), 1);
    for (int sub = 0; sub < 8; ++sub)
        EXPECT_EQ(chip->Bit(128 + sub, 0, 5 * slot), sub == 5 ? 0 : 1) << "sub-row " << sub;
}

TEST_F(SiliconIdTest, ASixBlockGroupValuePastItsTenSubRowsWritesOnesAndFailsTheVerify)
{
    Insert({234, 2});
    int slot = -1;
    for (int j = 0; j < 16 && slot < 0; ++j)
        if (table.Words[SiliconIdWordIndex(*layout, 160, j, 3)] < layout->NoFuse)
            slot = j;
    ASSERT_GE(slot, 0);
    const uint32_t w = table.Words[SiliconIdWordIndex(*layout, 160, slot, 3)];
    SetGroup(w, 11); // reads back as 10 (every sub-row 1): its last fuse differs
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(w + 3))) << ::testing::PrintToString(Log.Lines);
    for (int sub = 0; sub < 10; ++sub)
        EXPECT_EQ(chip->Bit(160 + sub, 3, 5 * slot), 1);

    // p = 10 is every sub-row 1 as well, and reads back right.
    Insert({234, 2});
    SetGroup(w, 10);
    EXPECT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
}

TEST_F(SiliconIdTest, SecureHidesTheArrayUntilAnErase)
{
    Insert({233, 0});
    RandomMap(19);
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    EXPECT_EQ(Operation(OpVerify), -1);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_FALSE(chip->Secured());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

TEST_F(SiliconIdTest, TheColumnMemberRefusesSecureWithoutAPulse)
{
    Insert({290, 0});
    EXPECT_EQ(Operation(OpSecurity), -1);
    EXPECT_TRUE(chip->Pulses().empty());
    EXPECT_TRUE(LogHas(" Security bits not reachable on this device"));
}

TEST_F(SiliconIdTest, AUserBreakEndsAReadWithEveryRailOff)
{
    Insert({233, 0});
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_TRUE(RailsOff(module));
}

} // namespace
} // namespace velora::test
