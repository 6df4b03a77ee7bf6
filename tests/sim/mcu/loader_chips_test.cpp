// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader and bootstrap CPUs with the socket levels set by hand: which
// programs they take and run, the walk of a part that takes no addresses, and
// the memory's one-way EPROM bytes.
#include "sim/mcu/loader_chips.h"

#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// A part of algorithm 138: mode entry and programming voltage on pin 15, two
// windows it walks itself; supply on pin 48, ground on 24.
constexpr sim::LoaderCpuPersonality kStepping = {"stepping", 138, 176, 15, 9500, 13000, 15, 0, 12000, 13000, true, false, 14000};

class LoaderCpuTest : public ::testing::Test {
protected:
    LoaderCpuTest() : chip(kStepping, {48}, {24}, {{0xF00, 0xF02, false}, {0x1FF0, 0x1FF1, false}}, 0x00) {}

    void Levels(int32_t entryMv)
    {
        view.mv[15] = entryMv;
        chip.Sense(view);
    }
    void Send(const std::vector<uint8_t>& program)
    {
        for (const uint8_t b : program)
            chip.LoaderByte(b);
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
        Levels(10000);
        Send(c.program);
        EXPECT_EQ(chip.Running() == sim::ProgramPass::Program, c.runs) << c.what;
        EXPECT_EQ(chip.ReadyFlag(0), c.runs) << c.what;
    }
}

TEST_F(LoaderCpuTest, ASteppingPartTakesItsWindowBytesInOrderAndProgramsOnlyAtVpp)
{
    Levels(10000);
    Send(sim::MakeProgramSection("LOADER PROGRAM 138", 176));
    uint64_t now = 0;
    for (const uint8_t b : {0x11, 0x22}) {
        chip.Data(b, now);
        now += sim::ProgramCpu::kBusyNs;
    }
    EXPECT_EQ(chip.Byte(0xF00), 0x00) << "no programming voltage yet";
    Levels(12500);
    for (const uint8_t b : {0x33, 0x44, 0x55, 0x66}) {
        chip.Data(b, now);
        now += sim::ProgramCpu::kBusyNs;
    }
    EXPECT_EQ(chip.Byte(0xF02), 0x33);
    EXPECT_EQ(chip.Byte(0x1FF0), 0x44);
    EXPECT_EQ(chip.Byte(0x1FF1), 0x55);
    EXPECT_EQ(chip.Written().size(), 3u) << "without Vpp nothing is written, past the last window nothing taken";
}

TEST(BootstrapCpu, TakesTheStartByteAndItsTalkerThenGivesItsWindowsAscending)
{
    const sim::BootstrapPersonality p{12, 0x100, 13, 12000, 13000};
    sim::BootstrapChip chip(p, {37}, {27}, {{0xB600, 0xB601, true}, {0x9000, 0x9001, false}});
    test::FakeChipView view;
    chip.Sense(view);
    chip.SetByte(0x9000, 0x12);
    chip.SetByte(0xB601, 0x34);
    EXPECT_EQ(chip.Byte(0xB600), 0xFF);
    EXPECT_EQ(chip.Byte(0x9001), 0xFF) << "the bootstrap parts' EPROM is erased at FFh";
    for (const uint8_t b : sim::MakeProgramSection("TALKER READ 11 12", 0x100))
        chip.SerialByte(b);
    EXPECT_EQ(chip.Running(), sim::ProgramPass::None) << "no start byte came first";

    view.vcc = 0;
    chip.Sense(view);
    view.vcc = 5000;
    chip.Sense(view);
    chip.SerialByte(0xFF);
    for (const uint8_t b : sim::MakeProgramSection("TALKER READ 11 12", 0x100))
        chip.SerialByte(b);
    ASSERT_EQ(chip.Running(), sim::ProgramPass::Read);
    std::vector<uint8_t> read;
    for (int k = 0; k < 5; ++k)
        read.push_back(chip.Read());
    EXPECT_EQ(read, (std::vector<uint8_t>{0x12, 0xFF, 0xFF, 0x34, 0x00}));
}

} // namespace
} // namespace velora
