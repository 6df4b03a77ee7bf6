// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip models of the row-programmed CPLDs driven line by line: the TAP
// controller's walk, the row select and data register of the row-shifted type,
// commands that act only after their time at the programming level, and the
// port's capture and identification.
#include "sim/logic/cpld_chips.h"

#include "sim/tap_controller.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace velora::sim {
namespace {

constexpr uint64_t kMs = 1'000'000;

class Bench {
public:
    explicit Bench(CpldChip& chip, int vppPin = 12) : chip_(chip), vppPin_(vppPin) { Vpp(0); }
    void Vpp(int32_t mv)
    {
        view_.mv[vppPin_] = mv;
        chip_.Sense(view_);
    }
    void Vcc(int32_t mv)
    {
        view_.vcc = mv;
        chip_.Sense(view_);
    }
    void Drive(CpldLine line, uint8_t value)
    {
        view_.now += 1000;
        chip_.Drive(line, value, view_.now);
    }
    void Wait(uint64_t ms) { view_.now += ms * kMs; }
    void Pulse(uint8_t command, uint64_t ms)
    {
        Drive(CpldLine::Command, command);
        Drive(CpldLine::Control, 5);
        Wait(ms);
        Drive(CpldLine::Control, 1);
    }
    void Tck(int tms, int tdi = 0)
    {
        const auto v = static_cast<uint8_t>(4 * tms + 2 * tdi);
        Drive(CpldLine::Port, v);
        Drive(CpldLine::Port, static_cast<uint8_t>(v + 1));
        Drive(CpldLine::Port, v);
    }

private:
    CpldChip& chip_;
    int vppPin_;
    test::FakeChipView view_;
};

TEST(TapController, FiveClocksWithTmsHighResetFromEveryState)
{
    for (int s = 0; s < 16; ++s) {
        TapState state = static_cast<TapState>(s);
        for (int i = 0; i < 5; ++i)
            state = TapController::Next(state, true);
        EXPECT_EQ(state, TapState::TestLogicReset) << TapStateName(static_cast<TapState>(s));
    }
}

TEST(TapController, TheScanSequencesReachTheirShiftStatesAndComeBackToIdle)
{
    TapController tap;
    tap.Clock(false);
    ASSERT_EQ(tap.State(), TapState::RunTestIdle);
    for (const bool tms : {true, true, false, false})
        tap.Clock(tms);
    EXPECT_EQ(tap.State(), TapState::ShiftIr);
    for (const bool tms : {true, true, false})
        tap.Clock(tms);
    EXPECT_EQ(tap.State(), TapState::RunTestIdle);
    for (const bool tms : {true, false, false})
        tap.Clock(tms);
    EXPECT_EQ(tap.State(), TapState::ShiftDr);
    EXPECT_EQ(tap.Clock(true), TapState::ShiftDr);
    EXPECT_EQ(tap.Clock(false), TapState::Exit1Dr);
    EXPECT_EQ(tap.State(), TapState::PauseDr);
}

// Row 0 selected with N row clocks, the 1 before the last; data clocked in for
// positions 0 to B - 1.
void SelectRow0AndLoad(Bench& b, int rows, const std::vector<uint8_t>& planes)
{
    for (int i = 0; i < rows; ++i) {
        b.Drive(CpldLine::RowInput, i == rows - 1 ? 5 : 4);
        b.Drive(CpldLine::Clocks, 2);
        b.Drive(CpldLine::Clocks, 0);
    }
    for (const uint8_t v : planes) {
        b.Drive(CpldLine::Planes, v);
        b.Drive(CpldLine::Clocks, 1);
        b.Drive(CpldLine::Clocks, 0);
    }
}

TEST(ShiftedCpld, AProgramPulseTakesOnlyAtTheLevelAndForItsTime)
{
    auto chip = MakeParCpld(213);
    Bench b(*chip);
    std::vector<uint8_t> planes(72, 0x0F);
    planes[71] = 0x0E; // plane 0 of the last position
    SelectRow0AndLoad(b, 61, planes);
    EXPECT_EQ(chip->SelectedRows(), std::vector<int>{0});

    b.Vpp(9200);
    b.Pulse(2, 40); // shorter than 90% of the 50 ms the chip needs
    b.Vpp(5000);
    b.Pulse(2, 50); // too low
    EXPECT_TRUE(chip->Blank());
    b.Vpp(9200);
    b.Pulse(2, 50);
    EXPECT_EQ(chip->Cell(0, 71, 0), 0);
    EXPECT_EQ(chip->Cell(0, 71, 1), 1);
    ASSERT_EQ(chip->Pulses().size(), 3u);
    EXPECT_FALSE(chip->Pulses()[0].effective);
    EXPECT_FALSE(chip->Pulses()[1].effective);
    EXPECT_TRUE(chip->Pulses()[2].effective);
    EXPECT_EQ(chip->Pulses()[2].address, 0);

    // Read back: position 71 comes out first.
    b.Drive(CpldLine::ReadEnable, 1);
    EXPECT_EQ(chip->Answer(CpldLine::Planes), 0x0E);
    b.Drive(CpldLine::Clocks, 1);
    EXPECT_EQ(chip->Answer(CpldLine::Planes), 0x0F);
}

TEST(ShiftedCpld, AllOnesInTheRowSelectEraseEveryRowAndTheSecurity)
{
    auto chip = MakeParCpld(260);
    Bench b(*chip, 11);
    chip->FillRow(3, 0);
    chip->SetSecured(true);
    for (int i = 0; i < 62; ++i) {
        b.Drive(CpldLine::RowInput, 5);
        b.Drive(CpldLine::Clocks, 2);
        b.Drive(CpldLine::Clocks, 0);
    }
    b.Vpp(9200);
    b.Pulse(1, 50); // a program pulse's time: shorter than 90% of the 100 ms an erase needs
    EXPECT_FALSE(chip->Blank());
    b.Pulse(1, 80);
    EXPECT_FALSE(chip->Blank());
    b.Pulse(1, 100);
    EXPECT_TRUE(chip->Blank());
}

TEST(ShiftedCpld, The214TypeSelectsTheRowNumberShiftedInLowBitFirst)
{
    auto chip = MakeParCpld(214);
    Bench b(*chip);
    for (const int bit : {1, 0, 1, 0, 0, 1}) {
        b.Drive(CpldLine::RowInput, bit ? 5 : 4);
        b.Drive(CpldLine::Clocks, 2);
        b.Drive(CpldLine::Clocks, 0);
    }
    EXPECT_EQ(chip->SelectedRows(), std::vector<int>{37});
}

TEST(TapCpld, CapturesItsInstructionRegisterAndAnswersItsId)
{
    auto chip = MakeJtagCpld(264);
    Bench b(*chip, 1);
    for (int i = 0; i < 10; ++i)
        b.Tck(1);
    b.Tck(0);
    for (const int tms : {1, 1, 0, 0})
        b.Tck(tms);
    std::vector<int> captured;
    for (int i = 0; i < 6; ++i) {
        captured.push_back(chip->Answer(CpldLine::Tdo));
        b.Tck(i == 5, (0x01 >> i) & 1);
    }
    EXPECT_EQ(captured, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    b.Tck(1);
    b.Tck(0);
    EXPECT_EQ(chip->Instruction(), 0x01);
    for (const int tms : {1, 0, 0})
        b.Tck(tms);
    uint32_t id = 0;
    for (int i = 0; i < 32; ++i) {
        id |= static_cast<uint32_t>(chip->Answer(CpldLine::Tdo)) << i;
        b.Tck(i == 31);
    }
    EXPECT_EQ(id, 0x07458003u);
    b.Tck(1);
    b.Tck(0);
    EXPECT_TRUE(chip->ProtocolErrors().empty());

    // An instruction of the wrong length is recorded.
    for (const int tms : {1, 1, 0, 0})
        b.Tck(tms);
    b.Tck(1, 1);
    b.Tck(1);
    b.Tck(0);
    ASSERT_FALSE(chip->ProtocolErrors().empty());
    EXPECT_EQ(chip->ProtocolErrors().front(), "instruction scan of 1 bits");
}

TEST(TapCpld, APulseInstructionActsOnlyAfterItsTimeInRunTestIdleOnceEnabled)
{
    auto chip = MakeJtagCpld(265);
    Bench b(*chip, 1);
    chip->SetSecured(false);
    auto instruction = [&](int code) {
        for (const int tms : {1, 1, 0, 0})
            b.Tck(tms);
        for (int i = 0; i < 6; ++i)
            b.Tck(i == 5, (code >> i) & 1);
        b.Tck(1);
        b.Tck(0);
    };
    b.Tck(0);
    instruction(0x08);
    b.Wait(100);
    b.Tck(1); // leaves Run-Test/Idle: not enabled, so nothing
    EXPECT_FALSE(chip->Secured());
    b.Tck(1);
    b.Tck(1);
    b.Tck(0);

    instruction(0x0F);
    for (const int tms : {1, 0, 0})
        b.Tck(tms);
    for (int i = 0; i < 5; ++i)
        b.Tck(i == 4, (8 >> i) & 1);
    b.Tck(1);
    b.Tck(0);
    instruction(0x08);
    b.Wait(5);
    b.Tck(1);
    EXPECT_FALSE(chip->Secured());     // too short
    for (const int tms : {0, 1, 1, 0}) // through an empty data scan back to Run-Test/Idle
        b.Tck(tms);
    instruction(0x08);
    b.Wait(50);
    b.Tck(1);
    EXPECT_TRUE(chip->Secured());
}

} // namespace
} // namespace velora::sim
