// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ram_test.h"

#include "buffer/step_state.h"
#include "chiptest_fixture.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/chiptest/dram_chip.h"
#include "sim/chiptest/ram_image.h"
#include "sim/chiptest/sram_chip.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velora {
namespace {

using sim::EventKind;

constexpr int k4164 = 0;
constexpr int k41464 = 5;
constexpr int k6116 = 7;

class RamTest : public test::ChipTestFixture {
protected:
    sim::SramChip* Insert6116() { return InsertSram("6116"); }
    sim::SramChip* InsertSram(const char* name)
    {
        return static_cast<sim::SramChip*>(module.Socket().InsertCentred(sim::MakeSram(name)));
    }
    sim::DramChip* InsertDram(const char* name)
    {
        return static_cast<sim::DramChip*>(module.Socket().InsertCentred(sim::MakeDram(name)));
    }
    std::vector<std::string> Lines() const { return {Log.Lines.begin(), Log.Lines.end()}; }

    /// Records the register reads and the downloads from now on.
    void RecordReads()
    {
        module.Record().Enable(EventKind::RegisterRead);
        module.Record().Enable(EventKind::Download);
    }
    /// The values register 3 presented to the reads since the last download (the
    /// RAM image's): its data reads.
    std::vector<uint32_t> DataReads() const
    {
        std::vector<uint32_t> reads;
        for (const sim::Event& e : module.Record().Events()) {
            if (e.kind == EventKind::Download)
                reads.clear();
            else if (e.kind == EventKind::RegisterRead && e.a == 3)
                reads.push_back(e.b);
        }
        return reads;
    }
};

TEST(RamTypes, EveryRowPowersItsChipOnTwoPinsOfItsOwnPackage)
{
    std::set<std::string> texts;
    for (const RamType& t : RamTypeTable) {
        EXPECT_TRUE(texts.insert(t.Text).second) << t.Text;
        EXPECT_NE(t.VccPin, t.GndPin) << t.Text;
        EXPECT_GE(t.VccPin, 1);
        EXPECT_LE(t.GndPin, 48);
        EXPECT_EQ(t.RowLength == 0, t.Kind == RamSramX8) << t.Text;
    }
    // The DRAMs as the simulator models them: Vcc and ground where the centred
    // package has them.
    // clang-format off
    const std::pair<int, const char*> drams[] = {
        {0, "4164"}, {1, "41256"}, {2, "41000"}, {3, "44000"}, {4, "41416"}, {5, "41464"}, {6, "414256"},
    };
    // clang-format on
    for (const auto& [row, name] : drams) {
        const sim::DramType* type = sim::FindDramType(name);
        ASSERT_NE(type, nullptr) << name;
        const int first = (48 - type->pins) / 2;
        EXPECT_EQ(RamTypeTable[row].VccPin, first + type->vccPin) << name;
        EXPECT_EQ(RamTypeTable[row].GndPin, first + type->gndPin) << name;
        EXPECT_EQ(RamTypeTable[row].AddressCount * (type->width == 4 ? 8u : 1u), type->cells) << name;
    }
}

TEST_F(RamTest, AGood6116PassesAndTheStatusBarIsCleared)
{
    sim::SramChip* chip = Insert6116();
    EXPECT_EQ(RamTestClick(k6116), RamTestGood);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Good Memory!"});
    EXPECT_FALSE(chip->Powered());
    EXPECT_EQ(window.status[0], "");
    EXPECT_EQ(window.progress, 0);
    EXPECT_STREQ(module.ImageClassName(), "sram8");
    EXPECT_EQ(Link.CurrentDownloadNumber, 350);
    for (int pin = 1; pin <= 48; ++pin)
        EXPECT_FALSE(module.Switches(pin).Any()) << pin;
}

TEST_F(RamTest, AStuckBitFailsAtItsStep)
{
    sim::SramChip* chip = Insert6116();
    chip->stuck = {0x123, 4, false}; // stuck at 0: the 55h read of its step fails
    RecordReads();
    EXPECT_EQ(RamTestClick(k6116), RamTestDefective);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Defective Memory!"});
    const std::vector<uint32_t> reads = DataReads();
    ASSERT_EQ(reads.size(), 2u * 0x123 + 1);
    EXPECT_EQ(reads.back(), 0x45u);
    EXPECT_EQ(reads[reads.size() - 2], 0xAAu);
}

TEST_F(RamTest, AnEmptySocketIsFoundWithoutLoadingTheRamImage)
{
    EXPECT_EQ(RamTestClick(k6116), RamTestSocketEmpty);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Socket is empty!"});
    EXPECT_STREQ(module.ImageClassName(), "pins");
}

TEST_F(RamTest, AMissingProgrammerIsReportedWithItsTwoLines)
{
    Insert6116();
    Device.DownloadNumber = PinConfigDownloadNumber; // what the port search loads
    module.Unplugged = true;
    EXPECT_EQ(RamTestClick(k6116), RamTestNoProgrammer);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Can not be executed with Communication Error!", "Break!"}));
}

// A module that stops answering during the test (its cable pulled on either kind
// of empty port, or switched off and on) reads as an empty socket in the probe
// and as a bad chip in the walk: it is reported as a module that does not answer,
// first, and neither the socket nor the chip is blamed.
struct RamLoss {
    const char* name;
    bool powerCycle;
    uint8_t idleStatus;
    bool inProbe; // else halfway through the walk
};

class RamTestLoss : public RamTest, public ::testing::WithParamInterface<RamLoss> {};

TEST_P(RamTestLoss, IsReportedAsTheModuleFirst)
{
    const RamLoss& c = GetParam();
    Insert6116();
    module.Record().Enable(EventKind::Download);
    const uint64_t start = module.Accesses();
    ASSERT_EQ(RamTestClick(k6116), RamTestGood);
    const uint64_t end = module.Accesses();
    const auto downloads = module.Record().OfKind(EventKind::Download);
    ASSERT_EQ(downloads.size(), 2u); // the pin image, then the RAM image
    const uint64_t probe = downloads[0].timeNs / module.AccessCostNs;
    const uint64_t walk = downloads[1].timeNs / module.AccessCostNs;
    ASSERT_LT(start, probe);
    Log = LogState{};

    // The pin image is loaded again for the probe, which the struck run repeats.
    Link.CurrentDownloadNumber = kNoDownload;
    module.IdleStatus = c.idleStatus;
    const uint64_t at = c.inProbe ? probe + 2000 : walk + (end - walk) / 2;
    module.CallAtAccess = module.Accesses() + (at - start);
    module.AtAccess = [&] {
        if (c.powerCycle)
            module.PowerCycle();
        else
            module.Unplugged = true;
    };
    EXPECT_EQ(RamTestClick(k6116), RamTestNoProgrammer);
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Programmer does not answer: ", 0), 0u) << lines[0];
    for (const char* blamed : {"Defective Memory!", "Socket is empty!", "Good Memory!"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), blamed), 0) << blamed;
}

INSTANTIATE_TEST_SUITE_P(Faults, RamTestLoss,
                         ::testing::Values(RamLoss{"PowerCycleInProbe", true, 0x7F, true},
                                           RamLoss{"PowerCycleInWalk", true, 0x7F, false},
                                           RamLoss{"Unplugged7FInProbe", false, 0x7F, true},
                                           RamLoss{"Unplugged7FInWalk", false, 0x7F, false},
                                           RamLoss{"UnpluggedFFInProbe", false, 0xFF, true},
                                           RamLoss{"UnpluggedFFInWalk", false, 0xFF, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RamTest, AMissingImageEndsTheTestBeforePower)
{
    Insert6116();
    mklib::LibraryWriter writer;
    std::string fault;
    ASSERT_TRUE(writer.AddImage(PinConfigDownloadNumber, "pins", &fault)) << fault;
    library.Install(writer);
    EXPECT_EQ(RamTestClick(k6116), RamTestNotReady);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Not Ready!", "Break!"}));
}

TEST_F(RamTest, A4164RunsEveryStepAndRefreshesEveryRow)
{
    sim::DramChip* chip = InsertDram("4164");
    EXPECT_EQ(RunRamTest(k4164), RamTestGood);
    auto* image = dynamic_cast<sim::DramImage*>(module.Image());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Address(), 0x10000u);
    EXPECT_EQ(image->Refreshes(), 256u);
    EXPECT_FALSE(chip->Powered());
}

TEST_F(RamTest, DramStuckBitsAndTheWrongChip)
{
    sim::DramChip* chip = InsertDram("41464");
    chip->stuck = {8 * 0x345 + 3, 2, true}; // stuck at 1: the 0Ah pattern fails
    RecordReads();
    EXPECT_EQ(RunRamTest(k41464), RamTestDefective);
    EXPECT_EQ(dynamic_cast<sim::DramImage*>(module.Image())->Address(), 0x345u);
    const std::vector<uint32_t> reads = DataReads();
    ASSERT_EQ(reads.size(), 2u * 0x345 + 2);
    EXPECT_EQ(reads.back(), 0x0Eu);

    // A 4164 where a 64K x 4 part belongs answers nothing.
    InsertDram("4164");
    EXPECT_EQ(RunRamTest(k41464), RamTestDefective);
    EXPECT_EQ(dynamic_cast<sim::DramImage*>(module.Image())->Address(), 0u);
}

TEST_F(RamTest, EveryTypeReachesItsChipAndFailsAtAStuckCell)
{
    // Each type with its chip, a cell of step 21h stuck low in bit 0: the first
    // read of that step fails, so every step before it passed.
    // clang-format off
    const std::pair<int, const char*> types[] = {
        {0, "4164"}, {1, "41256"}, {2, "41000"}, {3, "44000"}, {4, "41416"}, {5, "41464"}, {6, "414256"},
        {7, "6116"}, {8, "6264"}, {9, "62256"}, {10, "628128"},
    };
    // clang-format on
    RecordReads();
    for (const auto& [t, name] : types) {
        const bool dram = RamTypeTable[t].Kind != RamSramX8;
        if (dram)
            InsertDram(name)->stuck = {RamTypeTable[t].Kind == RamDramX4 ? 8 * 0x21 + 1 : 0x21, 0, false};
        else
            InsertSram(name)->stuck = {0x21, 0, false};
        module.Record().Clear();
        EXPECT_EQ(RunRamTest(t), RamTestDefective) << name;
        EXPECT_EQ(DataReads().size(), 2u * 0x21 + 1) << name;
    }
}

TEST_F(RamTest, TheStaticRamImageDrivesEveryAddressLineOfEachPackage)
{
    // Each address bit alone, with the type's preset bits, lands in its own cell.
    // clang-format off
    const struct {
        int type;
        const char* chip;
        uint32_t preset;
    } cases[] = {
        {7, "6116", 0}, {8, "6264", 0x2000}, {9, "62256", 0}, {10, "628128", 0x60000},
    };
    // clang-format on
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    ASSERT_EQ(DownloadConfiguration(350), 1);
    for (const auto& c : cases) {
        sim::SramChip* chip = InsertSram(c.chip);
        ResetProgrammer();
        SetupRamSocket(c.type);
        WriteReg(4, 3);
        int bits = 0;
        while ((1 << bits) < chip->Cells())
            ++bits;
        for (int bit = 0; bit < bits; ++bit) {
            const uint32_t address = c.preset | (1u << bit);
            WriteReg(0, address & 0xFF);
            WriteReg(1, (address >> 8) & 0xFF);
            WriteReg(2, (address >> 16) & 0xFF);
            WriteReg(3, bit + 1);
        }
        for (int bit = 0; bit < bits; ++bit)
            EXPECT_EQ(chip->Cell(1 << bit), bit + 1) << c.chip << " A" << bit;
        ReleaseRamSocket(c.type);
        ResetProgrammer();
    }
}

TEST_F(RamTest, AUserBreakEndsTheWalk)
{
    Insert6116();
    RecordReads();
    int reports = 0;
    window.onProcessEvents = [&] {
        if (++reports == 3)
            Step.UserBreak = 1;
    };
    EXPECT_EQ(RamTestClick(k6116), RamTestBreak);
    EXPECT_EQ(Lines(), std::vector<std::string>{"User Break!"});
    EXPECT_EQ(DataReads().size(), 2u * 2 * 256); // two steps of 256 before the third report
}

} // namespace
} // namespace velora
