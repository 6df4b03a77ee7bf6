// SPDX-License-Identifier: GPL-3.0-or-later
//
// The byte-parallel EE PLDs, the serial PLDs with library fuse maps and the PLDs
// with an on-chip cycle counter, end to end on their chip models through the
// operation driver: a seeded JEDEC map round-trips; a stuck cell fails the
// verify at its fuse; a user break ends a read with every rail off while
// programming runs on; the members' own rules (the byte walk's coverage, the
// skipped FFh bytes, the level and erase pulse by Variant, the missing or short
// position table, the security cell, the cycle counter and the chip ID).
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/counter_pld.h"
#include "algorithms/logic/ee_pld.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/lib_map_pld.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "mklib/pld_position_table.h"
#include "shell/operation_driver.h"
#include "sim/logic/counter_pld_chips.h"
#include "sim/logic/ee_pld_chips.h"
#include "sim/logic/lib_map_chips.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace velora::test {
namespace {

// Puts a simulated PLD in the socket, runs whole operations on it and judges them by return value,
// log lines, recorded pulses and chip state. Insert or Use comes first, then the fuses are filled,
// then Operation runs. Several expectations are worked out with the programming code's own ForEach
// walks and layouts, so separate walk tests check that those reach each fuse once. Config, Device,
// Step and the log are shared with the driver, which is why tests clear the log or restore a field
// between steps.
constexpr int kMembers[] = {200, 201, 202, 204, 205, 206, 283, 284, 235, 236, 237};

// These two take their fuse positions from a table in a library section; Insert and CellOf branch
// on this.
bool IsLibMap(int algorithm)
{
    return algorithm == 283 || algorithm == 284;
}

// These program a cell from 0 to 1, the reverse of the other members, and are walked in words
// instead of bytes.
bool IsCounter(int algorithm)
{
    return algorithm >= 235 && algorithm <= 237;
}

mklib::PositionTable TableOf(int algorithm)
{
    // Any number other than 283 gets table 209, so call this only for an algorithm that IsLibMap
    // accepts.
    return mklib::MakePositionTable(algorithm == 283 ? 207 : 209);
}

class PldByteTest : public GalTest {
protected:
    /// Selects the member with its position table (when it has one) and puts a
    /// blank chip of it in the socket.
    sim::SerialRowPld* Insert(int algorithm)
    {
        if (IsLibMap(algorithm)) {
            const mklib::PositionTable table = TableOf(algorithm);
            // The section has to be in place before the device is used: a library-map member
            // without its table refuses to program or verify.
            sections = {{table.Section, mklib::PositionTableBytes(table)}};
        }
        // The raw pointer is for inspecting the chip and setting its faults; the tests never
        // delete it.
        return Use(DeviceOf(algorithm),
                   sim::MakePldChipFor(algorithm, DeviceOf(algorithm).Variant, DeviceOf(algorithm).SubVariant));
    }
};

class PldByteFamily : public PldByteTest, public ::testing::WithParamInterface<int> {};

std::string MemberName(const ::testing::TestParamInfo<int>& p)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so the number
    // is joined on without a separator.
    return "Algorithm" + std::to_string(p.param);
}

TEST_P(PldByteFamily, ARandomJedecMapProgramsVerifiesAndReadsBackAsTheSameMap)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::SerialRowPld* chip = Insert(GetParam());
    ASSERT_NE(chip, nullptr);
    // Clears the map and the native copy that starts at NativeFuseOffset, so no fuse from an
    // earlier fill ends up in the source file.
    FillFuses(NativeFuseOffset + 4000, 0);
    // The algorithm number is the seed: each member gets its own map, and the same one on every
    // run.
    RandomFuses(static_cast<uint32_t>(GetParam()), device.DeviceSize);
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string read = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);

    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));

    // With the buffer cleared again, the fuses in the second file can only come from the chip.
    FillFuses(NativeFuseOffset + 4000, 0);
    ASSERT_EQ(Operation(OpRead), 1) << Log.Lines.back();
    ASSERT_EQ(SaveJedecFile(read, {}), 1);
    EXPECT_EQ(JedecFuseText(read), JedecFuseText(source));
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(PldByteFamily, AUserBreakEndsAReadWithEveryRailOffWhileProgrammingRunsOn)
{
    const GalDevice& device = DeviceOf(GetParam());
    Insert(GetParam());
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    RandomFuses(5, device.DeviceSize);
    // Raises the break each time events are processed, so it is pending throughout both operations
    // below. Programming has to ignore it and return 1, while the read has to stop with -1.
    window.onProcessEvents = [] { Step.UserBreak = 1; };

    EXPECT_EQ(Operation(OpProgram), 1);
    EXPECT_TRUE(RailsOff(module));
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_TRUE(RailsOff(module));
    // The hook goes before the verify, which would otherwise run with the break still being
    // raised. The verify then shows that the interrupted-looking program pass wrote the whole map.
    window.onProcessEvents = nullptr;
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(PldByteFamily, EraseLeavesABlankChipAndSecurityFailsTheVerify)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::SerialRowPld* chip = Insert(GetParam());
    RandomFuses(9, device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    // The map in the buffer is still the one programmed, so it is the security cell that makes
    // this verify fail.
    EXPECT_EQ(Operation(OpVerify), -1);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_FALSE(chip->Secured());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

INSTANTIATE_TEST_SUITE_P(Members, PldByteFamily, ::testing::ValuesIn(kMembers), MemberName);

// --- a stuck cell ---

struct StuckCase {
    int Algorithm;
    uint32_t Fuse; // JEDEC fuse; for the 16V8/20V8 types the chip-order fuse
};

// clang-format off
const StuckCase kStuckCases[] = {
    {200, 1000}, {200, 2670}, {201, 100}, {201, 4050}, {202, 5849}, {204, 13800}, {204, 14030},
    {205, 8480}, {205, 100}, {206, 21760}, {206, 500}, {283, 777}, {284, 4321},
    {235, 2060}, {235, 300}, {236, 2650}, {237, 5809}, {237, 1000},
};
// clang-format on

/// Where the chip keeps a fuse: the stuck-cell knob's {address, position}.
std::pair<int, int> CellOf(int algorithm, uint32_t fuse)
{
    // Stays at -1 when no walk or table holds the fuse; the stuck-cell test asserts on that before
    // it runs anything.
    std::pair<int, int> cell{-1, -1};
    if (IsLibMap(algorithm)) {
        const LibMapLayout& layout = algorithm == 283 ? LibMapPld84Layout() : LibMapPld46Layout();
        const mklib::PositionTable table = TableOf(algorithm);
        // This chip never enters a socket; it only translates a layout row into the address the
        // model uses as its key.
        sim::LibMapPld chip(layout.Rows);
        // The table maps a position to a fuse, so finding the position of a fuse means searching
        // all rows and positions.
        for (int r = 0; r < layout.Rows; ++r)
            for (int p = 0; p < layout.Positions; ++p)
                if (table.Words[LibMapWordIndex(layout, r, p)] == fuse)
                    cell = {chip.AddressOf(r), p};
        return cell;
    }
    if (IsCounter(algorithm)) {
        ForEachCounterPldWord(algorithm, [&](const CounterPldWord& w) {
            // The 22V10 words have ten array bits and the others eight, so data bit 0 is kept in
            // cell bit 9 for 237 and in cell bit 7 for 235 and 236.
            const int bits = algorithm == 237 ? 10 : 8;
            for (int i = 0; i < bits; ++i)
                if (w.Fuse[i] == fuse)
                    // The array words are shifted in highest bit first, so the
                    // chip keeps data bit i in cell bits - 1 - i.
                    cell = {sim::CounterPldChip::Key(w.Row, w.Column), bits - 1 - i};
        });
        return cell;
    }
    ForEachEePldByte(algorithm, [&](const EePldByte& b) {
        for (int i = 0; i < b.Fuses; ++i) {
            if (b.Fuse[i] != fuse)
                continue;
            // Only 206 spreads its bytes over planes: Kind 0 is in plane 0, Kinds 1 and 2 in plane
            // 1 and the rest in plane 3. The key needs the plane because the same row and column
            // can occur in more than one. The walk test uses the same mapping.
            int plane = 0;
            int column = b.Column;
            if (algorithm == 206)
                plane = b.Kind == 0 ? 0 : b.Kind <= 2 ? 1 : 3;
            // The byte goes over in parallel, so the data bit number is the cell position, with no
            // reversal as in the counter types.
            cell = {sim::EePldChip::Key(plane, b.Row, column), b.Shift[i]};
        }
    });
    return cell;
}

/// The EE types that read every byte back as they write it: the fuse their
/// program step names for a byte that does not take (the byte's last, the last
/// it gathered); NoFuse for the types whose program step writes without reading.
uint32_t ProgramStepFuse(int algorithm, uint32_t fuse)
{
    uint32_t named = NoFuse;
    if (algorithm != 204 && algorithm != 205 && algorithm != 206)
        return named;
    // A failed byte is reported by its last fuse, whichever of its bits is wrong: in a byte of
    // eight fuses with the third one stuck, the name is that of the eighth.
    ForEachEePldByte(algorithm, [&](const EePldByte& b) {
        for (int i = 0; i < b.Fuses; ++i)
            if (b.Fuse[i] == fuse)
                named = b.Fuse[b.Fuses - 1];
    });
    return named;
}

class PldByteStuckCell : public PldByteTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(PldByteStuckCell, FailsTheVerifyAtItsFuse)
{
    const StuckCase& c = GetParam();
    const GalDevice& device = DeviceOf(c.Algorithm);
    // The walks of 235 and 236 number their fuses from NativeFuseOffset, so the offset is added to
    // find the cell. The log is still expected to show c.Fuse without it.
    const bool native = c.Algorithm == 235 || c.Algorithm == 236;
    const uint32_t fuse = native ? c.Fuse + NativeFuseOffset : c.Fuse;
    sim::SerialRowPld* chip = Insert(c.Algorithm);
    chip->stuckCell = CellOf(c.Algorithm, fuse);
    // Without this check a fuse missing from the walk would leave no cell stuck, and the test
    // would fail later for a misleading reason.
    ASSERT_GE(chip->stuckCell.first, 0);
    // Keeps the program step's own result apart from the verify, which is run separately below.
    Config.VerifyAfterProgram = 0;
    // Every fuse asks for its cell to be programmed (the counter types program
    // 0 to 1, the others 1 to 0), so the stuck cell is the only one that differs.
    FillFuses(device.DeviceSize, IsCounter(c.Algorithm) ? 0xFF : 0x00);
    // The types that read every byte back fail the program step itself at the
    // byte, with no verify after it; the others leave it to the verify.
    const uint32_t named = ProgramStepFuse(c.Algorithm, c.Fuse);
    if (named != NoFuse) {
        EXPECT_EQ(Operation(OpProgram), -1);
        EXPECT_TRUE(LogHas(FailAddressLine(named))) << ::testing::PrintToString(Log.Lines);
    } else {
        EXPECT_EQ(Operation(OpProgram), 1);
    }
    // Drops the program step's lines, so that the address found below comes from the verify.
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    // The failure names the fuse by its number in the map, not in the native
    // copy.
    EXPECT_TRUE(LogHas(FailAddressLine(c.Fuse))) << Log.Lines.back();
}

INSTANTIATE_TEST_SUITE_P(Members, PldByteStuckCell, ::testing::ValuesIn(kStuckCases),
                         [](const ::testing::TestParamInfo<StuckCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm) + "Fuse" +
                                    std::to_string(p.param.Fuse);
                         });

// --- the byte-parallel types ---

struct WalkCase {
    int Algorithm;
    int SubVariant;
    uint32_t Fuses; // the fuses the walk must reach
};

// Checks the walk alone, with no chip and no driver: each fuse is reached once, none lies outside
// the map and no byte address occurs twice.
class EePldWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(EePldWalk, ReachesEveryFuseExactlyOnceAndSendsNoByteTwice)
{
    const WalkCase& c = GetParam();
    // The walk depends on this global: 202 covers 5828 fuses with SubVariant 0 and 5873, 45 more,
    // with SubVariant 1. It is put back to 0 after the walk so that later tests do not inherit it.
    Device.SubVariant = static_cast<uint8_t>(c.SubVariant);
    std::vector<int> reached(c.Fuses, 0);
    std::vector<uint32_t> addresses;
    int outside = 0;
    ForEachEePldByte(c.Algorithm, [&](const EePldByte& b) {
        // Plane, row and column are packed into one number so that duplicates can be found by
        // sorting. Plane 1, row 2, column 3 becomes 01002003h; the fields stay apart as long as
        // row and column are each below 4096.
        const int plane = c.Algorithm != 206 || b.Kind == 0 ? 0 : b.Kind <= 2 ? 1 : 3;
        addresses.push_back(static_cast<uint32_t>(plane) << 24 | static_cast<uint32_t>(b.Row) << 12 |
                            static_cast<uint32_t>(b.Column));
        // Collects the data bits this byte has used. A repeated bit would make two fuses share a
        // cell, and a bit also in Fill would have its fuse overridden by the filler.
        uint8_t bits = 0;
        for (int i = 0; i < b.Fuses; ++i) {
            if (b.Fuse[i] < c.Fuses)
                ++reached[b.Fuse[i]];
            else
                ++outside;
            EXPECT_EQ(bits & (1 << b.Shift[i]), 0) << "two fuses on one data bit";
            bits |= static_cast<uint8_t>(1 << b.Shift[i]);
        }
        EXPECT_EQ(bits & b.Fill, 0) << "a fuse on a filled bit";
    });
    Device.SubVariant = 0;
    EXPECT_EQ(outside, 0);
    for (uint32_t f = 0; f < c.Fuses; ++f)
        ASSERT_EQ(reached[f], 1) << "fuse " << f;
    // Sorting brings equal addresses together, which is what adjacent_find needs to see a byte
    // sent twice.
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
}

// clang-format off
const WalkCase kWalkCases[] = {
    {200, 0, 2696}, {201, 0, 4088}, {202, 0, 5828}, {202, 1, 5873}, {204, 0, 14088}, {205, 0, 8488}, {206, 0, 22103},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Members, EePldWalk, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm) + "SubVariant" +
                                    std::to_string(p.param.SubVariant);
                         });

TEST(CounterPldWalk, ReachesEveryFuseOfTheMapExactlyOnce)
{
    // Each entry is the algorithm, its first fuse number and its fuse count. 235 and 236 are
    // counted in the native copy, 237 from 0.
    for (const auto& [algorithm, firstFuse, fuseCount] :
         {std::tuple{235, NativeFuseOffset, 2194u}, {236, NativeFuseOffset, 2706u}, {237, 0u, 5828u}}) {
        // C++17 does not let a lambda capture a structured binding, so the two values are copied
        // into plain variables.
        const uint32_t first = firstFuse;
        const uint32_t count = fuseCount;
        std::vector<int> reached(count, 0);
        ForEachCounterPldWord(algorithm, [&](const CounterPldWord& w) {
            for (uint32_t f : w.Fuse)
                if (f != NoFuse) {
                    // The lower bound comes first because the subtraction is unsigned and would
                    // wrap for a smaller f. A failed ASSERT leaves only the lambda: it protects
                    // the vector index, but the walk goes on with the next word.
                    ASSERT_GE(f, first);
                    ASSERT_LT(f - first, count);
                    ++reached[f - first];
                }
        });
        for (uint32_t f = 0; f < count; ++f)
            ASSERT_EQ(reached[f], 1) << algorithm << " fuse " << f;
    }
}

TEST_F(PldByteTest, AnErased204GivenAnAllOneMapReceivesNoWrite)
{
    sim::SerialRowPld* chip = Insert(204);
    // Erased cells read 1, so a map of all ones gives the program pass nothing to change. Pulses
    // of other kinds are allowed; only row writes are ruled out.
    FillFuses(DeviceOf(204).DeviceSize, 0xFF);
    ASSERT_EQ(Operation(OpProgram), 1);
    for (const sim::PldPulse& p : chip->Pulses())
        EXPECT_NE(p.kind, sim::PldPulseKind::Row);
    EXPECT_TRUE(chip->Blank());
}

// One Variant of a member with the programming level in millivolts and the width of its final
// erase pulse in nanoseconds: 10'000'000 is 10 ms.
struct LevelCase {
    int Algorithm;
    int Variant;
    int32_t LevelMv;
    uint64_t LastEraseNs;
};

class EePldLevel : public PldByteTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EePldLevel, TakesItsLevelAndLastErasePulseFromTheVariant)
{
    const LevelCase& c = GetParam();
    GalDevice device = DeviceOf(c.Algorithm);
    // The variant is changed in a copy of the device and the chip is built to match. Insert would
    // take the variant from the library record, so it cannot be used here.
    device.Variant = c.Variant;
    sim::SerialRowPld* chip = Use(device, sim::MakePldChipFor(c.Algorithm, c.Variant, device.SubVariant));
    ASSERT_EQ(Operation(OpErase), 1);
    std::vector<sim::PldPulse> erases;
    for (const sim::PldPulse& p : chip->Pulses())
        if (p.kind == sim::PldPulseKind::Erase)
            erases.push_back(p);
    ASSERT_EQ(erases.size(), 3u);
    // The tolerance is a fifth of the width: 8 to 12 ms for the 10 ms pulse, 80 to 120 ms for the
    // 100 ms one. The first pulse is near 100 ms in both variants, so only the last tells them
    // apart.
    EXPECT_NEAR(erases.back().widthNs, c.LastEraseNs, c.LastEraseNs / 5);
    EXPECT_NEAR(erases.front().widthNs, 100'000'000u, 10'000'000u);
    // The two levels are 800 mV apart, so windows of 250 mV either side cannot overlap: one ends
    // at 14950 mV and the other starts at 15250 mV.
    EXPECT_NEAR(erases.back().levelMv, c.LevelMv, 250);

    RandomFuses(3, device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_NEAR(chip->Pulses().back().levelMv, c.LevelMv, 250);
}

// clang-format off
const LevelCase kLevelCases[] = {
    {201, 0, 15500, 10'000'000}, {201, 1, 14700, 100'000'000},
    {202, 0, 15500, 10'000'000}, {202, 1, 14700, 100'000'000},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Members, EePldLevel, ::testing::ValuesIn(kLevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm) + "Variant" +
                                    std::to_string(p.param.Variant);
                         });

TEST_F(PldByteTest, Pld202WithSubVariant0WalksTwoFusesPerArchitectureByteAndNoMore)
{
    GalDevice device = DeviceOf(202);
    device.SubVariant = 0;
    device.DeviceSize = 5828;
    auto* chip = Use(device, sim::MakeEePld(202));
    // Fills 45 fuses more than the 5828 of this device, so a walk that ran on into the SubVariant
    // 1 rows would find zeros to program there.
    RandomFuses(12, 5873);
    ASSERT_EQ(Operation(OpProgram), 1);
    // Row 28 and rows 29-31 belong to SubVariant 1 only.
    EXPECT_EQ(chip->ByteAt(0, 28, 44), 0xFF);
    for (int row = 29; row <= 31; ++row)
        EXPECT_EQ(chip->ByteAt(0, row, 63), 0xFF);
}

// --- the library-map types ---

class LibMapMember : public PldByteTest, public ::testing::WithParamInterface<int> {};

TEST_P(LibMapMember, WithoutItsTableRunAndProgramFailWhileEraseErasesAPoweredChip)
{
    const int algorithm = GetParam();
    sim::SerialRowPld* chip = Insert(algorithm);
    RandomFuses(4, DeviceOf(algorithm).DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    // The chip must hold data before the library is changed, or the erase at the end would prove
    // nothing.
    ASSERT_FALSE(chip->Blank());

    // The same device from a library without the section.
    mklib::LibraryWriter writer;
    std::string fault;
    ASSERT_TRUE(writer.AddImage(ImageNumberOf(DeviceOf(algorithm).ImageClass), DeviceOf(algorithm).ImageClass, &fault));
    // The new library still has the image for this device and lacks only the position table, so
    // the failures below come down to the table.
    library.Install(writer);
    // Forgets the pulses of the first programming, so that the empty list below speaks for the
    // failed verify and program alone.
    chip->ClearPulses();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(chip->Pulses().empty());
    // An erase works on the whole chip and needs no fuse positions, so it has to succeed without
    // the table.
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->EffectivePulses(sim::PldPulseKind::Erase), 1);
    EXPECT_TRUE(chip->Blank());
}

TEST_P(LibMapMember, ASectionShorterThanItsTableCountsAsMissing)
{
    const int algorithm = GetParam();
    mklib::PositionTable table = TableOf(algorithm);
    std::vector<uint8_t> bytes = mklib::PositionTableBytes(table);
    // The section keeps its number and is merely two bytes short, so it is found but must be
    // refused before any pulse, not used with its end missing.
    bytes.resize(bytes.size() - 2);
    sections = {{table.Section, bytes}};
    sim::SerialRowPld* chip = Use(DeviceOf(algorithm), sim::MakePldChipFor(algorithm, DeviceOf(algorithm).Variant, 0));
    RandomFuses(4, DeviceOf(algorithm).DeviceSize);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(chip->Pulses().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, LibMapMember, ::testing::Values(283, 284), MemberName);

TEST_F(PldByteTest, LibMapPld84SendsItsSecondTableRowsWithBit6Set)
{
    // Row 42 is the first of the second table and goes out as 40h, bit 6 alone. Row 41, the last
    // before it, is 3Dh with bit 6 clear.
    EXPECT_EQ(LibMapRowAddress(LibMapPld84Layout(), 42), 0x40);
    EXPECT_EQ(LibMapRowAddress(LibMapPld84Layout(), 41), 0x3D);
    const mklib::PositionTable table = TableOf(283);
    EXPECT_NE(std::count(table.Words.begin(), table.Words.end(), 60000), 0);
    const mklib::PositionTable table46 = TableOf(284);
    EXPECT_NE(std::count(table46.Words.begin(), table46.Words.end(), 9000), 0);
}

TEST_F(PldByteTest, AStuckSecurityCellFailsLibMapPld84Secure)
{
    // The cast is unchecked and relies on the factory building a LibMapPld for 283; the security
    // cell's place is only available through that type.
    auto* chip = static_cast<sim::LibMapPld*>(Insert(283));
    chip->stuckCell = {chip->SecurityAddress(), chip->SecurityPosition()};
    EXPECT_EQ(Operation(OpSecurity), -1);
    EXPECT_FALSE(chip->Secured());
}

TEST_F(PldByteTest, LibMapPld46WithVariant0ProgramsAt3VoltsAndReadsAtTheStepLevel)
{
    GalDevice device = DeviceOf(284);
    // Insert would bring back the library's own variant, so the table and chip are set up by hand
    // around the changed copy.
    device.Variant = 0;
    const mklib::PositionTable table = TableOf(284);
    sections = {{table.Section, mklib::PositionTableBytes(table)}};
    auto* chip = Use(device, sim::MakeLibMapPld(284));
    // 2800 mV is just under the 3.00 V expected below, where Vccp 300 in steps of 0.01 V is 3.00
    // V.
    chip->minVccMv = 2800;
    RandomFuses(6, device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Device.Vccp, 300); // 0.01 V
}

// --- the cycle-counter types ---

TEST_F(PldByteTest, AnErased16V8GetsTheDefaultBlockAndCounter1FromItsFirstErase)
{
    auto* chip = static_cast<sim::CounterPldChip*>(Insert(235));
    // A counter of 0 marks the chip as never erased. The first erase has to leave the default
    // block with a count of 1, and the second only moves the count on to 2.
    ASSERT_EQ(chip->Counter(), 0);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->Counter(), 1);
    EXPECT_EQ(chip->Info(10), 100); // the limit
    EXPECT_EQ(chip->Info(15), 0x02);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->Counter(), 2);
    // The counter and limit now hold values, yet the chip must still count as blank, so the check
    // may not take them for fuses.
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

TEST_F(PldByteTest, AChipPastItsLimitIsReportedAndStillProgrammed)
{
    auto* chip = static_cast<sim::CounterPldChip*>(Insert(235));
    // One past the limit is the smallest count that must be reported. The message is a warning
    // only, so the program operation still returns 1.
    chip->SetCounterAndLimit(101, 100);
    RandomFuses(8, DeviceOf(235).DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_TRUE(LogHas(" Device exceeded the program/erase cycle!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_TRUE(LogHas(" Cycle Counter: 101"));
    EXPECT_TRUE(LogHas(" Limit Counter: 100"));
}

TEST_F(PldByteTest, A22V10EraseAdvancesItsTenBitCounter)
{
    auto* chip = static_cast<sim::CounterPldChip*>(Insert(237));
    // Starting from a count in use, well below the limit, tests the increment itself: 40 becomes
    // 41 and then 42.
    chip->SetCounterAndLimit(40, 100);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->Counter(), 41);
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->Counter(), 42);
}

struct IdCase {
    int Algorithm;
    // Sixteen bits wide because the 22V10 case 3FFh does not fit in a byte.
    uint16_t Id;
};

class CounterPldId : public PldByteTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(CounterPldId, AWrongChipIdIsRefusedBeforeAnyWrite)
{
    const IdCase& c = GetParam();
    auto* chip = static_cast<sim::CounterPldChip*>(Insert(c.Algorithm));
    chip->SetChipId(c.Id);
    RandomFuses(2, DeviceOf(c.Algorithm).DeviceSize);
    for (int op : {OpProgram, OpRead, OpErase, OpSecurity}) {
        // Cleared for each operation, so that each must log its own refusal.
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(" Invalid Chip ID.")) << op;
    }
    // Checked after all four operations, so none of them may have sent a write or erase pulse
    // before looking at the ID.
    EXPECT_TRUE(chip->Pulses().empty());
    EXPECT_TRUE(RailsOff(module));
}

const IdCase kIdCases[] = {{236, 'a'}, {236, '@'}, {237, 'C'}, {237, 0x3FF}};

INSTANTIATE_TEST_SUITE_P(Members, CounterPldId, ::testing::ValuesIn(kIdCases),
                         [](const ::testing::TestParamInfo<IdCase>& p) {
                             // The ID is written as a number because a character such as '@' is
                             // not allowed in a test name; 'a' gives Algorithm236Id97.
                             return "Algorithm" + std::to_string(p.param.Algorithm) + "Id" + std::to_string(p.param.Id);
                         });

class CounterPldCompletion : public PldByteTest, public ::testing::WithParamInterface<int> {};

TEST_P(CounterPldCompletion, AWriteWhoseCompletionBitStays0Fails)
{
    auto* chip = static_cast<sim::CounterPldChip*>(Insert(GetParam()));
    chip->neverCompletes = true;
    RandomFuses(1, DeviceOf(GetParam()).DeviceSize);
    // The program step fails at the first word of its pass, named by the last
    // fuse it carries, with no verify after it.
    uint32_t named = NoFuse;
    // The walk has no early exit, so the test on named keeps the first result and ignores the
    // later words.
    ForEachCounterPldWord(GetParam(), [&named](const CounterPldWord& w) {
        if (named == NoFuse)
            named = LastFuseOf(w.Fuse, NoFuse);
    });
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // 235 and 236 number their fuses from NativeFuseOffset while the log gives the number in the
    // map, so the offset is taken off again.
    EXPECT_TRUE(LogHas(FailAddressLine(named >= NativeFuseOffset ? named - NativeFuseOffset : named)))
        << ::testing::PrintToString(Log.Lines);
    // Securing is a write as well and waits for the same completion bit, so it has to fail too.
    EXPECT_EQ(Operation(OpSecurity), -1);
}

INSTANTIATE_TEST_SUITE_P(Members, CounterPldCompletion, ::testing::Values(235, 236, 237), MemberName);

} // namespace
} // namespace velora::test
