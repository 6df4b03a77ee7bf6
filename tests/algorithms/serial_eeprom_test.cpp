// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROM modules end to end: the demo library's two-wire, configuration
// and SPI parts on the simulated programmer, through the operation driver.
#include "algorithms/memory/serial_eeprom.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/serial_eeprom_registers.h"
#include "algorithms/serial_by_hand.h"
#include "algorithms/serial_failure_reports.h"
#include "buffer/step_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/memory/flash_chips.h"
#include "sim/memory/serial_eeprom_chips.h"
#include "sim/memory/serial_eeprom_registers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace velora::test {
namespace {

class SerialEepromTest : public EpromTest {
protected:
    sim::TwoWireEeprom* TwoWire() { return SocketChipAs<sim::TwoWireEeprom>(); }
    sim::At17Chip* At17() { return SocketChipAs<sim::At17Chip>(); }
    sim::SpiEeprom* Spi() { return SocketChipAs<sim::SpiEeprom>(); }

    uint8_t ChipCell(uint32_t address)
    {
        if (auto* twoWire = TwoWire())
            return twoWire->Cell(address);
        if (auto* spi = Spi())
            return spi->Cell(address);
        if (auto* flash = SocketChipAs<sim::FlashChip>())
            return static_cast<uint8_t>(flash->Cell(address));
        ADD_FAILURE() << "no serial EEPROM in the socket";
        return 0;
    }

    /// Sets a cell as a chip programmed elsewhere would hold it.
    void SetChipCell(uint32_t address, uint8_t value)
    {
        if (auto* twoWire = TwoWire())
            twoWire->SetCell(address, value);
        else if (auto* spi = Spi())
            spi->SetCell(address, value);
        else if (auto* flash = SocketChipAs<sim::FlashChip>())
            flash->SetCell(address, value);
        else
            ADD_FAILURE() << "no serial EEPROM in the socket";
    }

    void SetStuckBit(uint32_t address, uint8_t mask)
    {
        if (auto* twoWire = TwoWire())
            twoWire->SetStuckBits(address, mask, 0);
        else if (auto* spi = Spi())
            spi->SetStuckBits(address, mask, 0);
    }

    void SetNeverReady()
    {
        if (auto* twoWire = TwoWire())
            twoWire->neverReady = true;
        else if (auto* spi = Spi())
            spi->neverReady = true;
    }

    /// Runs `work` as a dialog's button runs it: after the driver's preparation
    /// and BeginStep, with the programmer reset afterwards.
    void AsDialogButton(const std::function<void()>& work)
    {
        ASSERT_EQ(PrepareOperation(), 1);
        LogLineNumber line = 0;
        BeginStep(&line);
        work();
        ResetProgrammer();
    }
};

struct DeviceCase {
    const char* Label;
    const char* Name;
};

// clang-format off
constexpr DeviceCase kDevices[] = {
    {"I2c_Variant0",        "X24C01"},
    {"I2c_Variant1_24C02",  "24C02"},
    {"I2c_Variant1_24C16",  "24C16"},
    {"I2c_Variant2",        "24C64"},
    {"E24xxx_Variant0",     "X24645"},
    {"E24xxx_Variant1",     "X24165"},
    {"E24Fxxx_Variant0",    "X24F016"},
    {"E24Fxxx_Variant1",    "X24F008"},
    {"E24Fxxx_Variant2",    "X24F064"},
    {"At17_Variant0",       "AT17C128"},
    {"At17_Variant1",       "AT17C512"},
    {"At17_Variant2",       "AT17C65"},
    {"Spi_Variant0",        "25C040"},
    {"Spi_Variant1",        "25C640"},
    {"Spi_Variant2",        "X25F004"},
    {"Spi_Variant3",        "25C320"},
    {"Spi_FixedWait",       "25C160"},
};
// One device of each module.
constexpr DeviceCase kModules[] = {
    {"I2cEeprom",    "24C16"},
    {"Eeprom24xxx",  "X24165"},
    {"Eeprom24Fxxx", "X24F016"},
    {"At17Cxxx",     "AT17C65"},
    {"Eeprom25xxx",  "25C640"},
};
// clang-format on

std::string Label(const ::testing::TestParamInfo<DeviceCase>& p)
{
    return p.param.Label;
}

// ---------------------------------------------------------------------------
// A random image programs, verifies, reads back and compares, from address 0 and
// from inside a device page; a range inside a page leaves the bytes before it.

class SerialRoundTrip : public SerialEepromTest, public ::testing::WithParamInterface<std::tuple<DeviceCase, bool>> {};

TEST_P(SerialRoundTrip, ProgramsVerifiesAndReadsBack)
{
    const auto [device, insidePage] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(device.Name));
    const auto page = static_cast<uint32_t>(Device.PageSize);
    const uint32_t start = insidePage ? page / 2 + 1 : 0;
    Config.ChipStart = start;
    Config.BufferStart = start;
    const std::vector<uint8_t> image = FillRandom(0x5E21 + start);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(ChipCell(start + i), image[i]) << "address " << start + i;
    for (uint32_t a = 0; a < start; ++a)
        EXPECT_EQ(ChipCell(a), 0xFF) << "a page write wrapped onto address " << a;

    ASSERT_EQ(FillBuffer(0, Device.DeviceSize - 1, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(BufferByte(start + i), image[i]) << "address " << start + i;
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, SerialRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<DeviceCase, bool>>& p) {
                             return std::string(std::get<0>(p.param).Label) +
                                    (std::get<1>(p.param) ? "_FromInsidePage" : "_FromZero");
                         });

// A range that ends inside a device page writes that page only up to ChipEnd:
// the cells after it keep what the chip held, whatever the buffer holds there.
class ShortLastPage : public SerialEepromTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(ShortLastPage, LeavesTheCellsPastChipEnd)
{
    ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    const auto page = static_cast<uint32_t>(Device.PageSize);
    const uint32_t end = 2 * page + 2;
    for (uint32_t a = 0; a < 3 * page; ++a)
        SetChipCell(a, 0x5A);
    Config.ChipEnd = end;
    Config.BufferEnd = end;
    const std::vector<uint8_t> image = FillRandom(21);
    for (uint32_t a = end + 1; a < 3 * page; ++a)
        SetBufferByte(a, static_cast<uint8_t>(a));
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t a = 0; a <= end; ++a)
        ASSERT_EQ(ChipCell(a), image[a]) << "address " << a;
    for (uint32_t a = end + 1; a < 3 * page; ++a)
        ASSERT_EQ(ChipCell(a), 0x5A) << "address " << a << " past ChipEnd was written";
}

// clang-format off
constexpr DeviceCase kPagedDevices[] = {
    {"I2cEeprom",    "24C02"},
    {"Eeprom24xxx",  "X24165"},
    {"Eeprom24Fxxx", "X24F016"},
    {"At17Cxxx",     "AT17C65"},
    {"Eeprom25xxx",  "25C640"},
    {"MuxEeprom",    "X68C64"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Devices, ShortLastPage, ::testing::ValuesIn(kPagedDevices), Label);

TEST_F(SerialEepromTest, SpiReadStopsAtChipEnd)
{
    ASSERT_NO_FATAL_FAILURE(Select("25C040"));
    const std::vector<uint8_t> image = FillRandom(22);
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(FillBuffer(0, Device.DeviceSize - 1, 0x00), 1);
    Config.ChipEnd = 0x0C;
    ASSERT_EQ(Run(OpRead), 1);
    for (uint32_t a = 0; a <= 0x0C; ++a)
        EXPECT_EQ(BufferByte(a), image[a]);
    // The rest of the page is neither read into the buffer nor compared.
    for (uint32_t a = 0x0D; a < 0x10; ++a)
        EXPECT_EQ(BufferByte(a), 0x00);
    EXPECT_EQ(Run(OpVerify), 1);
}

// ---------------------------------------------------------------------------
// Failure paths of every module.

class SerialModule : public SerialEepromTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override
    {
        SerialEepromTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(SerialModule, StuckBitFailsVerifyAtItsAddress)
{
    const uint32_t address = Device.DeviceSize / 2 + 3;
    std::vector<uint8_t> image = FillRandom(71);
    image[address] |= 0x10;
    SetBufferByte(address, image[address]);
    SetStuckBit(address, 0x10);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_EQ(Step.BufferIndex, address);
    EXPECT_EQ(Step.BufferData, image[address]);
    EXPECT_EQ(Step.ChipData, image[address] & ~0x10);
}

TEST_P(SerialModule, UserBreakEndsThePassPoweredDown)
{
    FillRandom(72);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialModule, LostModuleEndsThePassInBoundedTime)
{
    FillRandom(73);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] { module.Unplugged = true; };
    const uint64_t before = module.Clock().NowUs();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(Link.LinkLost);
    // A few timer bounds at the most, never a wait without end.
    EXPECT_LT(module.Clock().NowUs() - before, 20'000'000u);
}

TEST_P(SerialModule, ZeroPageSizeIsRefusedBeforeThePowerUp)
{
    Device.PageSize = 0;
    FillRandom(74);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Page size 0 is not supported (1 to 256).")) << LogText();
    for (uint32_t a = 0; a < 16; ++a)
        EXPECT_EQ(ChipCell(a), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Modules, SerialModule, ::testing::ValuesIn(kModules), Label);

class SerialEepromReports : public FailureReportChecks<SerialEepromTest>,
                            public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override
    {
        FailureReportChecks<SerialEepromTest>::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(SerialEepromReports, BlankCheckOfAProgrammedChipFailsAtTheFirstProgrammedUnit)
{
    ExpectBlankCheckFailsAtTheProgrammedUnit();
}

TEST_P(SerialEepromReports, DataCompareNamesTheOneDifferingUnit)
{
    ExpectCompareNamesTheOneDifferingUnit();
}

INSTANTIATE_TEST_SUITE_P(Modules, SerialEepromReports, ::testing::ValuesIn(kModules), Label);

// ---------------------------------------------------------------------------
// Ends of a write.

TEST_F(SerialEepromTest, Eeprom24xxxPollsAcknowledgesUntilTheWriteEnds)
{
    ASSERT_NO_FATAL_FAILURE(Select("X24165"));
    FillRandom(81);
    ASSERT_EQ(Run(OpProgram), 1);
    const int pages = static_cast<int>(Device.DeviceSize) / Device.PageSize;
    EXPECT_EQ(TwoWire()->pageWrites, pages);
    // The chip refuses its select while it writes: the module asked until it answered.
    EXPECT_GE(TwoWire()->nackedSelects, pages);
}

TEST_F(SerialEepromTest, Eeprom24xxxNeverReadyFailsAfterHundredPolls)
{
    ASSERT_NO_FATAL_FAILURE(Select("X24165"));
    FillRandom(82);
    TwoWire()->neverReady = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(TwoWire()->pageWrites, 1);
    EXPECT_EQ(TwoWire()->nackedSelects, 100);
}

TEST_F(SerialEepromTest, SpiFixedWriteTimeNeverPolls)
{
    ASSERT_NO_FATAL_FAILURE(Select("25C160"));
    FillRandom(83);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Spi()->statusReads, 0);
    EXPECT_EQ(Spi()->pageWrites, static_cast<int>(Device.DeviceSize) / Device.PageSize);
}

class SpiReady : public SerialEepromTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(SpiReady, NeverReadyChipFailsTheWrite)
{
    ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    FillRandom(84);
    Spi()->neverReady = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_EQ(Spi()->pageWrites, 1);
    EXPECT_EQ(Spi()->statusReads, 1);
}

// Status read until bit 0 clears, and data out watched after one instruction.
// clang-format off
constexpr DeviceCase kSpiPolled[] = {
    {"StatusPolled",   "25C040"},
    {"DataOutWatched", "25C320"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Polled, SpiReady, ::testing::ValuesIn(kSpiPolled), Label);

// An empty socket: nothing acknowledges the first device select of a pass, so
// every pass of the two-wire modules fails with the line that says so, before
// it reads a line the pull-up holds high as FFh bytes or programs blindly.
class TwoWireEmptySocket : public SerialEepromTest,
                           public ::testing::WithParamInterface<std::tuple<DeviceCase, int>> {};

TEST_P(TwoWireEmptySocket, EveryPassSaysThePartDoesNotAnswer)
{
    const auto [device, operation] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(device.Name));
    const std::vector<uint8_t> image = FillRandom(85);
    module.Socket().Remove();
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(operation), -1);
    EXPECT_TRUE(LogHas(" The part does not answer: its device select is not acknowledged.")) << LogText();
    EXPECT_FALSE(LogHas("Read ok!") || LogHas("Blank check ok!") || LogHas("Program ok!")) << LogText();
    for (uint32_t a = 0; a < 16; ++a)
        EXPECT_EQ(BufferByte(a), image[a]) << "address " << a;
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
constexpr DeviceCase kTwoWireDevices[] = {
    {"I2c_Variant0",     "X24C01"},
    {"I2c_Variant1",     "24C16"},
    {"I2c_Variant2",     "24C64"},
    {"E24xxx_Variant0",  "X24645"},
    {"E24xxx_Variant1",  "X24165"},
    {"E24Fxxx_Variant0", "X24F016"},
    {"E24Fxxx_Variant2", "X24F064"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Passes, TwoWireEmptySocket,
                         ::testing::Combine(::testing::ValuesIn(kTwoWireDevices),
                                            ::testing::Values(OpBlankCheck, OpRead, OpProgram)),
                         [](const ::testing::TestParamInfo<std::tuple<DeviceCase, int>>& p) {
                             const int op = std::get<1>(p.param);
                             return std::string(std::get<0>(p.param).Label) + (op == OpBlankCheck ? "_BlankCheck"
                                                                               : op == OpRead     ? "_Read"
                                                                                                  : "_Program");
                         });

// ---------------------------------------------------------------------------
// The parts work only inside their supply window (4.5-5.5 V for these 5 V
// parts, taken one rail step wider: 4.5 V comes out at 4.42 V): a module that
// powers one outside it gets no answer, so its program fails, while both ends
// of the window program and verify.

struct SupplyCase {
    const char* Label;
    const char* Name;
};

// clang-format off
constexpr SupplyCase kSupplyDevices[] = {
    {"I2cEeprom",        "24C16"},
    {"Eeprom24xxx",      "X24165"},
    {"Eeprom24Fxxx",     "X24F016"},
    {"At17Cxxx",         "AT17C65"},
    {"Eeprom25xxx",      "25C640"},
    {"MicrowireEeprom16", "93C46"},
    {"SerialEeprom8",    "MSM16811"},
};
// clang-format on

class SerialSupplyWindow : public SerialEepromTest,
                           public ::testing::WithParamInterface<std::tuple<SupplyCase, int>> {};

TEST_P(SerialSupplyWindow, ProgramsOnlyInsideThePartsWindow)
{
    const auto [device, level] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(device.Name));
    // Every supply of the entry at one level (0.1 V): program, read and verify.
    Device.Vccp = level * 10;
    Device.ReadVcc = level;
    Device.VerifyVcc1 = level;
    Device.VerifyVcc2 = level;
    SetRange(0, 0x3F);
    FillRandom(0x5A1 + level);
    Config.BlankCheckBeforeProgram = 0;
    const bool inside = level >= 45 && level <= 56;
    EXPECT_EQ(Run(OpProgram), inside ? 1 : -1) << LogText();
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Levels, SerialSupplyWindow,
                         ::testing::Combine(::testing::ValuesIn(kSupplyDevices), ::testing::Values(44, 45, 55, 57, 60)),
                         [](const ::testing::TestParamInfo<std::tuple<SupplyCase, int>>& p) {
                             return std::string(std::get<0>(p.param).Label) + "_" +
                                    std::to_string(std::get<1>(p.param));
                         });

// ---------------------------------------------------------------------------
// The configuration EEPROM's identification and RESET polarity.

// In split mode each page is still taken from consecutive window bytes, while
// the index moves on by twice the page for the next one.
TEST_F(SerialEepromTest, At17SplitModeTakesEachPageFromConsecutiveBytes)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C65"));
    const auto page = static_cast<uint32_t>(Device.PageSize);
    Config.Split = 2; // odd bytes: AddressStep 2, offset 1
    std::vector<uint8_t> bytes(4 * page);
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        SetBufferByte(i, bytes[i]);
    }
    Config.ChipEnd = 2 * page - 1;
    Config.BufferEnd = 4 * page - 1;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    for (uint32_t i = 0; i < page; ++i) {
        ASSERT_EQ(ChipCell(i), bytes[1 + i]) << "page 0, byte " << i;
        ASSERT_EQ(ChipCell(page + i), bytes[1 + 2 * page + i]) << "page 1, byte " << i;
    }
    EXPECT_EQ(ChipCell(2 * page), 0xFF);
}

TEST_F(SerialEepromTest, At17WrongIdentificationIsRefusedBeforeAnyData)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C65"));
    FillRandom(91);
    At17()->deviceCode ^= 0x01;
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Invalid device ID."));
    EXPECT_EQ(At17()->pageWrites, 0);
    EXPECT_TRUE(SocketIdle());
    EXPECT_LT(module.Socket().Millivolts(24), 7500);
}

TEST_F(SerialEepromTest, At17FailedAddressPhaseSwitchesTheIdentificationVoltageOffFirst)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C128"));
    sim::TwoWireEepromTraits traits = At17()->Traits();
    traits.selectCode = 0xA8; // does not answer A6h
    module.Socket().InsertCentred(std::make_unique<sim::At17Chip>(traits, sim::ResetPolarityStore::Pin, 4, 0x1E, 0x12));
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas(" Invalid device ID."));
    // The fixture fails the test on the hazard of 11.5 V on an unpowered chip.
    EXPECT_LT(module.Socket().Millivolts(24), 7500);
}

struct PolarityCase {
    const char* Label;
    const char* Name;
    int (*Read)();
    int (*Program)();
};

class At17Polarity : public SerialEepromTest, public ::testing::WithParamInterface<PolarityCase> {};

TEST_P(At17Polarity, ReadsAndWritesBothWays)
{
    const PolarityCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(c.Name));
    auto read = [&c] { EXPECT_EQ(c.Read(), 1); };
    auto program = [&c] { EXPECT_EQ(c.Program(), 1); };
    // The polarity sits apart from the array: no polarity access touches a cell.
    for (uint32_t a : {0x0000u, 0x0001u, 0x0002u, 0x0003u, 0x0200u, 0x0203u, 0x3FFFu})
        At17()->SetCell(a, static_cast<uint8_t>(a * 7 + 1));
    SerialEeprom.At17CxxxResetPolarity = 1;
    AsDialogButton(read);
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 0u);
    EXPECT_FALSE(At17()->ResetActiveLow());

    // Each write programs the opposite of the state last read; the dialog toggles.
    AsDialogButton(program);
    EXPECT_TRUE(At17()->ResetActiveLow());
    SerialEeprom.At17CxxxResetPolarity ^= 1;
    AsDialogButton(read);
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 1u);

    AsDialogButton(program);
    EXPECT_FALSE(At17()->ResetActiveLow());
    AsDialogButton(read);
    EXPECT_EQ(SerialEeprom.At17CxxxResetPolarity, 0u);
    EXPECT_TRUE(SocketIdle());
    for (uint32_t a : {0x0000u, 0x0001u, 0x0002u, 0x0003u, 0x0200u, 0x0203u, 0x3FFFu})
        EXPECT_EQ(At17()->Cell(a), static_cast<uint8_t>(a * 7 + 1)) << "array address " << a;
}

// clang-format off
const PolarityCase kPolarityCases[] = {
    {"SensedOnPin",       "AT17C128", At17CxxxReadResetPolarity,      At17CxxxProgramResetPolarity},
    {"BytesAt20000h",     "AT17C512", At17CxxxReadResetPolarityBytes, At17CxxxProgramResetPolarityBytes},
    {"BytesTwoByteAddr",  "AT17C65", At17CxxxReadResetPolarityBytes, At17CxxxProgramResetPolarityBytes},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Kinds, At17Polarity, ::testing::ValuesIn(kPolarityCases),
                         [](const ::testing::TestParamInfo<PolarityCase>& p) { return p.param.Label; });

TEST_F(SerialEepromTest, At17PolarityReadRefusesAWrongIdentification)
{
    ASSERT_NO_FATAL_FAILURE(Select("AT17C512"));
    At17()->manufacturerCode = 0x55;
    AsDialogButton([] { EXPECT_EQ(At17CxxxReadResetPolarityBytes(), -1); });
    EXPECT_TRUE(LogHas(" Invalid device ID."));
}

// ---------------------------------------------------------------------------
// The protect register of Eeprom24Fxxx sits at the device's last address.

TEST_F(SerialEepromTest, Eeprom24FxxxFindsItsProtectRegisterWhereverTheBufferEnds)
{
    ASSERT_NO_FATAL_FAILURE(Select("X24F016"));
    Config.BufferEnd = 0x1FF; // a data byte's address, were the register found from here
    SerialEeprom.Eeprom24FxxxBlockProtect = 2;
    SerialEeprom.Eeprom24FxxxPpen = 1;
    AsDialogButton([] { EXPECT_EQ(Eeprom24FxxxWriteProtect(), 1); });
    EXPECT_EQ(TwoWire()->ProtectRegister() & 0x98, 0x90);
    EXPECT_EQ(TwoWire()->Cell(0x1FF), 0xFF);
    SerialEeprom.Eeprom24FxxxBlockProtect = 0;
    AsDialogButton([] { EXPECT_EQ(Eeprom24FxxxReadProtect(), 1); });
    EXPECT_EQ(SerialEeprom.Eeprom24FxxxBlockProtect, 2u);
    EXPECT_TRUE(LogHas(" Protect Register : 90"));
}

// This module looks at no acknowledge past the first select: a protect write
// that the chip did not take (the register locked by PPEN with pin 7 high) is
// found by reading the register back, and one with none in the socket by its
// first select.
TEST_F(SerialEepromTest, Eeprom24FxxxProtectWriteThatDidNotTakeFails)
{
    ASSERT_NO_FATAL_FAILURE(Select("X24F016"));
    TwoWire()->SetProtectBits(1, true);
    TwoWire()->writePinTiedHigh = true;
    SerialEeprom.Eeprom24FxxxBlockProtect = 2;
    SerialEeprom.Eeprom24FxxxPpen = 0;
    AsDialogButton([] { EXPECT_EQ(Eeprom24FxxxWriteProtect(), -1); });
    EXPECT_EQ(TwoWire()->ProtectRegister() & 0x98, 0x88);
    module.Socket().Remove();
    AsDialogButton([] { EXPECT_EQ(Eeprom24FxxxWriteProtect(), -1); });
}

// ---------------------------------------------------------------------------
// Facts that the modules and the chip models each keep a copy of, both checked
// against the values written out here from the parts.

TEST(SerialEepromRegistersByHand, ModuleAndModelNameTheSameRegisters)
{
    struct Row {
        const char* what;
        int module;
        int model;
        int hand;
    };
    // clang-format off
    const Row rows[] = {
        {"two-wire select lines", TwoWireRegisters::SelectLines, sim::TwoWireRegisters::kSelectLines, 0},
        {"two-wire bus lines",    TwoWireRegisters::BusLines,    sim::TwoWireRegisters::kBusLines,    3},
        {"two-wire data mode",    TwoWireRegisters::DataMode,    sim::TwoWireRegisters::kDataMode,    4},
        {"two-wire engine",       TwoWireRegisters::Engine,      sim::TwoWireRegisters::kEngine,      7},
        {"AT17 mode lines",       At17Registers::ModeLines,      sim::At17Registers::kModeLines,      0},
        {"AT17 line control",     At17Registers::LineControl,    sim::At17Registers::kLineControl,    3},
        {"AT17 page byte",        At17Registers::Page,           sim::At17Registers::kPage,           6},
        {"AT17 address phase",    At17Registers::Send,           sim::At17Registers::kSend,           7},
        {"AT17 status",           At17Registers::Status,         sim::At17Registers::kStatus,         9},
        {"SPI select",            SpiRegisters::Select,          sim::SpiRegisters::kSelect,          0},
        {"SPI power",             SpiRegisters::Power,           sim::SpiRegisters::kPower,           4},
        {"SPI engine",            SpiRegisters::Engine,          sim::SpiRegisters::kEngine,          7},
    };
    // clang-format on
    for (const Row& r : rows) {
        EXPECT_EQ(r.module, r.hand) << "module: " << r.what;
        EXPECT_EQ(r.model, r.hand) << "model: " << r.what;
    }
}

// Each kind of Eeprom24Fxxx part answers only with its select lines at its
// strap, and only on the data path of mode bit 3 (drive 09h, receive 0Bh).
struct StrapCase {
    const char* name;
    int subVariant;
    uint32_t lines;
};

class Eeprom24FxxxStrapByHand : public SerialEepromTest, public ::testing::WithParamInterface<StrapCase> {};

TEST_P(Eeprom24FxxxStrapByHand, ModuleAndModelAgree)
{
    const StrapCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("X24F016"));
    Device.SubVariant = static_cast<uint8_t>(c.subVariant);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    EXPECT_EQ(TwoWire()->Traits().selectStrap, static_cast<int>(c.lines)) << "model";
    EXPECT_TRUE(TwoWire()->Traits().needsModeBit3) << "model";
    SetRange(0, 0x3F);
    auto writes = RegisterWrites(module, [this] { EXPECT_EQ(Run(OpRead), 1) << LogText(); });
    std::set<uint32_t>& select = writes[TwoWireRegisters::SelectLines];
    select.erase(0x00); // the programmer's reset
    EXPECT_TRUE(select.empty() || select == std::set<uint32_t>{c.lines}) << "module";
    if (c.lines != 0) {
        EXPECT_EQ(select, std::set<uint32_t>{c.lines}) << "module";
    }
    const std::set<uint32_t>& modes = writes[TwoWireRegisters::DataMode];
    EXPECT_TRUE(modes.count(0x09) && modes.count(0x0B)) << "module: the data modes of bit 3";
    EXPECT_FALSE(modes.count(0x01)) << "module: the plain drive mode";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SubVariants, Eeprom24FxxxStrapByHand, ::testing::Values(
    StrapCase{"SubVariant0", 0, 0x02},
    StrapCase{"SubVariant1", 1, 0x05},
    StrapCase{"SubVariant2", 2, 0x04},
    StrapCase{"SubVariant3", 3, 0x00}),
    [](const ::testing::TestParamInfo<StrapCase>& p) { return std::string(p.param.name); });
// clang-format on

// I2cEeprom drives A0-A2 low (its parts compare device-byte bits 1-3 with them)
// and pin 7 high to program a SubVariant 1 part, whose writes need it.
struct I2cLinesCase {
    const char* name;
    int subVariant;
    uint32_t programLines;
    sim::WritePin writePin;
};

class I2cLinesByHand : public SerialEepromTest, public ::testing::WithParamInterface<I2cLinesCase> {};

TEST_P(I2cLinesByHand, ModuleAndModelAgree)
{
    const I2cLinesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("24C02"));
    Device.SubVariant = static_cast<uint8_t>(c.subVariant);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    EXPECT_EQ(TwoWire()->Traits().addressPinMask, 0x0E) << "model";
    EXPECT_EQ(TwoWire()->Traits().writePin, c.writePin) << "model";
    SetRange(0, 0x0F);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    auto writes = RegisterWrites(module, [this] { EXPECT_EQ(Run(OpProgram), 1) << LogText(); });
    const std::set<uint32_t>& lines = writes[TwoWireRegisters::SelectLines];
    ASSERT_FALSE(lines.empty());
    for (const uint32_t v : lines)
        EXPECT_EQ(v & 0x07, 0u) << "module: A0-A2";
    EXPECT_EQ(*lines.rbegin(), c.programLines) << "module: pin 7 while programming";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SubVariants, I2cLinesByHand, ::testing::Values(
    I2cLinesCase{"SubVariant0", 0, 0x00, sim::WritePin::Protect},
    I2cLinesCase{"SubVariant1", 1, 0x08, sim::WritePin::Enable}),
    [](const ::testing::TestParamInfo<I2cLinesCase>& p) { return std::string(p.param.name); });
// clang-format on

// The SPI select register: bit 0 the chip select (low selects), bit 1 /WP, bit 2
// /HOLD; the module keeps /WP and /HOLD high and moves only the select.
TEST_F(SerialEepromTest, SpiLinesByHand)
{
    EXPECT_EQ(sim::SpiRegisters::kLineSelect, 0x01);
    EXPECT_EQ(sim::SpiRegisters::kLineWriteProtect, 0x02);
    EXPECT_EQ(sim::SpiRegisters::kLineHold, 0x04);
    ASSERT_NO_FATAL_FAILURE(Select("25C640"));
    SetRange(0, 0x3F);
    auto writes = RegisterWrites(module, [this] { EXPECT_EQ(Run(OpRead), 1) << LogText(); });
    std::set<uint32_t>& select = writes[SpiRegisters::Select];
    select.erase(0x00); // the programmer's reset, with the chip unpowered
    EXPECT_EQ(select, (std::set<uint32_t>{0x06, 0x07})) << "module";
}

// AT17 identification: 11.5 V on its identification pin (socket pin 24), which
// the model takes within 0.5 V.
TEST_F(SerialEepromTest, At17IdentificationLevelByHand)
{
    EXPECT_EQ(sim::At17Chip::kIdModeMinMv, 11000);
    EXPECT_EQ(sim::At17Chip::kIdModeMaxMv, 12000);
    ASSERT_NO_FATAL_FAILURE(Select("AT17C65"));
    SetRange(0, 0x3F);
    const int32_t peak = PeakMillivolts(module, 24, [this] { EXPECT_EQ(Run(OpRead), 1) << LogText(); });
    EXPECT_NEAR(peak, 11500, 150) << "module";
}

} // namespace
} // namespace velora::test
