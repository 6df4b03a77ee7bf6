// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page-programmed Flash, boot-block Flash and multiplexed-bus EEPROM modules
// end to end on the simulated programmer: every row through one of its demo
// devices, run by the operation driver.
#include "buffer/step_state.h"
#include "eprom_fixture.h"
#include "flash_checks.h"
#include "sim/memory/flash_page_chips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velora {
namespace {

using test::AnySupplyOnTheSocket;
using test::BreakCase;
using test::FlashChecks;
using test::FlashTest;
using test::RangeCase;
using test::WatchingWindow;

// The demo device of each row.
constexpr const char* kByteAaaa = "128K x8 byte Flash AAAAh"; // 20
constexpr const char* kPageAaaa = "128K x8 page Flash AAAAh"; // 23
constexpr const char* kPage5555 = "128K x8 page Flash 5555h"; // 24
constexpr const char* kByte12V = "128K x8 Flash 12 V erase";  // 27
constexpr const char* kW49F002 = "W49F002B";                  // 40, Variant 0
constexpr const char* k28SF040 = "28SF040";                   // 40, Variant 1
constexpr const char* k28SF040Off = "28SF040 unprotected";    // 40, Variant 2
constexpr const char* kW49F102 = "W49F102";                   // 41
constexpr const char* kAt29C010 = "AT29C010A";                // 42
constexpr const char* kX68C64 = "X68C64";                     // 9
constexpr const char* kX68C64B = "X68C64 (8)";                // 8

// ---------------------------------------------------------------------------
// Every row: a random image programs, verifies and reads back into a cleared
// buffer, from 0 and from inside a page.

class EveryPageRow : public test::FlashRoundTrip {};

TEST_P(EveryPageRow, ARandomImageProgramsVerifiesAndReadsBackIntoAClearedBuffer)
{
    ProgramsVerifiesAndReadsBack();
}

// clang-format off
#define PAGE_ROW_RANGES(label, device)                                    \
    RangeCase{label "_FromZero",     device, 0x00000, 0x007FF},          \
    RangeCase{label "_InsideAPage",  device, 0x01235, 0x01A34}
#define WIDE_ROW_RANGES(label, device)                                    \
    PAGE_ROW_RANGES(label, device),                                       \
    RangeCase{label "_Across64K",    device, 0x0FF81, 0x1007F}
INSTANTIATE_TEST_SUITE_P(Rows, EveryPageRow, ::testing::Values(
    WIDE_ROW_RANGES("CommandFlashAaaa_Byte",    kByteAaaa),
    WIDE_ROW_RANGES("CommandFlashAaaa_Page",    kPageAaaa),
    WIDE_ROW_RANGES("CommandFlash5555_Page",    kPage5555),
    WIDE_ROW_RANGES("CommandFlash5555_Byte",    kByte12V),
    WIDE_ROW_RANGES("Flash49fxx_Variant0",      kW49F002),
    WIDE_ROW_RANGES("Flash49fxx_Variant1",      k28SF040),
    WIDE_ROW_RANGES("Flash49fxx_Variant2",      k28SF040Off),
    WIDE_ROW_RANGES("Flash49fxx16",             kW49F102),
    WIDE_ROW_RANGES("JedecPageFlash",           kAt29C010),
    PAGE_ROW_RANGES("Xx8C64A",                  kX68C64),
    PAGE_ROW_RANGES("Xx8C64B",                  kX68C64B)),
    test::CaseName<RangeCase>);
#undef WIDE_ROW_RANGES
#undef PAGE_ROW_RANGES
// clang-format on

// ---------------------------------------------------------------------------
// Every row: a blank check of a programmed chip fails at its first programmed
// unit, and a Data Compare names the one unit that differs (the tests are in
// flash_command_test.cpp).

// clang-format off
INSTANTIATE_TEST_SUITE_P(PageRows, FlashChecks, ::testing::Values(
    test::DeviceCase{"CommandFlashAaaa_Byte", kByteAaaa},
    test::DeviceCase{"CommandFlashAaaa_Page", kPageAaaa},
    test::DeviceCase{"CommandFlash5555_Page", kPage5555},
    test::DeviceCase{"CommandFlash5555_Byte", kByte12V},
    test::DeviceCase{"Flash49fxx_Variant0",   kW49F002},
    test::DeviceCase{"Flash49fxx_Variant1",   k28SF040},
    test::DeviceCase{"Flash49fxx16",          kW49F102},
    test::DeviceCase{"JedecPageFlash",        kAt29C010},
    test::DeviceCase{"Xx8C64A",               kX68C64},
    test::DeviceCase{"Xx8C64B",               kX68C64B}),
    test::CaseName<test::DeviceCase>);
// clang-format on

// ---------------------------------------------------------------------------
// A stuck bit fails the operation with the failure report: in the program step
// where the module reads back, checks a status error or verifies its pages,
// else in the verify step.

struct PageStuckBitCase {
    const char* name;
    const char* device;
    const char* failingStep;
    const char* chipAddress; // the failure report's first line
};

class PageStuckBit : public FlashTest, public ::testing::WithParamInterface<PageStuckBitCase> {
protected:
    void ExpectTheFailureReport()
    {
        ExpectTheStuckBitFails(GetParam().device, GetParam().failingStep, GetParam().chipAddress);
    }
};

TEST_P(PageStuckBit, FailsWithTheFailureReport)
{
    ExpectTheFailureReport();
}

class PageStuckBitNoVerify : public PageStuckBit {};

TEST_P(PageStuckBitNoVerify, TheProgramStepItselfFails)
{
    Config.VerifyAfterProgram = 0;
    ExpectTheFailureReport();
}

// clang-format off
const PageStuckBitCase kPageStuckBitRows[] = {
    // Bit 7 polls end on a byte whose bit 7 took: the verify finds the bit.
    PageStuckBitCase{"CommandFlashAaaa_Byte", kByteAaaa,   "Verification error!", "  Chip addr: 000123h"},
    // The page status reports the error (bit 4) at the page's start.
    PageStuckBitCase{"CommandFlashAaaa_Page", kPageAaaa,   "Program error!",      "  Chip addr: 000100h"},
    // Bit 7 alone says the page is done.
    PageStuckBitCase{"CommandFlash5555_Page", kPage5555,   "Verification error!", "  Chip addr: 000123h"},
    PageStuckBitCase{"CommandFlash5555_Byte", kByte12V,    "Verification error!", "  Chip addr: 000123h"},
    PageStuckBitCase{"Flash49fxx",            kW49F002,    "Program error!",      "  Chip addr: 000123h"},
    PageStuckBitCase{"Flash49fxx16",          kW49F102,    "Program error!",      "  Chip addr: 000123h"},
    PageStuckBitCase{"JedecPageFlash",        kAt29C010,   "Program error!",      "  Chip addr: 000100h"},
    // A page that fails its read-back names its last byte.
    PageStuckBitCase{"Xx8C64A",               kX68C64,     "Program error!",      "  Chip addr: 00013Fh"},
    PageStuckBitCase{"Xx8C64B",               kX68C64B,    "Program error!",      "  Chip addr: 00013Fh"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, PageStuckBit, ::testing::ValuesIn(kPageStuckBitRows), test::CaseName<PageStuckBitCase>);
INSTANTIATE_TEST_SUITE_P(Rows, PageStuckBitNoVerify, ::testing::ValuesIn(test::ProgramStepRows(kPageStuckBitRows)),
                         test::CaseName<PageStuckBitCase>);

// The boot-block parts write a unit up to 25 times, each write polled for its
// data; the page-status part writes a page up to 3 times. A unit that takes at
// the last write programs, one that needs one more fails the program step
// there (the page part names its page's start).
struct UnitTriesCase {
    const char* name;
    const char* device;
    int writesNeeded;
    int result;
    const char* chipAddress;
};

class UnitTries : public FlashTest, public ::testing::WithParamInterface<UnitTriesCase> {};

TEST_P(UnitTries, AUnitTakesWithinItsWrites)
{
    const UnitTriesCase& c = GetParam();
    Select(c.device);
    SetRange(0x100, 0x1FF);
    SetUnit(0x123, 0x1234 & Mask());
    Flash().SetProgramsNeeded(0x123, c.writesNeeded);
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), c.result) << LogText();
    EXPECT_EQ(Flash().Cell(0x123), c.result == 1 ? (0x1234 & Mask()) : Mask());
    if (c.result != 1) {
        EXPECT_TRUE(LogHas("Program error!")) << LogText();
        EXPECT_TRUE(LogStarts(c.chipAddress)) << LogText();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UnitTries, ::testing::Values(
    UnitTriesCase{"Flash49fxx_AtTheLastWrite",     kW49F002,  25,  1, ""},
    UnitTriesCase{"Flash49fxx_NeedsOneMore",       kW49F002,  26, -1, "  Chip addr: 000123h"},
    UnitTriesCase{"Flash49fxx16_AtTheLastWrite",   kW49F102,  25,  1, ""},
    UnitTriesCase{"Flash49fxx16_NeedsOneMore",     kW49F102,  26, -1, "  Chip addr: 000123h"},
    UnitTriesCase{"JedecPageFlash_AtTheLastTry",   kAt29C010,  3,  1, ""},
    UnitTriesCase{"JedecPageFlash_NeedsOneMore",   kAt29C010,  4, -1, "  Chip addr: 000100h"}),
    test::CaseName<UnitTriesCase>);
// clang-format on

// ---------------------------------------------------------------------------
// A gang of three with one bad socket fails.

struct PageGangCase {
    const char* name;
    const char* device;
};

class PageGangOfThree : public FlashTest, public ::testing::WithParamInterface<PageGangCase> {};

// The bad chip's bit reads 0 where the byte has a 1. The multiplexed bus has no
// socket mask: every socket answers its reads, and the odd one shows through.
TEST_P(PageGangOfThree, OneBadSocketFailsTheOperation)
{
    Select(GetParam().device, 2);
    SetRange(0x200, 0x2FF);
    for (uint32_t u = 0x200; u <= 0x2FF; ++u)
        SetUnit(u, static_cast<uint16_t>(u * 0x0101u) & Mask());
    SetUnit(0x222, 0x0001);
    Flash(1).SetStuckBits(0x222, 0x01, 0x00);
    Config.BlankCheckBeforeProgram = 0; // the bad chip is not blank there

    EXPECT_EQ(Run(OpProgram), -1) << LogText();
    EXPECT_TRUE(LogHas("Program error!") || LogHas("Soclet2 Verification error!")) << LogText();
    EXPECT_FALSE(LogHas("Soclet1 Verification error!")) << LogText();
    for (const int s : {0, 2})
        EXPECT_EQ(Flash(s).Cell(0x221), 0x221 * 0x0101u & Mask()) << s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PageGangOfThree, ::testing::Values(
    PageGangCase{"CommandFlashAaaa_Byte", kByteAaaa},
    PageGangCase{"CommandFlashAaaa_Page", kPageAaaa},
    PageGangCase{"CommandFlash5555_Page", kPage5555},
    PageGangCase{"CommandFlash5555_Byte", kByte12V},
    PageGangCase{"Flash49fxx",            kW49F002},
    PageGangCase{"Flash49fxx16",          kW49F102},
    PageGangCase{"JedecPageFlash",        kAt29C010},
    PageGangCase{"Xx8C64A",               kX68C64},
    PageGangCase{"Xx8C64B",               kX68C64B}),
    test::CaseName<PageGangCase>);
// clang-format on

class PageGangSockets : public test::GangOddSocket {};

TEST_P(PageGangSockets, OneDifferingUnitFailsTheVerify)
{
    OneDifferingUnitFailsTheVerify();
}

// The multiplexed bus has no socket mask: its reads reach every socket at once.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PageGangSockets, ::testing::Values(
    test::GangDeviceCase{"CommandFlashAaaa_Byte", kByteAaaa, true},
    test::GangDeviceCase{"CommandFlashAaaa_Page", kPageAaaa, true},
    test::GangDeviceCase{"CommandFlash5555_Page", kPage5555, true},
    test::GangDeviceCase{"CommandFlash5555_Byte", kByte12V,  true},
    test::GangDeviceCase{"Flash49fxx",            kW49F002,  true},
    test::GangDeviceCase{"Flash49fxx_Variant1",   k28SF040,  true},
    test::GangDeviceCase{"Flash49fxx16",          kW49F102,  true},
    test::GangDeviceCase{"JedecPageFlash",        kAt29C010, true},
    test::GangDeviceCase{"Xx8C64A",               kX68C64,   false},
    test::GangDeviceCase{"Xx8C64B",               kX68C64B,  false}),
    test::CaseName<test::GangDeviceCase>);
// clang-format on

// Flash49fxx reads every socket back while programming: the bad socket fails
// the program step itself.
TEST_F(FlashTest, Flash49fxxFailsABytethatOneGangSocketDoesNotTake)
{
    Select(kW49F002, 2);
    SetRange(0x200, 0x2FF);
    SetUnit(0x222, 0x00);
    Flash(2).SetStuckBits(0x222, 0x80, 0x80);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
}

// ---------------------------------------------------------------------------
// Erases: the elapsed time (not JedecPageFlash), a blank part, and a part that
// never finishes fails at the module's limit.

struct PageEraseCase {
    const char* name;
    const char* device;
    bool elapsed;
    int limitTenths; // the polls of an erase that never ends
};

class PageEraseWait : public FlashTest, public ::testing::WithParamInterface<PageEraseCase> {};

TEST_P(PageEraseWait, LeavesThePartBlank)
{
    Select(GetParam().device);
    const uint32_t last = Device.DeviceSize - 1;
    for (const uint32_t unit : {0u, last / 2, last})
        Flash().SetCell(unit, 0x0000);
    WatchingWindow watch(module);

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(LogHas("Erase ok!"));
    EXPECT_TRUE(Flash().IsBlank());
    EXPECT_EQ(!watch.elapsed.empty(), GetParam().elapsed);
    if (GetParam().elapsed) {
        EXPECT_EQ(watch.elapsed.front(), "0.0 sec");
    }
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

TEST_P(PageEraseWait, ThatNeverEndsFailsAtItsLimit)
{
    Select(GetParam().device);
    Flash().eraseNeverDone = true;
    WatchingWindow watch(module);

    EXPECT_EQ(Run(OpErase), -1);
    EXPECT_TRUE(LogHas("Erase error!")) << LogText();
    if (GetParam().elapsed) {
        ASSERT_EQ(watch.elapsed.size(), static_cast<size_t>(GetParam().limitTenths));
    } else {
        EXPECT_TRUE(watch.elapsed.empty());
        EXPECT_EQ(Flash().busyReads, static_cast<uint64_t>(GetParam().limitTenths));
    }
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PageEraseWait, ::testing::Values(
    PageEraseCase{"CommandFlashAaaa_Byte", kByteAaaa,   true,  1300},
    PageEraseCase{"CommandFlashAaaa_Page", kPageAaaa,   true,  100},
    PageEraseCase{"CommandFlash5555_Page", kPage5555,   true,  100},
    PageEraseCase{"CommandFlash5555_Byte", kByte12V,    true,  900},
    PageEraseCase{"Flash49fxx_Variant0",   kW49F002,    true,  100},
    PageEraseCase{"Flash49fxx_Variant1",   k28SF040,    true,  100},
    PageEraseCase{"Flash49fxx16",          kW49F102,    true,  100},
    PageEraseCase{"JedecPageFlash",        kAt29C010,   false, 1600}),
    test::CaseName<PageEraseCase>);
// clang-format on

TEST_F(FlashTest, TheByteEraseOfCommandFlash5555Puts12VOnTheAdaptersPin)
{
    Select(kByte12V); // adapter Q, a 40-pin part: socket pin 16
    Flash().SetCell(0x10, 0x00);
    WatchingWindow watch(module);
    bool on = false;
    watch.onStatusText = [&] {
        const sim::PinSwitches s = module.Switches(16);
        on = on || s.vpp || s.routedVpp;
    };

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(on);
    EXPECT_EQ(ChipAs<sim::PageFlashChip>().erasesRefused, 0);
    EXPECT_TRUE(Flash().IsBlank());
    EXPECT_FALSE(module.Switches(16).Any());
}

// Both levels of CommandFlash5555's member row, SubVariant 0's and the other
// SubVariants': the byte row's chip erase takes them as its 12 V on the
// adapter's pin, and the part erases only within 11.5-12.5 V.
class CommandFlash5555EraseLevel : public FlashTest, public ::testing::WithParamInterface<int> {};

TEST_P(CommandFlash5555EraseLevel, ErasesWithTwelveVoltsOnItsPin)
{
    Select(kByte12V);
    Device.SubVariant = static_cast<uint8_t>(GetParam());
    PlaceChips();
    Flash().SetCell(0x10, 0x00);
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_EQ(ChipAs<sim::PageFlashChip>().erasesRefused, 0);
    EXPECT_TRUE(Flash().IsBlank());
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

INSTANTIATE_TEST_SUITE_P(SubVariants, CommandFlash5555EraseLevel, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return "SubVariant" + std::to_string(p.param); });

// ---------------------------------------------------------------------------
// Flash49fxx's data protection: Variant 1 is protected again after every pass,
// later variants are left open.

struct ProtectionCase {
    const char* name;
    const char* device;
    bool protectedAfter;
};

class Flash49DataProtection : public FlashTest, public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(Flash49DataProtection, AfterAProgramPass)
{
    Select(GetParam().device);
    ChipAs<sim::BootBlockFlashChip>().dataProtected = true;
    SetRange(0x4000, 0x40FF);
    RandomImage(5);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(ChipAs<sim::BootBlockFlashChip>().dataProtected, GetParam().protectedAfter);
}

TEST_P(Flash49DataProtection, AfterAFailedProgramPass)
{
    Select(GetParam().device);
    SetRange(0x4000, 0x40FF);
    SetUnit(0x4010, 0x00);
    Flash().SetStuckBits(0x4010, 0x01, 0x01);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(ChipAs<sim::BootBlockFlashChip>().dataProtected, GetParam().protectedAfter);
}

// A protected part refuses the erase: the pass must switch the protection off,
// else the poll finds an unerased cell whose bit 7 reads 1 and reports success.
TEST_P(Flash49DataProtection, AnEraseOfAProtectedPartErasesIt)
{
    Select(GetParam().device);
    ChipAs<sim::BootBlockFlashChip>().dataProtected = true;
    for (const uint32_t unit : {0x10u, 0x4000u, Device.DeviceSize - 1})
        Flash().SetCell(unit, 0x00);

    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Flash().IsBlank());
    EXPECT_EQ(ChipAs<sim::BootBlockFlashChip>().protectedRefusals, 0u);
    EXPECT_EQ(ChipAs<sim::BootBlockFlashChip>().dataProtected, GetParam().protectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Variants, Flash49DataProtection,
                         ::testing::Values(ProtectionCase{"Variant1", k28SF040, true},
                                           ProtectionCase{"Variant2", k28SF040Off, false}),
                         test::CaseName<ProtectionCase>);

TEST_F(FlashTest, AVariant1EraseLeavesTheProtectionOn)
{
    Select(k28SF040);
    Flash().SetCell(0x10, 0x00);
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(ChipAs<sim::BootBlockFlashChip>().dataProtected);
    EXPECT_TRUE(Flash().IsBlank());
}

// ---------------------------------------------------------------------------
// The multiplexed-bus EEPROM's unlock addresses: Variant 0 parts take 555h/AAAh
// for the pages below 1000h and 1555h/1AAAh from there on, the others
// 5555h/2AAAh. A range over 1000h programs both halves.

struct MuxUnlockCase {
    const char* name;
    const char* device;
    uint8_t variant;
};

class MuxUnlockAddresses : public FlashTest, public ::testing::WithParamInterface<MuxUnlockCase> {};

TEST_P(MuxUnlockAddresses, ProgramThePagesOnBothSidesOf1000h)
{
    Select(GetParam().device);
    Device.Variant = GetParam().variant;
    PlaceChips();
    SetRange(0x0FE0, 0x101F);
    const std::vector<uint16_t> image = RandomImage(0x1000);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Flash().Cell(0x0FE0 + i), image[i]) << std::hex << 0x0FE0 + i;
    EXPECT_EQ(ChipAs<sim::MuxEepromChip>().pagesDone, 2u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Variants, MuxUnlockAddresses, ::testing::Values(
    MuxUnlockCase{"Xx8C64A_Variant0", kX68C64,  0},
    MuxUnlockCase{"Xx8C64A_Variant1", kX68C64,  1},
    MuxUnlockCase{"Xx8C64B_Variant0", kX68C64B, 0},
    MuxUnlockCase{"Xx8C64B_Variant1", kX68C64B, 1}),
    test::CaseName<MuxUnlockCase>);
// clang-format on

// ---------------------------------------------------------------------------
// Xx8C64B's end-of-write methods.

TEST_F(FlashTest, Xx8C64BSingleWaitsThePulseWidthInsteadOfPolling)
{
    Select(kX68C64B);
    Device.ProgramAlgorithm = 6;
    SetRange(0, 0xFF);
    const std::vector<uint16_t> image = RandomImage(11);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Flash().Cell(i), image[i]) << i;
}

TEST_F(FlashTest, Xx8C64BWithoutAMethodFailsWithoutWriting)
{
    Select(kX68C64B);
    Device.ProgramAlgorithm = 1;
    Config.BlankCheckBeforeProgram = 0;
    SetRange(0, 0xFF);
    RandomImage(11);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(ChipAs<sim::MuxEepromChip>().pagesDone, 0u);
}

TEST_F(FlashTest, AMuxPageThatNeverEndsFailsAfterFiveTries)
{
    Select(kX68C64);
    Flash().neverReady = true;
    Config.BlankCheckBeforeProgram = 0;
    SetRange(0x40, 0x5F);
    RandomImage(3);

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogStarts("  Chip addr: 00005Fh")) << LogText();
}

// ---------------------------------------------------------------------------
// A user break ends every address pass with -1 and powers down.

class PageUserBreak : public test::FlashUserBreak {};

TEST_P(PageUserBreak, EndsThePassWithMinusOne)
{
    BreakEndsThePass(0x1FFF);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Passes, PageUserBreak, ::testing::Values(
    BreakCase{"CommandFlashAaaa_Program", kByteAaaa,  OpProgram},
    BreakCase{"CommandFlashAaaa_Read",    kPageAaaa,  OpRead},
    BreakCase{"CommandFlash5555_Program", kPage5555,  OpProgram},
    BreakCase{"Flash49fxx_Program",       k28SF040,   OpProgram},
    BreakCase{"Flash49fxx16_Verify",      kW49F102,   OpVerify},
    BreakCase{"JedecPageFlash_Program",   kAt29C010,  OpProgram},
    BreakCase{"JedecPageFlash_Read",      kAt29C010,  OpRead},
    BreakCase{"Xx8C64A_Program",          kX68C64,    OpProgram},
    BreakCase{"Xx8C64B_Read",             kX68C64B,   OpRead}),
    test::CaseName<BreakCase>);
// clang-format on

// A break during a Variant 1 pass still leaves the part protected.
TEST_F(FlashTest, ABreakLeavesAVariant1PartProtected)
{
    Select(k28SF040);
    SetRange(0, 0x1FFF);
    RandomImage(9);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [] {
        Step.EventsDueUs = 0;
        Step.UserBreak = 1;
    };

    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(ChipAs<sim::BootBlockFlashChip>().dataProtected);
}

} // namespace
} // namespace velora
