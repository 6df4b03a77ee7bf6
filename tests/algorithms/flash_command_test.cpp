// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command-set Flash modules end to end on the simulated programmer: every
// row through one of its demo devices, run by the operation driver.
#include "algorithms/memory/flash12v.h"
#include "buffer/step_state.h"
#include "eprom_fixture.h"
#include "flash_checks.h"
#include "sim/memory/flash_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::AnyProgrammingVoltageOnTheSocket;
using test::AnySupplyOnTheSocket;

using test::BreakCase;
using test::FlashChecks;
using test::FlashTest;
using test::RangeCase;
using test::WatchingWindow;

// The demo device of each row.
constexpr const char* k28F010 = "28F010";
constexpr const char* k28F001B = "28F001BX-B";
constexpr const char* k28F001T = "28F001BX-T";
constexpr const char* k28F010A = "AM28F010A";
constexpr const char* kFlash12v16 = "128K x16 12 V Flash";
constexpr const char* k28F004 = "28F004BX-T";
constexpr const char* k28F004S5 = "28F004S5";
constexpr const char* kLH28F004 = "LH28F004SA";
constexpr const char* kLH28F400 = "LH28F400SU";
constexpr const char* k28F400 = "28F400B3-B";
constexpr const char* kBlock16 = "512K x16 block Flash";
constexpr const char* k29F040 = "AM29F040";
constexpr const char* k29F400 = "AM29F400 x8";
constexpr const char* kPartition8 = "128K x8 partition Flash";
constexpr const char* kPartition16 = "128K x16 partition Flash";

// ---------------------------------------------------------------------------
// Every row: a random image programs, verifies and reads back.

class EveryFlashRow : public test::FlashRoundTrip {};

TEST_P(EveryFlashRow, ARandomImageProgramsVerifiesAndReadsBackIntoAClearedBuffer)
{
    ProgramsVerifiesAndReadsBack();
}

// clang-format off
#define FLASH_ROW_RANGES(label, device)                                   \
    RangeCase{label "_FromZero",     device, 0x00000, 0x007FF},          \
    RangeCase{label "_OddStart",     device, 0x01235, 0x01A34},          \
    RangeCase{label "_Across64K",    device, 0x0FF81, 0x1007F}
INSTANTIATE_TEST_SUITE_P(Rows, EveryFlashRow, ::testing::Values(
    FLASH_ROW_RANGES("Flash12v8_Variant0",  k28F010),
    FLASH_ROW_RANGES("Flash12v8_Variant1",  k28F001B),
    FLASH_ROW_RANGES("Flash12v8_Variant2",  k28F001T),
    FLASH_ROW_RANGES("Flash12v8_Variant3",  k28F010A),
    FLASH_ROW_RANGES("Flash12v16",          kFlash12v16),
    FLASH_ROW_RANGES("StatusFlash8",        k28F004),
    FLASH_ROW_RANGES("StatusFlash8_C3",     kLH28F004),
    FLASH_ROW_RANGES("StatusFlash16",       kLH28F400),
    FLASH_ROW_RANGES("BootBlockFlash16",    k28F400),
    FLASH_ROW_RANGES("BlockFlash16",        kBlock16),
    FLASH_ROW_RANGES("SectorFlash",         k29F040),
    FLASH_ROW_RANGES("JedecFlash8",         k29F400),
    FLASH_ROW_RANGES("PartitionFlash8",     kPartition8),
    FLASH_ROW_RANGES("PartitionFlash16",    kPartition16)),
    test::CaseName<RangeCase>);
#undef FLASH_ROW_RANGES
// clang-format on

// ---------------------------------------------------------------------------
// Every row: a blank check of a programmed chip fails at its first programmed
// unit, and a Data Compare names the one unit that differs (the page-programmed
// rows are instantiated in flash_page_test.cpp).

TEST_P(FlashChecks, ABlankCheckOfAProgrammedChipFailsAtItsFirstProgrammedUnit)
{
    BlankCheckFailsAtTheFirstProgrammedUnit();
}

TEST_P(FlashChecks, ADataCompareNamesTheOneDifferingUnit)
{
    DataCompareNamesTheDifferingUnit();
}

TEST_P(FlashChecks, AVerifyOutsideThePartsVccWindowFails)
{
    VerifyOutsideTheVccWindowFails();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandRows, FlashChecks, ::testing::Values(
    test::DeviceCase{"Flash12v8_Variant0", k28F010},
    test::DeviceCase{"Flash12v8_Variant1", k28F001B},
    test::DeviceCase{"Flash12v8_Variant3", k28F010A},
    test::DeviceCase{"Flash12v16",         kFlash12v16},
    test::DeviceCase{"StatusFlash8",       k28F004},
    test::DeviceCase{"StatusFlash8_C3",    kLH28F004},
    test::DeviceCase{"StatusFlash16",      kLH28F400},
    test::DeviceCase{"BootBlockFlash16",   k28F400},
    test::DeviceCase{"BlockFlash16",       kBlock16},
    test::DeviceCase{"SectorFlash",        k29F040},
    test::DeviceCase{"JedecFlash8",        k29F400},
    test::DeviceCase{"PartitionFlash8",    kPartition8},
    test::DeviceCase{"PartitionFlash16",   kPartition16}),
    test::CaseName<test::DeviceCase>);
// clang-format on

// ---------------------------------------------------------------------------
// A stuck bit fails the operation with the failure report at its address: in
// the program step where the module reads back or checks the status exactly,
// else in the verify step.

struct StuckBitCase {
    const char* name;
    const char* device;
    const char* failingStep;
};

class StuckBit : public FlashTest, public ::testing::WithParamInterface<StuckBitCase> {
protected:
    void ExpectTheFailureReport()
    {
        ExpectTheStuckBitFails(GetParam().device, GetParam().failingStep, "  Chip addr: 000123h");
        const std::string buffer = Words() ? "Buffer addr: 000246h  data: FFFEh" : "Buffer addr: 000123h  data: 00FEh";
        EXPECT_TRUE(LogHas(buffer)) << LogText();
    }
};

TEST_P(StuckBit, FailsWithTheFailureReportAtItsAddress)
{
    ExpectTheFailureReport();
}

class StuckBitNoVerify : public StuckBit {};

TEST_P(StuckBitNoVerify, TheProgramStepItselfFailsAtItsAddress)
{
    Config.VerifyAfterProgram = 0;
    ExpectTheFailureReport();
}

// clang-format off
const StuckBitCase kStuckBitRows[] = {
    StuckBitCase{"Flash12v8_Variant0", k28F010,      "Program error!"},
    StuckBitCase{"Flash12v8_Variant1", k28F001B,     "Program error!"},
    StuckBitCase{"Flash12v8_Variant3", k28F010A,     "Program error!"},
    StuckBitCase{"Flash12v16",         kFlash12v16,  "Program error!"},
    StuckBitCase{"StatusFlash8",       k28F004,      "Verification error!"},
    StuckBitCase{"StatusFlash16",      kLH28F400,    "Program error!"},
    StuckBitCase{"BootBlockFlash16",   k28F400,      "Verification error!"},
    StuckBitCase{"BlockFlash16",       kBlock16,     "Verification error!"},
    StuckBitCase{"SectorFlash",        k29F040,      "Program error!"},
    StuckBitCase{"JedecFlash8",        k29F400,      "Program error!"},
    StuckBitCase{"PartitionFlash8",    kPartition8,  "Verification error!"},
    StuckBitCase{"PartitionFlash16",   kPartition16, "Verification error!"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, StuckBit, ::testing::ValuesIn(kStuckBitRows), test::CaseName<StuckBitCase>);
INSTANTIATE_TEST_SUITE_P(Rows, StuckBitNoVerify, ::testing::ValuesIn(test::ProgramStepRows(kStuckBitRows)),
                         test::CaseName<StuckBitCase>);

// ---------------------------------------------------------------------------
// Every erase method.

struct EraseCase {
    const char* name;
    const char* device;
    int variant;       // -1: the device's own
    uint32_t size;     // 0: the device's own
    const char* first; // the first line the erase logs, or null
    int blockLines;    // " Block Address" lines
    bool elapsed;      // the wait shows the elapsed time
};

class EraseMethod : public FlashTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseMethod, LeavesThePartBlankWithItsLogLines)
{
    const EraseCase& c = GetParam();
    Select(c.device);
    if (c.variant >= 0)
        Device.Variant = static_cast<uint8_t>(c.variant);
    if (c.size != 0)
        Device.DeviceSize = c.size;
    if (c.variant >= 0 || c.size != 0) {
        UpdateAddressRanges();
        PlaceChips();
    }
    const uint32_t last = Device.DeviceSize - 1;
    for (const uint32_t unit : {0u, last / 2, last})
        Flash().SetCell(unit, 0x0000);
    WatchingWindow watch(module);

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_TRUE(Flash().IsBlank());
    if (c.first) {
        const auto it =
            std::find_if(Log.Lines.begin(), Log.Lines.end(), [](const std::string& l) { return l.rfind(" ", 0) == 0; });
        ASSERT_NE(it, Log.Lines.end()) << LogText();
        EXPECT_EQ(*it, c.first) << LogText();
    }
    EXPECT_EQ(Count(" Block Address"), c.blockLines) << LogText();
    EXPECT_EQ(!watch.elapsed.empty(), c.elapsed);
    if (c.elapsed) {
        EXPECT_EQ(watch.elapsed.front(), "0.0 sec");
    }
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Methods, EraseMethod, ::testing::Values(
    EraseCase{"Flash12v8_ProgramAll",   k28F010,   -1, 0, " Program all ok!", 0, false},
    EraseCase{"Flash12v8_BottomBlocks", k28F001B,  -1, 0, nullptr, 0, false},
    EraseCase{"Flash12v8_TopBlocks",    k28F001T,  -1, 0, nullptr, 0, false},
    EraseCase{"Flash12v8_ChipErase",    k28F010A,  -1, 0, nullptr, 0, false},
    EraseCase{"Flash12v16_ProgramAll",  kFlash12v16, -1, 0, " Program all ok!", 0, false},
    EraseCase{"StatusFlash8_Table",     k28F004,   -1, 0, " Block Address 00000h - 1FFFFh Erase ok!  ", 7, true},
    EraseCase{"StatusFlash8_Every64K",  k28F004S5, -1, 0x200000, " Block Address 0000000h - 000FFFFh Erase ok!  ", 32, true},
    EraseCase{"StatusFlash8_Below64K",  k28F004S5,   99, 0x8000, " Block Address 0000000h - 000FFFFh Erase ok!  ", 1, true},
    EraseCase{"StatusFlash8_EraseAll",  kLH28F004, -1, 0, nullptr, 0, true},
    EraseCase{"StatusFlash16_OneHalf",  kLH28F400, -1, 0, nullptr, 0, true},
    EraseCase{"StatusFlash16_TwoHalves", kLH28F400, 1, 0x200000, nullptr, 0, true},
    EraseCase{"BootBlockFlash16",       k28F400,   -1, 0, " Block Address 00000h - 00FFFh Erase ok!  ", 15, true},
    EraseCase{"BlockFlash16",           kBlock16,  -1, 0, nullptr, 0, true},
    EraseCase{"SectorFlash",            k29F040,   -1, 0, nullptr, 0, true},
    EraseCase{"JedecFlash8",            k29F400,   -1, 0, nullptr, 0, true}),
    test::CaseName<EraseCase>);
// clang-format on

TEST_F(FlashTest, TheProgramAllEraseProgramsEveryByteBeforeItsFirstErasePulse)
{
    Select(k28F010);
    auto& chip = ChipAs<sim::Flash12vChip>();
    chip.erasePulsesNeeded = 3;

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_EQ(chip.countedPulses, 0x20000u) << "every byte programmed to 00h";
    EXPECT_EQ(chip.countedErasePulses, 3) << "erase pulses until erase verify reads FFh";
    EXPECT_TRUE(chip.IsBlank());
}

// The erase-verify scan gives at most 1002 erases: a part that needs 1001 is
// erased; for one that needs 1002 the erase fails right after the 1002nd erase
// command, which no erase verify ends, so the part counts 1001.
struct EraseLimitCase {
    const char* name;
    int pulsesNeeded;
    int result;
    int counted;
};

class Flash12v8EraseLimit : public FlashTest, public ::testing::WithParamInterface<EraseLimitCase> {};

TEST_P(Flash12v8EraseLimit, EndsAtThe1002ndErase)
{
    Select(k28F010);
    SetRange(0, 0x7FF);
    auto& chip = ChipAs<sim::Flash12vChip>();
    chip.erasePulsesNeeded = GetParam().pulsesNeeded;

    EXPECT_EQ(Run(OpErase), GetParam().result) << LogText();
    EXPECT_EQ(chip.countedErasePulses, GetParam().counted);
    EXPECT_EQ(chip.IsBlank(), GetParam().result == 1);
    EXPECT_EQ(LogHas("Erase ok!"), GetParam().result == 1) << LogText();
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

INSTANTIATE_TEST_SUITE_P(Limits, Flash12v8EraseLimit,
                         ::testing::Values(EraseLimitCase{"Needs1001", 1001, 1, 1001},
                                           EraseLimitCase{"Needs1002", 1002, -1, 1001}),
                         test::CaseName<EraseLimitCase>);

// SubVariant 1 parts take the programming level on socket pin 38 as well, and
// nothing there once the operation ends.
TEST_F(FlashTest, Flash12v8SubVariant1ProgramsWithTheLevelOnSocketPin38Too)
{
    Select(k28F010);
    Device.SubVariant = 1;
    PlaceChips();
    SetRange(0, 0x3FF);
    const std::vector<uint16_t> image = RandomImage(38);
    bool pin38 = false;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        const sim::PinSwitches s = module.Switches(38);
        pin38 = pin38 || s.vpp || s.routedVpp;
    };

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(pin38);
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Flash().Cell(i), image[i]) << i;
    EXPECT_FALSE(module.Switches(38).Any());
}

// A 3 V part of the 12 V methods (Vcc 3.0-3.6 V, every input rated up to Vcc +
// 0.5 V): the socket is prepared for the 3.3 V range, whose line drivers give
// 3.3 V highs, so the part programs, verifies and reads back at 3.3 V (Variant 0
// prepares that range whatever its Vcc, the others by their Vcc). Prepared for
// the 5 V range, it would see 5 V highs on its inputs and take nothing.
struct LowVoltageCase {
    const char* name;
    const char* device;
};

class Flash12vLowVoltage : public FlashTest, public ::testing::WithParamInterface<LowVoltageCase> {};

TEST_P(Flash12vLowVoltage, ProgramsVerifiesAndReadsBackAtItsOwnLevels)
{
    Select(GetParam().device);
    Device.Vccp = 330;
    Device.ReadVcc = Device.VerifyVcc1 = Device.VerifyVcc2 = 33;
    sim::FlashChipTraits t = ChipAs<sim::Flash12vChip>().Traits();
    const sim::Flash12vMethod method = ChipAs<sim::Flash12vChip>().Method();
    t.vccMinMv = 3000;
    t.vccMaxMv = 3600;
    t.signalOverVccMaxMv = 500;
    module.Socket().InsertCentred(std::make_unique<sim::Flash12vChip>(std::move(t), method));
    SetRange(0, 0xFF);
    const std::vector<uint16_t> image = RandomImage(33);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Flash().Cell(i), image[i]) << i;
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Unit(i), image[i]) << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Methods, Flash12vLowVoltage, ::testing::Values(
    LowVoltageCase{"Flash12v8_Variant0", k28F010},
    LowVoltageCase{"Flash12v8_Variant1", k28F001B},
    LowVoltageCase{"Flash12v8_Variant3", k28F010A},
    LowVoltageCase{"Flash12v16",         kFlash12v16}),
    test::CaseName<LowVoltageCase>);
// clang-format on

// Variant 100 parts come with their blocks locked: the unlock step before
// programming and erasing opens them.
TEST_F(FlashTest, StatusFlash8Variant100UnlocksItsBlocksBeforeProgrammingAndErasing)
{
    Select(kLH28F004);
    for (size_t b = 0; b < Flash().BlockCount(); ++b)
        Flash().SetLocked(b, true);
    SetRange(0x10000, 0x101FF);
    const std::vector<uint16_t> image = RandomImage(100);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Flash().Cell(0x10000 + i), image[i]) << i;
    for (size_t b = 0; b < Flash().BlockCount(); ++b)
        Flash().SetLocked(b, true);
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Flash().IsBlank());
}

TEST_F(FlashTest, TheLastBootBlockEndsAtTheDevicesLastAddress)
{
    Select(k28F400);
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(LogHas(" Block Address 38000h - 3FFFFh Erase ok!  ")) << LogText();
}

// ---------------------------------------------------------------------------
// Variants without a method or a table fail before the socket is powered.

struct NoMethodCase {
    const char* name;
    const char* device;
    uint8_t variant;
    int operation;
    const char* line;
};

class NoMethod : public FlashTest, public ::testing::WithParamInterface<NoMethodCase> {};

TEST_P(NoMethod, FailsTheEntryWithALogLine)
{
    Select(GetParam().device);
    Device.Variant = GetParam().variant;
    SetUnit(0x10, 0x00);

    EXPECT_EQ(Run(GetParam().operation), -1);
    EXPECT_TRUE(LogHas(GetParam().line)) << LogText();
    // A refusal, not a failed unit: no failure report follows it.
    EXPECT_EQ(LogText().find("Chip addr"), std::string::npos) << LogText();
    EXPECT_EQ(Flash().programsDone, 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Variants, NoMethod, ::testing::Values(
    NoMethodCase{"Flash12v8_Program",       k28F010, 4, OpProgram, " Variant 4 has no program or erase method."},
    NoMethodCase{"Flash12v8_Erase",         k28F010, 9, OpErase,   " Variant 9 has no program or erase method."},
    NoMethodCase{"StatusFlash8_NoTable",    k28F004, 8, OpErase,   " Variant 8 has no block table."},
    NoMethodCase{"BootBlockFlash16_NoRow",  k28F400, 6, OpErase,   " Variant 6 has no boot-block layout."}),
    test::CaseName<NoMethodCase>);
// clang-format on

// ---------------------------------------------------------------------------
// The die identifier of SectorFlash.

struct DieCase {
    const char* name;
    uint8_t die;
    int result;
};

class DieIdentifier : public FlashTest, public ::testing::WithParamInterface<DieCase> {};

TEST_P(DieIdentifier, OnlyZeroAndOneAreAccepted)
{
    Select(k29F040);
    Flash().dieId = GetParam().die;
    SetRange(0, 0xFF);
    SetUnit(0x20, 0x5A);
    WatchingWindow watch(module);

    EXPECT_EQ(Run(OpProgram), GetParam().result) << LogText();
    EXPECT_EQ(LogHas(" Incorrect die ID!"), GetParam().result == -1);
    EXPECT_EQ(Flash().Cell(0x20), GetParam().result == 1 ? 0x5A : 0xFF);
    if (GetParam().result == -1) {
        EXPECT_TRUE(LogHas("Blank check error!")) << "refused at the first step, before its range";
        EXPECT_EQ(Flash().busyReads + Flash().programsDone, 0u);
    }
    EXPECT_FALSE(watch.voltageAtFailure);
}

INSTANTIATE_TEST_SUITE_P(Dies, DieIdentifier,
                         ::testing::Values(DieCase{"Zero", 0, 1}, DieCase{"One", 1, 1}, DieCase{"Two", 2, -1},
                                           DieCase{"Unanswered", 0xFF, -1}),
                         test::CaseName<DieCase>);

// ---------------------------------------------------------------------------
// A part that never gets ready fails at the module's poll limit.

struct NeverReadyCase {
    const char* name;
    const char* device;
    bool erase;
    uint64_t polls; // busy reads the part answered
    uint8_t subVariant = 0;
};

class NeverReady : public FlashTest, public ::testing::WithParamInterface<NeverReadyCase> {};

TEST_P(NeverReady, FailsAtThePollLimit)
{
    Select(GetParam().device);
    Device.SubVariant = GetParam().subVariant;
    SetRange(0x40, 0x40);
    SetUnit(0x40, 0x00);
    Flash().neverReady = !GetParam().erase;
    Flash().eraseNeverDone = GetParam().erase;
    Config.BlankCheckBeforeProgram = 0;

    EXPECT_EQ(Run(GetParam().erase ? OpErase : OpProgram), -1);
    EXPECT_EQ(Flash().busyReads, GetParam().polls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, NeverReady, ::testing::Values(
    NeverReadyCase{"Flash12v8_Status",     k28F001B,  false, 100},
    NeverReadyCase{"Flash12v8_Polled",     k28F010A,  false, 1000},
    NeverReadyCase{"StatusFlash8",         k28F004,   false, 1000},
    NeverReadyCase{"StatusFlash16",        kLH28F400, false, 10},
    NeverReadyCase{"BootBlockFlash16",     k28F400,   false, 100},
    NeverReadyCase{"BlockFlash16",         kBlock16,  false, 100},
    NeverReadyCase{"SectorFlash",          k29F040,   false, 200},
    NeverReadyCase{"JedecFlash8",          k29F400,   false, 200},
    NeverReadyCase{"Flash12v8_BlockErase", k28F001T,  true,  3000},
    NeverReadyCase{"Flash12v8_ChipErase",  k28F010A,  true,  100},
    NeverReadyCase{"StatusFlash8_Block",   k28F004,   true,  120},
    NeverReadyCase{"StatusFlash8_Long",    k28F004,   true,  600, 0x01},
    NeverReadyCase{"StatusFlash8_All",     kLH28F004, true,  300},
    NeverReadyCase{"BootBlockFlash16_Erase", k28F400,  true,  30},
    NeverReadyCase{"BlockFlash16_Erase",   kBlock16,  true,  50},
    NeverReadyCase{"StatusFlash16_Erase",  kLH28F400, true,  900},
    NeverReadyCase{"SectorFlash_Erase",    k29F040,   true,  900},
    NeverReadyCase{"JedecFlash8_Erase",    k29F400,   true,  900}),
    test::CaseName<NeverReadyCase>);
// clang-format on

// The first half's erase ends with an error (a locked block), so its status is
// never exactly 80h; the second half is still erased.
TEST_F(FlashTest, AStatusFlash16HalfThatTimesOutStillLetsTheOtherHalfErase)
{
    Select(kLH28F400);
    Device.Variant = 1;
    Device.DeviceSize = 0x200000;
    UpdateAddressRanges();
    PlaceChips();
    Flash().SetCell(0x000010, 0x0000);
    Flash().SetCell(0x100010, 0x0000);
    Flash().SetLocked(0, true);

    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_EQ(Flash().Cell(0x100010), 0xFFFF);
    EXPECT_EQ(Flash().Cell(0x000010), 0x0000);
}

// ---------------------------------------------------------------------------
// A gang of three with one bad socket.

struct GangCase {
    const char* name;
    const char* device;
    bool failsInProgram; // the module's program step sees every socket
};

class GangOfThree : public FlashTest, public ::testing::WithParamInterface<GangCase> {};

// The bad chip's stuck bit keeps a 0 from programming at one address. A module
// that reads every socket back, one by one or in a poll over all of them at once
// (where the odd socket shows through), fails the program step; one that polls
// only bit 7 of the status or the data, which the bad chip gets right, ends its
// poll, and the verify finds the socket.
TEST_P(GangOfThree, OneBadSocketFailsTheStepThatChecksIt)
{
    Select(GetParam().device, 2);
    SetRange(0x200, 0x2FF);
    for (uint32_t u = 0x200; u <= 0x2FF; u += 0x11)
        SetUnit(u, static_cast<uint16_t>(u * 0x0101u) & Mask());
    SetUnit(0x222, 0x0000);
    Flash(1).SetStuckBits(0x222, 0x01, 0x01);

    EXPECT_EQ(Run(OpProgram), -1);
    if (GetParam().failsInProgram) {
        EXPECT_TRUE(LogHas("Program error!")) << LogText();
        EXPECT_FALSE(LogStarts("Soclet1 Verif")) << LogText();
    } else {
        EXPECT_TRUE(LogHas("Program ok!")) << LogText();
        EXPECT_TRUE(LogHas("Soclet1 Verification ok!!")) << LogText();
        EXPECT_TRUE(LogHas("Soclet2 Verification error!")) << LogText();
        EXPECT_TRUE(LogHas("Soclet3 Verification ok!!")) << LogText();
        for (const int s : {0, 2})
            EXPECT_EQ(Flash(s).Cell(0x2EE), 0x2EE * 0x0101u & Mask()) << s;
    }
    EXPECT_FALSE(LogStarts("  Chip addr")) << "no failure report with a gang";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GangOfThree, ::testing::Values(
    GangCase{"Flash12v8_Variant0", k28F010,      true},
    GangCase{"Flash12v8_Variant1", k28F001B,     true},
    GangCase{"Flash12v8_Variant3", k28F010A,     true},
    GangCase{"Flash12v16",         kFlash12v16,  true},
    GangCase{"StatusFlash8",       k28F004,      false},
    GangCase{"StatusFlash16",      kLH28F400,    true},
    GangCase{"BootBlockFlash16",   k28F400,      false},
    GangCase{"BlockFlash16",       kBlock16,     false},
    GangCase{"SectorFlash",        k29F040,      true},
    GangCase{"JedecFlash8",        k29F400,      true},
    GangCase{"PartitionFlash8",    kPartition8,  false},
    GangCase{"PartitionFlash16",   kPartition16, false}),
    test::CaseName<GangCase>);
// clang-format on

class GangSockets : public test::GangOddSocket {};

TEST_P(GangSockets, OneDifferingUnitFailsTheVerifyOfItsSocket)
{
    OneDifferingUnitFailsTheVerify();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GangSockets, ::testing::Values(
    test::GangDeviceCase{"Flash12v8_Variant0", k28F010,      true},
    test::GangDeviceCase{"Flash12v8_Variant1", k28F001B,     true},
    test::GangDeviceCase{"Flash12v8_Variant3", k28F010A,     true},
    test::GangDeviceCase{"Flash12v16",         kFlash12v16,  true},
    test::GangDeviceCase{"StatusFlash8",       k28F004,      true},
    test::GangDeviceCase{"StatusFlash8_Erase64K", k28F004S5, true},
    test::GangDeviceCase{"StatusFlash8_C3",    kLH28F004,    true},
    test::GangDeviceCase{"StatusFlash16",      kLH28F400,    true},
    test::GangDeviceCase{"BootBlockFlash16",   k28F400,      true},
    test::GangDeviceCase{"BlockFlash16",       kBlock16,     true},
    test::GangDeviceCase{"SectorFlash",        k29F040,      true},
    test::GangDeviceCase{"JedecFlash8",        k29F400,      true},
    test::GangDeviceCase{"PartitionFlash8",    kPartition8,  true},
    test::GangDeviceCase{"PartitionFlash16",   kPartition16, true}),
    test::CaseName<test::GangDeviceCase>);
// clang-format on

// ---------------------------------------------------------------------------
// A user break ends every address pass; the erase waits run on.

class UserBreak : public test::FlashUserBreak {};

TEST_P(UserBreak, EndsThePassWithMinusOne)
{
    BreakEndsThePass(0x3FFF);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Passes, UserBreak, ::testing::Values(
    BreakCase{"Flash12v8_Program",        k28F010,      OpProgram},
    BreakCase{"Flash12v8_Read",           k28F010,      OpRead},
    BreakCase{"Flash12v8_ProgramAll",     k28F010,      OpErase},
    BreakCase{"Flash12v16_Verify",        kFlash12v16,  OpVerify},
    BreakCase{"Flash12v16_ProgramAll",    kFlash12v16,  OpErase},
    BreakCase{"StatusFlash8_Program",     k28F004,      OpProgram},
    BreakCase{"StatusFlash8_Read",        kLH28F004,    OpRead},
    BreakCase{"StatusFlash16_Read",       kLH28F400,    OpRead},
    BreakCase{"BootBlockFlash16_Program", k28F400,      OpProgram},
    BreakCase{"BlockFlash16_Read",        kBlock16,     OpRead},
    BreakCase{"SectorFlash_Program",      k29F040,      OpProgram},
    BreakCase{"JedecFlash8_Read",         k29F400,      OpRead},
    BreakCase{"PartitionFlash8_Program",  kPartition8,  OpProgram},
    BreakCase{"PartitionFlash16_Read",    kPartition16, OpRead}),
    test::CaseName<BreakCase>);
// clang-format on

// Pin B of StatusFlash8 carries the programming level with pin A unless bit 1 of
// SubVariant leaves it alone.
struct PinBCase {
    const char* name;
    uint8_t subVariant;
    bool pinB;
};

class StatusFlash8PinB : public FlashTest, public ::testing::WithParamInterface<PinBCase> {};

TEST_P(StatusFlash8PinB, FollowsSubVariantBit1)
{
    Select(k28F004);
    Device.SubVariant = GetParam().subVariant;
    SetRange(0, 0x3FF);
    RandomImage(7);
    bool pinA = false;
    bool pinB = false;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        pinA = pinA || module.Switches(5).vpp;
        pinB = pinB || module.Switches(9).vpp;
    };

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(pinA);
    EXPECT_EQ(pinB, GetParam().pinB);
}

INSTANTIATE_TEST_SUITE_P(SubVariants, StatusFlash8PinB,
                         ::testing::Values(PinBCase{"Switched", 0x00, true}, PinBCase{"LeftAlone", 0x02, false}),
                         test::CaseName<PinBCase>);

// The break flag set while an erase waits changes nothing: the wait does not
// report progress.
TEST_F(FlashTest, ABreakDuringAnEraseWaitLetsTheEraseFinish)
{
    Select(k29F040);
    Flash().SetCell(0x10, 0x00);
    WatchingWindow watch(module);
    watch.onStatusText = [] { Step.UserBreak = 1; };

    EXPECT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Flash().IsBlank());
}

} // namespace
} // namespace velora
