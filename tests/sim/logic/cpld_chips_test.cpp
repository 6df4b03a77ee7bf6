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

#include <string>
#include <utility>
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
    velora::test::FakeChipView view_;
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

// A program or secure pulse counts from 45 ms (of the 50 ms the chips need),
// an erase from 90 ms (of 100 ms), each only with the programming pin within
// 8.8-9.7 V (9.2 V).
struct CpldPulseCase {
    const char* Name;
    int Algorithm;
    int VppPin;
    int Rows;
    int Command; // 2 program, 1 erase, 3 secure
    int32_t Mv;
    uint64_t Ms;
    bool Effective;
};

class ShiftedCpldPulse : public ::testing::TestWithParam<CpldPulseCase> {};

TEST_P(ShiftedCpldPulse, TakesOnlyAtTheLevelForItsOwnTime)
{
    const CpldPulseCase& c = GetParam();
    auto chip = MakeParCpld(c.Algorithm);
    Bench b(*chip, c.VppPin);
    // Every row selected.
    for (int i = 0; i < c.Rows; ++i) {
        b.Drive(CpldLine::RowInput, 5);
        b.Drive(CpldLine::Clocks, 2);
        b.Drive(CpldLine::Clocks, 0);
    }
    b.Vpp(c.Mv);
    b.Pulse(static_cast<uint8_t>(c.Command), c.Ms);
    ASSERT_FALSE(chip->Pulses().empty());
    EXPECT_EQ(chip->Pulses().back().effective, c.Effective);
}

// clang-format off
const CpldPulseCase kCpldPulseCases[] = {
    {"Program",              213, 12, 61, 2, 9200, 50,  true},
    {"ProgramAtItsMinimum",  213, 12, 61, 2, 9200, 45,  true},
    {"ProgramJustUnder",     213, 12, 61, 2, 9200, 44,  false},
    {"ProgramAtTheLowEdge",  213, 12, 61, 2, 8800, 50,  true},
    {"ProgramAtTheHighEdge", 213, 12, 61, 2, 9700, 50,  true},
    {"ProgramBelow",         213, 12, 61, 2, 8700, 50,  false},
    {"ProgramAbove",         213, 12, 61, 2, 9800, 50,  false},
    {"Erase",                213, 12, 61, 1, 9200, 100, true},
    {"EraseAtItsMinimum",    213, 12, 61, 1, 9200, 90,  true},
    {"EraseJustUnder",       213, 12, 61, 1, 9200, 89,  false},
    {"EraseAbove",           213, 12, 61, 1, 9800, 100, false},
    {"Secure",               213, 12, 61, 3, 9200, 50,  true},
    {"SecureJustUnder",      213, 12, 61, 3, 9200, 44,  false},
    {"Program260",           260, 11, 62, 2, 9200, 45,  true},
    {"Program260JustUnder",  260, 11, 62, 2, 9200, 44,  false},
    {"Erase260JustUnder",    260, 11, 62, 1, 9200, 89,  false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ShiftedCpldPulse, ::testing::ValuesIn(kCpldPulseCases),
                         [](const ::testing::TestParamInfo<CpldPulseCase>& p) { return std::string(p.param.Name); });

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

// The test access port types driven through their scans.
class Port {
public:
    Port(TapCpld& chip, int irBits, int vppPin) : b_(chip, vppPin), irBits_(irBits)
    {
        for (int i = 0; i < 5; ++i)
            b_.Tck(1);
        b_.Tck(0);
    }
    Bench& B() { return b_; }
    void Instruction(int code)
    {
        for (const int tms : {1, 1, 0, 0})
            b_.Tck(tms);
        for (int i = 0; i < irBits_; ++i)
            b_.Tck(i == irBits_ - 1, (code >> i) & 1);
        b_.Tck(1);
        b_.Tck(0);
    }
    /// A data scan of `bits` clocks in Shift-DR (the last one the exit).
    void Data(uint32_t value, int bits)
    {
        for (const int tms : {1, 0, 0})
            b_.Tck(tms);
        for (int i = 0; i < bits; ++i)
            b_.Tck(i == bits - 1, i < 32 ? (value >> i) & 1 : 0);
        b_.Tck(1);
        b_.Tck(0);
    }
    void Enable()
    {
        Instruction(TapCpld::kEnable);
        Data(TapCpld::kEnableValue, 5);
    }

private:
    Bench b_;
    int irBits_;
};

// The 264 and 265 types take a pulse instruction as the time spent in
// Run-Test/Idle at Vcc: the security from 45 ms, at Vcc within its window.
struct IdleCase {
    const char* Name;
    int Algorithm;
    int32_t VccMv;
    uint64_t Ms;
    bool Secured;
};

class TapCpldIdle : public ::testing::TestWithParam<IdleCase> {};

TEST_P(TapCpldIdle, SecuresOnlyAfterItsTimeAtVcc)
{
    const IdleCase& c = GetParam();
    auto chip = MakeJtagCpld(c.Algorithm);
    chip->SetSecured(false);
    Port port(*chip, 6, 1);
    port.Enable();
    port.Instruction(TapCpld::kSecure);
    port.B().Vcc(c.VccMv);
    port.B().Wait(c.Ms);
    port.B().Tck(1);
    EXPECT_EQ(chip->Secured(), c.Secured);
}

// clang-format off
const IdleCase kIdleCases[] = {
    {"Secure264",           264, 5000, 50, true},
    {"Secure264AtMinimum",  264, 5000, 45, true},
    {"Secure264JustUnder",  264, 5000, 44, false},
    {"Secure265JustUnder",  265, 5000, 44, false},
    {"Secure265VccAbove",   265, 5700, 50, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, TapCpldIdle, ::testing::ValuesIn(kIdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& p) { return std::string(p.param.Name); });

// The 218 type takes its pulse on register 4 in Run-Test/Idle, with 8.8-9.7 V
// on socket pin 13, from 45 ms.
struct Pulse218Case {
    const char* Name;
    int32_t Mv;
    uint64_t Ms;
    bool Secured;
};

class TapCpld218Pulse : public ::testing::TestWithParam<Pulse218Case> {};

TEST_P(TapCpld218Pulse, SecuresOnlyAtTheLevelForItsTime)
{
    const Pulse218Case& c = GetParam();
    auto chip = MakeJtagCpld(218);
    chip->SetSecured(false);
    Port port(*chip, 5, 13);
    port.Enable();
    port.Instruction(TapCpld::kSecure);
    port.B().Vpp(c.Mv);
    port.B().Pulse(0, c.Ms);
    EXPECT_EQ(chip->Secured(), c.Secured);
}

// clang-format off
const Pulse218Case kPulse218Cases[] = {
    {"Secure",          9200, 50, true},
    {"AtItsMinimum",    9200, 45, true},
    {"JustUnder",       9200, 44, false},
    {"AtTheLowEdge",    8800, 50, true},
    {"Below",           8700, 50, false},
    {"Above",           9800, 50, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, TapCpld218Pulse, ::testing::ValuesIn(kPulse218Cases),
                         [](const ::testing::TestParamInfo<Pulse218Case>& p) { return std::string(p.param.Name); });

// A scan of the 218 type's read data register (99 positions) must reach every
// position: a shorter one is a protocol error, one more clock (the exit) is not.
TEST(TapCpld218, AReadScanShorterThanTheRegisterIsAProtocolError)
{
    for (const auto& [bits, error] : {std::pair{98, true}, std::pair{60, true}, std::pair{99, false},
                                      std::pair{100, false}}) {
        auto chip = MakeJtagCpld(218);
        Port port(*chip, 5, 13);
        port.Enable();
        ASSERT_TRUE(chip->ProtocolErrors().empty()) << bits;
        port.Instruction(TapCpld::kReadData218);
        port.Data(0, bits);
        EXPECT_EQ(!chip->ProtocolErrors().empty(), error) << bits;
        if (error) {
            ASSERT_FALSE(chip->ProtocolErrors().empty());
            EXPECT_EQ(chip->ProtocolErrors().front(), "read scan of " + std::to_string(bits) + " bits for instruction 0Eh");
        }
    }
}

} // namespace
} // namespace velora::sim
