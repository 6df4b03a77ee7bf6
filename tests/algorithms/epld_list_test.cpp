// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-based EPLDs with library address lists, end to end on their chip
// model through the operation driver, each in a library of its own that holds
// the Variant's list block: a seeded image of the listed locations round-trips;
// a stuck bit fails the program step and the verify at its location; a data compare lists the
// differing locations; every identification row refuses a chip with its message;
// EpldWide's Variant 0 leaves the excluded locations out (unless the chip answers
// an alternative product code) and its Variant 3 keeps 12-bit locations over two
// buffer pages; the checksum; a chip that takes on the last pass and one that needs one
// more; a block without its end word; the bar over a program pass's two walks;
// a click on Stop, after which the chip is not powered or programmed again.
#include "algorithms/logic/epld_list.h"

#include "algorithms/gal_fixture.h"
#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/epld_chips.h"
#include "support/failing_read_storage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velora::test {
namespace {

struct Group {
    uint16_t Mask;
    std::vector<uint16_t> Addresses;
};

std::vector<uint16_t> Range(uint16_t first, uint16_t count)
{
    std::vector<uint16_t> a;
    for (uint16_t i = 0; i < count; ++i)
        a.push_back(static_cast<uint16_t>(first + i));
    return a;
}

/// The lists of the tests, by Variant: the one description the library blocks
/// and the checks are made from.
std::vector<Group> ListOf(int variant)
{
    switch (variant) {
    case 0: {
        std::vector<uint16_t> around = Range(2268, 20); // 2268-2287, the excluded ones among them
        return {{0xFF, Range(0x100, 16)}, {0xFF, around}, {0x0F, Range(0x1200, 8)}};
    }
    case 1: return {{0x3F, Range(0x300, 24)}};
    case 2: return {{0xFC, Range(0x2000, 12)}, {0x03, Range(0x2100, 4)}};
    case 3: return {{0xFFF, {0x0ABC}}, {0xFFF, Range(0x400, 16)}, {0x0F0, Range(0x900, 4)}};
    case 4: return {{0xFF, Range(0x7000, 32)}};
    default: return {{0x81, Range(0x3000, 8)}, {0xFF, Range(0xF000, 8)}};
    }
}

std::vector<uint8_t> BlockOf(const std::vector<Group>& groups, bool endWord = true)
{
    std::vector<uint8_t> bytes;
    const auto word = [&bytes](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        word(groups[g].Mask);
        for (uint16_t a : groups[g].Addresses)
            word(a);
        if (g + 1 < groups.size())
            word(0xFFFF);
    }
    if (endWord)
        word(0xFFFE);
    return bytes;
}

struct EpldCase {
    int Algorithm;
    int Variant;
    int Package; // 28 PLCC44, 55 DIP48
};

void PrintTo(const EpldCase& c, std::ostream* os)
{
    *os << c.Algorithm << "/" << c.Variant;
}

class EpldTest : public GalTest {
protected:
    /// Selects the device of `c` in a library with its list block and puts a
    /// blank chip of it in the socket.
    sim::EpldChip* Insert(const EpldCase& c, std::vector<uint8_t> block = {})
    {
        if (block.empty())
            block = BlockOf(ListOf(c.Variant));
        sections = {{EpldListBlocks[c.Variant < 6 ? c.Variant : 0], block}};
        GalDevice device{"EPLD",    c.Algorithm, c.Package == 28 && c.Algorithm == 251 ? "epld44" : "epld48",
                         c.Package, 0x10000,     0,
                         c.Variant};
        Select(device);
        auto chip = sim::MakeEpld(c.Algorithm, c.Variant < 4 ? c.Variant : 0, c.Package == 28 ? 44 : 48);
        return static_cast<sim::EpldChip*>(module.Socket().InsertCentred(std::move(chip)));
    }

    static uint32_t BufferAt(uint32_t address)
    {
        uint32_t value = 0;
        ForEachBufferPiece(address, address, [&](uint8_t* b, uint32_t) {
            value = *b;
            return true;
        });
        SwapToPage(0, 0);
        return value;
    }

    /// A seeded image of the listed locations (the bits outside a group's mask
    /// left 1); for 12-bit locations the high nibble in page 1.
    void SeedImage(int variant, uint32_t seed)
    {
        std::mt19937 generator(seed);
        ASSERT_EQ(FillBuffer(0, 0xFFFF, 0xFF), 1);
        if (variant == 3)
            ASSERT_EQ(FillBuffer(0x10000, 0x1FFFF, 0xFF), 1);
        for (const Group& g : ListOf(variant))
            for (uint16_t a : g.Addresses) {
                const uint32_t v = (generator() | ~uint32_t{g.Mask}) & 0xFFF;
                ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(v & 0xFF)));
                if (variant == 3)
                    ASSERT_TRUE(StoreBufferByte(0x10000u + a, static_cast<uint8_t>(0xF0 | (v >> 8))));
            }
        SwapToPage(0, 0);
    }

    static bool Excluded(uint16_t a) { return a >= 2272 && a <= 2283 && !(a >= 2277 && a <= 2279); }
};

class EpldMember : public EpldTest, public ::testing::WithParamInterface<EpldCase> {};

std::string CaseName(const ::testing::TestParamInfo<EpldCase>& p)
{
    return "Algorithm" + std::to_string(p.param.Algorithm) + "Variant" + std::to_string(p.param.Variant) + "Pins" +
           (p.param.Package == 28 ? "44" : "48");
}

// clang-format off
const EpldCase kCases[] = {
    {250, 0, 55}, {250, 1, 28}, {250, 2, 55}, {250, 3, 55},
    {251, 0, 28}, {251, 4, 28},
    {252, 0, 55}, {252, 5, 55},
};
// clang-format on

TEST_P(EpldMember, ASeededImageProgramsVerifiesAndReadsBackIntoAClearedBuffer)
{
    const EpldCase& c = GetParam();
    sim::EpldChip* chip = Insert(c);
    chip->pulsesNeeded = 2;
    SeedImage(c.Variant, static_cast<uint32_t>(c.Algorithm * 10 + c.Variant));
    std::vector<uint32_t> written;
    for (const Group& g : ListOf(c.Variant))
        for (uint16_t a : g.Addresses)
            written.push_back(BufferAt(a) | (c.Variant == 3 ? (BufferAt(0x10000u + a) & 0x0F) << 8 : 0));
    Config.BlankCheckBeforeProgram = 1;
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));
    EXPECT_EQ(Device.Vccp, 500); // the programming Vcc shown, 5.00 V in 0.01 V

    ASSERT_EQ(FillBuffer(0, 0xFFFF, 0x00), 1);
    if (c.Variant == 3)
        ASSERT_EQ(FillBuffer(0x10000, 0x1FFFF, 0x00), 1);
    ASSERT_EQ(Operation(OpRead), 1);
    size_t k = 0;
    for (const Group& g : ListOf(c.Variant))
        for (uint16_t a : g.Addresses) {
            const uint32_t back = BufferAt(a) | (c.Variant == 3 ? (BufferAt(0x10000u + a) & 0x0F) << 8 : 0);
            if (c.Algorithm == 250 && c.Variant == 0 && Excluded(a)) {
                EXPECT_EQ(chip->PulsesAt(a), 0) << a;
                ++k;
                continue;
            }
            EXPECT_EQ(back & g.Mask, written[k++] & g.Mask) << std::hex << a;
        }
    EXPECT_EQ(Operation(OpVerify), 1);
}

TEST_P(EpldMember, AStuckBitFailsTheVerifyAtItsLocation)
{
    const EpldCase& c = GetParam();
    sim::EpldChip* chip = Insert(c);
    const Group g = ListOf(c.Variant).back();
    const uint16_t address = g.Addresses[1];
    int bit = 0;
    while (!((g.Mask >> bit) & 1))
        ++bit;
    chip->stuckBit = {address, bit};
    SeedImage(c.Variant, 3);
    ASSERT_TRUE(StoreBufferByte(address, static_cast<uint8_t>(~(1 << bit))));
    SwapToPage(0, 0);
    // The program step's own passes fail at the location, with no verify after it.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(address))) << ::testing::PrintToString(Log.Lines);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(address))) << ::testing::PrintToString(Log.Lines);
}

TEST_P(EpldMember, AVariantBeyondItsTablesIsRefusedBeforePowerUp)
{
    EpldCase c = GetParam();
    c.Variant = c.Algorithm == 250 ? 4 : 6;
    sim::EpldChip* chip = Insert(c, BlockOf(ListOf(0)));
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_EQ(Operation(OpSecurity), -1);
    EXPECT_EQ(chip->Pulses(), 0);
    EXPECT_TRUE(RailsOff(module));
}

TEST_P(EpldMember, ABlockWithoutItsEndWordEndsTheWalkWithAFailure)
{
    const EpldCase& c = GetParam();
    Insert(c, BlockOf(ListOf(c.Variant), false));
    EXPECT_EQ(Operation(OpBlankCheck), -1);
    EXPECT_EQ(Operation(OpRead), -1);
}

// A list the library cannot give whole gives no checksum: it is shown as
// unknown, not as the sum of the locations walked so far.
TEST_P(EpldMember, AChecksumOfAListTheLibraryCannotGiveWholeIsUnknown)
{
    EpldCase c = GetParam();
    Insert(c, BlockOf(ListOf(c.Variant), false));
    BufferChecksum(0, 0xFFFF);
    EXPECT_EQ(ChecksumText(), "Unknown") << "a block without its end word";

    c.Variant = 6;
    Insert(c, BlockOf(ListOf(0)));
    BufferChecksum(0, 0xFFFF);
    EXPECT_EQ(ChecksumText(), "Unknown") << "a variant beyond the list blocks";
}

// The progress bar moves over every walk of the list: it starts near 0 and
// comes near 100% in each operation, as the window sees it while events are
// let through.
TEST_P(EpldMember, TheProgressMovesOverEachOperation)
{
    const EpldCase& c = GetParam();
    Insert(c);
    SeedImage(c.Variant, 12);
    std::vector<int> seen;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        seen.push_back(window.progress);
    };
    for (const int op : {OpBlankCheck, OpProgram, OpVerify, OpRead}) {
        seen.clear();
        ASSERT_EQ(Operation(op), 1) << op << ::testing::PrintToString(Log.Lines);
        ASSERT_FALSE(seen.empty()) << op;
        EXPECT_LE(seen.front(), 10) << op;
        EXPECT_GE(*std::max_element(seen.begin(), seen.end()), 90) << op;
    }
}

// A program pass walks the list twice, programming then verifying, and the bar
// moves over both: when every listed location has had its pulse, half-way
// through the pass, it stands near half.
TEST_P(EpldMember, HalfWayThroughAProgramPassTheBarStandsNearHalf)
{
    const EpldCase& c = GetParam();
    sim::EpldChip* chip = Insert(c);
    SeedImage(c.Variant, 14);
    int listed = 0;
    for (const Group& g : ListOf(c.Variant))
        for (uint16_t a : g.Addresses)
            listed += !(c.Algorithm == 250 && c.Variant == 0 && Excluded(a));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    int halfWay = -1;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        if (halfWay < 0 && chip->Pulses() == listed)
            halfWay = window.progress;
    };
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->Pulses(), listed); // one pass
    EXPECT_NEAR(halfWay, 50, 5);
}

// A click on Stop part-way ends the walk at the next location with the stop
// line: the step's error text, no success, nothing done at the locations from
// there on, every rail off, and no device counted. From the click on the chip
// is not powered up again, takes no program mode again and sees no new
// high-voltage episode: a stopped pass is not tried again. The operations run
// in turn on the one chip: the blank check on the blank chip, then
// programming, which stops with the first locations programmed, then a verify
// and a read, which pass those and stop at the same location.
TEST_P(EpldMember, StopPartWayEndsThePassAtTheNextLocation)
{
    const EpldCase& c = GetParam();
    sim::EpldChip* chip = Insert(c);
    SeedImage(c.Variant, 13);
    std::vector<uint16_t> walked;
    for (const Group& g : ListOf(c.Variant))
        for (uint16_t a : g.Addresses)
            if (!(c.Algorithm == 250 && c.Variant == 0 && Excluded(a)))
                walked.push_back(a);
    constexpr size_t kStopAt = 5; // the report of the fifth location sees the click
    const uint16_t stop = walked[kStopAt - 1];
    const uint32_t last = BufferAt(walked.back());
    Config.BlankCheckBeforeProgram = 0;
    struct Stopped {
        int Operation;
        const char* Error;
        const char* Ok;
    };
    for (const Stopped& op : {Stopped{OpBlankCheck, "Blank check error!", "Blank check ok!"},
                              Stopped{OpProgram, "Program error!", "Program ok!"},
                              Stopped{OpVerify, "Verification error!", "Verification ok!!"},
                              Stopped{OpRead, "Read error!", "Read ok!"}}) {
        Log.Lines.clear();
        module.Record().Clear();
        module.Record().Enable(sim::EventKind::Pulse);
        size_t reports = 0;
        uint64_t clickNs = 0;
        int powerUps = 0;
        int programEntries = 0;
        window.onProcessEvents = [&] {
            Step.EventsDueUs = 0;
            if (++reports != kStopAt)
                return;
            Step.UserBreak = 1;
            clickNs = module.Clock().NowNs();
            powerUps = chip->PowerUps();
            programEntries = chip->ProgramModeEntries();
        };
        EXPECT_EQ(Operation(op.Operation), -1) << op.Error;
        window.onProcessEvents = nullptr;
        EXPECT_EQ(reports, kStopAt) << op.Error;
        EXPECT_EQ(chip->PowerUps(), powerUps) << op.Error;
        EXPECT_EQ(HighVoltageSince(module, clickNs), "") << op.Error;
        EXPECT_TRUE(LogHas(op.Error)) << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(LogHas(op.Ok)) << op.Error;
        EXPECT_TRUE(LogHas(FormatText(" Stopped by the user at fuse %u.", unsigned(stop))))
            << ::testing::PrintToString(Log.Lines);
        EXPECT_FALSE(LogHas(FailAddressLine(stop))) << op.Error;
        EXPECT_TRUE(RailsOff(module)) << op.Error;
        if (op.Operation == OpProgram) {
            // (The 252 type reads register 2 = 0, which its power-down writes,
            // as the program mode: only a program step is judged by it.)
            EXPECT_EQ(chip->ProgramModeEntries(), programEntries);
            EXPECT_FALSE(LogHas("Verifying ...")) << ::testing::PrintToString(Log.Lines);
            for (size_t k = 0; k < walked.size(); ++k)
                EXPECT_EQ(chip->PulsesAt(walked[k]), k + 1 < kStopAt ? 1 : 0) << std::hex << walked[k];
        }
        if (op.Operation == OpRead) // the read never got to the last location of the blank chip
            EXPECT_EQ(BufferAt(walked.back()), last);
    }
    EXPECT_EQ(Driver.TotalCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Members, EpldMember, ::testing::ValuesIn(kCases), CaseName);

// --- identification ---

struct ListIdCase {
    const char* Label;
    int Algorithm;
    int Variant;
    uint32_t Address;
    uint16_t Value;
    const char* Message;
};

// clang-format off
const ListIdCase kIdCases[] = {
    {"FiveIdManufacturer", 251, 0, 0x463, 0xFFD, " Manufacturer's Code Error!"},
    {"FiveIdProduct",      251, 0, 0x468, 0xFF1, " Product Code Error!"},
    {"FiveIdSecured",      251, 0, 0x5EB, 0xFFE, " Device Secured!"},
    {"ThreeIdManufacturer",252, 0, 0x7C7, 0xFC5, " Manufacturer's Code Error!"},
    {"ThreeIdProduct",     252, 0, 0x7C6, 0xF0B, " Product Code Error!"},
    {"ThreeIdSecured",     252, 0, 0x8000, 0xF7F, " Device Secured!"},
    {"WideManufacturer",   250, 1, 0x4E2, 0xFE3, " Manufacturer's Code Error!"},
    {"WideProduct",        250, 2, 0x4E8, 0xFC3, " Product Code Error!"},
    {"WideSecured",        250, 3, 0xA68, 0xFFB, " Device Secured!"},
};
// clang-format on

class EpldIdentification : public EpldTest, public ::testing::WithParamInterface<ListIdCase> {};

TEST_P(EpldIdentification, RefusesTheChipWithItsMessageAndNoPulse)
{
    const ListIdCase& c = GetParam();
    sim::EpldChip* chip = Insert({c.Algorithm, c.Variant, 55 - (c.Algorithm == 251 ? 27 : 0)});
    chip->SetCell(c.Address, c.Value);
    SeedImage(c.Variant, 1);
    for (int op : {OpProgram, OpRead, OpSecurity}) {
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(c.Message)) << ::testing::PrintToString(Log.Lines);
    }
    EXPECT_EQ(chip->Pulses(), 0);
    EXPECT_TRUE(RailsOff(module));
}

INSTANTIATE_TEST_SUITE_P(Rows, EpldIdentification, ::testing::ValuesIn(kIdCases),
                         [](const ::testing::TestParamInfo<ListIdCase>& p) { return std::string(p.param.Label); });

class EpldSecure : public EpldTest, public ::testing::WithParamInterface<EpldCase> {};

TEST_P(EpldSecure, TheNextIdentificationAfterSecureSaysTheDeviceIsSecured)
{
    Insert(GetParam());
    ASSERT_EQ(Operation(OpSecurity), 1);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpRead), -1);
    EXPECT_TRUE(LogHas(" Device Secured!"));
}

INSTANTIATE_TEST_SUITE_P(Members, EpldSecure,
                         ::testing::Values(EpldCase{250, 0, 55}, EpldCase{250, 3, 28}, EpldCase{251, 0, 28},
                                           EpldCase{252, 0, 55}),
                         CaseName);

// --- EpldWide ---

TEST_F(EpldTest, WideVariant0ProgramsOverSeveralPassesWithoutTheExcludedLocations)
{
    sim::EpldChip* chip = Insert({250, 0, 55});
    chip->pulsesNeeded = 3;
    SeedImage(0, 5);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->PulsesAt(0x100), 3);
    for (uint16_t a = 2272; a <= 2283; ++a)
        EXPECT_EQ(chip->PulsesAt(a), Excluded(a) ? 0 : 3) << a;
    EXPECT_EQ(chip->PulsesAt(2277), 3);
}

TEST_F(EpldTest, AnAlternativeProductCodeIncludesTheExcludedLocationsButNotInTheChecksum)
{
    sim::EpldChip* chip = Insert({250, 0, 55});
    for (uint32_t a : {0x464u, 0x4E4u})
        chip->SetCell(a, 0xF6);
    chip->SetCell(0x468, 0xF1);
    chip->SetCell(0x4E8, 0xF1);
    SeedImage(0, 6);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->PulsesAt(2272), 1);

    const uint32_t sum = BufferChecksum(0, 0xFFFF);
    ASSERT_TRUE(StoreBufferByte(2275, 0x12));
    SwapToPage(0, 0);
    EXPECT_EQ(BufferChecksum(0, 0xFFFF), sum);
    ASSERT_TRUE(StoreBufferByte(2277, 0x12));
    SwapToPage(0, 0);
    EXPECT_NE(BufferChecksum(0, 0xFFFF), sum);
}

struct AltProductCase {
    const char* Label;
    int Variant;
    uint16_t Codes[4]; // the product code at 464h, 4E4h, 468h, 4E8h
};

class EpldWideAltProduct : public EpldTest, public ::testing::WithParamInterface<AltProductCase> {};

// The other alternative product codes a Variant accepts: the chip programs and
// verifies, on Variant 0 with the excluded locations among the listed ones.
TEST_P(EpldWideAltProduct, IsAcceptedAndTheChipPrograms)
{
    const AltProductCase& c = GetParam();
    sim::EpldChip* chip = Insert({250, c.Variant, 55});
    const uint16_t erased = c.Variant == 3 ? 0xFFF : 0xFF;
    const uint32_t at[4] = {0x464, 0x4E4, 0x468, 0x4E8};
    for (int k = 0; k < 4; ++k)
        chip->SetCell(at[k], static_cast<uint16_t>((erased & ~0x3Cu & ~0x0Fu) | c.Codes[k]));
    SeedImage(c.Variant, 9);
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(chip->PulsesAt(ListOf(c.Variant).back().Addresses.back()), 1);
    if (c.Variant == 0)
        EXPECT_EQ(chip->PulsesAt(2272), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, EpldWideAltProduct, ::testing::Values(
    AltProductCase{"Variant0Second", 0, {0x06, 0x06, 0x00, 0x00}},
    AltProductCase{"Variant3",       3, {0x2C, 0x2C, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<AltProductCase>& p) { return std::string(p.param.Label); });
// clang-format on

TEST_F(EpldTest, TheChecksumSumsTheMaskedListedLocations)
{
    Insert({251, 5, 28});
    SeedImage(5, 8);
    uint32_t expected = 0;
    for (const Group& g : ListOf(5))
        for (uint16_t a : g.Addresses)
            expected += BufferAt(a) & g.Mask;
    EXPECT_EQ(BufferChecksum(0, 0xFFFF), expected);
    EXPECT_EQ(Config.CheckSum, expected);
}

TEST_F(EpldTest, WideVariant3ReadLeavesTheLowByteInPage0AndTheHighNibbleInPage1)
{
    sim::EpldChip* chip = Insert({250, 3, 55});
    chip->SetCell(0x0ABC, 0xABC);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(BufferAt(0x0ABC), 0xBCu);
    EXPECT_EQ(BufferAt(0x10ABC), 0xFAu);
}

struct WidePageFaultCase {
    const char* Label;
    int Operation;
    /// Reads of the swap store that start in From..To - 1 fail after GoodReads.
    uint64_t From, To;
    int GoodReads;
    const char* Error;
};

class EpldWidePageFault : public EpldTest, public ::testing::WithParamInterface<WidePageFaultCase> {};

// Variant 3 takes page 1 into the window and back around its walks. A move
// that fails ends the entry with the step's error line and the store's lines,
// and no failure report of a location: a program whose window cannot get page 0
// back pulses nothing (its walk would take page 1's bytes for page 0's), a read
// whose high nibbles cannot be stored in page 1 is not a read that went well.
TEST_P(EpldWidePageFault, EndsTheEntry)
{
    const WidePageFaultCase& c = GetParam();
    sim::EpldChip* chip = Insert({250, 3, 55});
    SeedImage(3, 7);
    Config.BlankCheckBeforeProgram = 0;
    Log.Lines.clear();
    auto failing = std::make_unique<FailingReadStorage>(std::move(Buffer.SwapFile), c.From, c.To);
    failing->goodReads = c.GoodReads;
    Buffer.SwapFile = std::move(failing);

    EXPECT_EQ(Operation(c.Operation), -1);
    EXPECT_TRUE(LogHas("Disk read failure.")) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas(c.Error)) << ::testing::PrintToString(Log.Lines);
    for (const std::string& line : Log.Lines) {
        EXPECT_EQ(line.find("ok!"), std::string::npos) << line;
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << line;
    }
    if (c.Operation == OpProgram)
        EXPECT_EQ(chip->Pulses(), 0);
    EXPECT_TRUE(RailsOff(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Moves, EpldWidePageFault, ::testing::Values(
    WidePageFaultCase{"ProgramWithoutPage0Back", OpProgram, 0,       0x10000, 0, "Program error!"},
    WidePageFaultCase{"ReadWithoutPage1",        OpRead,    0x10000, 0x20000, 1, "Read error!"}),
    [](const ::testing::TestParamInfo<WidePageFaultCase>& p) { return std::string(p.param.Label); });
// clang-format on

struct PassesCase {
    int Algorithm;
    int Package;
    int Passes;
    int Needed; // counted pulses every location needs
};

void PrintTo(const PassesCase& c, std::ostream* os)
{
    *os << c.Algorithm << " needing " << c.Needed;
}

class EpldPasses : public EpldTest, public ::testing::WithParamInterface<PassesCase> {};

// A chip whose locations take on the last pass programs; one that needs one
// pass more fails the program step itself at the first listed location.
TEST_P(EpldPasses, TheLastPassMayTakeButNotOneMore)
{
    const PassesCase& c = GetParam();
    sim::EpldChip* chip = Insert({c.Algorithm, 0, c.Package});
    chip->pulsesNeeded = c.Needed;
    SeedImage(0, 2);
    Config.VerifyAfterProgram = 0;
    const uint16_t first = ListOf(0).front().Addresses.front();
    if (c.Needed <= c.Passes) {
        EXPECT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
        EXPECT_EQ(Operation(OpVerify), 1);
    } else {
        EXPECT_EQ(Operation(OpProgram), -1);
        EXPECT_TRUE(LogHas(FailAddressLine(first))) << ::testing::PrintToString(Log.Lines);
    }
    EXPECT_EQ(chip->PulsesAt(first), c.Passes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, EpldPasses,
                         ::testing::Values(PassesCase{250, 55, 5, 5},   PassesCase{250, 55, 5, 6},
                                           PassesCase{251, 28, 10, 10}, PassesCase{251, 28, 10, 11},
                                           PassesCase{252, 55, 10, 10}, PassesCase{252, 55, 10, 11}),
                         [](const ::testing::TestParamInfo<PassesCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm) + "Needs" +
                                    std::to_string(p.param.Needed);
                         });
// clang-format on

TEST_F(EpldTest, ADataCompareListsExactlyTheDifferingLocations)
{
    Insert({251, 0, 28});
    SeedImage(0, 4);
    ASSERT_EQ(Operation(OpProgram), 1);
    ASSERT_TRUE(StoreBufferByte(0x105, static_cast<uint8_t>(BufferAt(0x105) ^ 0x21)));
    SwapToPage(0, 0);
    TempDir dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int compared = Operation(OpDataCompare);
    const auto report = ReadFileBytes(dir.File(CompareReportName));
    std::filesystem::current_path(cwd);
    ASSERT_EQ(compared, 1);
    char line[64];
    std::snprintf(line, sizeof line, "%08Xh:(%02X)-(%02X)\r\n", 0x105u, BufferAt(0x105), BufferAt(0x105) ^ 0x21);
    EXPECT_EQ(std::string(report.begin(), report.end()),
              std::string("Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n") + line);
}

} // namespace
} // namespace velora::test
