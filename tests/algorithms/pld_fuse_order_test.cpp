// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse orders of the PLDs read by 16-bit words and of the serial PLDs with
// stored text IDs, as their passes walk them: programming reaches every fuse of
// the map exactly once (a shift position of an array row, a programming marker of
// an architecture row), and so does reading (a checked bit of a word or a bit
// read). A slip in a transcribed table (a first fuse, a group size, a marker, a
// row address formula) shows as a fuse reached twice or never.
#include "algorithms/logic/pld_stored_id.h"
#include "algorithms/logic/pld_word.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velora {
namespace {

struct OrderCase {
    const char* Name;
    const PldFuseOrder& (*Order)();
    uint32_t Fuses; // the map the order covers: 0 .. Fuses - 1
    int Variant;
};

// clang-format off
const OrderCase kCases[] = {
    {"Pld22V10IdNibble",  Pld22V10IdNibbleFuseOrder,  5828, 0},
    {"Pld20RA10IdNibble", Pld20RA10IdNibbleFuseOrder, 3210, 0},
    {"Pld52Row",          Pld52RowFuseOrder,          7848, 0},
    {"PldSignatureFc",    PldSignatureFcFuseOrder,    6482, 0},
    {"Pld16V8Z",          Pld16V8ZFuseOrder,          2194, 0}, // the chip-order copy
    {"Pld20V8B",          Pld20V8BFuseOrder,          2706, 0}, // likewise
    {"Pld22V10B",         Pld22V10BFuseOrder,         5892, 0},
    {"Cpld1500Variant0",  Cpld1500FuseOrder,         24993, 0},
    {"Cpld1500Variant1",  Cpld1500FuseOrder,         24994, 1},
};
// clang-format on

class FuseOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    FuseOrder()
    {
        ResetProgramState();
        Device.Variant = static_cast<uint8_t>(GetParam().Variant);
    }
    ~FuseOrder() override { ResetProgramState(); }

    /// Counts a fuse reached; a fuse beyond the map is a failure of its own.
    void Reach(std::vector<int>& counts, uint32_t fuse, const std::string& where)
    {
        if (fuse == NoFuse)
            return;
        ASSERT_LT(fuse, counts.size()) << where;
        ++counts[fuse];
    }
    static void ExpectEachOnce(const std::vector<int>& counts, const char* order)
    {
        for (size_t f = 0; f < counts.size(); ++f)
            ASSERT_EQ(counts[f], 1) << order << " reaches fuse " << f << " " << counts[f] << " times";
    }
};

TEST_P(FuseOrder, ProgrammingReachesEveryFuseOnce)
{
    const PldFuseOrder& order = GetParam().Order();
    std::vector<int> counts(GetParam().Fuses, 0);
    for (int row = 0; row < order.Rows; ++row)
        for (int slot = 0; slot < order.ProgramSlots(row); ++slot)
            ASSERT_NO_FATAL_FAILURE(Reach(counts, order.ProgramFuse(row, slot),
                                          "row " + std::to_string(row) + " slot " + std::to_string(slot)));
    ExpectEachOnce(counts, "programming");
}

TEST_P(FuseOrder, ReadingReachesEveryFuseOnce)
{
    const PldFuseOrder& order = GetParam().Order();
    std::vector<int> counts(GetParam().Fuses, 0);
    for (int row = 0; row < order.Rows; ++row)
        for (int unit = 0; unit < order.ReadUnits(row); ++unit)
            for (int bit = 0; bit < order.ReadBits(row); ++bit)
                ASSERT_NO_FATAL_FAILURE(Reach(counts, order.ReadFuse(row, unit, bit),
                                              "row " + std::to_string(row) + " unit " + std::to_string(unit) + " bit " +
                                                  std::to_string(bit)));
    ExpectEachOnce(counts, "reading");
}

INSTANTIATE_TEST_SUITE_P(Members, FuseOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace velora
