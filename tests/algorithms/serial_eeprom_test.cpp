// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROM modules end to end: the demo library's two-wire, configuration
// and SPI parts on the simulated programmer, through the operation driver.
#include "algorithms/memory/serial_eeprom.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/serial_failure_reports.h"
#include "buffer/step_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/memory/flash_chips.h"
#include "sim/memory/serial_eeprom_chips.h"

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

TEST_F(SerialEepromTest, NoDeviceProgramsBlindlyAndFailsVerification)
{
    ASSERT_NO_FATAL_FAILURE(Select("24C02"));
    FillRandom(85);
    module.Socket().Remove();
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    // This module looks at no acknowledge.
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(Run(OpVerify), -1);
}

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

// This module looks at no acknowledge: a protect write that the chip did not
// take (none in the socket, or the register locked by PPEN with pin 7 high)
// is found by reading the register back.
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

} // namespace
} // namespace velora::test
