// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/algorithm_table.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>

namespace velora {
namespace {

int FakeRun(int) { return 1; }
int FakeProgram() { return 1; }
int FakeErase() { return 1; }
int FakeSecure() { return 1; }
int FakeOption() { return 7; }

const FamilyModule kFakeEeMor{"EeMorMcu", FakeRun, FakeProgram, FakeErase, FakeSecure, nullptr, nullptr};
const FamilyModule kFakeEeprom{"Eeprom28xxx", FakeRun, FakeProgram, FakeErase, FakeSecure, "Eeprom28xxxOption",
                               FakeOption};
const FamilyModule* const kFakes[] = {&kFakeEeMor, &kFakeEeprom};

class AlgorithmTableTest : public ::testing::Test {
protected:
    AlgorithmTableTest() { ResetProgramState(); }
    ~AlgorithmTableTest() override { ResetProgramState(); }
};

TEST_F(AlgorithmTableTest, UsedRowsAreUniqueAscendingAndInRange)
{
    int previous = -1;
    for (const auto& row : UsedAlgorithmRows) {
        EXPECT_GT(row.Number, previous);
        EXPECT_LT(row.Number, AlgorithmTableRows);
        EXPECT_EQ(std::strlen(row.Slots), 4u) << row.Number;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(row.Slots[i] == "RPES"[i] || row.Slots[i] == '-') << row.Number;
        previous = row.Number;
    }
}

TEST_F(AlgorithmTableTest, FlagsCarryClassAndInsertionPinOffset)
{
    const std::set<int> offsetTwo{5, 10, 11, 12, 13, 14, 16, 17, 30, 31, 34};
    const std::set<int> logicClass{32, 33, 60, 107, 120, 150, 151, 171, 180, 300};
    std::set<int> used;
    for (const auto& row : UsedAlgorithmRows)
        used.insert(row.Number);
    for (int n = 0; n < AlgorithmTableRows; ++n) {
        const AlgorithmEntry& e = *FindAlgorithm(n);
        const int expectedOffset = offsetTwo.count(n) ? 2 : n == 102 ? 7 : n == 103 ? 5 : 0;
        EXPECT_EQ(InsertTestPinOffset(e), expectedOffset) << n;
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
    const std::set<int> noOption{6, 20, 24, 27, 42, 50, 51, 144, 160, 161, 162, 163, 164, 165, 180, 250, 251, 252, 253};
    std::set<int> used;
    for (const auto& row : UsedAlgorithmRows)
        used.insert(row.Number);
    for (int n = 0; n < AlgorithmTableRows; ++n) {
        const AlgorithmEntry& e = *FindAlgorithm(n);
        EXPECT_EQ(e.Run, AlgReadNotSupported) << n;
        EXPECT_EQ(e.Program, AlgNotSupported) << n;
        EXPECT_EQ(e.Erase, AlgNotSupported) << n;
        EXPECT_EQ(e.Secure, AlgNotSupported) << n;
        EXPECT_EQ(e.SpareSlot, AlgNotSupported) << n;
        EXPECT_EQ(e.Option, noOption.count(n) ? NoOption : AlgNotSupported) << n;
        if (!used.count(n)) {
            EXPECT_EQ(e.AlgorithmFlags, 99u) << n;
        }
    }
}

TEST_F(AlgorithmTableTest, ARegisteredFamilyFillsOnlyTheSlotsItsRowsName)
{
    BuildAlgorithmTable(kFakes);
    const AlgorithmEntry& eeMor = *FindAlgorithm(142); // "-PE-"
    EXPECT_EQ(eeMor.Run, AlgReadNotSupported);
    EXPECT_EQ(eeMor.Program, FakeProgram);
    EXPECT_EQ(eeMor.Erase, FakeErase);
    EXPECT_EQ(eeMor.Secure, AlgNotSupported);

    const AlgorithmEntry& eeprom = *FindAlgorithm(1); // "RPE-" with its dialog
    EXPECT_EQ(eeprom.Run, FakeRun);
    EXPECT_EQ(eeprom.Secure, AlgNotSupported);
    EXPECT_EQ(eeprom.Option, FakeOption);
    EXPECT_EQ(FindAlgorithm(0)->Run, AlgReadNotSupported);
}

TEST_F(AlgorithmTableTest, NumbersOutsideTheTableAreRefused)
{
    EXPECT_EQ(FindAlgorithm(305), nullptr);
    EXPECT_EQ(FindAlgorithm(-1), nullptr);
    EXPECT_NE(FindAlgorithm(304), nullptr);
}

TEST_F(AlgorithmTableTest, RegisteredFamiliesAreNamedInTheRowList)
{
    for (const FamilyModule* f : RegisteredFamilies()) {
        if (!f)
            continue;
        bool named = false;
        for (const auto& row : UsedAlgorithmRows)
            named |= std::strcmp(row.Family, f->Tag) == 0 &&
                     (!f->OptionName || (row.OptionEntry && std::strcmp(row.OptionEntry, f->OptionName) == 0));
        EXPECT_TRUE(named) << f->Tag;
    }
}

} // namespace
} // namespace velora
