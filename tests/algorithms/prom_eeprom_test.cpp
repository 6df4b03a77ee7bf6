// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse-link PROM and page-write EEPROM modules end to end on the simulated
// programmer: every row through its demo devices, run by the operation driver.
#include "algorithms/memory/fuse_prom.h"
#include "algorithms/memory/page_eeprom.h"
#include "buffer/step_state.h"
#include "eprom_fixture.h"
#include "shell/operation_driver.h"
#include "sim/memory/fuse_prom_chip.h"
#include "sim/memory/page_eeprom_chip.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::AnySupplyOnTheSocket;

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// The demo devices.
constexpr const char* kAm27S19 = "AM27S19";
constexpr const char* kDm74S288 = "DM74S288";
constexpr const char* kMb7051 = "MB7051";
constexpr const char* kTbp28S166 = "TBP28S166";
constexpr const char* kAt27Hc191 = "AT27HC191";
constexpr const char* kAt28C256 = "AT28C256";
constexpr const char* kX28C64 = "X28C64";
constexpr const char* kX2816C = "X2816C";
constexpr const char* kAt28C010 = "AT28C010";
constexpr const char* kAt28C1024 = "AT28C1024";
constexpr const char* kAt28Lv1024 = "AT28LV1024";
constexpr const char* kByteWrite = "32K x8 byte-write memory";

class PromEepromTest : public test::EpromTest {
protected:
    void SelectProm(const std::string& name) { Select(name, 0, KindProm); }

    sim::FusePromChip* Prom(int socket = -1) { return dynamic_cast<sim::FusePromChip*>(ChipOf(socket)); }
    sim::PageEepromChip* Eeprom(int socket = -1) { return dynamic_cast<sim::PageEepromChip*>(ChipOf(socket)); }
    sim::SimChip* ChipOf(int socket) { return socket < 0 ? module.Socket().Chip() : module.Gang().Chip(socket); }

    uint16_t Mask() const
    {
        if (Words())
            return 0xFFFF;
        if (const auto* prom = dynamic_cast<const sim::FusePromChip*>(module.Socket().Chip()))
            return static_cast<uint16_t>((1u << prom->Traits().data.size()) - 1);
        return 0xFF;
    }
    uint16_t Cell(uint32_t unit, int socket = -1)
    {
        if (auto* prom = Prom(socket))
            return prom->ReadValue(unit);
        auto* eeprom = Eeprom(socket);
        EXPECT_NE(eeprom, nullptr);
        return eeprom ? eeprom->ReadValue(unit) : 0;
    }
    std::vector<uint16_t> RandomImage(uint64_t seed) { return RandomUnits(seed, Mask()); }

    /// Sets the user break at the `n`th progress report.
    void BreakAtReport(int n)
    {
        window.onProcessEvents = [this, n] {
            Step.EventsDueUs = 0;
            if (++reports_ == n)
                Step.UserBreak = 1;
        };
    }

private:
    int reports_ = 0;
};

// ---------------------------------------------------------------------------
// Every row: a random image programs, verifies, reads back into a cleared
// buffer and compares equal.

struct RangeCase {
    const char* name;
    const char* device;
    int kind;
    uint32_t start;
    uint32_t end; // 0: the device's last unit
};

class EveryPromEepromRow : public PromEepromTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(EveryPromEepromRow, ARandomImageProgramsVerifiesReadsBackAndCompares)
{
    const RangeCase& c = GetParam();
    Select(c.device, 0, c.kind);
    const uint32_t end = c.end ? c.end : Device.DeviceSize - 1;
    SetRange(c.start, end);
    const std::vector<uint16_t> image = RandomImage(c.start * 31 + end);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Cell(c.start + i), image[i]) << std::hex << c.start + i;
    const uint16_t blank = Prom() && Prom()->Traits().kind != sim::FuseKind::Cmos ? 0 : Mask();
    if (c.start > 0)
        EXPECT_EQ(Cell(c.start - 1), blank) << "below the range";
    if (end + 1 < Device.DeviceSize)
        EXPECT_EQ(Cell(end + 1), blank) << "above the range";

    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Unit(c.start + i), image[i]) << std::hex << c.start + i;
    EXPECT_EQ(Run(OpVerify), 1) << LogText();
    EXPECT_EQ(Run(OpDataCompare), 1) << LogText();
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EveryPromEepromRow, ::testing::Values(
    RangeCase{"FuseAmd",                 kAm27S19,   KindProm,  0,       0},
    RangeCase{"FuseNational",            kDm74S288,  KindProm,  0,       0},
    RangeCase{"FuseFujitsu",             kMb7051,    KindProm,  0,       0},
    RangeCase{"FuseTi",                  kTbp28S166, KindProm,  0x100,   0x2FF},
    RangeCase{"FuseCmos",                kAt27Hc191, KindProm,  0x100,   0x2FF},
    RangeCase{"Eeprom28xxxSdp",          kAt28C256,  KindEprom, 0,       0},
    RangeCase{"Eeprom28xxxInsideAPage",  kAt28C256,  KindEprom, 0x123,   0x4567},
    RangeCase{"Eeprom28xxxAcross64K",    kAt28C010,  KindEprom, 0xFF10,  0x100F0},
    RangeCase{"Eeprom28xxxNoSdp",        kX28C64,    KindEprom, 0,       0},
    RangeCase{"Eeprom28xxxSingle",       kX2816C,    KindEprom, 0x10,    0x17F},
    RangeCase{"Eeprom28xxx16",           kAt28C1024, KindEprom, 0,       0x3FFF},
    RangeCase{"Eeprom28xxx16InsideAPage",kAt28C1024, KindEprom, 0x7F23,  0x80F0},
    RangeCase{"Eeprom28xxx16LowVoltage", kAt28Lv1024,KindEprom, 0x100,   0x4FF},
    RangeCase{"ByteWriteMemory",         kByteWrite, KindEprom, 0,       0}),
    CaseName<RangeCase>);
// clang-format on

// ---------------------------------------------------------------------------
// Every demo device, programmed: the blank check fails with the driver's report
// at the first unit that is not blank, and a Data Compare against a part that
// differs from the buffer in one unit names that unit alone in its report.

class ProgrammedPart : public PromEepromTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ProgrammedPart, FailsTheBlankCheckAtItsFirstProgrammedUnitAndComparesUnitByUnit)
{
    const RangeCase& c = GetParam();
    Select(c.device, 0, c.kind);
    SetRange(c.start, c.end);
    std::vector<uint16_t> image = RandomImage(c.end * 7 + 1);
    const bool bipolar = Prom() && Prom()->Traits().kind != sim::FuseKind::Cmos;
    const uint16_t blank = bipolar ? 0 : Mask();
    // The first few units blank, so that the first programmed one is not the first.
    for (uint32_t i = 0; i < 3; ++i) {
        image[i] = blank;
        SetUnit(c.start + i, blank);
    }
    image[3] = static_cast<uint16_t>(blank ^ 0x21);
    SetUnit(c.start + 3, image[3]);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();

    Log = LogState{};
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
    EXPECT_TRUE(LogHas(FormatText(" Chip addr: %06Xh  data: %04Xh", c.start + 3, image[3]))) << LogText();

    const uint32_t unit = c.start + static_cast<uint32_t>(image.size()) / 2;
    const uint16_t other = static_cast<uint16_t>(image[unit - c.start] ^ 0x01); // as a part programmed elsewhere
    if (auto* prom = Prom())
        prom->SetCell(unit, static_cast<uint8_t>(other));
    else
        Eeprom()->SetCell(unit, other);
    test::TempDir dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int compared = Run(OpDataCompare);
    const auto report = test::ReadFileBytes(dir.File(CompareReportName));
    std::filesystem::current_path(cwd);
    ASSERT_EQ(compared, 1) << LogText();
    const std::string line = Words() ? FormatText("%08Xh:(%04X)-(%04X)\r\n", unit, image[unit - c.start], other)
                                     : FormatText("%08Xh:(%02X)-(%02X)\r\n", unit, image[unit - c.start], other);
    EXPECT_EQ(std::string(report.begin(), report.end()),
              "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n" + line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Devices, ProgrammedPart, ::testing::Values(
    RangeCase{"FuseAmd",         kAm27S19,    KindProm,  0,     0x1F},
    RangeCase{"FuseNational",    kDm74S288,   KindProm,  0,     0x1F},
    RangeCase{"FuseFujitsu",     kMb7051,     KindProm,  0,     0x1F},
    RangeCase{"FuseTi",          kTbp28S166,  KindProm,  0x40,  0x7F},
    RangeCase{"FuseCmos",        kAt27Hc191,  KindProm,  0x40,  0x7F},
    RangeCase{"Eeprom28xxx",     kAt28C256,   KindEprom, 0x40,  0xBF},
    RangeCase{"Eeprom28xxxNoSdp",kX28C64,     KindEprom, 0x40,  0xBF},
    RangeCase{"Eeprom28xxxSingle",kX2816C,    KindEprom, 0x40,  0x7F},
    RangeCase{"Eeprom28xxxBoot", kAt28C010,   KindEprom, 0x40,  0xBF},
    RangeCase{"Eeprom28xxx16",   kAt28C1024,  KindEprom, 0x40,  0xBF},
    RangeCase{"Eeprom28xxx16Lv", kAt28Lv1024, KindEprom, 0x40,  0xBF},
    RangeCase{"ByteWriteMemory", kByteWrite,  KindEprom, 0,     0x7F}),
    CaseName<RangeCase>);
// clang-format on

// ---------------------------------------------------------------------------
// A stuck bit fails the operation with the failure report at its address: the
// page EEPROMs poll only a page's last unit, so verify finds it; the modules
// that read every unit back find it while programming.

struct StuckBitCase {
    const char* name;
    const char* device;
    int kind;
    uint32_t start;
    uint32_t stuck;
    uint16_t mask;
    uint16_t value; // what the stuck bits read
    uint16_t data;  // the buffer's unit there
    const char* failingStep;
    const char* bufferLine;
};

class PromEepromStuckBit : public PromEepromTest, public ::testing::WithParamInterface<StuckBitCase> {};

// A module that reads every unit back fails its program step itself, with or
// without the verify after it.
TEST_P(PromEepromStuckBit, FailsWithTheFailureReportAtItsAddress)
{
    const StuckBitCase& c = GetParam();
    const bool programFails = std::string(c.failingStep) == "Program error!";
    for (const int verify : programFails ? std::vector<int>{1, 0} : std::vector<int>{1}) {
        Select(c.device, 0, c.kind);
        SetRange(c.start, c.start + 0x3F);
        RandomImage(c.stuck);
        SetUnit(c.stuck, c.data);
        const uint16_t chipData = static_cast<uint16_t>((c.data & ~c.mask) | (c.value & c.mask));
        SetUnit(c.stuck - 1, static_cast<uint16_t>(~chipData & Mask())); // not what the report must show
        if (auto* prom = Prom())
            prom->SetStuckBits(c.stuck, static_cast<uint8_t>(c.mask), static_cast<uint8_t>(c.value));
        else
            Eeprom()->SetStuckBits(c.stuck, c.mask, c.value);
        Config.VerifyAfterProgram = verify;
        Log = LogState{};

        EXPECT_EQ(Run(OpProgram), -1) << "verify " << verify;
        EXPECT_TRUE(LogHas(c.failingStep)) << LogText();
        char chip[48];
        std::snprintf(chip, sizeof chip, "  Chip addr: %06Xh  data: %04Xh", c.stuck, chipData);
        EXPECT_TRUE(LogHas(chip)) << LogText();
        EXPECT_TRUE(LogHas(c.bufferLine)) << LogText();
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PromEepromStuckBit, ::testing::Values(
    StuckBitCase{"Eeprom28xxx",     kAt28C256,  KindEprom, 0x100, 0x123, 0x01, 0x01, 0x00FE, "Verification error!", "Buffer addr: 000123h  data: 00FEh"},
    StuckBitCase{"Eeprom28xxx16",   kAt28C1024, KindEprom, 0x100, 0x123, 0x01, 0x01, 0xFFFE, "Verification error!", "Buffer addr: 000246h  data: FFFEh"},
    StuckBitCase{"ByteWriteMemory", kByteWrite, KindEprom, 0,     0x13,  0x01, 0x01, 0x00FE, "Program error!",      "Buffer addr: 000013h  data: 00FEh"},
    StuckBitCase{"FuseAmd",         kAm27S19,   KindProm,  0,     0x13,  0x01, 0x00, 0x0001, "Program error!",      "Buffer addr: 000013h  data: 0001h"},
    StuckBitCase{"FuseCmos",        kAt27Hc191, KindProm,  0x100, 0x113, 0x01, 0x01, 0x00FE, "Program error!",      "Buffer addr: 000113h  data: 00FEh"},
    StuckBitCase{"FuseFujitsu",     kMb7051,    KindProm,  0,     0x13,  0x01, 0x00, 0x0001, "Program error!",      "Buffer addr: 000013h  data: 0001h"},
    StuckBitCase{"FuseNational",    kDm74S288,  KindProm,  0,     0x13,  0x04, 0x00, 0x0004, "Program error!",      "Buffer addr: 000013h  data: 0004h"},
    StuckBitCase{"FuseTi",          kTbp28S166, KindProm,  0x100, 0x113, 0x80, 0x00, 0x0080, "Program error!",      "Buffer addr: 000113h  data: 0080h"}),
    CaseName<StuckBitCase>);
// clang-format on

// ---------------------------------------------------------------------------
// The fuse routines blow only the bits that are 1 in the buffer and still 0 on
// the part; a 0 over a blown fuse fails at once, without a pulse.

struct FuseCase {
    const char* name;
    const char* device;
    int pulsesPerFuse; // counted pulses a routine gives a fuse that blows at the first
};

class FuseRoutine : public PromEepromTest, public ::testing::WithParamInterface<FuseCase> {
protected:
    void SetUp() override
    {
        PromEepromTest::SetUp();
        SelectProm(GetParam().device);
        SetRange(5, 5);
        Config.BlankCheckBeforeProgram = 0;
        Prom()->SetCell(5, 0x05);
    }
};

TEST_P(FuseRoutine, BlowsOnlyTheBitsStillToBlow)
{
    SetUnit(5, 0x07);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Prom()->Cell(5), 0x07);
    EXPECT_EQ(Prom()->countedPulses, GetParam().pulsesPerFuse) << "one fuse blown";
    EXPECT_EQ(Prom()->Cell(4), 0x00);
    EXPECT_EQ(Prom()->Cell(6), 0x00);
}

TEST_P(FuseRoutine, AZeroOverABlownFuseFailsAtOnce)
{
    SetUnit(5, 0x01);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(Prom()->countedPulses, 0);
    EXPECT_EQ(Prom()->Cell(5), 0x05);
}

TEST_P(FuseRoutine, AFuseThatNeedsMorePulsesBlowsOnlyWhereTheRoutineRepeats)
{
    Prom()->pulsesNeeded = 3;
    SetUnit(5, 0x07);
    const bool repeats = std::string(GetParam().device) == kMb7051;
    EXPECT_EQ(Run(OpProgram), repeats ? 1 : -1) << LogText();
    EXPECT_EQ(Prom()->Cell(5), repeats ? 0x07 : 0x05);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Routines, FuseRoutine, ::testing::Values(
    FuseCase{"Amd",      kAm27S19,   1},
    FuseCase{"National", kDm74S288,  1},
    FuseCase{"Fujitsu",  kMb7051,    2},
    FuseCase{"Ti",       kTbp28S166, 1}),
    CaseName<FuseCase>);
// clang-format on

// Every pin-table row in the package it is made for, with every routine: a
// random image across the top address line programs, verifies and reads back;
// no fuse blows anywhere else (the part counts every fuse it blows, and every
// cell outside the range stays blank, the driver's reset after the pass
// included); and no level of another rail reaches the part's Vcc (the fixture
// fails a test that leaves a hazard on the socket).
struct FusePinRowCase {
    std::string name;
    const char* device;
    int maker; // ManufacturerTable row put into the demo record; -1: the demo's own
    int variant;
};

// The package of each pin-table row's parts (93-97: the 16-, 18-, 20-, 24- and
// 28-pin DIP rows) and its number of address lines.
struct FuseRowPackage {
    int package;
    int addressLines;
};

// clang-format off
constexpr FuseRowPackage kFuseRowPackages[FusePromVariants] = {
    {93, 5},  {93, 8},  {93, 9},  {95, 8},  {94, 10}, {95, 9},  {94, 11}, {96, 10}, {95, 12}, {96, 11},
    {96, 12}, {96, 13}, {97, 14}, {95, 12}, {96, 9},  {96, 10}, {96, 11}, {96, 9},  {96, 9},
};
// clang-format on

// Every row with every maker routine, the National routine with each of its
// makers' levels and the CMOS routine with each of its makers. The CMOS parts
// are byte wide: that routine takes the rows with eight data lines.
std::vector<FusePinRowCase> EveryFuseRowAndRoutine()
{
    struct Routine {
        const char* name;
        const char* device;
        int maker;
        bool byteWide;
    };
    const Routine routines[] = {
        {"Amd", kAm27S19, -1, false},      {"National", kDm74S288, -1, false},  {"Philips", kDm74S288, 52, false},
        {"Russian", kDm74S288, 68, false}, {"Fujitsu", kMb7051, -1, false},     {"Ti", kTbp28S166, -1, false},
        {"Atmel", kAt27Hc191, -1, true},   {"Microchip", kAt27Hc191, 32, true}, {"Waferscale", kAt27Hc191, 61, true},
    };
    std::vector<FusePinRowCase> cases;
    for (const Routine& r : routines)
        for (int v = 0; v < FusePromVariants; ++v)
            if (!r.byteWide || FusePromListLength(FusePromPinTable[v].Data) == 8)
                cases.push_back({std::string(r.name) + "Row" + std::to_string(v), r.device, r.maker, v});
    return cases;
}

class EveryFusePinRow : public PromEepromTest, public ::testing::WithParamInterface<FusePinRowCase> {};

TEST_P(EveryFusePinRow, ProgramsVerifiesAndReadsBackAcrossTheTopAddressLine)
{
    const FusePinRowCase& c = GetParam();
    SelectProm(c.device);
    if (c.maker >= 0)
        Device.ManufacturerIndex = c.maker;
    const FuseRowPackage row = kFuseRowPackages[c.variant];
    const uint32_t size = 1u << row.addressLines;
    Device.Variant = static_cast<uint8_t>(c.variant);
    Device.PackageIndex = static_cast<uint8_t>(row.package);
    Device.DeviceSize = size;
    PlaceChips();
    ASSERT_NE(Prom(), nullptr);
    ASSERT_EQ(Prom()->Units(), size);
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    SetRange(size / 2 - 8, size / 2 + 7);
    const std::vector<uint16_t> image = RandomImage(size + static_cast<uint64_t>(c.variant));
    const bool cmos = Prom()->Traits().kind == sim::FuseKind::Cmos;
    const uint16_t blank = cmos ? Mask() : 0;
    int fuses = 0;
    for (const uint16_t unit : image)
        fuses += std::popcount(static_cast<uint16_t>(unit ^ blank));

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Cell(Config.ChipStart + i), image[i]) << std::hex << Config.ChipStart + i;
    EXPECT_EQ(Prom()->blownFuses, fuses) << "fuses blown outside the image";
    for (uint32_t u = 0; u < size; ++u)
        if (u < Config.ChipStart || u > Config.ChipEnd)
            ASSERT_EQ(Cell(u), blank) << "a fuse blown outside the range at " << std::hex << u;
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Unit(Config.ChipStart + i), image[i]) << std::hex << Config.ChipStart + i;
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryFusePinRow, ::testing::ValuesIn(EveryFuseRowAndRoutine()),
                         CaseName<FusePinRowCase>);

// The Fujitsu routine raises the part's Vcc pin to its programming Vcc of 7.0 V
// for every pulse, whichever supply channel or switch feeds that pin: channel 4
// directly (16 pins), channel 3 (18 pins) or a dedicated switch above channel 4
// (20, 24 and 28 pins). The part counts only pulses inside its programming Vcc
// window and notes the Vcc they had.
struct FujitsuVccCase {
    const char* name;
    int variant;
};

class FujitsuProgrammingVcc : public PromEepromTest, public ::testing::WithParamInterface<FujitsuVccCase> {};

TEST_P(FujitsuProgrammingVcc, IsOneLevelOnEveryPackage)
{
    const FuseRowPackage row = kFuseRowPackages[GetParam().variant];
    SelectProm(kMb7051);
    Device.Variant = static_cast<uint8_t>(GetParam().variant);
    Device.PackageIndex = static_cast<uint8_t>(row.package);
    Device.DeviceSize = 1u << row.addressLines;
    PlaceChips();
    SetRange(0x10, 0x17);
    RandomImage(row.package);
    SetUnit(0x13, 0x0F);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_GT(Prom()->countedPulses, 0);
    EXPECT_NEAR(Prom()->pulseVccMinMv, 7'000, 250);
    EXPECT_NEAR(Prom()->pulseVccMaxMv, 7'000, 250);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Packages, FujitsuProgrammingVcc, ::testing::Values(
    FujitsuVccCase{"Pins16", 0},
    FujitsuVccCase{"Pins18", 4},
    FujitsuVccCase{"Pins20", 3},
    FujitsuVccCase{"Pins24", 7},
    FujitsuVccCase{"Pins28", 12}),
    CaseName<FujitsuVccCase>);
// clang-format on

TEST_F(PromEepromTest, APartWhoseMakerHasNoRoutineIsOnlyVerified)
{
    SelectProm(kAm27S19);
    Device.ManufacturerIndex = 9; // a maker without a fuse routine
    PlaceChips();
    SetRange(0, 0x1F);
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    Prom()->SetCell(4, 0x81);
    SetUnit(4, 0x81);
    EXPECT_EQ(Run(OpProgram), 1) << "the buffer matches the part";
    SetUnit(5, 0x01);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Prom()->countedPulses, 0);
    EXPECT_EQ(Prom()->Cell(5), 0x00);
}

// Every row of the pin table names socket pins, none twice, and the variant-4
// strobes swap for AMD parts.
TEST(FusePromPinTable, RowsNameSocketPinsOnceEach)
{
    for (int v = 0; v < FusePromVariants; ++v) {
        const FusePromPins& row = FusePromPinTable[v];
        std::vector<int> pins;
        for (int i = 0; i < FusePromListLength(row.Address); ++i)
            pins.push_back(row.Address[static_cast<size_t>(i)]);
        for (int i = 0; i < FusePromListLength(row.Data); ++i)
            pins.push_back(row.Data[static_cast<size_t>(i)]);
        for (int i = 0; i < FusePromListLength(row.Control); ++i)
            pins.push_back(row.Control[static_cast<size_t>(i)] % 100);
        EXPECT_GE(FusePromListLength(row.Address), 5) << v;
        EXPECT_GE(FusePromListLength(row.Data), 4) << v;
        EXPECT_GE(FusePromListLength(row.Control), 1) << v;
        std::vector<int> sorted = pins;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a pin twice in row " << v;
        for (const int p : pins)
            EXPECT_TRUE(p >= 1 && p <= 48) << v;
    }
    EXPECT_EQ(FusePromControlPins(4, 2)[0], 23) << "AMD";
    EXPECT_EQ(FusePromControlPins(4, 2)[1], 25);
    EXPECT_EQ(FusePromControlPins(4, 58)[0], 25);
    EXPECT_EQ(FusePromControlPins(4, 58)[1], 23);
    EXPECT_EQ(FusePromControlPins(19, 2)[0], 0) << "no row";
}

// The model's pinouts are its own, in package pins; a few entries by hand
// against the module's socket pins: the part centred in the socket.
struct PinoutCase {
    const char* name;
    const char* device;
    int variant;
    int package;
    int a0, lastAddress, d0, strobe; // socket pins
};

class FusePinoutByHand : public PromEepromTest, public ::testing::WithParamInterface<PinoutCase> {};

TEST_P(FusePinoutByHand, ModuleAndModelNameTheSamePins)
{
    const PinoutCase& c = GetParam();
    SelectProm(c.device);
    Device.Variant = static_cast<uint8_t>(c.variant);
    Device.PackageIndex = static_cast<uint8_t>(c.package);
    PlaceChips();
    const sim::FusePromTraits& t = Prom()->Traits();
    auto socket = [&t](int packagePin) { return packagePin + 24 - t.pinCount / 2; };
    EXPECT_EQ(socket(t.address.front()), c.a0);
    EXPECT_EQ(socket(t.address.back()), c.lastAddress);
    EXPECT_EQ(socket(t.data.front()), c.d0);
    EXPECT_EQ(socket(t.control.front()), c.strobe);
    const FusePromPins& row = FusePromPinTable[c.variant];
    EXPECT_EQ(row.Address[0], c.a0);
    EXPECT_EQ(row.Address[static_cast<size_t>(FusePromListLength(row.Address) - 1)], c.lastAddress);
    EXPECT_EQ(row.Data[0], c.d0);
    EXPECT_EQ(FusePromControlPins(c.variant, Device.ManufacturerIndex)[0] % 100, c.strobe);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FusePinoutByHand, ::testing::Values(
    PinoutCase{"Row0",     kAm27S19,   0,  93, 26, 30, 17, 31},
    PinoutCase{"Row4Amd",  kAm27S19,   4,  94, 20, 30, 29, 23},
    PinoutCase{"Row4Ti",   kTbp28S166, 4,  94, 20, 30, 29, 25},
    PinoutCase{"Row8",     kAm27S19,   8,  95, 19, 26, 30, 25},
    PinoutCase{"Row12",    kTbp28S166, 12, 97, 20, 34, 21, 33},
    PinoutCase{"Row16",    kTbp28S166, 16, 96, 20, 33, 21, 31}),
    CaseName<PinoutCase>);
// clang-format on

// A CMOS byte gets up to 30 pulses: one that takes its 30th is programmed, one
// that would take a 31st fails the pass at its address.
struct CmosTriesCase {
    const char* name;
    int pulsesNeeded;
    int result;
};

class CmosTries : public PromEepromTest, public ::testing::WithParamInterface<CmosTriesCase> {};

TEST_P(CmosTries, ThirtyTriesAtMost)
{
    SelectProm(kAt27Hc191);
    SetRange(0x40, 0x40);
    SetUnit(0x40, 0x5A);
    Prom()->pulsesNeeded = GetParam().pulsesNeeded;
    EXPECT_EQ(Run(OpProgram), GetParam().result) << LogText();
    EXPECT_EQ(Prom()->countedPulses, std::min(GetParam().pulsesNeeded, 30));
    EXPECT_EQ(Prom()->Cell(0x40), GetParam().result == 1 ? 0x5A : 0xFF);
    if (GetParam().result != 1) {
        EXPECT_TRUE(LogHas("Program error!")) << LogText();
        EXPECT_TRUE(LogHas("  Chip addr: 000040h  data: 00FFh")) << LogText();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limit, CmosTries, ::testing::Values(
    CmosTriesCase{"ThirtiethTakes",   30, 1},
    CmosTriesCase{"ThirtyFirstNever", 31, -1}),
    CaseName<CmosTriesCase>);
// clang-format on

// The bipolar routines' pulse limits, without a verify after programming: the
// Fujitsu routine gives a fuse up to 100 pulses (and one more once it reads
// blown), the others one. A fuse that blows at the last pulse is programmed;
// one that needs one more fails the program step at its address.
struct FusePulseLimitCase {
    const char* name;
    const char* device;
    int limit;
    int extra; // pulses after the one that blew the fuse
};

class FusePulseLimit : public PromEepromTest, public ::testing::WithParamInterface<FusePulseLimitCase> {};

TEST_P(FusePulseLimit, AFuseBlowingAtTheLastPulsePassesAndOneNeedingOneMoreFails)
{
    const FusePulseLimitCase& c = GetParam();
    for (const int needs : {c.limit, c.limit + 1}) {
        SelectProm(c.device);
        SetRange(0x10, 0x17);
        ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
        SetUnit(0x13, 0x10);
        Config.VerifyAfterProgram = 0;
        Prom()->pulsesNeeded = needs;
        Log = LogState{};
        if (needs == c.limit) {
            EXPECT_EQ(Run(OpProgram), 1) << LogText();
            EXPECT_EQ(Prom()->Cell(0x13), 0x10);
            EXPECT_EQ(Prom()->countedPulses, c.limit + c.extra);
        } else {
            EXPECT_EQ(Run(OpProgram), -1) << LogText();
            EXPECT_TRUE(LogHas("Program error!")) << LogText();
            EXPECT_TRUE(LogHas("  Chip addr: 000013h  data: 0000h")) << LogText();
            EXPECT_EQ(Prom()->Cell(0x13), 0x00);
            EXPECT_EQ(Prom()->countedPulses, c.limit);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limit, FusePulseLimit, ::testing::Values(
    FusePulseLimitCase{"Amd",      kAm27S19,   1,   0},
    FusePulseLimitCase{"National", kDm74S288,  1,   0},
    FusePulseLimitCase{"Ti",       kTbp28S166, 1,   0},
    FusePulseLimitCase{"Fujitsu",  kMb7051,    100, 1}),
    CaseName<FusePulseLimitCase>);
// clang-format on

// The CMOS parts are programmed with Vcc at the record's programming Vcc, the
// bipolar parts at the step's Vcc whatever the record's programming Vcc says.
struct ProgramVccCase {
    const char* name;
    const char* device;
    int maker; // -1: the demo's own
    int32_t pulseVccMv;
};

class FuseProgramVcc : public PromEepromTest, public ::testing::WithParamInterface<ProgramVccCase> {};

TEST_P(FuseProgramVcc, PulsesAtTheMakersProgrammingVcc)
{
    const ProgramVccCase& c = GetParam();
    SelectProm(c.device);
    if (c.maker >= 0)
        Device.ManufacturerIndex = c.maker;
    Device.Vccp = 600;
    PlaceChips();
    SetRange(0x10, 0x17);
    RandomImage(7);
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_GT(Prom()->countedPulses, 0);
    EXPECT_NEAR(Prom()->pulseVccMinMv, c.pulseVccMv, 150);
    EXPECT_NEAR(Prom()->pulseVccMaxMv, c.pulseVccMv, 150);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Makers, FuseProgramVcc, ::testing::Values(
    ProgramVccCase{"Atmel",      kAt27Hc191, -1, 6000},
    ProgramVccCase{"Microchip",  kAt27Hc191, 32, 6000},
    ProgramVccCase{"Waferscale", kAt27Hc191, 61, 6000},
    ProgramVccCase{"Ict",        kAt27Hc191, 25, 6000},
    ProgramVccCase{"Amd",        kAm27S19,   -1, 5000},
    ProgramVccCase{"Ti",         kTbp28S166, -1, 5000}),
    CaseName<ProgramVccCase>);
// clang-format on

// A CMOS part of maker index 25 (ICT), whose parts have no defined blank state.
TEST_F(PromEepromTest, AFusePromWithoutDefinedBlankRefusesTheBlankCheck)
{
    SelectProm(kAt27Hc191);
    Device.ManufacturerIndex = 25;
    SetRange(0, 0xFF);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_TRUE(LogHas(" This function not supported")) << LogText();
    EXPECT_TRUE(LogHas(" (blank is not defined)")) << LogText();
    // A refusal: no failure report about a unit nobody read.
    EXPECT_EQ(LogText().find("Chip addr"), std::string::npos) << LogText();
    EXPECT_FALSE(AnySupplyOnTheSocket(module));

    // Its other operations work.
    Config.BlankCheckBeforeProgram = 0;
    const std::vector<uint16_t> image = RandomImage(18);
    EXPECT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Run(OpVerify), 1) << LogText();
}

TEST_F(PromEepromTest, AFourBitFusePromVerifiesOnlyWithTheUpperBitsZero)
{
    SelectProm(kMb7051);
    Device.Variant = 1; // 256 x 4
    Device.DeviceSize = 0x100;
    PlaceChips();
    SetRange(0, 0x0F);
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    SetUnit(3, 0x1A);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Prom()->Cell(3), 0x0A) << "the four fuses of the low bits were blown";
}

// A Variant outside the pin table, or a range past the first 64 KB of the
// buffer, is refused before any pin is driven.
struct RefusedFuseCase {
    const char* name;
    int variant;
    uint32_t start;
    uint32_t end;
    const char* line;
};

class RefusedFuseProm : public PromEepromTest, public ::testing::WithParamInterface<RefusedFuseCase> {};

TEST_P(RefusedFuseProm, DrivesNoPin)
{
    const RefusedFuseCase& c = GetParam();
    SelectProm(kAm27S19);
    Device.Variant = static_cast<uint8_t>(c.variant);
    Config.ChipStart = c.start;
    Config.ChipEnd = c.end;
    Config.BufferStart = c.start;
    Config.BufferEnd = c.end;
    Config.BlankCheckBeforeProgram = 0;
    for (const int op : {OpProgram, OpRead}) {
        Log = LogState{};
        EXPECT_EQ(Run(op), -1);
        EXPECT_TRUE(LogHas(c.line)) << LogText();
    }
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mend, RefusedFuseProm, ::testing::Values(
    RefusedFuseCase{"VariantPastTheTable", 19, 0,      0x1F,    " Variant 19 has no pin table row."},
    RefusedFuseCase{"RangePast64K",        0,  0xFFF0, 0x1000F, " The range does not fit in the first 64 KB of the buffer."}),
    CaseName<RefusedFuseCase>);
// clang-format on

// ---------------------------------------------------------------------------
// Software data protection.

TEST_F(PromEepromTest, ProtectedPagesCarryTheThreeCyclePrefix)
{
    Select(kAt28C256);
    SetRange(0x40, 0x13F);
    RandomImage(7);
    Eeprom()->recordWrites = true;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const auto& w = Eeprom()->writes;
    ASSERT_EQ(w.size(), 4u * 67) << "four pages of 64 bytes, each behind three command cycles";
    for (size_t page = 0; page < 4; ++page) {
        const size_t at = page * 67;
        EXPECT_EQ(w[at].address & 0x7FFF, 0x5555u);
        EXPECT_EQ(w[at].data, 0xAA);
        EXPECT_EQ(w[at + 1].address & 0x7FFF, 0x2AAAu);
        EXPECT_EQ(w[at + 1].data, 0x55);
        EXPECT_EQ(w[at + 2].address & 0x7FFF, 0x5555u);
        EXPECT_EQ(w[at + 2].data, 0xA0);
        for (size_t i = 0; i < 64; ++i)
            ASSERT_EQ(w[at + 3 + i].address, 0x40 + 64 * page + i);
    }
    EXPECT_TRUE(Eeprom()->Protected());
}

TEST_F(PromEepromTest, APartWithoutDataProtectionGetsNoPrefix)
{
    Select(kX28C64);
    SetRange(0, 0x7F);
    RandomImage(8);
    Eeprom()->recordWrites = true;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Eeprom()->writes.size(), 0x80u);
}

struct ProtectCase {
    const char* name;
    const char* device;
    int32_t mode;
};

class ProtectionAfterProgramming : public PromEepromTest, public ::testing::WithParamInterface<ProtectCase> {};

TEST_P(ProtectionAfterProgramming, LeavesThePartProtectedOnlyWithEnable)
{
    const ProtectCase& c = GetParam();
    Select(c.device);
    SetRange(0, 0x3FF);
    const std::vector<uint16_t> image = RandomImage(9);
    PageEeprom.DataProtectionMode = c.mode;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Eeprom()->Protected(), c.mode == DataProtectionEnable);
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Cell(i), image[i]) << "the first page rewritten as it was, " << std::hex << i;

    // Writes without the prefix: taken by an unprotected part only.
    Device.DeviceFlags &= ~DeviceFlagSdp;
    Config.BlankCheckBeforeProgram = 0;
    const std::vector<uint16_t> again = RandomImage(10);
    EXPECT_EQ(Run(OpProgram), c.mode == DataProtectionEnable ? -1 : 1) << LogText();
    EXPECT_EQ(Cell(0x3FF), c.mode == DataProtectionEnable ? image[0x3FF] : again[0x3FF]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, ProtectionAfterProgramming, ::testing::Values(
    ProtectCase{"Eeprom28xxxDisable",   kAt28C256,  DataProtectionDisable},
    ProtectCase{"Eeprom28xxxEnable",    kAt28C256,  DataProtectionEnable},
    ProtectCase{"Eeprom28xxx16Disable", kAt28C1024, DataProtectionDisable},
    ProtectCase{"Eeprom28xxx16Enable",  kAt28C1024, DataProtectionEnable}),
    CaseName<ProtectCase>);
// clang-format on

// ---------------------------------------------------------------------------
// Failures, erase, gang sockets, the user break.

struct DeviceCase {
    const char* name;
    const char* device;
};

class PageEepromRow : public PromEepromTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(PageEepromRow, ANeverReadyPartFailsItsPageAfterThreeAttempts)
{
    Select(GetParam().device);
    SetRange(0x100, 0x2FF);
    RandomImage(10);
    Config.BlankCheckBeforeProgram = 0;
    Eeprom()->neverReady = true;
    Eeprom()->recordWrites = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    const auto& w = Eeprom()->writes;
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const auto& r) { return r.address == 0x100; }), 3)
        << "three loads of the first page";
    EXPECT_EQ(Cell(0x100), Mask());
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

TEST_P(PageEepromRow, EraseClearsThePart)
{
    Select(GetParam().device);
    SetRange(0, 0x3FF);
    RandomImage(11);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_FALSE(Eeprom()->IsBlank());
    EXPECT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Eeprom()->IsBlank());
    EXPECT_EQ(Eeprom()->chipErases, 1);
}

TEST_P(PageEepromRow, AGangOfFourWithOneBadPartFailsTheProgramStep)
{
    Select(GetParam().device, 3);
    SetRange(0, 0xFF);
    RandomImage(12);
    Eeprom(2)->neverReady = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(Cell(0x3F, 0), Unit(0x3F)) << "the good parts took the first page";
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

TEST_P(PageEepromRow, AGangOfFourProgramsAndVerifiesEveryPart)
{
    Select(GetParam().device, 3);
    SetRange(0, 0x1FF);
    const std::vector<uint16_t> image = RandomImage(13);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (int s = 0; s < 4; ++s)
        for (uint32_t i = 0; i < image.size(); i += 37)
            ASSERT_EQ(Cell(i, s), image[i]) << "socket " << s << " unit " << i;
}

TEST_P(PageEepromRow, AUserBreakEndsTheProgramPassWithMinusOne)
{
    Select(GetParam().device);
    SetRange(0, 0x3FFF);
    RandomImage(14);
    Config.BlankCheckBeforeProgram = 0;
    BreakAtReport(8);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(Cell(0x3FFF), Mask()) << "the pass stopped at the break";
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PageEepromRow, ::testing::Values(
    DeviceCase{"Eeprom28xxx",   kAt28C256},
    DeviceCase{"Eeprom28xxx16", kAt28C1024}),
    CaseName<DeviceCase>);
// clang-format on

TEST_F(PromEepromTest, AUserBreakEndsAFuseProgramPass)
{
    SelectProm(kTbp28S166);
    SetRange(0, 0x7FF);
    RandomImage(15);
    BreakAtReport(8);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Prom()->Cell(0x7FF), 0x00) << "the pass stopped at the break";
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// ---------------------------------------------------------------------------
// What the modules refuse: a write kind they have no routine for, and a page
// length of 0 or past the 512-unit save area.

struct RefusedCase {
    const char* name;
    const char* device;
    int programAlgorithm; // -1: the device's own
    int pageSize;         // -1: the device's own
    const char* line;
};

class RefusedPageProgram : public PromEepromTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPageProgram, FailsWithoutWritingAByte)
{
    const RefusedCase& c = GetParam();
    Select(c.device);
    SetRange(0, 0xFF);
    RandomImage(16);
    Config.BlankCheckBeforeProgram = 0;
    if (c.programAlgorithm >= 0)
        Device.ProgramAlgorithm = static_cast<uint8_t>(c.programAlgorithm);
    if (c.pageSize >= 0)
        Device.PageSize = c.pageSize;
    Eeprom()->recordWrites = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(c.line)) << LogText();
    EXPECT_TRUE(Eeprom()->writes.empty());
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mend, RefusedPageProgram, ::testing::Values(
    RefusedCase{"Eeprom28xxxKind3",     kAt28C256,  3,  -1,  " Program algorithm 3 is not supported."},
    RefusedCase{"Eeprom28xxx16Single",  kAt28C1024, 6,  -1,  " Program algorithm 6 is not supported."},
    RefusedCase{"Eeprom28xxxPage0",     kAt28C256,  -1, 0,   " Page size 0 is not supported."},
    RefusedCase{"Eeprom28xxxPage513",   kAt28C256,  -1, 513, " Page size 513 is not supported."},
    RefusedCase{"Eeprom28xxx16Page0",   kAt28C1024, -1, 0,   " Page size 0 is not supported."}),
    CaseName<RefusedCase>);
// clang-format on

TEST_F(PromEepromTest, AByteWriteRangeMustStartAtZero)
{
    Select(kByteWrite);
    SetRange(0x100, 0x1FF);
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas(" The range of this device must start at 0.")) << LogText();
}

// ---------------------------------------------------------------------------
// Boot blocks, through the dialog's buttons.

TEST_F(PromEepromTest, BootBlockLockoutsLockEachBlockAndLogBothStatusLines)
{
    Select(kAt28C010);
    auto press = [this](void (*button)()) {
        Log = LogState{};
        window.onOptionDialog = [button](const std::string& form) {
            EXPECT_EQ(form, kOptProtectForm);
            button();
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    };
    press([] { Eeprom28xxxShowBootStatus(); });
    EXPECT_TRUE(LogHas("Lower(First) Boot Block: Lockout Deactivated.")) << LogText();
    EXPECT_TRUE(LogHas(" Upper(Last) Boot Block: Lockout Deactivated.")) << LogText();

    press([] {
        Eeprom28xxxWriteBootLockout(BootLockoutLower);
        Eeprom28xxxShowBootStatus();
    });
    EXPECT_TRUE(Eeprom()->LowerLocked());
    EXPECT_FALSE(Eeprom()->UpperLocked());
    EXPECT_TRUE(LogHas("Lower(First) Boot Block: Lockout Activated.")) << LogText();
    EXPECT_TRUE(LogHas(" Upper(Last) Boot Block: Lockout Deactivated.")) << LogText();

    press([] {
        Eeprom28xxxWriteBootLockout(BootLockoutUpper);
        Eeprom28xxxShowBootStatus();
    });
    EXPECT_TRUE(Eeprom()->UpperLocked());
    EXPECT_TRUE(LogHas(" Upper(Last) Boot Block: Lockout Activated.")) << LogText();

    press([] {
        Eeprom28xxxWriteBootLockout(BootUnlock);
        Eeprom28xxxShowBootStatus();
    });
    EXPECT_FALSE(Eeprom()->LowerLocked());
    EXPECT_FALSE(Eeprom()->UpperLocked());
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

TEST_F(PromEepromTest, ALockedBootBlockKeepsItsBytes)
{
    Select(kAt28C010);
    SetRange(0, 0x7FF);
    RandomImage(17);
    Config.BlankCheckBeforeProgram = 0;
    Eeprom()->SetBootLocked(false, true);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(Cell(0), Mask());
}

TEST(BootStatusText, NamesTheTwoStatesAndNothingElse)
{
    EXPECT_STREQ(BootStatusText(0xFE), "Lockout Deactivated.");
    EXPECT_STREQ(BootStatusText(0xFF), "Lockout Activated.");
    EXPECT_STREQ(BootStatusText(0x00), "Unknown.");
    EXPECT_STREQ(BootStatusText(0x1FE), "Unknown.");
}

} // namespace
} // namespace velora
