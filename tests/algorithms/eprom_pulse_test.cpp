// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/memory/eprom_pulse.h"

#include "buffer/step_state.h"
#include "eprom_fixture.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/image_registry.h"
#include "sim/memory/eprom_family.h"
#include "sim/memory/eprom_images.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::AnySupplyOnTheSocket;
using test::EpromTest;

uint16_t Pattern(uint32_t unit, bool words)
{
    const uint32_t v = unit * 0x1357u + 0x2468u + (unit >> 8);
    return static_cast<uint16_t>(words ? v : v & 0xFF);
}

// Pulses the chip saw at one unit.
std::vector<sim::EpromChip::PulseRecord> PulsesAt(const sim::EpromChip& chip, uint32_t unit)
{
    std::vector<sim::EpromChip::PulseRecord> at;
    for (const auto& p : chip.pulses)
        if (p.unit == unit && !p.extraWord)
            at.push_back(p);
    return at;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Every module, through one of its demo devices.

struct DemoDeviceCase {
    const char* name;
    const char* device;
    uint32_t stride; // every stride-th unit carries data, the rest the blank value
};

class EveryDemoDevice : public EpromTest, public ::testing::WithParamInterface<DemoDeviceCase> {};

TEST_P(EveryDemoDevice, BlankChecksProgramsVerifiesAndReadsBack)
{
    Select(GetParam().device);
    const bool words = Device.WordWidth > 8;
    const uint32_t units = Device.DeviceSize;
    const uint32_t stride = GetParam().stride;
    const uint16_t blank = Chip().Traits().erased;

    ASSERT_EQ(Run(OpBlankCheck), 1) << LogText();
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, blank & 0xFF), 1);
    for (uint32_t u = 0; u < units; u += stride)
        words ? SetBufferWord(u, Pattern(u, true)) : SetBufferByte(u, static_cast<uint8_t>(Pattern(u, false)));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Blank check ok!"));
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t u = 0; u < units; u += stride) {
        ASSERT_EQ(Chip().ReadValue(u), Pattern(u, words)) << std::hex << u;
        if (u + 1 < units && stride > 1) {
            ASSERT_EQ(Chip().ReadValue(u + 1), blank) << std::hex << u + 1;
        }
    }

    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x5A), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    EXPECT_TRUE(LogHas("Read ok!"));
    for (uint32_t u = 0; u < units; u += stride)
        ASSERT_EQ(words ? BufferWord(u) : BufferByte(u), Pattern(u, words)) << std::hex << u;
    EXPECT_EQ(Run(OpVerify), 1) << LogText();

    // A data compare against a buffer that differs in the last unit with data.
    const uint32_t last = (units - 1) / stride * stride;
    const uint16_t changed = static_cast<uint16_t>(Pattern(last, words) ^ 0x11);
    words ? SetBufferWord(last, changed) : SetBufferByte(last, static_cast<uint8_t>(changed));
    test::TempDir dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int compared = Run(OpDataCompare);
    const auto report = test::ReadFileBytes(dir.File(CompareReportName));
    std::filesystem::current_path(cwd);
    ASSERT_EQ(compared, 1) << LogText();
    const std::string line = words ? FormatText("%08Xh:(%04X)-(%04X)\r\n", last, changed, Pattern(last, true))
                                   : FormatText("%08Xh:(%02X)-(%02X)\r\n", last, changed, Pattern(last, false));
    EXPECT_EQ(std::string(report.begin(), report.end()),
              "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n" + line);

    EXPECT_EQ(Run(OpBlankCheck), -1);
}

// Two units programmed by the module into a blank chip: the blank check fails
// with the driver's report at the first of them, and at no other unit.
TEST_P(EveryDemoDevice, ABlankCheckOfAProgrammedChipFailsAtItsFirstProgrammedUnit)
{
    Select(GetParam().device);
    SetRange(0x100, 0x1FF);
    const uint16_t blank = Chip().Traits().erased;
    const uint16_t mask = Words() ? 0xFFFF : 0xFF;
    const uint16_t first = static_cast<uint16_t>((blank ^ 0x1234) & mask);
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, blank & 0xFF), 1);
    SetUnit(0x143, first);
    SetUnit(0x1A7, static_cast<uint16_t>((blank ^ 0x0081) & mask));
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_EQ(Chip().ReadValue(0x143), first);

    Log = LogState{};
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
    const auto reports = std::count_if(Log.Lines.begin(), Log.Lines.end(), [](const std::string& line) {
        return line.find("Chip addr:") != std::string::npos;
    });
    EXPECT_EQ(reports, 1) << LogText();
    // The two-level check reads with the programming level on the margin pin,
    // where the part gives the complement of its cells.
    const uint16_t shown = Chip().Traits().marginPin != 0 ? static_cast<uint16_t>(~first & mask) : first;
    EXPECT_TRUE(LogHas(FormatText(" Chip addr: %06Xh  data: %04Xh", 0x143, shown))) << LogText();
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Devices, EveryDemoDevice, ::testing::Values(
    DemoDeviceCase{"Am27128_default", "Am27128",                    61},
    DemoDeviceCase{"Generic_27C256",  "AM27C256",                    1},
    DemoDeviceCase{"Generic_27C4001", "M27C4001",                 4099},
    DemoDeviceCase{"Generic_W27C512", "W27C512",                   257},
    DemoDeviceCase{"EeEprom16",       "AM27C1024",                  31},
    DemoDeviceCase{"Eprom8Variant",   "CY7C291A",                    3},
    DemoDeviceCase{"Eprom16Pulse",    "16K x16 EPROM, extra word",  97},
    DemoDeviceCase{"PinEprom8K",      "8K x8 pin-driven EPROM",     89},
    DemoDeviceCase{"PinEprom16K",     "16K x8 pin-driven EPROM",   127}),
    CaseName<DemoDeviceCase>);
// clang-format on

// ---------------------------------------------------------------------------
// The 27C256: compare, failures, pulse budget, overprogramming.

// With verify after program on and off: the program step itself fails, not
// a verify pass after it.
class EpromStuckBit : public EpromTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EpromStuckBit, EndsTheProgramStepWithTheFailureReport)
{
    Select("AM27C256");
    Config.VerifyAfterProgram = GetParam() ? 1 : 0;
    Chip().SetStuckBits(0x123, 0x01, 0x01);
    Chip().recordPulses = true;
    SetBufferByte(0x122, 0x12);
    SetBufferByte(0x123, 0xFE);
    SetBufferByte(0x124, 0x34);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_TRUE(LogHas("  Chip addr: 000123h  data: 00FFh")) << LogText();
    EXPECT_TRUE(LogHas("Buffer addr: 000123h  data: 00FEh")) << LogText();
    EXPECT_EQ(PulsesAt(Chip(), 0x123).size(), 24u) << "PulseCount 25 gives at most 24 pulses";
    EXPECT_EQ(Chip().Cell(0x122), 0x12);
    EXPECT_EQ(Chip().Cell(0x124), 0xFF) << "the pass ends at the failing byte";
    EXPECT_FALSE(LogHas("Verification ok!!"));
}

INSTANTIATE_TEST_SUITE_P(VerifyAfterProgram, EpromStuckBit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

struct PulseBudgetCase {
    const char* name;
    int needed;
    int expected;
};

class PulseBudget : public EpromTest, public ::testing::WithParamInterface<PulseBudgetCase> {};

TEST_P(PulseBudget, ACellGetsAtMostPulseCountLessOnePulses)
{
    Select("AM27C256");
    ASSERT_EQ(Device.PulseCount, 25);
    Chip().SetPulsesNeeded(0x40, GetParam().needed);
    Chip().recordPulses = true;
    SetBufferByte(0x40, 0x00);

    EXPECT_EQ(Run(OpProgram), GetParam().expected) << LogText();
    EXPECT_EQ(PulsesAt(Chip(), 0x40).size(), static_cast<size_t>(std::min(GetParam().needed, 24)));
    EXPECT_EQ(Chip().Cell(0x40), GetParam().expected == 1 ? 0x00 : 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Cases, PulseBudget,
                         ::testing::Values(PulseBudgetCase{"TakesAtItsLastTry", 24, 1},
                                           PulseBudgetCase{"NeedsOneMore", 25, -1},
                                           PulseBudgetCase{"NeedsMoreThanPulseCount", 30, -1}),
                         CaseName<PulseBudgetCase>);

TEST_F(EpromTest, ANonBlankChipStopsProgrammingAtTheBlankCheck)
{
    Select("AM27C256");
    Chip().SetCell(0x10, 0x7F);
    SetBufferByte(0, 0x00);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
    EXPECT_TRUE(LogHas(" Chip addr: 000010h  data: 007Fh")) << LogText();
    EXPECT_FALSE(LogHas("Programming ..."));
    EXPECT_EQ(Chip().countedPulses, 0u);
}

struct OverProgramCase {
    const char* name;
    int overProgramPulse;
    int multiplied;
    size_t pulses;      // at the unit, the overprogramming pulse included
    uint64_t minLastUs; // width of the last pulse
    uint64_t maxLastUs;
};

class OverProgramPulse : public EpromTest, public ::testing::WithParamInterface<OverProgramCase> {};

// The unit reads right after its third pulse; the timer serves 900 us as 91
// counts of 10 us.
TEST_P(OverProgramPulse, FollowsTheFirstGoodRead)
{
    Select("AM27C256");
    Device.OverProgramPulse = GetParam().overProgramPulse;
    Device.OverProgramMultiplied = GetParam().multiplied;
    Chip().SetPulsesNeeded(0x200, 3);
    Chip().recordPulses = true;
    SetBufferByte(0x200, 0x3C);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const auto pulses = PulsesAt(Chip(), 0x200);
    ASSERT_EQ(pulses.size(), GetParam().pulses);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<double>(pulses[i].widthNs) / 1000, 110, 10) << i;
    EXPECT_GE(pulses.back().widthNs / 1000, GetParam().minLastUs);
    EXPECT_LE(pulses.back().widthNs / 1000, GetParam().maxLastUs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OverProgramPulse, ::testing::Values(
    OverProgramCase{"ThreeTimesWhenMultiplied", 300, 1, 4, 900, 940},
    OverProgramCase{"PlainWhenNotMultiplied",   300, 0, 4, 300, 340},
    OverProgramCase{"NoneWhenZero",               0, 1, 3, 100, 120}),
    CaseName<OverProgramCase>);
// clang-format on

// The built-in device takes its pulse count from PageSize 1: it still gets one
// pulse per byte, then its multiplied overprogramming pulse of 4 ms (served by
// the timer as 5 ms: DelayMs waits n + 1).
TEST_F(EpromTest, TheDefaultDeviceGetsOnePulseAndItsOverprogrammingPulse)
{
    ASSERT_TRUE(ApplyDefaultDevice());
    ASSERT_EQ(Device.PulseCount, 1);
    PlaceChips();
    Chip().recordPulses = true;
    SetBufferByte(0x1234, 0x5A);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Chip().Cell(0x1234), 0x5A);
    const auto pulses = PulsesAt(Chip(), 0x1234);
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_GE(pulses[0].widthNs, 1'000'000u);
    EXPECT_GE(pulses[1].widthNs, 4'000'000u);
    EXPECT_LE(pulses[1].widthNs, 5'100'000u);
}

// The chip wants 12.75 V for at least 90 us; the device record is spoilt after the
// chip was made.
struct WrongPulseCase {
    const char* name;
    int vpp;        // 0.01 V
    int pulseWidth; // us
};

class WrongPulse : public EpromTest, public ::testing::WithParamInterface<WrongPulseCase> {};

TEST_P(WrongPulse, DoesNotProgramTheCell)
{
    Select("AM27C256");
    Device.Vpp = GetParam().vpp;
    Device.PulseWidth = GetParam().pulseWidth;
    SetBufferByte(0x10, 0x00);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Chip().countedPulses, 0u);
    EXPECT_EQ(Chip().Cell(0x10), 0xFF);
    EXPECT_TRUE(LogHas("  Chip addr: 000010h  data: 00FFh")) << LogText();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WrongPulse, ::testing::Values(
    WrongPulseCase{"VppTooLow",     900, 100},
    WrongPulseCase{"PulseTooShort", 1275, 50}),
    CaseName<WrongPulseCase>);
// clang-format on

// The chip takes its programming voltage and pulse from what the part needs, so
// that a module which reads those record fields wrongly is caught: for no EPROM
// demo device does the model fall back on the record.
TEST_F(EpromTest, NoDemoDevicesChipTakesItsVppOrPulseFromTheRecord)
{
    std::vector<DeviceListEntry> entries;
    AppendDeviceList(KindEprom, entries, 1000);
    std::vector<std::string> seen;
    for (const DeviceListEntry& entry : entries) {
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        const std::unique_ptr<sim::SimChip> made = sim::MakeEpromChip(Device);
        const auto* chip = dynamic_cast<const sim::EpromChip*>(made.get());
        if (!chip)
            continue; // a device of another family
        seen.push_back(Device.DeviceName);
        Device.Vpp += 150;
        Device.PulseWidth = Device.PulseWidth * 3 + 7;
        const std::unique_ptr<sim::SimChip> spoilt = sim::MakeEpromChip(Device);
        const auto* other = dynamic_cast<const sim::EpromChip*>(spoilt.get());
        ASSERT_NE(other, nullptr) << Device.DeviceName;
        EXPECT_EQ(other->Traits().vppMv, chip->Traits().vppMv) << Device.DeviceName;
        EXPECT_EQ(other->Traits().minPulseNs, chip->Traits().minPulseNs) << Device.DeviceName;
    }
    // Every module's demo devices are among them.
    for (const char* name : {"Am27128", "AM27C256", "M27C4001", "W27C512", "AM27C1024", "CY7C291A",
                             "16K x16 EPROM, extra word", "8K x8 pin-driven EPROM", "16K x8 pin-driven EPROM"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}

// ---------------------------------------------------------------------------
// The 27C4001: eight pages of the buffer.

TEST_F(EpromTest, A27C4001ProgramsAndReadsAcrossEveryPage)
{
    Select("M27C4001");
    std::vector<uint32_t> marks{0, 0x7FFFF};
    for (uint32_t page = 1; page < 8; ++page) {
        marks.push_back(page * 0x10000 - 1);
        marks.push_back(page * 0x10000);
    }
    for (const uint32_t a : marks)
        SetBufferByte(a, static_cast<uint8_t>(a >> 16 | 0x40));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (const uint32_t a : marks)
        EXPECT_EQ(Chip().Cell(a), (a >> 16) | 0x40) << std::hex << a;
    EXPECT_EQ(Chip().Cell(0x30001), 0xFF);

    ASSERT_EQ(FillBuffer(0, 0x7FFFF, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (const uint32_t a : marks)
        EXPECT_EQ(BufferByte(a), (a >> 16) | 0x40) << std::hex << a;
    EXPECT_EQ(BufferByte(0x50001), 0xFF);
}

TEST_F(EpromTest, AFailureInTheFourthPageIsReportedThere)
{
    Select("M27C4001");
    Chip().SetStuckBits(0x3000A, 0x01, 0x01);
    SetBufferByte(0x3000A, 0x00);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("  Chip addr: 03000Ah  data: 0001h")) << LogText();
    EXPECT_TRUE(LogHas("Buffer addr: 03000Ah  data: 0000h")) << LogText();
}

// ---------------------------------------------------------------------------
// A user break.

// Notes whether any supply was on the socket when the step's result replaced its
// progress line: after the module returned, before the driver's reset.
class SnapshotWindow : public test::FakeWindow {
public:
    explicit SnapshotWindow(sim::SimModule& module) : module_(module) {}
    void LogReplaced(int, const std::string& line) override
    {
        if (line == "Program error!")
            supplyOnAtResult = AnySupplyOnTheSocket(module_);
    }
    bool supplyOnAtResult = true;

private:
    sim::SimModule& module_;
};

TEST_F(EpromTest, AUserBreakMidPassPowersTheSocketDown)
{
    Select("AM27C256");
    for (uint32_t a = 0; a < 0x8000; ++a)
        SetBufferByte(a, static_cast<uint8_t>(a));
    SnapshotWindow snapshot(module);
    snapshot.onProcessEvents = [this] {
        Step.EventsDueUs = 0; // let the next report through as well
        if (Chip().countedPulses >= 0x1000)
            Step.UserBreak = 1;
    };

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(std::find(Log.Lines.begin(), Log.Lines.end(), "Program error!") != Log.Lines.end()) << LogText();
    EXPECT_FALSE(snapshot.supplyOnAtResult);
    EXPECT_EQ(Chip().Cell(0x0FFE), 0xFE);
    EXPECT_EQ(Chip().Cell(0x2000), 0xFF) << "the pass stopped at the break";
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// ---------------------------------------------------------------------------
// The gang adapter.

TEST_F(EpromTest, AGangOfFourProgramsEveryChipAndLightsEveryPassLamp)
{
    Select("AM27C256", 3);
    for (uint32_t a = 0; a < 0x8000; a += 0x111)
        SetBufferByte(a, static_cast<uint8_t>(a >> 4));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Verification ok!!")) << LogText();
        EXPECT_EQ(Chip(s).Cell(0x111), 0x11) << s;
        EXPECT_TRUE(module.Gang().SocketPassLit(s)) << s;
    }
}

TEST_F(EpromTest, OneFaultyChipInAGangOfFourFailsTheByteForAll)
{
    Select("AM27C256", 3);
    Chip(2).SetStuckBits(0x222, 0x80, 0x80);
    SetBufferByte(0x111, 0x11);
    SetBufferByte(0x222, 0x22);
    SetBufferByte(0x333, 0x33);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_FALSE(LogHas("  Chip addr: 000222h  data: 00A2h")) << "no failure report with a gang";
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Blank check ok!")) << s;
        EXPECT_EQ(Chip(s).Cell(0x111), 0x11) << s;
        EXPECT_EQ(Chip(s).Cell(0x333), 0xFF) << s;
        EXPECT_FALSE(module.Gang().SocketPassLit(s)) << s;
    }
    EXPECT_EQ(Chip(2).ReadValue(0x222), 0xA2);
}

TEST_F(EpromTest, AGangVerifyFailsOnlyTheSocketThatDiffers)
{
    Select("AM27C256", 3);
    SetBufferByte(0x100, 0x0F);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    Chip(1).SetCell(0x100, 0x0E);

    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Soclet2 Verification error!")) << LogText();
    for (const int s : {0, 2, 3}) {
        EXPECT_TRUE(LogHas("Soclet" + std::to_string(s + 1) + " Verification ok!!")) << s;
        EXPECT_TRUE(module.Gang().SocketPassLit(s)) << s;
    }
    EXPECT_FALSE(module.Gang().SocketPassLit(1));
}

// ---------------------------------------------------------------------------
// Electrically erasable parts.

TEST_F(EpromTest, TheW27C512ErasesWithItsVariantFivePulse)
{
    Select("W27C512");
    for (uint32_t a = 0; a < 0x10000; a += 0x1001)
        SetBufferByte(a, 0x00);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_FALSE(Chip().IsBlank());

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_TRUE(Chip().IsBlank());
    EXPECT_EQ(Chip().countedErasePulses, 1);
}

// Rows of the pulse table that no demo device selects, reached by a demo
// record's Variant: the gated pulse of row 0 programs, and the parts of the
// gated and strobe rows erase with their row's own pulse routine (the
// W27C512's Variant 5 has an erase pulse of its own).
struct EpromRowCase {
    const char* name;
    const char* device;
    int variant;
    int operation;
};

class EpromPulseRow : public EpromTest, public ::testing::WithParamInterface<EpromRowCase> {};

TEST_P(EpromPulseRow, ProgramsAndErasesWithItsRoutine)
{
    const EpromRowCase& c = GetParam();
    Select(c.device);
    Device.Variant = static_cast<uint8_t>(c.variant);
    PlaceChips();
    for (uint32_t a = 0; a < Device.DeviceSize; a += 0x1001)
        SetBufferByte(a, 0x00);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    EXPECT_EQ(Chip().Cell(0x1001), 0x00);
    if (c.operation == OpErase) {
        ASSERT_EQ(Run(OpErase), 1) << LogText();
        EXPECT_TRUE(LogHas("Erase ok!"));
        EXPECT_TRUE(Chip().IsBlank());
        EXPECT_EQ(Chip().countedErasePulses, 1);
    }
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EpromPulseRow, ::testing::Values(
    EpromRowCase{"GatedPulse",        "AM27C256", 0, OpProgram},
    EpromRowCase{"GatedErasePulse",   "W27C512",  0, OpErase},
    EpromRowCase{"StrobeErasePulse",  "W27C512",  2, OpErase},
    EpromRowCase{"StrobeErasePulse4", "W27C512",  4, OpErase}),
    CaseName<EpromRowCase>);
// clang-format on

// In the gang adapter register 3 holds the chip enable of every socket it
// leaves out off (high). The gated and the Vpp routine hold them all off while
// they wait: a part whose program pulse is the strobe with /CE low takes none,
// but a part whose pulse is CE/PGM high with /OE high takes exactly that wait,
// in every socket. The strobe routine is the other way round. A row that picks
// no socket of its own still serves the whole gang.
struct GangPulseRowCase {
    const char* name;
    int variant;
    sim::EpromPulseLines pulseLines;
    bool programs;
};

class EpromGangPulseRow : public EpromTest, public ::testing::WithParamInterface<GangPulseRowCase> {};

TEST_P(EpromGangPulseRow, ProgramsTheGangOnlyWithThePulseItsPartsTake)
{
    const GangPulseRowCase& c = GetParam();
    Select("AM27C256", 1);
    Device.Variant = static_cast<uint8_t>(c.variant);
    PlaceChips(1);
    for (int s = 0; s < 2; ++s) {
        sim::EpromChipTraits traits = Chip(s).Traits();
        traits.pulseLines = c.pulseLines;
        module.Gang().Insert(s, std::make_unique<sim::EpromChip>(traits));
    }
    SetRange(0, 0x0F);
    for (uint32_t a = 0; a <= 0x0F; ++a)
        SetBufferByte(a, static_cast<uint8_t>(0x5A ^ a));
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), c.programs ? 1 : -1) << LogText();
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Chip(s).Cell(0x00), c.programs ? 0x5A : 0xFF) << s;
        EXPECT_EQ(Chip(s).Cell(0x03), c.programs ? 0x59 : 0xFF) << s;
        if (!c.programs)
            EXPECT_EQ(Chip(s).countedPulses, 0u) << s;
    }
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EpromGangPulseRow, ::testing::Values(
    GangPulseRowCase{"GatedStrobeLow",        0, sim::EpromPulseLines::StrobeLow,      false},
    GangPulseRowCase{"GatedChipEnableHigh",   0, sim::EpromPulseLines::ChipEnableHigh, true},
    GangPulseRowCase{"VppStrobeLow",          1, sim::EpromPulseLines::StrobeLow,      false},
    GangPulseRowCase{"VppChipEnableHigh",     1, sim::EpromPulseLines::ChipEnableHigh, true},
    GangPulseRowCase{"StrobeStrobeLow",       3, sim::EpromPulseLines::StrobeLow,      true},
    GangPulseRowCase{"StrobeChipEnableHigh",  3, sim::EpromPulseLines::ChipEnableHigh, false},
    GangPulseRowCase{"NoSocketPickedStrobe",  4, sim::EpromPulseLines::StrobeLow,      true}),
    CaseName<GangPulseRowCase>);
// clang-format on

// An erasable part on a row that picks no socket of its own, in a gang: the
// erase reads back and pulses every socket, and says ok only once all of them
// read erased.
TEST_F(EpromTest, AGangOnARowThatPicksNoSocketErasesEveryChip)
{
    Select("W27C512");
    Device.DeviceFlags |= DeviceFlagGang;
    Device.Variant = 4;
    PlaceChips(1);
    for (int s = 0; s < 2; ++s) {
        Chip(s).SetCell(0x0000, 0x00);
        Chip(s).SetCell(0x1234, 0x12);
    }
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(Chip(s).IsBlank()) << s;
        EXPECT_EQ(Chip(s).countedErasePulses, 1) << s;
    }
    EXPECT_TRUE(SocketIdle());
}

// The erase scans again after at most 19 pulses: the twentieth reaches the
// limit and fails the erase.
struct EraseBudgetCase {
    const char* name;
    int needed;
    int expected;
};

class EraseBudget : public EpromTest, public ::testing::WithParamInterface<EraseBudgetCase> {};

TEST_P(EraseBudget, AnEraseTakesAtMostNineteenPulses)
{
    Select("W27C512");
    Chip().SetCell(0x8000, 0x00);
    Chip().erasePulsesNeeded = GetParam().needed;
    EXPECT_EQ(Run(OpErase), GetParam().expected) << LogText();
    EXPECT_EQ(Chip().countedErasePulses, GetParam().needed);
}

INSTANTIATE_TEST_SUITE_P(Cases, EraseBudget,
                         ::testing::Values(EraseBudgetCase{"TakesAtItsLastPulse", 19, 1},
                                           EraseBudgetCase{"NeedsOneMore", 20, -1}),
                         CaseName<EraseBudgetCase>);

TEST_F(EpromTest, AnEraseThatNeedsMoreThanTwentyPulsesFails)
{
    Select("W27C512");
    Chip().SetCell(0x8000, 0x00);
    Chip().erasePulsesNeeded = 25;

    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!")) << LogText();
    EXPECT_EQ(Chip().countedErasePulses, 20);
    EXPECT_EQ(Chip().Cell(0x8000), 0x00);
}

TEST_F(EpromTest, A16BitPartErasesThroughPin35OfItsFortyPinPackage)
{
    Select("AM27C1024");
    Device.OperationMask |= OpMaskErase;
    PlaceChips();
    ASSERT_EQ(Chip().Traits().erasePin, 31);
    Chip().SetCell(0x10, 0x1234);
    Chip().SetCell(0xFFFF, 0x0000);

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Chip().IsBlank());
}

// ---------------------------------------------------------------------------
// The parts that erase to zero.

TEST_F(EpromTest, Eprom8VariantPulsesEveryByteZeroIncluded)
{
    Select("CY7C291A");
    ASSERT_EQ(FillBuffer(0, 0x7FF, 0x00), 1);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Chip().countedPulses, 0x800u);
    EXPECT_TRUE(Chip().IsBlank());
}

TEST_F(EpromTest, Eprom8VariantBlankCheckNamesTheProgrammedAddress)
{
    Select("CY7C291A");
    Chip().SetCell(0x12, 0x40);

    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
    EXPECT_TRUE(LogHas(" Chip addr: 000012h  data: 00BFh")) << LogText();
}

// The upper address bits reach the part through the address latch of its image;
// a range that starts inside a block must still address the right cells.
struct LatchModeCase {
    const char* name;
    uint8_t variant;
    uint8_t latchMode;
    uint32_t size;
    uint32_t start;
    uint32_t end;
};

class Eprom8VariantLatch : public EpromTest, public ::testing::WithParamInterface<LatchModeCase> {};

TEST_P(Eprom8VariantLatch, ProgramsTheRangeAtItsOwnAddresses)
{
    const LatchModeCase& c = GetParam();
    Select("CY7C291A");
    Device.Variant = c.variant;
    Device.DeviceSize = c.size;
    PlaceChips();
    // The latch mode is a byte of the image, which the operation downloads.
    test::TempLibrary library;
    mklib::LibraryWriter writer;
    std::string fault;
    ASSERT_TRUE(writer.AddSection(Device.DownloadNumber, sim::TaggedImage("eprom8v", std::vector<uint8_t>{c.latchMode}),
                                  &fault))
        << fault;
    library.Install(writer);
    Config.ChipStart = Config.BufferStart = c.start;
    Config.ChipEnd = Config.BufferEnd = c.end;
    for (uint32_t a = c.start; a <= c.end; ++a)
        SetBufferByte(a, static_cast<uint8_t>(a * 13 + (a >> 8) + 1));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (uint32_t a = c.start; a <= c.end; ++a)
        ASSERT_EQ(Chip().Cell(a), static_cast<uint8_t>(a * 13 + (a >> 8) + 1)) << std::hex << a;
    EXPECT_EQ(Chip().Cell(c.start - 1), 0x00);
    EXPECT_EQ(Chip().Cell(c.end + 1), 0x00);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, Eprom8VariantLatch, ::testing::Values(
    LatchModeCase{"Direct",          3, 0, 0x8000,  0x12F0,  0x1310},
    LatchModeCase{"LatchedA8ToA15",  4, 1, 0x10000, 0x52F0,  0x5310},
    LatchModeCase{"LatchedA16A17",   5, 2, 0x40000, 0x2FFF0, 0x30010},
    LatchModeCase{"LatchedA10A11",   6, 3, 0x1000,  0x3F0,   0x410}),
    CaseName<LatchModeCase>);
// clang-format on

TEST_F(EpromTest, Eprom16PulseProgramsAndVerifiesTheExtraWord)
{
    Select("16K x16 EPROM, extra word");
    ASSERT_EQ(FillBuffer(0, 0x8001, 0x00), 1);
    SetBufferWord(0x10, 0x8001);
    SetBufferWord(0x4000, 0xA5C3);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Chip().ExtraWord(), 0xA5C3);
    EXPECT_EQ(Chip().Cell(0x10), 0x8001);
    EXPECT_EQ(Chip().Cell(0x3FFF), 0x0000) << "the extra word is not the last word";

    SetBufferWord(0x4000, 0xA5C2);
    EXPECT_EQ(Run(OpVerify), -1);
}

// ---------------------------------------------------------------------------
// The levels of Vcc: a pulse counts from 4.5 V on and a read answers from 4.0 V
// on, so only the Vcc the chip saw shows that a module programs at Vccp and
// verifies at each of the two verify levels.

// Whether a Vcc the chip saw is the level `tenths` (0.1 V) the module asked for:
// the rail reaches the chip within the tolerance of its DAC and switches.
bool AtLevel(int32_t vccMv, int tenths)
{
    return std::abs(vccMv - 100 * tenths) <= 150;
}

size_t ReadsAt(const sim::EpromChip& chip, int tenths)
{
    return static_cast<size_t>(std::count_if(chip.reads.begin(), chip.reads.end(),
                                             [tenths](const auto& r) { return AtLevel(r.vccMv, tenths); }));
}

TEST_F(EpromTest, TheTwoLevelVerifyReadsAtEachLevelAndAMarginalCellFailsTheLowOne)
{
    Select("AM27C256");
    Device.VerifyVcc1 = 45;
    Device.VerifyVcc2 = 55;
    const uint32_t units = Device.DeviceSize;
    for (uint32_t u = 0; u < units; u += 97)
        SetBufferByte(u, static_cast<uint8_t>(Pattern(u, false)));
    Chip().recordPulses = true;
    Chip().recordReads = true;

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas(" VCCL(4.5V) Verification ok!")) << LogText();
    EXPECT_TRUE(LogHas(" VCCL(5.5V) Verification ok!")) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!"));
    const int vccp = Device.Vccp / 10;
    ASSERT_FALSE(Chip().pulses.empty());
    for (const auto& p : Chip().pulses)
        ASSERT_TRUE(AtLevel(p.vccMv, vccp)) << p.vccMv << " mV at the pulse of " << std::hex << p.unit;
    // The blank check reads every unit at the read level, the verify every unit
    // at each verify level; the reads after each pulse are at Vccp, and there are
    // no others.
    EXPECT_EQ(ReadsAt(Chip(), Device.ReadVcc), units);
    EXPECT_EQ(ReadsAt(Chip(), 45), units);
    EXPECT_EQ(ReadsAt(Chip(), 55), units);
    EXPECT_GE(ReadsAt(Chip(), vccp), Chip().pulses.size() / 2);
    EXPECT_EQ(Chip().reads.size(), 3 * units + ReadsAt(Chip(), vccp));

    // A cell that reads right only from 5.0 V on passes programming at Vccp and
    // the verify at 5.5 V, and fails it at 4.5 V.
    PlaceChips();
    const uint32_t weak = 97 * 3;
    ASSERT_NE(Pattern(weak, false), 0xFF);
    Chip().SetMarginalCell(weak, 5000);
    Log.Lines.clear();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program ok!")) << LogText();
    EXPECT_TRUE(LogHas(" VCCL(4.5V) Verification error!")) << LogText();
    EXPECT_FALSE(LogHas(" VCCL(5.5V) Verification ok!"));
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas(FormatText("  Chip addr: %06Xh  data: %04Xh", weak, 0xFF))) << LogText();

    Device.VerifyVcc1 = 55;
    Log.Lines.clear();
    EXPECT_EQ(Run(OpVerify), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!"));
}

} // namespace
} // namespace velora
