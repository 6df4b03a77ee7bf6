// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader and bootstrap CPUs with the socket levels set by hand: which
// programs they take and run, the reset line and mode entry, the pace of the
// program bytes, the time each byte keeps the part at work, the walk of a part
// that takes no addresses, and the memory's one-way EPROM bytes; the loader
// images' data-line direction and read access time; the bootstrap parts' own
// subtype table against the module's.
#include "sim/mcu/loader_chips.h"

#include "algorithms/mcu/bootstrap_mcu.h"
#include "sim/mcu/loader_family.h"
#include "sim/mcu/loader_registers.h"
#include "sim/mcu/mcu_images.h"
#include "sim/sim_module.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace velora {
namespace {

constexpr uint64_t kPaceNs = 2'000'000;
constexpr sim::ProgramCpu::WorkTime kEpromWork = {100'000, 900'000};

// A part of algorithm 138: mode entry and programming voltage on pin 15, two
// windows it walks itself; supply on pin 48, ground on 24.
constexpr sim::LoaderCpuPersonality kStepping = {"stepping", 138, 176, 15, 9500, 13000, 15, 0, 12000, 13000, true,
                                                 false, 14000, kPaceNs, kEpromWork, kEpromWork, kEpromWork, false};

class LoaderCpuTest : public ::testing::Test {
protected:
    LoaderCpuTest() : chip(kStepping, {48}, {24}, {{0xF00, 0xF02, false}, {0x1FF0, 0x1FF1, false}}, 0x00) {}

    void Levels(int32_t entryMv)
    {
        view.mv[15] = entryMv;
        chip.Sense(view);
    }
    /// The reset held, the entry level at `entryMv`, then the reset released.
    void Enter(int32_t entryMv)
    {
        chip.ResetLine(false, view.now);
        Levels(entryMv);
        chip.ResetLine(true, view.now);
    }
    void Send(const std::vector<uint8_t>& program, uint64_t paceNs = kPaceNs)
    {
        for (const uint8_t b : program) {
            chip.LoaderByte(b, view.now);
            view.now += paceNs;
        }
    }

    test::FakeChipView view;
    sim::LoaderCpuChip chip;
};

TEST_F(LoaderCpuTest, RunsOnlyAWholeProgramThatNamesIt)
{
    // clang-format off
    const struct { const char* what; std::vector<uint8_t> program; bool runs; } cases[] = {
        {"its own",      sim::MakeProgramSection("LOADER PROGRAM 137 138", 176), true},
        {"another's",    sim::MakeProgramSection("LOADER PROGRAM 137", 176),     false},
        {"a talker",     sim::MakeProgramSection("TALKER PROGRAM 138", 176),     false},
        {"broken off",   [] { auto p = sim::MakeProgramSection("LOADER PROGRAM 138", 176); p.resize(120); p.resize(176); return p; }(), false},
        {"no tag",       std::vector<uint8_t>(176, 0x41),                        false},
    };
    // clang-format on
    for (const auto& c : cases) {
        Levels(0);
        Enter(10000);
        Send(c.program);
        EXPECT_EQ(chip.Running() == sim::ProgramPass::Program, c.runs) << c.what;
        EXPECT_EQ(chip.ReadyFlag(0), c.runs) << c.what;
    }
}

TEST_F(LoaderCpuTest, EntersItsLoaderModeOnlyAsTheResetIsReleasedWithTheEntryLevelUp)
{
    const std::vector<uint8_t> program = sim::MakeProgramSection("LOADER READ 138", 176);
    // clang-format off
    const struct { const char* what; bool entryFirst; int32_t entryMv; bool runs; } cases[] = {
        {"entry, then release",        true,  10000, true},
        {"release, then entry",        false, 10000, false},
        {"entry below its window",     true,  9000,  false},
        {"entry above its window",     true,  13500, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        chip.ResetLine(false, view.now);
        Levels(0);
        if (c.entryFirst) {
            Levels(c.entryMv);
            chip.ResetLine(true, view.now);
        } else {
            chip.ResetLine(true, view.now);
            Levels(c.entryMv);
        }
        Send(program);
        EXPECT_EQ(chip.Running() == sim::ProgramPass::Read, c.runs) << c.what;
    }
    // The reset taken low stops the loader.
    chip.ResetLine(false, view.now);
    EXPECT_EQ(chip.Running(), sim::ProgramPass::None);
}

TEST_F(LoaderCpuTest, LoaderBytesFasterThanItsPaceAreLostAndTheLoaderWithThem)
{
    const std::vector<uint8_t> program = sim::MakeProgramSection("LOADER PROGRAM 138", 176);
    for (const uint64_t pace : {kPaceNs * 9 / 10, kPaceNs}) {
        Enter(0);
        Enter(10000);
        const uint32_t lost = chip.Lost();
        Send(program, pace);
        EXPECT_EQ(chip.Running() == sim::ProgramPass::Program, pace >= kPaceNs) << pace;
        EXPECT_EQ(chip.Lost() > lost, pace < kPaceNs) << pace;
    }
}

TEST_F(LoaderCpuTest, AByteKeepsThePartAtWorkForItsTimeWithItsLevelsHeld)
{
    Enter(12500);
    Send(sim::MakeProgramSection("LOADER PROGRAM 138", 176));
    ASSERT_EQ(chip.Running(), sim::ProgramPass::Program);
    chip.Data(0x11, view.now); // F00h
    EXPECT_FALSE(chip.ReadyFlag(view.now + kEpromWork.busyNs - 1000));
    EXPECT_TRUE(chip.ReadyFlag(view.now + kEpromWork.busyNs));
    // A byte while the part is still at F00h is lost: it reaches no address.
    view.now += kEpromWork.workNs - 10'000;
    chip.Data(0x22, view.now);
    EXPECT_EQ(chip.Lost(), 1u);
    view.now += 10'000;
    chip.Data(0x33, view.now); // F01h
    EXPECT_EQ(chip.Byte(0xF00), 0x11);
    EXPECT_EQ(chip.Byte(0xF01), 0x33);
    // The programming level gone before the work is done leaves the byte as it was.
    view.now += kEpromWork.workNs / 2;
    Levels(10000);
    EXPECT_EQ(chip.Byte(0xF01), 0x00);
    EXPECT_EQ(chip.Undone(), 1u);
    // And the reset taken low at work does the same.
    Levels(12500);
    view.now += kEpromWork.workNs;
    chip.Data(0x44, view.now); // F02h
    view.now += kEpromWork.workNs / 2;
    chip.ResetLine(false, view.now);
    EXPECT_EQ(chip.Byte(0xF02), 0x00);
}

TEST_F(LoaderCpuTest, ASteppingPartTakesItsWindowBytesInOrderAndProgramsOnlyAtVpp)
{
    Enter(10000);
    Send(sim::MakeProgramSection("LOADER PROGRAM 138", 176));
    uint64_t now = view.now;
    for (const uint8_t b : {0x11, 0x22}) {
        chip.Data(b, now);
        now += kEpromWork.workNs;
    }
    EXPECT_EQ(chip.Byte(0xF00), 0x00) << "no programming voltage yet";
    Levels(12500);
    for (const uint8_t b : {0x33, 0x44, 0x55, 0x66}) {
        chip.Data(b, now);
        now += kEpromWork.workNs;
    }
    EXPECT_EQ(chip.Byte(0xF02), 0x33);
    EXPECT_EQ(chip.Byte(0x1FF0), 0x44);
    EXPECT_EQ(chip.Byte(0x1FF1), 0x55);
    EXPECT_EQ(chip.Written().size(), 3u) << "without Vpp nothing is written, past the last window nothing taken";
}

class BootstrapCpuTest : public ::testing::Test {
protected:
    static constexpr uint64_t kEraseNs = 135'000'000;
    BootstrapCpuTest()
        : chip({12, 0x100, 13, 12000, 13000, kPaceNs, kEpromWork, kEpromWork, kEraseNs}, {37}, {27},
               {{0xB600, 0xB601, true}, {0x9000, 0x9001, false}})
    {
        chip.Sense(view);
    }

    /// Out of reset with the mode line at `modeLine`, then the start byte and
    /// the talker of `pass`.
    void Start(bool modeLine, const char* talker)
    {
        chip.Lines(0x00, view.now);
        chip.Lines(modeLine ? 0x09 : 0x01, view.now);
        std::vector<uint8_t> bytes{0xFF};
        const std::vector<uint8_t> program = sim::MakeProgramSection(talker, 0x100);
        bytes.insert(bytes.end(), program.begin(), program.end());
        for (const uint8_t b : bytes) {
            chip.SerialByte(b, view.now);
            view.now += kPaceNs;
        }
    }

    test::FakeChipView view;
    sim::BootstrapChip chip;
};

TEST_F(BootstrapCpuTest, TakesTheStartByteAndItsTalkerThenGivesItsWindowsAscending)
{
    chip.SetByte(0x9000, 0x12);
    chip.SetByte(0xB601, 0x34);
    EXPECT_EQ(chip.Byte(0xB600), 0xFF);
    EXPECT_EQ(chip.Byte(0x9001), 0xFF) << "the bootstrap parts' EPROM is erased at FFh";
    chip.Lines(0x09, view.now);
    for (const uint8_t b : sim::MakeProgramSection("TALKER READ 11 12", 0x100)) {
        chip.SerialByte(b, view.now);
        view.now += kPaceNs;
    }
    EXPECT_EQ(chip.Running(), sim::ProgramPass::None) << "no start byte came first";

    Start(false, "TALKER READ 11 12");
    EXPECT_EQ(chip.Running(), sim::ProgramPass::None) << "out of reset without the mode line: no bootstrap mode";
    Start(true, "TALKER READ 11 12");
    ASSERT_EQ(chip.Running(), sim::ProgramPass::Read);
    std::vector<uint8_t> read;
    for (int k = 0; k < 5; ++k)
        read.push_back(chip.Read(view.now));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x12, 0xFF, 0xFF, 0x34, 0x00}));
}

TEST_F(BootstrapCpuTest, TheEraseTalkerErasesTheEepromOnlyGivenItsTime)
{
    for (const uint64_t given : {kEraseNs * 9 / 10, kEraseNs}) {
        chip.SetByte(0xB600, 0x12);
        chip.SetByte(0x9000, 0x34);
        Start(true, "TALKER ERASE 12");
        ASSERT_EQ(chip.Running(), sim::ProgramPass::Erase);
        view.now += given;
        chip.Lines(0x00, view.now); // the reset, as the power-down starts
        EXPECT_EQ(chip.Byte(0xB600), given >= kEraseNs ? 0xFF : 0x12) << given;
        EXPECT_EQ(chip.Byte(0x9000), 0x34) << "the EPROM keeps its bytes";
    }
}

// The model keeps its own copy of the bootstrap subtypes; a few rows compared
// with the module's table by hand.
TEST(BootstrapSubtypes, AFewRowsAgreeWithTheModulesTable)
{
    for (const int row : {0, 2, 12, 13}) {
        const BootstrapSubtypeRecord& m = kBootstrapSubtypeTable[row];
        EXPECT_EQ(sim::BootstrapTalkerBytes(row), m.LoaderLength) << row;
        std::vector<std::pair<uint32_t, uint32_t>> module;
        for (const auto& [start, end] : {std::pair{m.EepromStart, m.EepromEnd}, std::pair{m.Eprom2Start, m.Eprom2End},
                                         std::pair{m.EpromStart, m.EpromEnd}})
            if (start != 0 && end != 0)
                module.emplace_back(start, end);
        std::vector<std::pair<uint32_t, uint32_t>> model;
        for (const sim::PartWindow& w : sim::BootstrapWindows(row))
            model.emplace_back(w.start, w.end);
        std::sort(module.begin(), module.end());
        std::sort(model.begin(), model.end());
        EXPECT_EQ(model, module) << row;
    }
}

// The loader images with a part in the socket: a read strobe gives the part's
// byte only with the data lines set for the part to drive them and only after
// its access time; a data byte reaches the part only with the lines set towards
// it.
class LoaderImageTest : public ::testing::Test {
protected:
    static constexpr uint64_t kAccessNs = 36'000;
    static constexpr sim::LoaderImageWiring kWiring = {"loader-141", true, 7, false, 4, 0x01, false, kAccessNs};
    using R = sim::LoaderRegisters;

    LoaderImageTest()
    {
        module.LoadImage(sim::CreateLoaderImage(kWiring));
        const sim::LoaderCpuPersonality p = {"addressed", 141, 176, 18, 9500, 13000, 36, 0, 12000, 13000, false,
                                             false, 14000, kPaceNs, kEpromWork, kEpromWork, kEpromWork, false};
        part = static_cast<sim::LoaderCpuChip*>(module.Socket().InsertCentred(
            std::make_unique<sim::LoaderCpuChip>(p, std::vector<int>{17}, std::vector<int>{37},
                                                 std::vector<sim::PartWindow>{}, 0x00)));
        view.mv[18] = 10000;
        view.mv[36] = 12500;
        part->Sense(view);
        Write(R::kStrobe, 1);
        Write(R::kLines, 0xDE);
        Write(R::kLines, 0xDF);
    }
    void Write(int reg, uint8_t value) { module.Image()->Write(reg, value); }
    void Start(const char* loader)
    {
        for (const uint8_t b : sim::MakeProgramSection(loader, 176)) {
            Write(R::kAddressLow, b);
            Write(R::kLoaderStrobe, 1);
            Write(R::kLoaderStrobe, 0);
            module.Clock().Advance(kPaceNs);
        }
    }
    void Strobe()
    {
        Write(R::kStrobe, 0);
        Write(R::kStrobe, 1);
    }
    void Address(uint16_t a)
    {
        Write(R::kAddressHigh, static_cast<uint8_t>(a >> 8));
        Strobe();
        Write(R::kAddressLow, static_cast<uint8_t>(a));
        Strobe();
    }

    sim::SimModule module;
    test::FakeChipView view;
    sim::LoaderCpuChip* part = nullptr;
};

TEST_F(LoaderImageTest, AReadGivesThePartsByteOnlyWithTheLinesToTheImageAndAfterItsAccessTime)
{
    part->SetByte(0x0123, 0x5A);
    Start("LOADER READ 141");
    ASSERT_EQ(part->Running(), sim::ProgramPass::Read);
    // clang-format off
    const struct { const char* what; uint8_t direction; uint64_t waitNs; uint8_t reads; } cases[] = {
        {"lines to the image, after the access time", 1, kAccessNs,          0x5A},
        {"lines to the part",                          0, kAccessNs,          0xFF},
        {"sampled before the access time",             1, kAccessNs - 1'000, 0xFF},
    };
    // clang-format on
    for (const auto& c : cases) {
        Address(0x0123);
        Write(4, c.direction);
        Write(R::kStrobe, 0);
        module.Clock().Advance(c.waitNs);
        EXPECT_EQ(module.Image()->Read(R::kLines), c.reads) << c.what;
        Write(R::kStrobe, 1);
        // Between the cases the lines hold FFh.
        Write(4, 0);
        Strobe();
        module.Clock().Advance(kAccessNs);
    }
}

TEST_F(LoaderImageTest, ADataByteReachesThePartOnlyWithTheLinesTowardsIt)
{
    Start("LOADER PROGRAM 141");
    ASSERT_EQ(part->Running(), sim::ProgramPass::Program);
    for (const uint8_t direction : {1, 0}) {
        Address(0x0040);
        Write(4, direction);
        Write(R::kData, 0x3C);
        Strobe();
        module.Clock().Advance(kEpromWork.workNs);
        EXPECT_EQ(part->Byte(0x40), direction ? 0x00 : 0x3C) << int(direction);
    }
}

} // namespace
} // namespace velora
