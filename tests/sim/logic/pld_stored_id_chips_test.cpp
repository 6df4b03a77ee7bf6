// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip models of the serial PLDs with stored text IDs, driven line by line:
// the ID row holds the ID in the type's bit order, a bulk erase counts only at
// the type's erasure level, the 22V10 layout takes its row address after the
// data, and the 1500 type answers only after its entry sequence, shifts only at
// 6 V and takes position 176 from the data line.
#include "sim/logic/pld_stored_id_chips.h"

#include "sim/logic/pld_driver.h"
#include "sim/logic/pld_registers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velora::sim {
namespace {

using test::Driver;

// --- stored-ID types ---

TEST(StoredIdChips, TheIdRowHoldsTheTextInTheTypesBitOrder)
{
    // The ID has eight characters and IdBytes gives a byte for each, so either packing yields 64
    // cells. Both orders are built from the same bytes, which makes the eight-cell checks below a
    // test of the order alone.
    const std::vector<uint8_t> id = IdBytes("1F20V8B0");
    const std::vector<uint8_t> last = IdCells(id, IdPacking::LastByteLowBitFirst);
    const std::vector<uint8_t> first = IdCells(id, IdPacking::FirstByteHighBitFirst);
    ASSERT_EQ(last.size(), 64u);
    // '0' (30h) is the last byte: cells 0-7 low bit first; '1' (31h) the first
    // byte: cells 0-7 high bit first.
    EXPECT_EQ((std::vector<uint8_t>(last.begin(), last.begin() + 8)), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ((std::vector<uint8_t>(first.begin(), first.begin() + 8)), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 1}));

    // The chip is given the second packing, whose first cells 0,0,1,1 differ from the 0,0,0,0 of
    // the other, so a chip that ignored its packing argument would fail the comparison.
    auto chip = MakePld20V8B(id, IdPacking::FirstByteHighBitFirst);
    Driver drive(*chip);
    drive.Pin(StoredIdPld::kEditPin, 11000);
    drive.Mode(StoredIdPld::kIdAddress);
    drive.Load();
    std::vector<uint8_t> read;
    for (int i = 0; i < 64; ++i) {
        // The first cell is at the output as soon as the row is loaded, so each pass samples
        // before it clocks; clocking first would lose cell 0.
        read.push_back(chip->DataOut());
        drive.SerialClock(0);
    }
    EXPECT_EQ(read, first);
}

TEST(StoredIdChips, The20V8TypeErasesOnlyAtItsErasureLevel)
{
    auto chip = MakePld20V8B(IdBytes("1F20V8B0"), IdPacking::LastByteLowBitFirst);
    Driver drive(*chip);
    drive.Pin(StoredIdPld::kEditPin, 11000);
    // Row 3 is programmed first so that the chip is not blank; otherwise the Blank checks after
    // the erase pulses would prove nothing.
    drive.Mode(3);
    for (int i = 0; i < 64; ++i)
        drive.SerialClock(0);
    drive.Pulse(10);
    ASSERT_FALSE(chip->Blank());
    drive.Mode(StoredIdPld::kEraseAddress);
    drive.Pulse(50);
    EXPECT_FALSE(chip->Blank()) << "11.0 V does not erase it";
    // Only the level changes between the two erase pulses: the address stays selected and the
    // width is 50 ms both times, so the first one fails for its voltage and not for its length.
    drive.Pin(StoredIdPld::kEditPin, 12500);
    drive.Pulse(50);
    EXPECT_TRUE(chip->Blank());
}

TEST(StoredIdChips, The22V10TypeTakesTheRowAddressAfterTheData)
{
    auto chip = MakePld22V10B(IdBytes("1F22V10B0"));
    Driver drive(*chip);
    drive.Pin(SerialStoredIdPld::kEditPin, 12500);
    // Shifts a whole row in 138 clocks: 132 data positions, the first 68 always 0, then six
    // address bits, low bit first. Address 44 (101100b) goes in as 0,0,1,1,0,1. The mode lines are
    // still 0 here, the value WriteRow below also uses for row writes.
    auto shiftRow = [&](int address, int bit) {
        for (int p = 0; p < 132; ++p)
            drive.SerialClock(p < 68 ? 0 : bit);
        for (int b = 0; b < 6; ++b)
            drive.SerialClock((address >> b) & 1);
    };
    shiftRow(44, 0); // the UES row: only positions 68-131 hold cells
    drive.Pulse(10);
    ASSERT_EQ(chip->Row(SerialStoredIdPld::kUesAddress).size(), 64u);
    for (const uint8_t cell : chip->Row(SerialStoredIdPld::kUesAddress))
        ASSERT_EQ(cell, 0);
    // The other rows must still be all 1s: an address taken from the wrong end of the shift would
    // have put the zeros into one of them.
    for (int a = 0; a < 44; ++a)
        for (const uint8_t cell : chip->Row(a))
            ASSERT_EQ(cell, 1) << "row " << a;

    drive.Mode(SerialStoredIdPld::kModeErase);
    drive.Pulse(50);
    EXPECT_TRUE(chip->Blank());
}

// --- the write times each ID names ---

enum class Layout : uint8_t { Rows16V8, Rows22V10, Rows1500 };

// One chip type with the pulse widths it must accept. Make is a factory, not a chip, so each test
// starts from a newly built model.
struct TimeCase {
    const char* Name;
    std::function<std::unique_ptr<SerialRowPld>()> Make;
    Layout Rows;
    // The widths the type's writes get from the programmer, in ms.
    uint64_t RowMs;
    uint64_t EraseMs;
    uint64_t ArchitectureMs; // 0: no architecture row
    // Read only in the Rows16V8 branch of Erase; the default equals the edit level that layout
    // already runs at, so only types with a higher erasure level need to set it.
    int32_t EraseMv = 11000;
};

/// Just under 90% of a width, in whole ms.
uint64_t JustShort(uint64_t ms)
{
    // Rounds 90% up to a whole ms and takes one off, so the result stays below the limit even when
    // 90% is a whole number: 21 gives 19 - 1 = 18 (limit 18.9), 400 gives 360 - 1 = 359. A width
    // of 0 would wrap round, so callers must skip it.
    return (ms * 9 + 9) / 10 - 1;
}

class StoredIdTimes : public ::testing::TestWithParam<TimeCase> {
protected:
    StoredIdTimes() : chip(GetParam().Make()), drive(*chip)
    {
        switch (GetParam().Rows) {
        case Layout::Rows16V8: drive.Pin(StoredIdPld::kEditPin, 11000); break;
        case Layout::Rows22V10: drive.Pin(SerialStoredIdPld::kEditPin, 12500); break;
        case Layout::Rows1500:
            // No entry sequence is needed for this layout, because the Cpld helper builds Variant
            // 1 chips, which answer without one.
            drive.Lines({.strobe = 6, .control = 1});
            drive.Pin(Cpld1500Chip::kEditPin, 11000);
            break;
        }
    }
    /// Row 5 written with 0s by a pulse of `ms`; whether its first cell took it.
    bool WriteRow(uint64_t ms)
    {
        switch (GetParam().Rows) {
        case Layout::Rows16V8:
            drive.Mode(5);
            Zeros(82);
            break;
        case Layout::Rows22V10:
            drive.Mode(0);
            Zeros(132);
            // Row address 5 follows the data, low bit first: 1,0,1,0,0,0.
            for (int b = 0; b < 6; ++b)
                drive.SerialClock((5 >> b) & 1);
            break;
        case Layout::Rows1500:
            drive.Mode(5);
            Zeros(177);
            break;
        }
        drive.Pulse(ms);
        return chip->Row(5)[0] == 0;
    }
    bool WriteArchitecture(uint64_t ms)
    {
        // In the 16V8 layout one value is both the address on the mode lines and the row looked up
        // afterwards; the 22V10 layout selects the write by a mode code and keeps the cells under
        // a separate row address.
        const bool rows16V8 = GetParam().Rows == Layout::Rows16V8;
        drive.Mode(rows16V8 ? StoredIdPld::kArchAddress : SerialStoredIdPld::kModeArchitecture);
        Zeros(rows16V8 ? 82 : SerialStoredIdPld::kArchPositions);
        drive.Pulse(ms);
        drive.Mode(0);
        return chip->Row(rows16V8 ? StoredIdPld::kArchAddress : SerialStoredIdPld::kArchAddress)[0] == 0;
    }
    /// A bulk erase of `ms`; whether row 5 came back erased.
    bool Erase(uint64_t ms)
    {
        const TimeCase& c = GetParam();
        switch (c.Rows) {
        case Layout::Rows16V8:
            drive.Mode(StoredIdPld::kEraseAddress);
            // The erasure level is applied just for this pulse and then taken back to 11.0 V, so
            // later writes run at the normal edit level.
            drive.Pin(StoredIdPld::kEditPin, c.EraseMv);
            drive.Pulse(ms);
            drive.Pin(StoredIdPld::kEditPin, 11000);
            break;
        case Layout::Rows22V10:
            drive.Mode(SerialStoredIdPld::kModeErase);
            drive.Pulse(ms);
            drive.Mode(0);
            break;
        case Layout::Rows1500:
            drive.Mode(Cpld1500Chip::kEraseAddress);
            drive.Pulse(ms);
            break;
        }
        // This tells an erase from no erase only if row 5 held 0s before, so a successful WriteRow
        // has to come first.
        return chip->Row(5)[0] == 1;
    }
    void Zeros(int n)
    {
        for (int i = 0; i < n; ++i)
            drive.SerialClock(0);
    }

    // Must stay declared before drive: members are initialised in declaration order, and drive
    // binds to *chip in the constructor.
    std::unique_ptr<SerialRowPld> chip;
    Driver drive;
};

TEST_P(StoredIdTimes, EachWriteCountsFromNinetyPercentOfTheTimeItsIdNames)
{
    const TimeCase& c = GetParam();
    // The order matters. The short write must leave row 5 at 1 for the full one to change, and the
    // erase pair needs the 0 that write left. For Z16V8C0 the widths are 18 then 21 ms, and 180
    // then 201 ms for the erase.
    EXPECT_FALSE(WriteRow(JustShort(c.RowMs)));
    EXPECT_TRUE(WriteRow(c.RowMs));
    EXPECT_FALSE(Erase(JustShort(c.EraseMs)));
    EXPECT_TRUE(Erase(c.EraseMs));
    if (c.ArchitectureMs != 0) {
        EXPECT_FALSE(WriteArchitecture(JustShort(c.ArchitectureMs)));
        EXPECT_TRUE(WriteArchitecture(c.ArchitectureMs));
    }
}

std::function<std::unique_ptr<SerialRowPld>()> Z(const char* id)
{
    // Captures the pointer, not the text, so the argument must outlive the factory; the string
    // literals in the table do.
    return [id] { return MakePld16V8Z(IdBytes(id)); };
}

std::function<std::unique_ptr<SerialRowPld>()> Cpld(const std::vector<uint8_t>& id)
{
    // The capture copies the vector, so the temporaries passed in the table may end before the
    // factory runs.
    return [id] { return MakeCpld1500(id, 1); };
}

// clang-format off
const TimeCase kTimeCases[] = {
    {"Z16V8C0", Z("1F16V8C0"), Layout::Rows16V8, 21, 201, 2},
    {"Z16V8C3", Z("1F16V8C3"), Layout::Rows16V8, 41, 400, 3},
    {"Z16V8Z0", Z("1F16V8Z0"), Layout::Rows16V8, 51, 201, 2},
    {"Z16V8Z3", Z("1F16V8Z3"), Layout::Rows16V8, 201, 400, 3},
    {"Z16V8Z7", Z("1F16V8Z7"), Layout::Rows16V8, 201, 400, 3},
    {"StoredId16V8", [] { return MakePld16V8StoredId(std::vector<uint8_t>(8, 0xFF)); }, Layout::Rows16V8,
     11, 51, 2, 12500},
    {"StoredId20V8", [] { return MakePld20V8B(IdBytes("1F20V8B0"), IdPacking::LastByteLowBitFirst); },
     Layout::Rows16V8, 11, 51, 2, 12500},
    {"B22V10", [] { return MakePld22V10B(IdBytes("1F22V10B0")); }, Layout::Rows22V10, 11, 51, 2},
    {"B22V10OtherId", [] { return MakePld22V10B(std::vector<uint8_t>(9, 0xFF)); }, Layout::Rows22V10, 11, 350, 2},
    {"C1500Id0000", Cpld(IdBytes("001F15000000")), Layout::Rows1500, 6, 51, 0},
    {"C1500IdA000", Cpld(IdBytes("001F1500A000")), Layout::Rows1500, 6, 51, 0},
    {"C1500Id0003", Cpld(IdBytes("001F15000003")), Layout::Rows1500, 21, 201, 0},
    {"C1500IdBlank", Cpld(std::vector<uint8_t>(12, 0xFF)), Layout::Rows1500, 21, 201, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Ids, StoredIdTimes, ::testing::ValuesIn(kTimeCases),
                         [](const ::testing::TestParamInfo<TimeCase>& p) { return std::string(p.param.Name); });

// --- the 1500 type ---

using S = PldStoredIdRegisters;

class CpldChip : public ::testing::TestWithParam<int> {
protected:
    CpldChip() : chip(MakeCpld1500(IdBytes("001F15000000"), GetParam())), drive(*chip)
    {
        drive.Lines({.strobe = 6, .control = 1});
        drive.Pin(Cpld1500Chip::kEditPin, 11000);
    }
    /// The entry sequence the type of Variant 0 needs, at 6.2 V after it (the
    /// type of Variant 1 stays at 5.0 V, the top of its window being 5.5 V).
    void Enter()
    {
        // Relies on the edit pin being at 11.0 V already, as the constructor leaves it, so that
        // both pins are high for the arming clock.
        drive.Pin(Cpld1500Chip::kEntryPin, 11000);
        drive.SerialClock(0); // a clock with both pins high arms it
        drive.Pin(Cpld1500Chip::kEntryPin, 0);
        drive.Pin(Cpld1500Chip::kEditPin, 0);
        // These clocks count with both pins at 0 V; a pulse on the entry pin alone follows, and
        // the edit pin is raised again last, once Vcc is at its working level.
        for (int i = 0; i < Cpld1500Chip::kEntryClocks; ++i)
            drive.SerialClock(0);
        drive.Pin(Cpld1500Chip::kEntryPin, 11000);
        drive.Pin(Cpld1500Chip::kEntryPin, 0);
        drive.Vcc(GetParam() == 0 ? 6200 : 5000);
        drive.Pin(Cpld1500Chip::kEditPin, 11000);
    }
    std::vector<uint8_t> ReadRow(int row)
    {
        drive.Mode(static_cast<uint8_t>(row));
        drive.Load();
        std::vector<uint8_t> bits;
        for (int p = 0; p < Cpld1500Chip::kPositions; ++p) {
            bits.push_back(chip->DataOut());
            drive.SerialClock(0);
        }
        return bits;
    }

    std::unique_ptr<Cpld1500Chip> chip;
    Driver drive;
};

TEST_P(CpldChip, Variant0AnswersOnlyAfterItsEntrySequence)
{
    const std::vector<uint8_t> id = IdCells(IdBytes("001F15000000"), IdPacking::LastByteLowBitFirst);
    const std::vector<uint8_t> before = ReadRow(Cpld1500Chip::kIdAddress);
    // The ID fills 96 cells (12 bytes), fewer than the row's positions, so only that leading part
    // is compared. Variant 1 must match already; Variant 0 must not until Enter has run.
    EXPECT_EQ(std::equal(id.begin(), id.end(), before.begin()), GetParam() == 1);
    Enter();
    const std::vector<uint8_t> after = ReadRow(Cpld1500Chip::kIdAddress);
    EXPECT_TRUE(std::equal(id.begin(), id.end(), after.begin()));
}

TEST_P(CpldChip, Position176ComesFromTheDataLineAndRow0sIsTheSecurityCell)
{
    Enter();
    for (const int row : {3, 0}) {
        drive.Mode(static_cast<uint8_t>(row));
        for (int p = 0; p < 176; ++p)
            drive.SerialClock(p % 3 != 0);
        // The last clock (p = 175, 175 % 3 = 1) left the data line at 1. Lowering it without a
        // clock edge shifts nothing, so a 0 in cell 176 can only have come from the line itself.
        drive.Current().serial = 0; // position 176: 0, on the data line only
        drive.Lines(drive.Current());
        drive.Pulse(20);
    }
    const std::vector<uint8_t>& cells = chip->Row(3);
    for (int p = 0; p < 176; ++p)
        ASSERT_EQ(cells[static_cast<size_t>(p)], p % 3 != 0) << p;
    EXPECT_EQ(cells[176], 0);
    EXPECT_TRUE(chip->Secured());

    // The erase must work on a secured chip and return the security cell to 1 along with the rest.
    drive.Mode(Cpld1500Chip::kEraseAddress);
    drive.Pulse(200);
    EXPECT_TRUE(chip->Blank());
    EXPECT_FALSE(chip->Secured());
}

TEST_P(CpldChip, Variant0ShiftsOnlyWithVccRaised)
{
    Enter();
    // Vcc falls after a complete entry sequence, so a failed read on Variant 0 is due to the
    // supply and not to a missing entry; Variant 1 works at 5.0 V throughout.
    drive.Vcc(5000);
    const std::vector<uint8_t> id = IdCells(IdBytes("001F15000000"), IdPacking::LastByteLowBitFirst);
    const std::vector<uint8_t> read = ReadRow(Cpld1500Chip::kIdAddress);
    EXPECT_EQ(std::equal(id.begin(), id.end(), read.begin()), GetParam() == 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, CpldChip, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return "Variant" + std::to_string(p.param); });

} // namespace
} // namespace velora::sim
