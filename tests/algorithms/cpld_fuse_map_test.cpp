// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse maps of the row-programmed CPLDs as their passes walk them: the
// programming order and the reading order each reach every fuse of every plane
// exactly once. A slip in a transcribed table (a special position, a special
// formula, a column, a row-60 fuse, an architecture offset) shows as a fuse
// reached twice or never. The reading order is the one each pass uses: the
// positions of a row backwards (the 218 type's special bits at its read
// positions), the 264/265 types plane by plane.
#include "algorithms/logic/par_cpld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velora {
namespace {

/// Calls `reach(fuse)` for every transfer of one order of a member.
using Walk = std::function<void(const std::function<void(uint32_t)>& reach)>;

struct OrderCase {
    const char* Name;
    uint32_t Fuses; // the map: 0 .. Fuses - 1
    Walk Program;
    Walk Read;
};

// The shifted members and the 264/265 types on the same map: every pass row,
// every position in the order of the pass, every plane.
Walk ShiftedWalk(const ParCpldMap& (*map)(), bool read, bool planeMajor)
{
    return [map, read, planeMajor](const std::function<void(uint32_t)>& reach) {
        const ParCpldMap& m = map();
        for (int i = 0; i < ParCpldPassRows(m); ++i) {
            const int row = ParCpldPassRow(m, i);
            const int bits = m.Positions * m.Planes;
            for (int b = 0; b < bits; ++b) {
                int plane = b % m.Planes;
                int k = b / m.Planes;
                if (planeMajor) {
                    plane = read ? b / m.Positions : m.Planes - 1 - b / m.Positions;
                    k = b % m.Positions;
                }
                const int p = read ? m.Positions - 1 - k : k;
                if (const uint32_t f = ParCpldFuse(m, row, p, plane); f != kNoCpldFuse)
                    reach(f);
            }
        }
    };
}

void Walk211(const std::function<void(uint32_t)>& reach)
{
    for (int i = 0; i < kParCpld211PassRows; ++i)
        for (int block = 0; block < kParCpld211Blocks; ++block)
            for (int bit = 0; bit < kParCpld211WordBits; ++bit)
                if (const uint32_t f = ParCpld211Fuse(ParCpld211PassRow(i), block, bit); f != kNoCpldFuse)
                    reach(f);
}

Walk Walk218(bool read)
{
    return [read](const std::function<void(uint32_t)>& reach) {
        for (int row = 0; row < kJtagCpld218Rows; ++row)
            for (int k = 0; k < kJtagCpld218Positions; ++k) {
                const uint32_t f = read ? JtagCpld218ReadFuse(row, k) : JtagCpld218ProgramFuse(row, k);
                if (f == kNoCpldFuse)
                    continue;
                for (uint32_t plane = 0; plane < kJtagCpld218Planes; ++plane)
                    reach(f + plane * kJtagCpld218Spacing);
            }
    };
}

// clang-format off
const OrderCase kCases[] = {
    {"ParCpld211",   6504, Walk211, Walk211},
    {"ParCpld212",  12080, ShiftedWalk(ParCpld212Map, false, false), ShiftedWalk(ParCpld212Map, true, false)},
    {"ParCpld213",  15552, ShiftedWalk(ParCpld213Map, false, false), ShiftedWalk(ParCpld213Map, true, false)},
    {"ParCpld214",  12832, ShiftedWalk(ParCpld214Map, false, false), ShiftedWalk(ParCpld214Map, true, false)},
    {"ParCpld215",  11936, ShiftedWalk(ParCpld215Map, false, false), ShiftedWalk(ParCpld215Map, true, false)},
    {"ParCpld216",  23232, ShiftedWalk(ParCpld216Map, false, false), ShiftedWalk(ParCpld216Map, true, false)},
    {"ParCpld217",  30144, ShiftedWalk(ParCpld217Map, false, false), ShiftedWalk(ParCpld217Map, true, false)},
    {"ParCpld260",   7756, ShiftedWalk(ParCpld260Map, false, false), ShiftedWalk(ParCpld260Map, true, false)},
    {"ParCpld261",  15136, ShiftedWalk(ParCpld261Map, false, false), ShiftedWalk(ParCpld261Map, true, false)},
    {"JtagCpld218", 54096, Walk218(false), Walk218(true)},
    {"JtagCpld264",  7756, ShiftedWalk(ParCpld260Map, false, true), ShiftedWalk(ParCpld260Map, true, true)},
    {"JtagCpld265", 15136, ShiftedWalk(ParCpld261Map, false, true), ShiftedWalk(ParCpld261Map, true, true)},
};
// clang-format on

class CpldFuseOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    static void ExpectEachOnce(const OrderCase& c, const Walk& walk, const char* order)
    {
        std::vector<int> counts(c.Fuses, 0);
        uint32_t beyond = 0;
        walk([&](uint32_t f) {
            if (f < counts.size())
                ++counts[f];
            else
                beyond = f;
        });
        EXPECT_EQ(beyond, 0u) << order << " reaches fuse " << beyond << " beyond the map";
        for (size_t f = 0; f < counts.size(); ++f)
            ASSERT_EQ(counts[f], 1) << order << " reaches fuse " << f << " " << counts[f] << " times";
    }
};

TEST_P(CpldFuseOrder, ProgrammingReachesEveryFuseOnce)
{
    ExpectEachOnce(GetParam(), GetParam().Program, "programming");
}

TEST_P(CpldFuseOrder, ReadingReachesEveryFuseOnce)
{
    ExpectEachOnce(GetParam(), GetParam().Read, "reading");
}

INSTANTIATE_TEST_SUITE_P(Members, CpldFuseOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.Name); });

// The special positions of a row read backwards keep the index they had when
// programming, so each reads the fuse it was programmed with.
TEST(CpldSpecialRow, EachPositionStandsForTheSameFusesInBothDirections)
{
    const ParCpldMap& m = ParCpld260Map();
    EXPECT_EQ(ParCpldFuse(m, 52, 8, 0), 3666u + 52);        // c = 0
    EXPECT_EQ(ParCpldFuse(m, 52, 65, 0), 3666u + 135 + 52); // c = 15, read first
    EXPECT_EQ(ParCpldFuse(m, 52, 65, 1), 3666u + 135 + 52 + 3862);
    EXPECT_EQ(ParCpldFuse(m, 61, 8, 0), 7755u);
    EXPECT_EQ(ParCpldFuse(m, 61, 8, 1), 7739u);
    EXPECT_EQ(ParCpldFuse(m, 61, 65, 0), 7740u);
    EXPECT_EQ(JtagCpld218ReadFuse(79, 98 - 19), 6472u + 14 + 79); // c = 1 is read at position 19
    EXPECT_EQ(JtagCpld218ProgramFuse(79, 15), 6472u + 14 + 79);   // and programmed at 15
    EXPECT_EQ(JtagCpld218ProgramFuse(75, 0), 6534u);
}

} // namespace
} // namespace velora
