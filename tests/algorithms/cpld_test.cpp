// SPDX-License-Identifier: GPL-3.0-or-later
//
// The row-programmed CPLDs and the CPLDs programmed through a test access port,
// end to end on their chip models through the operation driver: a seeded random
// map is programmed (blank check before, verify after), read back into a
// cleared buffer and written out as the same JEDEC map; a stuck cell fails the
// verify at its fuse; erase leaves a blank chip and security hides the array;
// the identification and the port's capture refuse a wrong chip. The cells of a
// chip are physical (row, position and plane), so the fuse each one holds is
// checked against the numbers the fuse-map tables give, by hand here.
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/par_cpld.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/logic/cpld_chips.h"
#include "sim/recorder.h"
#include "sim/tap_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace velora::test {
namespace {

constexpr int kMembers[] = {211, 212, 213, 214, 215, 216, 217, 260, 261, 218, 264, 265};

std::string NameOf(int algorithm)
{
    std::string name = DeviceOf(algorithm).Name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

std::string MemberName(const ::testing::TestParamInfo<int>& p)
{
    return NameOf(p.param);
}

class CpldTest : public GalTest {
protected:
    sim::CpldChip* Insert(int algorithm)
    {
        return Use(DeviceOf(algorithm), std::unique_ptr<sim::CpldChip>(
                                            static_cast<sim::CpldChip*>(sim::MakePldChipFor(algorithm).release())));
    }
    sim::TapCpld* Tap(sim::CpldChip* chip) { return dynamic_cast<sim::TapCpld*>(chip); }
    void ExpectNoProtocolError(sim::CpldChip* chip)
    {
        if (sim::TapCpld* tap = Tap(chip)) {
            EXPECT_TRUE(tap->ProtocolErrors().empty()) << tap->ProtocolErrors().front();
        }
    }
    int EffectiveRowPulses(const sim::CpldChip* chip) const { return chip->EffectivePulses(sim::PldPulseKind::Row); }
};

class CpldMember : public CpldTest, public ::testing::WithParamInterface<int> {};

TEST_P(CpldMember, ProgramsARandomMapReadsItBackAndWritesTheSameJedecMap)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::CpldChip* chip = Insert(GetParam());
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->Blank());
    FillFuses(device.DeviceSize + 8, 0);
    RandomFuses(static_cast<uint32_t>(GetParam()) * 7 + 1, device.DeviceSize);
    ASSERT_NO_FATAL_FAILURE(ExpectProgramReadRoundTrip(device.DeviceSize));
    EXPECT_FALSE(chip->Blank());
    EXPECT_EQ(Operation(OpVerify), 1);
    ExpectNoProtocolError(chip);
}

TEST_P(CpldMember, EraseLeavesABlankChipAndAfterSecureTheVerifyFails)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::CpldChip* chip = Insert(GetParam());
    RandomFuses(5, device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(Operation(OpBlankCheck), -1);

    ASSERT_EQ(Operation(OpSecurity), 1);
    EXPECT_TRUE(chip->Secured());
    EXPECT_EQ(Operation(OpVerify), -1);

    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_TRUE(chip->Blank());
    EXPECT_FALSE(chip->Secured());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
    ExpectNoProtocolError(chip);
}

INSTANTIATE_TEST_SUITE_P(Members, CpldMember, ::testing::ValuesIn(kMembers), MemberName);

// A cell that never programs, named by its place on the chip, and the fuse the
// tables put there.
struct StuckCase {
    int Algorithm;
    int Row;
    int Cell; // position × planes + plane (ParCpld211: block × 24 + word bit)
    uint32_t Fuse;
    int Programmed; // the fuse value that needs the cell programmed
};

// clang-format off
const StuckCase kStuck[] = {
    {211, 60, 4 * 24 + 1,  6168,                  0}, // row 60, block 4, word bit 1
    {211, 62, 2 * 24 + 19, 6460 + 12,             0}, // row 62 of a fuse above 6416
    {212, 52, 8 * 4 + 2,   2860 + 9 + 52 + 2 * 3020, 0}, // special c = 1, plane 2
    {213, 0,  71 * 4,      3692,                  0}, // the first position read
    {214, 37, 2 * 4 + 1,   44 * 2 + 37 + 3208,    0},
    {215, 48, 9 * 4 + 3,   2859 + 5 + 48 + 3 * 2984, 0}, // rows 48-49 keep odd c only
    {216, 60, 8 * 8 + 7,   2756 + 8 + 1 + 58 + 7 * 2904, 0}, // odd c in row 60 takes r' = 58
    {217, 59, 7 * 8 + 5,   3588 + 59 + 5 * 3768,  0},
    {260, 10, 0,           5,                     0}, // even row 10 holds fuse 5 at position 0
    {261, 60, 8 * 4 + 1,   3655 + 3768,           0}, // row 60, c = 1, plane 1
    {218, 69, 2,           6535 + 2 * 6762,       0}, // architecture fuse of row 69, plane 2
    {218, 79, 15 * 8 + 4,  6472 + 14 + 79 + 4 * 6762, 0}, // c = 1 read back at position 19
    {264, 61, 12 * 2 + 1,  7739 - 1,              1}, // architecture, c = 1, bit 1
    {264, 52, 8 * 2,       3666 + 52,             0}, // special c = 0 of plane 0
    {265, 53, 64 * 4 + 3,  3589 + 120 + 53 + 3 * 3768, 0}, // c = 15, the last special position
};
// clang-format on

class CpldStuckCell : public CpldTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(CpldStuckCell, FailsTheVerifyAtItsFuse)
{
    const StuckCase& c = GetParam();
    const GalDevice& device = DeviceOf(c.Algorithm);
    sim::CpldChip* chip = Insert(c.Algorithm);
    chip->stuckCell = {c.Row, c.Cell};
    RandomFuses(11, device.DeviceSize);
    SetBufferBit(c.Fuse, static_cast<uint32_t>(c.Programmed));
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(c.Fuse))) << Log.Lines.back();
}

INSTANTIATE_TEST_SUITE_P(Cells, CpldStuckCell, ::testing::ValuesIn(kStuck),
                         [](const ::testing::TestParamInfo<StuckCase>& p) {
                             return std::to_string(p.param.Algorithm) + "_row" + std::to_string(p.param.Row) + "_cell" +
                                    std::to_string(p.param.Cell);
                         });

// --- a click on Stop in a read-type pass ---

// A member whose rows go on past a failing fuse, the stuck cell of a special row
// that leaves more fuses after it in the row, and the first fuse a verify reads.
struct StopCase {
    StuckCase Stuck;
    uint32_t FirstRead;
};

// clang-format off
const StopCase kStops[] = {
    {{211, 60, 4 * 24 + 1,  6168,                     0}, 44 * 3},      // row 0, block 0, word bit 0
    {{212, 52, 8 * 4 + 2,   2860 + 9 + 52 + 2 * 3020, 0}, 52 * 55},     // row 0, position 55, plane 0
    {{218, 69, 2,           6535 + 2 * 6762,          0}, 66 * 98},     // row 0, position 98, plane 0
};
// clang-format on

class CpldStop : public CpldTest, public ::testing::WithParamInterface<StopCase> {};

// A fuse that fails the verify is the step's result even when the user clicks
// Stop later in the same row, which the pass finishes before it ends: the report
// names the fuse and the device counts as failed.
TEST_P(CpldStop, AFailureBeforeAClickLaterInItsRowIsReportedAsTheFailure)
{
    const StuckCase& c = GetParam().Stuck;
    sim::CpldChip* chip = Insert(c.Algorithm);
    chip->stuckCell = {c.Row, c.Cell};
    RandomFuses(11, DeviceOf(c.Algorithm).DeviceSize);
    SetBufferBit(c.Fuse, static_cast<uint32_t>(c.Programmed));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 1;
    // The click comes at the first report of the verify after the failing fuse.
    ClickStopWhen([] { return !Log.Lines.empty() && Log.Lines.back() == "Verifying ..." && Step.FailAddress != 0; });
    ASSERT_EQ(Step.FailAddress, 0u);
    Log.Lines.clear();

    EXPECT_EQ(Operation(OpProgram), -1);
    ASSERT_EQ(Step.UserBreak, 1) << "no click";
    EXPECT_TRUE(LogHas("Verification error!")) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas(FailAddressLine(c.Fuse))) << ::testing::PrintToString(Log.Lines);
    EXPECT_FALSE(StopLogged()) << ::testing::PrintToString(Log.Lines);
    EXPECT_EQ(Driver.TotalCount, 1);
    EXPECT_EQ(Driver.FailureCount, 1);
}

// A plain click stops the verify where the pass saw it, not at the last fuse of
// the row the pass finishes first.
TEST_P(CpldStop, AClickIsReportedAtTheFuseWhereThePassSawIt)
{
    const StuckCase& c = GetParam().Stuck;
    Insert(c.Algorithm);
    RandomFuses(13, DeviceOf(c.Algorithm).DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    ClickStopWhen([] { return true; });
    Log.Lines.clear();

    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(StopLine(GetParam().FirstRead))) << ::testing::PrintToString(Log.Lines);
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Members, CpldStop, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& p) { return NameOf(p.param.Stuck.Algorithm); });

// --- what the register traffic and the cells show ---

struct Write {
    int Reg;
    int Value;
};

class CpldRecord : public CpldTest {
protected:
    CpldRecord() { module.Record().Enable(sim::EventKind::RegisterWrite); }
    std::vector<Write> Writes() const
    {
        std::vector<Write> writes;
        for (const sim::Event& e : module.Record().OfKind(sim::EventKind::RegisterWrite))
            if (e.c == 0)
                writes.push_back({static_cast<int>(e.a), static_cast<int>(e.b)});
        return writes;
    }
    void MapOf(const GalDevice& device, uint8_t value) { FillFuses(device.DeviceSize + 8, value); }
};

TEST_F(CpldRecord, Cpld214SelectsRow37ByShiftingItsNumberLeastSignificantBitFirst)
{
    const GalDevice& device = DeviceOf(214);
    auto* chip = static_cast<sim::ShiftedCpld*>(Insert(214));
    MapOf(device, 0xFF);
    SetBufferBit(44 * 3 + 37, 0); // row 37, position 3, plane 0
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);

    // The row bits shifted before each program pulse (register 2 at each row clock).
    std::vector<std::vector<int>> shifted(1);
    int rowInput = 0;
    for (const Write& w : Writes()) {
        if (w.Reg == 2)
            rowInput = w.Value;
        else if (w.Reg == 1 && w.Value == 2)
            shifted.back().push_back(rowInput & 1);
        else if (w.Reg == 4 && w.Value == 5)
            shifted.emplace_back();
    }
    // The pre-program pulse, then rows 0-43 and 56-63.
    ASSERT_GE(shifted.size(), 39u);
    EXPECT_EQ(shifted[38], (std::vector<int>{1, 0, 1, 0, 0, 1}));
    for (int r = 0; r < 44; ++r)
        for (int p = 0; p < 70; ++p)
            EXPECT_EQ(chip->Cell(r, p, 0), r == 37 && p == 3 ? 0 : 1) << r << " " << p;
}

TEST_F(CpldRecord, Cpld261WritesTheComplementOfItsArchitectureBits)
{
    const GalDevice& device = DeviceOf(261);
    auto* chip = static_cast<sim::ShiftedCpld*>(Insert(261));
    MapOf(device, 0xFF);
    // Position 7, c = 0, of row 61: bit k is fuse 15087 + (3 - k) × 16; 1, 0, 0, 1.
    SetBufferBit(15135, 1);
    SetBufferBit(15119, 0);
    SetBufferBit(15103, 0);
    SetBufferBit(15087, 1);
    ASSERT_EQ(Operation(OpProgram), 1);
    int f6 = 0;
    for (const Write& w : Writes())
        f6 += w.Reg == 6 && w.Value == 0xF6;
    EXPECT_EQ(f6, 1);
    // The architecture cells hold the complement; the chip reads them inverted.
    EXPECT_EQ(chip->Cell(61, 7, 0), 0);
    EXPECT_EQ(chip->Cell(61, 7, 1), 1);
    EXPECT_EQ(chip->Cell(61, 7, 2), 1);
    EXPECT_EQ(chip->Cell(61, 7, 3), 0);
    EXPECT_EQ(chip->Cell(61, 8, 0), 0); // c = 1, all fuses 1
}

TEST_F(CpldRecord, Cpld260SendsZeroAtPosition0OfItsOddRows)
{
    const GalDevice& device = DeviceOf(260);
    auto* chip = static_cast<sim::ShiftedCpld*>(Insert(260));
    MapOf(device, 0xFF);
    ASSERT_EQ(Operation(OpProgram), 1);
    for (int r = 0; r < 52; ++r)
        for (int plane = 0; plane < 2; ++plane) {
            EXPECT_EQ(chip->Cell(r, 0, plane), r % 2 == 0 ? 1 : 0) << r;
            EXPECT_EQ(chip->Cell(r, 1, plane), 1) << r;
        }
}

TEST_F(CpldRecord, Cpld213HoldsFuse3692AtPosition71OfRow0)
{
    const GalDevice& device = DeviceOf(213);
    auto* chip = static_cast<sim::ShiftedCpld*>(Insert(213));
    MapOf(device, 0xFF);
    SetBufferBit(3692, 0);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(chip->Cell(0, 71, 0), 0);
    EXPECT_EQ(chip->Cell(0, 0, 0), 1);
    // Read back position 71 first: the one 0 comes back at its fuse.
    MapOf(device, 0xFF);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(GetBufferBit(3692), 0);
    EXPECT_EQ(GetBufferBit(0), 1);
}

// The TDI bits of every data scan of the 264/265 port, with the instruction in
// force, decoded from the writes of register 0 by a controller of their own.
struct Scan {
    int Instruction;
    std::vector<int> Bits;
};

std::vector<Scan> DataScans(const std::vector<Write>& writes, int irBits)
{
    std::vector<Scan> scans;
    sim::TapController tap;
    int ir = 0;
    std::vector<int> irBitsIn;
    int port = 0;
    for (const Write& w : writes) {
        if (w.Reg != 0)
            continue;
        const bool rising = !(port & 1) && (w.Value & 1);
        port = w.Value;
        if (!rising)
            continue;
        const bool tms = (w.Value >> 2) & 1;
        const int tdi = (w.Value >> 1) & 1;
        const sim::TapState was = tap.Clock(tms);
        if (was == sim::TapState::CaptureDr)
            scans.push_back({ir, {}});
        else if (was == sim::TapState::ShiftDr)
            scans.back().Bits.push_back(tdi);
        else if (was == sim::TapState::CaptureIr)
            irBitsIn.clear();
        else if (was == sim::TapState::ShiftIr)
            irBitsIn.push_back(tdi);
        if (tap.State() == sim::TapState::UpdateIr) {
            ir = 0;
            for (int i = 0; i < irBits && i < static_cast<int>(irBitsIn.size()); ++i)
                ir |= irBitsIn[static_cast<size_t>(i)] << i;
        }
    }
    return scans;
}

TEST_F(CpldRecord, JtagCpld264ShiftsPlane1Position0FirstAndPlane0Position71Last)
{
    const GalDevice& device = DeviceOf(264);
    Insert(264);
    MapOf(device, 0xFF);
    SetBufferBit(3862, 0);         // row 0, position 0, plane 1
    SetBufferBit(26 + 52 * 70, 0); // row 0, position 71, plane 0
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Operation(OpProgram), 1);
    const std::vector<Scan> scans = DataScans(Writes(), 6);
    std::vector<const Scan*> program;
    for (const Scan& s : scans)
        if (s.Instruction == 0x04)
            program.push_back(&s);
    ASSERT_GE(program.size(), 2u); // the pre-program scan, then row 0
    const std::vector<int>& row0 = program[1]->Bits;
    ASSERT_EQ(row0.size(), 144u);
    EXPECT_EQ(row0.front(), 0);
    EXPECT_EQ(row0.back(), 0);
    EXPECT_EQ(std::count(row0.begin(), row0.end(), 0), 2);
}

// --- identification and the port's capture ---

struct IdCase {
    int Algorithm;
    uint32_t Id;
};

class CpldWrongId : public CpldTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(CpldWrongId, RefusesTheChipBeforeAnyRow)
{
    const GalDevice& device = DeviceOf(GetParam().Algorithm);
    sim::TapCpld* chip = Tap(Insert(GetParam().Algorithm));
    ASSERT_NE(chip, nullptr);
    chip->idCode = GetParam().Id;
    RandomFuses(3, device.DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    for (const int op : {OpProgram, OpErase, OpSecurity, OpBlankCheck}) {
        Log.Lines.clear();
        EXPECT_EQ(Operation(op), -1) << op;
        EXPECT_TRUE(LogHas(" Incorrect device ID")) << op;
    }
    EXPECT_TRUE(chip->Pulses().empty());
    EXPECT_TRUE(chip->Blank());
    EXPECT_FALSE(chip->Secured());
}

INSTANTIATE_TEST_SUITE_P(Ids, CpldWrongId,
                         ::testing::Values(IdCase{218, 0x17}, IdCase{264, 0x07458002}, IdCase{265, 0x07458003}),
                         [](const ::testing::TestParamInfo<IdCase>& p) { return std::to_string(p.param.Algorithm); });

class CpldWrongCapture : public CpldTest, public ::testing::WithParamInterface<int> {};

TEST_P(CpldWrongCapture, EndsTheProgramPassAfterItsFirstRow)
{
    const GalDevice& device = DeviceOf(GetParam());
    sim::TapCpld* chip = Tap(Insert(GetParam()));
    chip->irCapture = 0x02;
    RandomFuses(9, device.DeviceSize);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_EQ(EffectiveRowPulses(chip), 1);
    ASSERT_FALSE(chip->Pulses().empty());
    EXPECT_EQ(chip->Pulses().back().address, 0);
    // Erase and Secure do not look at the capture.
    EXPECT_EQ(Operation(OpErase), 1);
    EXPECT_TRUE(chip->Blank());
}

INSTANTIATE_TEST_SUITE_P(Members, CpldWrongCapture, ::testing::Values(264, 265),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

TEST_F(CpldTest, A218PulseOnlyTakesAtTheProgrammingLevelAfterItsTime)
{
    // The 218's pulses come on register 4 in Run-Test/Idle: every one of a
    // program pass was long enough at 9.2 V, and the pre-program pulse selected no row.
    const GalDevice& device = DeviceOf(218);
    sim::CpldChip* chip = Insert(218);
    RandomFuses(21, device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);
    EXPECT_EQ(EffectiveRowPulses(chip), 80);
    for (const sim::PldPulse& p : chip->Pulses()) {
        EXPECT_GE(p.editMv, 8800);
        EXPECT_GE(p.widthNs, 50'000'000u);
    }
}

} // namespace
} // namespace velora::test
