// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/algorithm_table.h"

#include "device/family_facts.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velora {
namespace {

int FakeRun(int)
{
    return 1;
}
int FakeProgram()
{
    return 1;
}
int FakeErase()
{
    return 1;
}
int FakeSecure()
{
    return 1;
}
int FakeOption()
{
    return 7;
}

// Supplies Run and Secure although row 142 names neither, which lets a test show that surplus
// entries are left out. It has no option dialog.
const FamilyModule kFakeEeMor{"EeMorMcu", FakeRun, FakeProgram, FakeErase, FakeSecure, nullptr, nullptr};
const FamilyModule kFakeEeprom{"Eeprom28xxx",       FakeRun,   FakeProgram, FakeErase, FakeSecure,
                               "Eeprom28xxxOption", FakeOption};
const FamilyModule* const kFakes[] = {&kFakeEeMor, &kFakeEeprom};

// Resetting on both sides keeps state from an earlier test out of this one and leaves none for the
// next.
class AlgorithmTableTest : public ::testing::Test {
protected:
    AlgorithmTableTest() { ResetProgramState(); }
    ~AlgorithmTableTest() override { ResetProgramState(); }
};

TEST_F(AlgorithmTableTest, UsedRowsAreUniqueAscendingAndInRange)
{
    // Starting at -1 lets row 0 pass. The strict comparison then proves order and uniqueness
    // together.
    int previous = -1;
    for (const auto& row : UsedAlgorithmRows) {
        EXPECT_GT(row.Number, previous);
        EXPECT_LT(row.Number, AlgorithmTableRows);
        EXPECT_EQ(std::strlen(row.Slots), 4u) << row.Number;
        // Each place accepts its own letter or a dash: "-PE-" passes, but "P---" fails because
        // place 0 takes only R.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(row.Slots[i] == "RPES"[i] || row.Slots[i] == '-') << row.Number;
        previous = row.Number;
    }
}

TEST_F(AlgorithmTableTest, FlagsCarryClassAndInsertionPinOffset)
{
    const std::set<int> offsetTwo{5, 10, 11, 12, 13, 14, 16, 17, 30, 31, 34};
    // Used rows that still report class 99, as unused rows do. The ranges 131 to 144 and 200 to
    // 299 are added in the condition below.
    const std::set<int> logicClass{32, 33, 60, 107, 120, 150, 151, 171, 180, 300};
    std::set<int> used;
    for (const auto& row : UsedAlgorithmRows)
        used.insert(row.Number);
    for (int n = 0; n < AlgorithmTableRows; ++n) {
        const AlgorithmEntry& e = *FindAlgorithm(n);
        // Row 5 expects 2, row 102 expects 7, row 103 expects 5, and a row in none of these groups
        // expects 0.
        const int expectedOffset = offsetTwo.count(n) ? 2 : n == 102 ? 7 : n == 103 ? 5 : 0;
        EXPECT_EQ(InsertTestPinOffset(e), expectedOffset) << n;
        // Nothing may be stored above the low 16 bits of the flags.
        EXPECT_EQ(e.AlgorithmFlags >> 16, 0u) << n;
        if (!used.count(n) || logicClass.count(n) || (n >= 131 && n <= 144) || (n >= 200 && n < 300)) {
            EXPECT_EQ(AlgorithmClass(e), 99) << n;
        } else {
            EXPECT_LE(AlgorithmClass(e), 9) << n;
        }
    }
}

TEST_F(AlgorithmTableTest, WithoutFamiliesEveryRowIsNotSupported)
{
    BuildAlgorithmTable({});
    // Rows that answer NoOption even with no family present. The others, including those whose
    // dialog would come from a family, get the general placeholder.
    const std::set<int> noOption{6, 20, 24, 27, 42, 50, 51, 144, 160, 161, 162, 163, 164, 165, 180, 250, 251, 252, 253};
    std::set<int> used;
    for (const auto& row : UsedAlgorithmRows)
        used.insert(row.Number);
    for (int n = 0; n < AlgorithmTableRows; ++n) {
        const AlgorithmEntry& e = *FindAlgorithm(n);
        // Run has a placeholder of its own because its signature takes an int, unlike the other
        // steps.
        EXPECT_EQ(e.Run, AlgReadNotSupported) << n;
        EXPECT_EQ(e.Program, AlgNotSupported) << n;
        EXPECT_EQ(e.Erase, AlgNotSupported) << n;
        EXPECT_EQ(e.Secure, AlgNotSupported) << n;
        EXPECT_EQ(e.SpareSlot, AlgNotSupported) << n;
        EXPECT_EQ(e.Option, noOption.count(n) ? NoOption : AlgNotSupported) << n;
        if (!used.count(n)) {
            // The whole flags word is compared here, so an unused row carries no pin offset or
            // other bits beside class 99.
            EXPECT_EQ(e.AlgorithmFlags, 99u) << n;
        }
    }
}

TEST_F(AlgorithmTableTest, ARegisteredFamilyFillsOnlyTheSlotsItsRowsName)
{
    BuildAlgorithmTable(kFakes);
    // The family offers all four steps, but the row's slot string decides which of them are taken.
    const AlgorithmEntry& eeMor = *FindAlgorithm(142); // "-PE-"
    EXPECT_EQ(eeMor.Run, AlgReadNotSupported);
    EXPECT_EQ(eeMor.Program, FakeProgram);
    EXPECT_EQ(eeMor.Erase, FakeErase);
    EXPECT_EQ(eeMor.Secure, AlgNotSupported);

    const AlgorithmEntry& eeprom = *FindAlgorithm(1); // "RPE-" with its dialog
    EXPECT_EQ(eeprom.Run, FakeRun);
    EXPECT_EQ(eeprom.Secure, AlgNotSupported);
    EXPECT_EQ(eeprom.Option, FakeOption);
    // Row 0 belongs to neither fake, so it keeps its placeholder.
    EXPECT_EQ(FindAlgorithm(0)->Run, AlgReadNotSupported);
}

int OtherProgram()
{
    return 2;
}

TEST_F(AlgorithmTableTest, OfTwoFamiliesWithOneTagTheFirstListedTakesTheRowsAndEmptyPlacesAreSkipped)
{
    // Erase is null on purpose: the later module with the same tag has one, and the test shows
    // that it does not fill the gap. The first match supplies the row as a whole.
    const FamilyModule otherEeMor{"EeMorMcu", FakeRun, OtherProgram, nullptr, nullptr, nullptr, nullptr};
    const FamilyModule unknown{"NoSuchFamily", FakeRun, FakeProgram, FakeErase, FakeSecure, nullptr, nullptr};
    // Null places stand at the front and in the middle, so a build that stopped at the first null
    // would miss the families behind it.
    const FamilyModule* const list[] = {nullptr, &unknown, &otherEeMor, &kFakeEeprom, nullptr, &kFakeEeMor};
    BuildAlgorithmTable(list);
    const AlgorithmEntry& eeMor = *FindAlgorithm(142);
    EXPECT_EQ(eeMor.Program, OtherProgram);
    EXPECT_EQ(eeMor.Erase, AlgNotSupported);
    const AlgorithmEntry& eeprom = *FindAlgorithm(1);
    EXPECT_EQ(eeprom.Program, FakeProgram);
    EXPECT_EQ(eeprom.Option, FakeOption);
    EXPECT_EQ(FindAlgorithm(0)->Run, AlgReadNotSupported);
}

// A family per tag of the row list, whose entries answer with the tag's index,
// so that each row shows which family it was bound to.
constexpr size_t kMaxTags = 160;
// The index is a template argument because a plain function pointer cannot carry data. The last
// digit tells the step and the rest the tag: for tag 3, Run gives 31, Program 32 and Option 35.
template <size_t N>
int TagRun(int)
{
    return int(N) * 10 + 1;
}
template <size_t N>
int TagProgram()
{
    return int(N) * 10 + 2;
}
template <size_t N>
int TagErase()
{
    return int(N) * 10 + 3;
}
template <size_t N>
int TagSecure()
{
    return int(N) * 10 + 4;
}
template <size_t N>
int TagOption()
{
    return int(N) * 10 + 5;
}

// Owns everything the module list points to: list points into modules, and modules hold c_str
// pointers into tags and options. Those vectors must not change once pointers are taken, and a
// copy of the object would still point into the original.
struct TagFamilies {
    std::vector<std::string> tags;
    std::vector<std::string> options;
    std::vector<FamilyModule> modules;
    std::vector<const FamilyModule*> list;

    TagFamilies()
    {
        std::map<std::string, std::string> optionOf;
        for (const auto& row : UsedAlgorithmRows) {
            // This test has to come before the operator[] below, which inserts the key and would
            // make each tag look already seen.
            if (!optionOf.count(row.Family))
                tags.push_back(row.Family);
            std::string& option = optionOf[row.Family];
            // Rows of a family without a dialog do not erase the name another of its rows gave.
            if (row.OptionEntry && *row.OptionEntry)
                option = row.OptionEntry;
        }
        for (const std::string& tag : tags)
            options.push_back(optionOf[tag]);
        // The modules must be complete before their addresses are collected, since push_back can
        // move the elements.
        Fill(std::make_index_sequence<kMaxTags>{});
        for (const FamilyModule& m : modules)
            list.push_back(&m);
    }
    // Expands the indexes into arrays of function pointers, so that a run-time index can choose
    // among functions fixed at compile time. Tags past kMaxTags would get no module, which is why
    // the test checks the limit before it builds.
    template <size_t... N>
    void Fill(std::index_sequence<N...>)
    {
        const RunEntry runs[] = {TagRun<N>...};
        const StepEntry programs[] = {TagProgram<N>...}, erases[] = {TagErase<N>...}, secures[] = {TagSecure<N>...},
                        opts[] = {TagOption<N>...};
        for (size_t i = 0; i < tags.size() && i < kMaxTags; ++i)
            modules.push_back({tags[i].c_str(), runs[i], programs[i], erases[i], secures[i],
                               options[i].empty() ? nullptr : options[i].c_str(), opts[i]});
    }
};

TEST_F(AlgorithmTableTest, EveryUsedRowResolvesToItsFamilyInTheSlotsItNames)
{
    const TagFamilies families;
    // Fewer tags than the 163 rows counted below, so some families serve several rows and their
    // entries must appear in each.
    ASSERT_EQ(families.tags.size(), 158u);
    ASSERT_LE(families.tags.size(), kMaxTags);
    BuildAlgorithmTable(families.list);

    std::array<int, 4> filled{};
    int dialogs = 0;
    for (const auto& row : UsedAlgorithmRows) {
        const AlgorithmEntry& e = *FindAlgorithm(row.Number);
        // The position in tags is the number the family's functions answer with. The search needs
        // no bound because tags was collected from these same rows.
        int tag = 0;
        while (families.tags[static_cast<size_t>(tag)] != row.Family)
            ++tag;
        const bool slot[4] = {e.Run != AlgReadNotSupported, e.Program != AlgNotSupported, e.Erase != AlgNotSupported,
                              e.Secure != AlgNotSupported};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(slot[i], row.Slots[i] != '-') << row.Number << " slot " << i;
            filled[static_cast<size_t>(i)] += slot[i];
        }
        // An empty slot is not called: both sides become -1. For a filled one, tag 5 must answer
        // 51 here and 52 to 54 in the next three.
        EXPECT_EQ(slot[0] ? e.Run(0) : -1, slot[0] ? tag * 10 + 1 : -1) << row.Number;
        EXPECT_EQ(slot[1] ? e.Program() : -1, slot[1] ? tag * 10 + 2 : -1) << row.Number;
        EXPECT_EQ(slot[2] ? e.Erase() : -1, slot[2] ? tag * 10 + 3 : -1) << row.Number;
        EXPECT_EQ(slot[3] ? e.Secure() : -1, slot[3] ? tag * 10 + 4 : -1) << row.Number;
        // Three cases: a named dialog comes from the family, an empty name gives NoOption, and a
        // null one gives AlgNotSupported.
        if (row.OptionEntry && *row.OptionEntry) {
            EXPECT_EQ(e.Option(), tag * 10 + 5) << row.Number;
            ++dialogs;
        } else {
            EXPECT_EQ(e.Option, row.OptionEntry ? NoOption : AlgNotSupported) << row.Number;
        }
        EXPECT_EQ(e.SpareSlot, AlgNotSupported) << row.Number;
    }
    // The counts of the product's row list: one row without Run (142), every row
    // with Program, 82 with Erase, 88 with Secure, 35 with an option dialog.
    EXPECT_EQ(filled, (std::array<int, 4>{162, 163, 82, 88}));
    EXPECT_EQ(dialogs, 35);
    for (int n = 0; n < AlgorithmTableRows; ++n)
        if (std::none_of(std::begin(UsedAlgorithmRows), std::end(UsedAlgorithmRows),
                         [n](const UsedAlgorithmRow& r) { return r.Number == n; })) {
            EXPECT_EQ(FindAlgorithm(n)->Run, AlgReadNotSupported) << n;
        }
}

int FakeEncryption()
{
    return 9;
}

TEST_F(AlgorithmTableTest, EncryptionProgrammersBelongToTheirFourRowsOnly)
{
    const FamilyModule enc16{"Mcu51Enc16",       FakeRun,    FakeProgram,   nullptr, FakeSecure,
                             "EncryptionOption", FakeOption, FakeEncryption};
    const FamilyModule at89{"At89C5x", FakeRun, FakeProgram, FakeErase, FakeSecure, nullptr, nullptr, FakeEncryption};
    const FamilyModule* const list[] = {&enc16, &at89};
    BuildAlgorithmTable(list);
    // Both families supply the function, yet rows 100 and 105 must answer null, as must numbers
    // outside the table.
    EXPECT_EQ(EncryptionProgrammer(104), FakeEncryption);
    EXPECT_EQ(EncryptionProgrammer(105), nullptr);
    EXPECT_EQ(EncryptionProgrammer(100), nullptr);
    EXPECT_EQ(EncryptionProgrammer(-1), nullptr);
    EXPECT_EQ(EncryptionProgrammer(305), nullptr);
}

uint32_t FakeChecksum(uint32_t, uint32_t)
{
    return 0x1234;
}

TEST_F(AlgorithmTableTest, AFamilysFactsReachEveryRowThatNamesItAndNoOther)
{
    // Members are set by name, so facts not mentioned keep their defaults.
    const FamilyModule commandFlash{.Tag = "CommandFlashAaaa",
                                    .Run = FakeRun,
                                    .Program = FakeProgram,
                                    .Erase = FakeErase,
                                    .Secure = nullptr,
                                    .OptionName = nullptr,
                                    .Option = nullptr,
                                    .Facts = {.Checksum = FakeChecksum, .JedecUserFieldStart = 12}};
    const FamilyModule* const list[] = {&commandFlash};
    BuildAlgorithmTable(list);
    for (const int n : {20, 23}) {
        EXPECT_EQ(FamilyFactsOf(n).Checksum, FakeChecksum) << n;
        EXPECT_EQ(FamilyFactsOf(n).JedecUserFieldStart, 12) << n;
    }
    // Rows 21 and 24 are neighbours of the bound rows. Numbers outside the table get the defaults,
    // null and -1, instead of an error.
    for (const int n : {21, 24, 0, 305, -1}) {
        EXPECT_EQ(FamilyFactsOf(n).Checksum, nullptr) << n;
        EXPECT_EQ(FamilyFactsOf(n).JedecUserFieldStart, -1) << n;
    }

    // Another build starts from the defaults again.
    BuildAlgorithmTable({});
    EXPECT_EQ(FamilyFactsOf(20).Checksum, nullptr);
}

// A row's facts come either from the waiting list or from its registered family. A row found in
// both would have two sources that could disagree.
TEST_F(AlgorithmTableTest, WaitingRowsKeepTheirFactsUntilTheirFamilyArrives)
{
    std::set<int> seen;
    for (const WaitingRow& w : WaitingRows()) {
        EXPECT_TRUE(w.Algorithm >= 0 && w.Algorithm < AlgorithmTableRows) << w.Algorithm;
        EXPECT_TRUE(seen.insert(w.Algorithm).second) << "two lines for row " << w.Algorithm;
        // A family that arrives takes its rows' facts over and deletes their lines.
        for (const auto& row : UsedAlgorithmRows) {
            if (row.Number != w.Algorithm)
                continue;
            // The registered list may contain null places, hence the test of f before its tag is
            // read.
            for (const FamilyModule* f : RegisteredFamilies()) {
                EXPECT_FALSE(f && std::strcmp(f->Tag, row.Family) == 0)
                    << row.Family << " is registered but row " << w.Algorithm << " still waits for it";
            }
        }
    }

    // The waiting facts stand without any family.
    BuildAlgorithmTable({});
    EXPECT_EQ(FamilyFactsOf(263).JedecUserFieldStart, 36864);
}

TEST_F(AlgorithmTableTest, TheLandedPalTypeFamiliesNameTheirListAndTheirArray)
{
    // Pairs of row number and expected list. List 0 goes with 2048 fuses and list 1 with 2560.
    const std::pair<int, int> lists[] = {{207, 0}, {219, 0}, {228, 0}, {208, 1}, {220, 1}, {229, 1}};
    for (const auto& [algorithm, list] : lists) {
        EXPECT_EQ(FamilyFactsOf(algorithm).PalTypeList, list) << algorithm;
        EXPECT_EQ(FamilyFactsOf(algorithm).EraseCheckFuses, list == 0 ? 2048u : 2560u) << algorithm;
    }
    EXPECT_EQ(FamilyFactsOf(0).PalTypeList, -1);
}

TEST_F(AlgorithmTableTest, NumbersOutsideTheTableAreRefused)
{
    EXPECT_EQ(FindAlgorithm(305), nullptr);
    EXPECT_EQ(FindAlgorithm(-1), nullptr);
    EXPECT_NE(FindAlgorithm(304), nullptr);
}

// A build ignores a tag that no row names, so a misspelt one would leave its rows unsupported
// without any message. This test makes the mismatch visible.
TEST_F(AlgorithmTableTest, RegisteredFamiliesAreNamedInTheRowList)
{
    for (const FamilyModule* f : RegisteredFamilies()) {
        if (!f)
            continue;
        bool named = false;
        // One row must match both the tag and the dialog name. Other rows of the same family may
        // do without the dialog.
        for (const auto& row : UsedAlgorithmRows)
            named |= std::strcmp(row.Family, f->Tag) == 0 &&
                     (!f->OptionName || (row.OptionEntry && std::strcmp(row.OptionEntry, f->OptionName) == 0));
        EXPECT_TRUE(named) << f->Tag;
    }
}

} // namespace
} // namespace velora
