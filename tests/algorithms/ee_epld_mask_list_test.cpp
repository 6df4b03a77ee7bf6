// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EE EPLD with a mask-list text block, end to end on its chip model through
// the operation driver, in a library of its own that holds the Variant's text
// block: a seeded JEDEC map round-trips; the list's masks number the fuses; a
// stuck bit fails the program step and the verify at its fuse; a chip that
// programs or erases on the last pass and one that needs a pulse more; the
// identification, the security and the erase that never blanks; a missing
// block, or one that lists no location, refused before power-up; the bar over
// a program pass, and a click on Stop while programming or erasing.
#include "algorithms/gal_fixture.h"
#include "buffer/fuse_map.h"
#include "buffer/jedec_file.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/epld_chips.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct Item {
    uint8_t Mask;
    uint16_t Address;
};

/// The list of the tests: one description gives the text block and the fuses.
const std::vector<Item>& Items()
{
    static const std::vector<Item> items = [] {
        std::vector<Item> v = {{0x0F, 0x462}, {0x0F, 0x463}, {0x81, 0x500}, {0x81, 0x501}};
        for (uint16_t a = 0x1000; a < 0x1040; ++a)
            v.push_back({0xFF, a});
        for (uint16_t a = 0x3000; a < 0x3010; ++a)
            v.push_back({0x3C, a});
        return v;
    }();
    return items;
}

uint32_t FuseCount()
{
    uint32_t n = 0;
    for (const Item& i : Items())
        n += static_cast<uint32_t>(__builtin_popcount(i.Mask));
    return n;
}

/// The text block, CR LF line ends: a header, the "Version" "1.00" pair, then a
/// MASK item wherever the mask changes and an address alone elsewhere.
std::vector<uint8_t> TextBlock(bool version = true)
{
    std::string text = "EE EPLD location list\r\n";
    if (version)
        text += "Version 1.00\r\n";
    int mask = -1;
    char line[64];
    for (const Item& i : Items()) {
        if (i.Mask != mask) {
            std::snprintf(line, sizeof line, "MASK = %02X; AT : %04X;\r\n", i.Mask, i.Address);
            mask = i.Mask;
        } else {
            std::snprintf(line, sizeof line, "%04X;\r\n", i.Address);
        }
        text += line;
    }
    return {text.begin(), text.end()};
}

class MaskListTest : public GalTest {
protected:
    sim::EpldChip* Insert(int variant, const std::vector<uint8_t>& block, int package = 28)
    {
        if (!block.empty())
            sections = {{variant == 0 ? 291 : 80, block}};
        GalDevice device{"EE EPLD", 253, package == 28 ? "epld44" : "epld48", package, FuseCount(), 0, variant};
        Select(device);
        auto chip = sim::MakeEpld(253, variant, package == 28 ? 44 : 48);
        return static_cast<sim::EpldChip*>(module.Socket().InsertCentred(std::move(chip)));
    }
};

class MaskListVariant : public MaskListTest, public ::testing::WithParamInterface<int> {};

TEST_P(MaskListVariant, ARandomJedecMapProgramsVerifiesAndReadsBackAsTheSameMap)
{
    Insert(GetParam(), TextBlock(), GetParam() == 0 ? 28 : 55);
    RandomFuses(253, FuseCount());
    TempDir dir;
    const std::string source = (dir.Path() / "source.jed").string();
    const std::string read = (dir.Path() / "read.jed").string();
    ASSERT_EQ(SaveJedecFile(source, {}), 1);
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    FillFuses(FuseCount(), 0);
    ASSERT_EQ(Operation(OpRead), 1);
    ASSERT_EQ(SaveJedecFile(read, {}), 1);
    EXPECT_EQ(JedecFuseText(read), JedecFuseText(source));
}

INSTANTIATE_TEST_SUITE_P(Variants, MaskListVariant, ::testing::Values(0, 1));

TEST_F(MaskListTest, TheMasksNumberTheFusesInListOrderLowerBitsFirst)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    FillFuses(FuseCount(), 0xFF);
    for (uint32_t f : {0u, 3u, 4u, 8u, 11u})
        SetBufferBit(f, 0);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->Cell(0x462) & 0x0F, 0x06); // fuses 0-3: fuses 0 and 3 programmed
    EXPECT_EQ(chip->Cell(0x463) & 0x0F, 0x0E); // fuses 4-7
    EXPECT_EQ(chip->Cell(0x500) & 0x81, 0x80); // bit 0 fuse 8, bit 7 fuse 9
    EXPECT_EQ(chip->Cell(0x501) & 0x81, 0x01); // bit 0 fuse 10, bit 7 fuse 11
}

TEST_F(MaskListTest, AStuckBitFailsTheVerifyAtItsFuse)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    chip->stuckBit = {0x1001, 5}; // fuses 12-19 at 1000h, 20-27 at 1001h
    FillFuses(FuseCount(), 0x00);
    // The program step's own passes fail at the fuse, with no verify after it.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(25))) << ::testing::PrintToString(Log.Lines);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(25))) << ::testing::PrintToString(Log.Lines);
}

struct MaskListPassCase {
    const char* Label;
    int Operation;
    int Needed; // counted pulses a location needs (Erase: erase pulses the cells need)
    int Result;
    int Pulses; // counted pulses at 1000h (Erase: erase pulses) after the operation
};

void PrintTo(const MaskListPassCase& c, std::ostream* os)
{
    *os << c.Label;
}

class MaskListPasses : public MaskListTest, public ::testing::WithParamInterface<MaskListPassCase> {};

// Programming pulses every listed location once a pass and verifies, five
// passes at most; an erase gives two erase pulses a pass and blank-checks,
// five passes at most: a chip that takes on the last pass passes, one that
// needs a pulse more fails (the program step at its first fuse).
TEST_P(MaskListPasses, TheLastPassMayTakeButNotOneMore)
{
    const MaskListPassCase& c = GetParam();
    sim::EpldChip* chip = Insert(0, TextBlock());
    FillFuses(FuseCount(), 0x00);
    Config.VerifyAfterProgram = 0;
    if (c.Operation == OpErase) {
        ASSERT_EQ(Operation(OpProgram), 1);
        chip->erasesNeeded = c.Needed;
        const int before = chip->Erases();
        EXPECT_EQ(Operation(OpErase), c.Result) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(chip->Erases() - before, c.Pulses);
        EXPECT_EQ(Operation(OpBlankCheck), c.Result);
        return;
    }
    chip->pulsesNeeded = c.Needed;
    EXPECT_EQ(Operation(OpProgram), c.Result) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->PulsesAt(0x1000), c.Pulses);
    if (c.Result == 1)
        EXPECT_EQ(Operation(OpVerify), 1);
    else
        EXPECT_TRUE(LogHas(FailAddressLine(0))) << ::testing::PrintToString(Log.Lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, MaskListPasses, ::testing::Values(
    MaskListPassCase{"ProgramOnThePass5",  OpProgram, 5,  1,  5},
    MaskListPassCase{"ProgramNeedingAPass6", OpProgram, 6, -1,  5},
    MaskListPassCase{"EraseOnThePass5",    OpErase,   10,  1, 10},
    MaskListPassCase{"EraseNeedingAPass6", OpErase,   11, -1, 10}),
    [](const ::testing::TestParamInfo<MaskListPassCase>& p) { return std::string(p.param.Label); });
// clang-format on

/// The first fuse of the list's item `index`.
uint32_t FirstFuseOf(size_t index)
{
    uint32_t fuse = 0;
    for (size_t i = 0; i < index; ++i)
        fuse += static_cast<uint32_t>(__builtin_popcount(Items()[i].Mask));
    return fuse;
}

// The bar moves over a program pass as a whole: while its locations are
// programmed, and on through the verify walk to its end. The program walk
// takes its share of the pass (a report a location, where the verify walk
// makes one a fuse): the bar stands there when every location has had its
// pulse, and near half half-way through the pass's reports.
TEST_F(MaskListTest, TheBarMovesOverTheProgramAndVerifyWalksOfAPass)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    FillFuses(FuseCount(), 0x00);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    std::vector<int> programming;
    std::vector<int> verifying;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        (chip->Pulses() < static_cast<int>(Items().size()) ? programming : verifying).push_back(window.progress);
    };
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    ASSERT_EQ(programming.size(), Items().size());
    ASSERT_EQ(verifying.size(), FuseCount());
    EXPECT_LE(programming.front(), 10);
    EXPECT_GT(programming.back(), programming.front());
    EXPECT_LE(programming.back(), verifying.front());
    EXPECT_GE(verifying.back(), 90);

    const double reports = static_cast<double>(Items().size() + FuseCount());
    EXPECT_NEAR(verifying.front(), 100.0 * static_cast<double>(Items().size()) / reports, 2.0);
    const size_t halfWay = static_cast<size_t>(reports / 2) - Items().size();
    EXPECT_NEAR(verifying[halfWay], 50, 3);
}

// A click on Stop while the locations are programmed ends the pass at the next
// location: the stop line at its first fuse, no success, no failure report,
// no device counted, every rail off, and no pass tried again: from the click on
// the chip is not powered up again, takes no program mode again and sees no
// new high-voltage episode.
TEST_F(MaskListTest, StopWhileProgrammingEndsThePassAtTheNextLocation)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    FillFuses(FuseCount(), 0x00);
    Config.BlankCheckBeforeProgram = 0;
    module.Record().Enable(sim::EventKind::Pulse);
    constexpr size_t kStopAt = 5; // the report of the fifth location sees the click
    uint64_t clickNs = 0;
    int powerUps = 0;
    int programEntries = 0;
    ClickStopWhen([&, reports = size_t{0}]() mutable {
        if (++reports != kStopAt)
            return false;
        clickNs = module.Clock().NowNs();
        powerUps = chip->PowerUps();
        programEntries = chip->ProgramModeEntries();
        return true;
    });
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_EQ(chip->PowerUps(), powerUps);
    EXPECT_EQ(chip->ProgramModeEntries(), programEntries);
    EXPECT_EQ(HighVoltageSince(module, clickNs), "");
    EXPECT_TRUE(LogHas("Program error!")) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas(StopLine(FirstFuseOf(kStopAt - 1)))) << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(LogHas("Verifying ..."));
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << line;
    for (size_t k = 0; k < Items().size(); ++k)
        EXPECT_EQ(chip->PulsesAt(Items()[k].Address), k + 1 < kStopAt ? 1 : 0) << std::hex << Items()[k].Address;
    EXPECT_EQ(Driver.TotalCount, 0);
    EXPECT_TRUE(RailsOff(module));
}

// A click on Stop while an erase runs lets the erase cycle under way finish
// and ends the erase in its blank check, at the fuse where it saw the click:
// no second cycle, no success.
TEST_F(MaskListTest, StopDuringAnEraseEndsItAfterTheCycleUnderWay)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    RandomFuses(7, FuseCount());
    ASSERT_EQ(Operation(OpProgram), 1);
    const int erases = chip->Erases();
    ClickStopAtReport(3);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpErase), -1);
    EXPECT_EQ(chip->Erases() - erases, 2); // the two erase pulses of one pass
    EXPECT_TRUE(LogHas("Erase error!")) << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(LogHas("Erase ok!"));
    EXPECT_TRUE(LogHas(StopLine(2))) << ::testing::PrintToString(Log.Lines);
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << line;
    EXPECT_TRUE(RailsOff(module));
}

TEST_F(MaskListTest, ASecuredChipIsErasedButRefusedByRunProgramAndSecure)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    RandomFuses(4, FuseCount());
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_EQ(Operation(OpSecurity), 1);
    for (int op : {OpRead, OpProgram, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(" Device Secured!")) << op;
    }
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->Erases(), 2);
    EXPECT_EQ(Operation(OpBlankCheck), 1);
    EXPECT_EQ(Operation(OpProgram), 1);
}

TEST_F(MaskListTest, AnEraseThatNeverBlanksFailsAfterFivePasses)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    RandomFuses(5, FuseCount());
    ASSERT_EQ(Operation(OpProgram), 1);
    chip->eraseNeverBlanks = true;
    EXPECT_EQ(Operation(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!")) << ::testing::PrintToString(Log.Lines);
}

TEST_F(MaskListTest, AWrongCodeIsRefusedWithItsMessage)
{
    for (const auto& [address, value, message] : {std::tuple{0x24Eu, uint16_t{0xF7F}, " Manufacturer's Code Error!"},
                                                  std::tuple{0x10Eu, uint16_t{0xF3F}, " Product Code Error!"}}) {
        sim::EpldChip* chip = Insert(0, TextBlock());
        chip->SetCell(address, value);
        for (int op : {OpRead, OpErase}) {
            Log.Lines.clear();
            EXPECT_EQ(Operation(op), -1);
            EXPECT_TRUE(LogHas(message)) << message;
        }
        EXPECT_EQ(chip->Pulses(), 0);
        EXPECT_TRUE(RailsOff(module));
    }
}

// Secure reports success only when the security bits read back programmed.
TEST_F(MaskListTest, ASecureWhosePulsesDoNotTakeFails)
{
    sim::EpldChip* chip = Insert(0, TextBlock());
    chip->pulsesNeeded = 1000;
    EXPECT_EQ(Operation(OpSecurity), -1);
    chip->pulsesNeeded = 1;
    EXPECT_EQ(Operation(OpSecurity), 1);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_TRUE(LogHas(" Device Secured!")) << ::testing::PrintToString(Log.Lines);
}

struct EmptyListCase {
    const char* Name;
    int Variant;
    std::vector<uint8_t> Block; // empty: no block in the library
    const char* Line;
};

class MaskListWithoutList : public MaskListTest, public ::testing::WithParamInterface<EmptyListCase> {};

// A block that yields no location would let every entry walk nothing and
// report success: each entry fails before the socket is powered and names
// the block.
TEST_P(MaskListWithoutList, EveryEntryFailsBeforePowerUpNamingTheBlock)
{
    const EmptyListCase& c = GetParam();
    sim::EpldChip* chip = Insert(c.Variant, c.Block);
    RandomFuses(6, FuseCount());
    Config.BlankCheckBeforeProgram = 0;
    for (int op : {OpBlankCheck, OpRead, OpVerify, OpProgram, OpErase, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(c.Line)) << op << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(LogHas("Program ok!")) << op;
    }
    EXPECT_EQ(chip->Pulses(), 0);
    EXPECT_TRUE(RailsOff(module));
}

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

// clang-format off
const EmptyListCase kEmptyLists[] = {
    {"NoBlock",             1, {},                                        " Library block 80 is missing"},
    {"NoVersionPair",       0, TextBlock(false),                          " Library block 291 lists no location"},
    {"NothingAfterVersion", 1, Text("list\r\nVersion 1.00\r\n"),          " Library block 80 lists no location"},
    {"VersionWithout100",   0, Text("Version 2.00\r\nMASK = 0F; AT : 0462;\r\n"), " Library block 291 lists no location"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Blocks, MaskListWithoutList, ::testing::ValuesIn(kEmptyLists),
                         [](const ::testing::TestParamInfo<EmptyListCase>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace velora::test
