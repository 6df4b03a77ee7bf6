// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Microwire and pin-driven serial EEPROMs and the serial configuration and
// OTP PROMs end to end: the demo library's devices on the simulated programmer,
// through the operation driver.
#include "algorithms/memory/serial_prom.h"

#include "algorithms/eprom_fixture.h"
#include "algorithms/memory/serial_prom_registers.h"
#include "algorithms/serial_by_hand.h"
#include "algorithms/serial_failure_reports.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "shell/operation_driver.h"
#include "sim/memory/serial_prom_chips.h"
#include "sim/memory/serial_prom_family.h"
#include "sim/memory/serial_prom_registers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

class SerialPromTest : public EpromTest {
protected:
    sim::SerialPromChip* Prom() { return SocketChipAs<sim::SerialPromChip>(); }

    /// The device's units as the chip holds them, bytes in buffer order.
    std::vector<uint8_t> ChipBytes()
    {
        sim::SerialPromChip* chip = Prom();
        std::vector<uint8_t> bytes;
        if (!chip)
            return bytes;
        if (auto* novram = SocketChipAs<sim::SerialNovramChip>()) {
            for (uint32_t u = 0; u < chip->Units(); ++u) {
                bytes.push_back(static_cast<uint8_t>(novram->Eeprom(u)));
                bytes.push_back(static_cast<uint8_t>(novram->Eeprom(u) >> 8));
            }
            return bytes;
        }
        const int unitBytes = SocketChipAs<sim::MicrowireEeprom>() ? 2 : SocketChipAs<sim::OtpEprom33Chip>() ? 4 : 1;
        for (uint32_t u = 0; u < chip->Units(); ++u)
            for (int i = 0; i < unitBytes; ++i)
                bytes.push_back(static_cast<uint8_t>(chip->Cell(u) >> (8 * i)));
        return bytes;
    }

    /// The device's whole range and a random image in the buffer over it.
    std::vector<uint8_t> FillDevice(uint64_t seed)
    {
        SetRange(0, Device.DeviceSize - 1);
        std::mt19937_64 random(seed);
        std::vector<uint8_t> image(Config.BufferEnd - Config.BufferStart + 1);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = i % 97 == 5 ? 0xFF : static_cast<uint8_t>(random());
            SetBufferByte(Config.BufferStart + static_cast<uint32_t>(i), image[i]);
        }
        return image;
    }
};

struct PromDeviceCase {
    const char* Label;
    const char* Name;
};

// clang-format off
constexpr PromDeviceCase kPromDevices[] = {
    {"Microwire93C46",     "93C46"},
    {"Microwire10Bit",     "93C86"},
    {"SerialEeprom8",      "MSM16811"},
    {"SerialNovram",       "X2444"},
    {"Xc17xxx",            "XC1765"},
    {"Xc17xxx32",          "XC17S10"},
    {"SerialConfigProm",   "EPC1064"},
    {"SerialOtpEprom",     "37LV65"},
    {"BitSerialOtpProm",   "XC1736"},
};
// clang-format on

std::string PromLabel(const ::testing::TestParamInfo<PromDeviceCase>& p)
{
    return p.param.Label;
}

class SerialPromDevice : public SerialPromTest, public ::testing::WithParamInterface<PromDeviceCase> {
protected:
    void SetUp() override
    {
        SerialPromTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(SerialPromDevice, RandomImageProgramsVerifiesReadsBackAndCompares)
{
    const std::vector<uint8_t> image = FillDevice(0x5E22);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    const std::vector<uint8_t> cells = ChipBytes();
    ASSERT_EQ(cells.size(), image.size());
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(cells[i], image[i]) << "byte " << i;

    ASSERT_EQ(FillBuffer(0, static_cast<uint32_t>(image.size() - 1), 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(BufferByte(i), image[i]) << "byte " << i;
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, StuckBitFailsVerify)
{
    FillDevice(0x5E23);
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const uint32_t unit = Prom()->Units() / 2 + 1;
    const uint32_t cell = Prom()->Cell(unit);
    Prom()->SetStuckBits(unit, 0x02, ~cell);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, UserBreakEndsThePassPoweredDown)
{
    FillDevice(0x5E24);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(SocketIdle());
}

TEST_P(SerialPromDevice, LostModuleEndsThePassInBoundedTime)
{
    FillDevice(0x5E25);
    Config.BlankCheckBeforeProgram = 0;
    window.onProcessEvents = [this] { module.Unplugged = true; };
    const uint64_t before = module.Clock().NowUs();
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(Link.LinkLost);
    EXPECT_LT(module.Clock().NowUs() - before, 60'000'000u);
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, SerialPromDevice, ::testing::ValuesIn(kPromDevices), PromLabel);

class SerialPromReports : public FailureReportChecks<SerialPromTest>,
                          public ::testing::WithParamInterface<PromDeviceCase> {
protected:
    void SetUp() override
    {
        FailureReportChecks<SerialPromTest>::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    }
};

TEST_P(SerialPromReports, BlankCheckOfAProgrammedChipFailsAtTheFirstProgrammedUnit)
{
    ExpectBlankCheckFailsAtTheProgrammedUnit();
}

TEST_P(SerialPromReports, DataCompareNamesTheOneDifferingUnit)
{
    ExpectCompareNamesTheOneDifferingUnit();
}

INSTANTIATE_TEST_SUITE_P(DemoDevices, SerialPromReports, ::testing::ValuesIn(kPromDevices), PromLabel);

// ---------------------------------------------------------------------------
// MicrowireEeprom16 subtypes: each reads and writes its words, and ends a write
// by its ready mode (a chip that never gets ready fails every polling subtype;
// the fixed-wait subtype never looks).

class MicrowireSubtype : public SerialPromTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SerialPromTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Select("93C46"));
        Device.Variant = static_cast<uint8_t>(GetParam());
        // The words the subtype's address reaches, at most 64.
        const int bits = MicrowireAddressBits[static_cast<size_t>(GetParam())];
        Device.DeviceSize = std::min(1u << bits, 64u);
        ASSERT_NO_FATAL_FAILURE(PlaceChips());
    }
    sim::MicrowireEeprom& Chip() { return ChipAs<sim::MicrowireEeprom>(); }
};

TEST_P(MicrowireSubtype, ProgramsAndReadsBack)
{
    const std::vector<uint8_t> image = FillDevice(0x93C0 + static_cast<uint64_t>(GetParam()));
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Chip().writes, Device.DeviceSize);
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1);
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(BufferByte(i), image[i]) << "byte " << i;
}

TEST_P(MicrowireSubtype, EndsAWriteByItsReadyMode)
{
    FillDevice(0x93D0);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    Chip().neverReady = true;
    const bool polls = MicrowireReadyMode[static_cast<size_t>(GetParam())] != 0;
    EXPECT_EQ(Run(OpProgram), polls ? -1 : 1) << LogText();
    // A fixed wait writes on blindly: the busy chip takes only the first word.
    EXPECT_EQ(Chip().writes, 1u);
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Subtypes, MicrowireSubtype, ::testing::Range(0, kMicrowireSubtypes),
                         [](const ::testing::TestParamInfo<int>& p) { return "Subtype" + std::to_string(p.param); });

// The ready polling of a write lasts 1000 polls of 100 us and a little more: a
// part whose write takes just under 100 ms (ten times its class's longest) is
// waited for, one whose write takes half as long again fails the program step at
// its first word. Subtype 0 reads ready on status bit 0, subtype 3 on bit 2.
struct MicrowireWriteTimeCase {
    const char* name;
    int subtype;
    uint64_t writeNs;
    int expected;
};

class MicrowireWriteTime : public SerialPromTest, public ::testing::WithParamInterface<MicrowireWriteTimeCase> {};

TEST_P(MicrowireWriteTime, ThePollingWaitsOutItsBudgetAndNoLonger)
{
    const MicrowireWriteTimeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("93C46"));
    Device.Variant = static_cast<uint8_t>(c.subtype);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    SetRange(0, 3);
    for (uint32_t i = 0; i <= Config.BufferEnd; ++i)
        SetBufferByte(i, static_cast<uint8_t>(0x11 * (i + 1)));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ChipAs<sim::MicrowireEeprom>().writeNs = c.writeNs;
    EXPECT_EQ(Run(OpProgram), c.expected) << LogText();
    EXPECT_TRUE(LogHas(c.expected == 1 ? "Program ok!" : "Program error!")) << LogText();
    EXPECT_EQ(ChipAs<sim::MicrowireEeprom>().writes, c.expected == 1 ? 4u : 1u);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, MicrowireWriteTime, ::testing::Values(
    MicrowireWriteTimeCase{"ReadyBit0JustInside",  0,  99'000'000,  1},
    MicrowireWriteTimeCase{"ReadyBit0PastIt",      0, 150'000'000, -1},
    MicrowireWriteTimeCase{"ReadyBit2JustInside",  3,  99'000'000,  1},
    MicrowireWriteTimeCase{"ReadyBit2PastIt",      3, 150'000'000, -1}),
    CaseName<MicrowireWriteTimeCase>);
// clang-format on

TEST_F(SerialPromTest, MicrowireSubtypeOutsideTheTableIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Select("93C46"));
    FillDevice(0x93E0);
    Device.Variant = kMicrowireSubtypes;
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Microwire subtype 11 is not supported.")) << LogText();
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(ChipAs<sim::MicrowireEeprom>().IsBlank());
}

TEST_F(SerialPromTest, MicrowireSubVariant1ErasesEachWordFirst)
{
    ASSERT_NO_FATAL_FAILURE(Select("93C46"));
    Device.SubVariant = 1;
    FillDevice(0x93F0);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(ChipAs<sim::MicrowireEeprom>().writes, 2 * Device.DeviceSize);
}

// ---------------------------------------------------------------------------
// SerialEeprom8 and SerialNovram

TEST_F(SerialPromTest, SerialEeprom8EraseLeavesTheChipBlank)
{
    ASSERT_NO_FATAL_FAILURE(Select("MSM16811"));
    FillDevice(0x1781);
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(Run(OpErase), 1) << LogText();
    EXPECT_TRUE(Prom()->IsBlank());
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

TEST_F(SerialPromTest, SerialEeprom8NeverReadyFailsTheFirstWrite)
{
    ASSERT_NO_FATAL_FAILURE(Select("MSM16811"));
    FillDevice(0x1782);
    ChipAs<sim::PinSerialEeprom>().neverReady = true;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(ChipAs<sim::PinSerialEeprom>().writes, 1u);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SerialPromTest, NovramStoresOnlyAfterAWholePass)
{
    ASSERT_NO_FATAL_FAILURE(Select("X2444"));
    auto& chip = ChipAs<sim::SerialNovramChip>();
    FillDevice(0x1201);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;

    // A break ends the pass before its store.
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    EXPECT_EQ(Run(OpProgram), -1);
    window.onProcessEvents = nullptr;
    EXPECT_EQ(chip.stores, 0u);
    EXPECT_TRUE(chip.IsBlank());

    // The whole pass stores once.
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(chip.stores, 1u);
    EXPECT_GE(chip.recalls, 1u);
    for (uint32_t u = 0; u < chip.Units(); ++u)
        EXPECT_EQ(chip.Eeprom(u), BufferWord(u));
}

// ---------------------------------------------------------------------------
// Identification of the configuration PROMs: refused before any data.

struct PromIdCase {
    const char* Label;
    const char* Name;
    const char* Text;
};

class WrongIdentification : public SerialPromTest, public ::testing::WithParamInterface<PromIdCase> {};

TEST_P(WrongIdentification, IsRefusedBeforeAnyData)
{
    ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    if (auto* xc17 = SocketChipAs<sim::Xc17Prom>())
        xc17->id[1] ^= 0x10;
    if (auto* config = SocketChipAs<sim::ConfigPromChip>())
        config->id = "ALTERA8\x01\x02";
    FillDevice(0x1D00);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(GetParam().Text)) << LogText();
    EXPECT_EQ(Prom()->countedPulses, 0u);
    EXPECT_TRUE(Prom()->IsBlank());
    Log.Lines.clear();
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(LogHas(GetParam().Text));
    EXPECT_EQ(BufferByte(0), 0x00);
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
const PromIdCase kPromIdCases[] = {
    {"Xc17xxx",          "XC1765",  " Manufacturer or Device ID Error."},
    {"Xc17xxx32",        "XC17S10", " Invalid device ID."},
    {"SerialConfigProm", "EPC1064", " Invalid Chip ID"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, WrongIdentification, ::testing::ValuesIn(kPromIdCases),
                         [](const ::testing::TestParamInfo<PromIdCase>& p) { return p.param.Label; });

// ---------------------------------------------------------------------------
// Xc17xxx

TEST_F(SerialPromTest, Xc17xxxLogsTheResetPolarityOnlyInARead)
{
    ASSERT_NO_FATAL_FAILURE(Select("XC1765"));
    FillDevice(0x3001);
    ASSERT_EQ(Run(OpProgram), 1);
    EXPECT_FALSE(LogHas(" RESET active high(default)."));
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_TRUE(LogHas(" RESET active high(default)."));
}

// Variant 2 verifies each unit and gives up to two over-program pulses; the
// other Variants leave a unit that did not take to the verify step.
struct PulseCase {
    const char* Label;
    int Variant;
    int PulsesNeeded;
    int Program;
};

class Xc17xxxPulses : public SerialPromTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Xc17xxxPulses, UnitThatNeedsMorePulses)
{
    const PulseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("XC1765"));
    Device.Variant = static_cast<uint8_t>(c.Variant);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    Prom()->pulsesNeeded = c.PulsesNeeded;
    FillDevice(0x3002);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), c.Program) << LogText();
    EXPECT_EQ(Run(OpVerify), c.PulsesNeeded == 1 || (c.Variant == 2 && c.PulsesNeeded <= 3) ? 1 : -1);
}

// clang-format off
const PulseCase kPulseCases[] = {
    {"Variant2TakesOverProgramPulses", 2, 3,  1},
    {"Variant2FailsPastThem",          2, 4, -1},
    {"Variant0LeavesItToVerify",       0, 2,  1},
    {"Variant1LeavesItToVerify",       1, 2,  1},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Variants, Xc17xxxPulses, ::testing::ValuesIn(kPulseCases),
                         [](const ::testing::TestParamInfo<PulseCase>& p) { return p.param.Label; });

TEST_F(SerialPromTest, Xc17xxxBlankUnitsAreNotPulsedButAdvance)
{
    ASSERT_NO_FATAL_FAILURE(Select("XC1765"));
    SetRange(0, Device.DeviceSize - 1);
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0xFF), 1);
    SetBufferByte(Config.BufferEnd, 0x5A);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(Prom()->countedPulses, 1u);
    EXPECT_EQ(Prom()->Cell(Device.DeviceSize - 1), 0x5Au);
}

// Units above 64 KB come from the next page of the buffer, not from the first
// again.
struct LargeCase {
    const char* Label;
    const char* Name;
    int Variant;
};

class LargeStream : public SerialPromTest, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LargeStream, MovesThePageWindowAt64K)
{
    ASSERT_NO_FATAL_FAILURE(Select(GetParam().Name));
    Device.Variant = static_cast<uint8_t>(GetParam().Variant);
    Device.DeviceSize = 0x14000;
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    const std::vector<uint8_t> image = FillDevice(0x6400);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const std::vector<uint8_t> cells = ChipBytes();
    for (uint32_t i = 0; i < image.size(); i += 0x101)
        ASSERT_EQ(cells[i], image[i]) << std::hex << i;
    EXPECT_EQ(cells[0x10000], image[0x10000]);
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferByte(0x13FFF), image[0x13FFF]);
    EXPECT_EQ(BufferByte(0x0FFFF), image[0x0FFFF]);
}

// clang-format off
const LargeCase kLargeCases[] = {
    {"Xc17xxx",          "XC1765",  2},
    {"SerialConfigProm", "EPC1064", 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, LargeStream, ::testing::ValuesIn(kLargeCases),
                         [](const ::testing::TestParamInfo<LargeCase>& p) { return p.param.Label; });

// ---------------------------------------------------------------------------
// SerialConfigProm, SerialOtpEprom, BitSerialOtpProm

TEST_F(SerialPromTest, SerialConfigPromPulsesUntilTheByteTakes)
{
    ASSERT_NO_FATAL_FAILURE(Select("EPC1064"));
    SetRange(0, 0xFF);
    const std::vector<uint8_t> image = FillDevice(0x3201);
    Prom()->pulsesNeeded = 5;
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(ChipBytes()[0x80], image[0x80]);

    // A byte that never takes fails after 99 pulses.
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    Prom()->pulsesNeeded = 1000;
    SetRange(0, 0);
    SetBufferByte(0, 0x00);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Prom()->countedPulses, 99u);
    EXPECT_TRUE(SocketIdle());
}

// SerialConfigProm gives a byte up to 99 pulses: one that takes at the 99th
// programs, one that needs a hundredth fails the program step itself.
struct ConfigPromTriesCase {
    const char* Label;
    int PulsesNeeded;
    int Program;
};

class SerialConfigPromTries : public SerialPromTest, public ::testing::WithParamInterface<ConfigPromTriesCase> {};

TEST_P(SerialConfigPromTries, ByteTakesWithinItsTries)
{
    const ConfigPromTriesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("EPC1064"));
    Prom()->pulsesNeeded = c.PulsesNeeded;
    SetRange(0, 0);
    SetBufferByte(0, 0x00);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), c.Program) << LogText();
    EXPECT_EQ(ChipBytes()[0], c.Program == 1 ? 0x00 : 0xFF);
    EXPECT_TRUE(LogHas(c.Program == 1 ? "Program ok!" : "Program error!")) << LogText();
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
const ConfigPromTriesCase kConfigPromTriesCases[] = {
    {"TakesAtTheLastTry", 99,   1},
    {"NeedsOneMore",      100, -1},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, SerialConfigPromTries, ::testing::ValuesIn(kConfigPromTriesCases),
                         [](const ::testing::TestParamInfo<ConfigPromTriesCase>& p) { return p.param.Label; });

TEST_F(SerialPromTest, SerialOtpEpromCompareListsEveryDifferingByte)
{
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    const std::vector<uint8_t> image = FillDevice(0x3301);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    SetBufferByte(0x41, static_cast<uint8_t>(image[0x41] ^ 0x01));
    SetBufferByte(0x43, static_cast<uint8_t>(image[0x43] ^ 0x80));
    test::TempDir dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int compared = Run(OpDataCompare);
    const auto report = test::ReadFileBytes(dir.File(CompareReportName));
    std::filesystem::current_path(cwd);
    ASSERT_EQ(compared, 1) << LogText();
    EXPECT_EQ(std::string(report.begin(), report.end()),
              "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n" +
                  FormatText("%08Xh:(%02X)-(%02X)\r\n", 0x41, image[0x41] ^ 0x01, image[0x41]) +
                  FormatText("%08Xh:(%02X)-(%02X)\r\n", 0x43, image[0x43] ^ 0x80, image[0x43]));
}

// SerialOtpEprom gives a unit two pulses: one that takes at the second passes,
// one that needs a third, or a stuck one, ends the program step itself (verify
// after program off) with the failure report on its first wrong byte.
struct OtpTriesCase {
    const char* Label;
    int PulsesNeeded;
    int32_t StuckUnit; // -1: none; its bit 8 (byte 1, bit 0) reads 1
    int Program;
    const char* ChipLine;
    const char* BufferLine;
};

class SerialOtpEpromTries : public SerialPromTest, public ::testing::WithParamInterface<OtpTriesCase> {};

TEST_P(SerialOtpEpromTries, FailsInTheProgramStepPastTheLastTry)
{
    const OtpTriesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    SetRange(0, 0x0F);
    ASSERT_EQ(FillBuffer(0, 0x0F, 0x00), 1);
    Prom()->pulsesNeeded = c.PulsesNeeded;
    if (c.StuckUnit >= 0)
        Prom()->SetStuckBits(static_cast<uint32_t>(c.StuckUnit), 0x100, 0x100);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), c.Program) << LogText();
    if (c.Program == 1) {
        EXPECT_TRUE(LogHas("Program ok!"));
        for (uint32_t u = 0; u < 4; ++u)
            EXPECT_EQ(Prom()->Cell(u), 0u) << "unit " << u;
    } else {
        EXPECT_TRUE(LogHas("Program error!")) << LogText();
        EXPECT_TRUE(LogHas(c.ChipLine)) << LogText();
        EXPECT_TRUE(LogHas(c.BufferLine)) << LogText();
    }
    EXPECT_TRUE(SocketIdle());
}

// clang-format off
const OtpTriesCase kOtpTriesCases[] = {
    {"TakesAtTheSecondPulse", 2, -1,  1, "", ""},
    {"NeedsAThird",           3, -1, -1, "  Chip addr: 000000h  data: 00FFh", "Buffer addr: 000000h  data: 0000h"},
    {"StuckUnit",             1,  2, -1, "  Chip addr: 000009h  data: 0001h", "Buffer addr: 000009h  data: 0000h"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, SerialOtpEpromTries, ::testing::ValuesIn(kOtpTriesCases),
                         [](const ::testing::TestParamInfo<OtpTriesCase>& p) { return p.param.Label; });

TEST_F(SerialPromTest, SerialOtpEpromReadsExactlyTheUnitsBelowChipEnd)
{
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    const std::vector<uint8_t> image = FillDevice(0x3302);
    ASSERT_EQ(Run(OpProgram), 1);
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    SetRange(0, 4 * 5 - 1);
    ASSERT_EQ(Run(OpRead), 1);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(BufferByte(i), image[i]);
    EXPECT_EQ(BufferByte(20), 0x00);
}

// A range that is not whole units: exactly ChipStart..ChipEnd is programmed,
// read and compared, the byte at ChipEnd included and nothing after it.
class SerialOtpEpromRangeEnd : public SerialPromTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SerialOtpEpromRangeEnd, ProgramsReadsAndVerifiesExactlyTheRange)
{
    const uint32_t end = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    const std::vector<uint8_t> image = FillDevice(0x3304);
    SetRange(0, end);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!"));
    const std::vector<uint8_t> cells = ChipBytes();
    for (uint32_t i = 0; i <= end; ++i)
        EXPECT_EQ(cells[i], image[i]) << "byte " << i;
    for (uint32_t i = end + 1; i < end + 8; ++i)
        EXPECT_EQ(cells[i], 0xFF) << "byte " << i << " past ChipEnd was programmed";

    SetRange(0, Device.DeviceSize - 1);
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    SetRange(0, end);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i <= end; ++i)
        EXPECT_EQ(BufferByte(i), image[i]) << "byte " << i;
    for (uint32_t i = end + 1; i < end + 8; ++i)
        EXPECT_EQ(BufferByte(i), 0x00) << "byte " << i << " past ChipEnd was read into the buffer";

    // The byte at ChipEnd is compared: a difference there fails the verify.
    SetBufferByte(end, static_cast<uint8_t>(image[end] ^ 0x01));
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(Step.BufferIndex, end);
}

INSTANTIATE_TEST_SUITE_P(Ends, SerialOtpEpromRangeEnd, ::testing::Values(0x0Fu, 0x10u, 0x11u, 0x12u),
                         [](const ::testing::TestParamInfo<uint32_t>& p) { return "End" + std::to_string(p.param); });

// The stream parts program a range that ends inside a unit up to ChipEnd only:
// the rest of the unit stays unprogrammed, whatever the buffer holds there.
class OtpRangeEndsInsideAUnit : public SerialPromDevice {};

TEST_P(OtpRangeEndsInsideAUnit, BurnsNothingPastChipEnd)
{
    const std::vector<uint8_t> image = FillDevice(0x3306);
    const uint32_t end = 0x12;
    SetRange(0, end);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    const std::vector<uint8_t> cells = ChipBytes();
    for (uint32_t i = 0; i <= end; ++i)
        EXPECT_EQ(cells[i], image[i]) << "byte " << i;
    for (uint32_t i = end + 1; i < 0x20; ++i)
        EXPECT_EQ(cells[i], 0xFF) << "byte " << i << " past ChipEnd was burned";
}

// clang-format off
constexpr PromDeviceCase kOtpStreams[] = {
    {"Xc17xxx",          "XC1765"},
    {"Xc17xxx32",        "XC17S10"},
    {"SerialConfigProm", "EPC1064"},
    {"SerialOtpEprom",   "37LV65"},
    {"BitSerialOtpProm", "XC1736"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Streams, OtpRangeEndsInsideAUnit, ::testing::ValuesIn(kOtpStreams), PromLabel);

// The stream parts are read and written from their first byte: a range from
// elsewhere would be laid onto the chip's first bytes, burning over what they
// hold, so it is refused before any switch closes and the buffer stays as it is.
class OtpStreamChipStart : public SerialPromDevice {};

TEST_P(OtpStreamChipStart, AChipStartOtherThanZeroIsRefusedBeforePowerUp)
{
    const std::vector<uint8_t> before = FillDevice(0x3307);
    SetRange(0x13, 0xC6);
    Config.BlankCheckBeforeProgram = 0;
    module.Record().Clear();
    module.Record().Enable(sim::EventKind::SwitchChange);
    for (const int operation : {OpProgram, OpRead, OpVerify, OpBlankCheck}) {
        Log.Lines.clear();
        EXPECT_EQ(Run(operation), -1) << operation;
        EXPECT_TRUE(LogHas(" This chip is read and written as a stream from its first byte: set the chip start "
                           "to 000000h."))
            << operation << LogText();
    }
    // Register 25's latches, which the driver sets for every operation, switch
    // nothing.
    for (const sim::Event& e : module.Record().OfKind(sim::EventKind::SwitchChange))
        EXPECT_TRUE(e.a == 25 || e.c == 0) << "a switch closed: register " << e.a;
    EXPECT_TRUE(Prom()->IsBlank());
    for (uint32_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(BufferByte(i), before[i]) << "buffer byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Streams, OtpStreamChipStart, ::testing::ValuesIn(kOtpStreams), PromLabel);

// A damaged Variant would ask for a column field wider than any address: the
// module refuses it before the power-up, and the family builds no chip for it.
TEST_F(SerialPromTest, SerialOtpEpromRefusesAColumnFieldPastItsAddress)
{
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    FillDevice(0x3305);
    Device.Variant = 30;
    EXPECT_EQ(sim::MakeSerialPromChip(Device), nullptr);
    Config.BlankCheckBeforeProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Variant 30 is not supported (0 to 8).")) << LogText();
    EXPECT_EQ(Prom()->countedPulses, 0u);
    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SerialPromTest, SerialOtpEpromVariant2ShiftsSixColumnBits)
{
    ASSERT_NO_FATAL_FAILURE(Select("37LV65"));
    Device.Variant = 2;
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    const std::vector<uint8_t> image = FillDevice(0x3303);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_EQ(ChipBytes(), image);
}

TEST_F(SerialPromTest, BitSerialOtpPromFailsOnTheFirstBitThatDoesNotTake)
{
    ASSERT_NO_FATAL_FAILURE(Select("XC1736"));
    SetRange(0, 0x1F);
    ASSERT_EQ(FillBuffer(0, 0x1F, 0xFF), 1);
    SetBufferByte(3, 0xFE);
    Prom()->pulsesNeeded = 2;
    Config.BlankCheckBeforeProgram = 0;
    // Without verify after program, only the program step can find the bit.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!")) << LogText();
    EXPECT_EQ(Step.BufferData, 0xFE);
    EXPECT_TRUE(Prom()->IsBlank());
    EXPECT_TRUE(SocketIdle());
}

TEST_F(SerialPromTest, BitSerialOtpPromReadStoresNothingPastChipEnd)
{
    ASSERT_NO_FATAL_FAILURE(Select("XC1736"));
    const std::vector<uint8_t> image = FillDevice(0x3501);
    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0x00), 1);
    SetRange(0, 10);
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferByte(10), image[10]);
    EXPECT_EQ(BufferByte(11), 0x00);
}

// ---------------------------------------------------------------------------
// Facts that the modules and the chip models each keep a copy of, both checked
// against the values written out here from the parts.

TEST(SerialPromRegistersByHand, ModuleAndModelNameTheSameRegisters)
{
    struct Row {
        const char* what;
        int module;
        int model;
        int hand;
    };
    // clang-format off
    const Row rows[] = {
        {"Microwire select",      MicrowireRegisters::Select,       sim::MicrowireRegisters::kSelect,      0},
        {"Microwire ready route", MicrowireRegisters::ReadyRoute,   sim::MicrowireRegisters::kReadyRoute,  4},
        {"Microwire shift high",  MicrowireRegisters::ShiftHigh,    sim::MicrowireRegisters::kShiftHigh,   7},
        {"Microwire status",      MicrowireRegisters::Status,       sim::MicrowireRegisters::kStatus,      9},
        {"Xc17 control lines",    Xc17Registers::ControlLines,      sim::Xc17Registers::kControlLines,     0},
        {"Xc17 entry lines",      Xc17Registers::EntryLines,        sim::Xc17Registers::kEntryLines,       3},
        {"Xc17 shift",            Xc17Registers::Shift,             sim::Xc17Registers::kShift,            6},
        {"Xc17 identification",   Xc17Registers::IdShift,           sim::Xc17Registers::kIdShift,          7},
        {"Xc17 clocks",           Xc17Registers::Clocks,            sim::Xc17Registers::kClocks,           8},
        {"Xc17 status",           Xc17Registers::Status,            sim::Xc17Registers::kStatus,           9},
        {"line image release",    LineImageRegisters::DataRelease,  sim::LineImageRegisters::kDataRelease, 1},
        {"line image data in",    LineImageRegisters::DataIn,       sim::LineImageRegisters::kDataIn,      6},
    };
    // clang-format on
    for (const Row& r : rows) {
        EXPECT_EQ(r.module, r.hand) << "module: " << r.what;
        EXPECT_EQ(r.model, r.hand) << "model: " << r.what;
    }
}

// The Microwire subtypes: the module's opcode and address clocks, the model's
// address field after the 2-bit opcode, and the organisation lines both put on
// register 0 (the 10-bit part of subtype 10 with both high).
struct MicrowireFactCase {
    int subtype;
    int opcodeBits, addressBits; // the module's
    int field;                   // the model's
    uint32_t organisation;
};

class MicrowireFactsByHand : public SerialPromTest, public ::testing::WithParamInterface<MicrowireFactCase> {};

TEST_P(MicrowireFactsByHand, ModuleAndModelAgree)
{
    const MicrowireFactCase& c = GetParam();
    const auto i = static_cast<size_t>(c.subtype);
    EXPECT_EQ(MicrowireOpcodeBits[i], c.opcodeBits) << "module";
    EXPECT_EQ(MicrowireAddressBits[i], c.addressBits) << "module";
    ASSERT_NO_FATAL_FAILURE(Select("93C46"));
    Device.Variant = static_cast<uint8_t>(c.subtype);
    Device.DeviceSize = 16;
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    auto& chip = ChipAs<sim::MicrowireEeprom>();
    EXPECT_EQ(chip.AddressBits(), c.field) << "model";
    EXPECT_EQ(chip.wordOrganisation, c.organisation) << "model";
    SetRange(0, Device.DeviceSize - 1);
    auto writes = RegisterWrites(module, [this] { EXPECT_EQ(Run(OpRead), 1) << LogText(); });
    std::set<uint32_t> selected;
    for (const uint32_t v : writes[MicrowireRegisters::Select])
        if (v & 0x01)
            selected.insert(v);
    EXPECT_EQ(selected, std::set<uint32_t>{c.organisation | 0x01}) << "module";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Subtypes, MicrowireFactsByHand, ::testing::Values(
    MicrowireFactCase{0,  2, 6,  6,  0x02},
    MicrowireFactCase{4,  4, 7,  9,  0x02},
    MicrowireFactCase{6,  4, 8,  10, 0x02},
    MicrowireFactCase{8,  4, 4,  6,  0x02},
    MicrowireFactCase{10, 2, 10, 10, 0x06}),
    [](const ::testing::TestParamInfo<MicrowireFactCase>& p) { return "Subtype" + std::to_string(p.param.subtype); });
// clang-format on

// The configuration PROMs' clock positions by Variant: the module's table and
// the model's identification and polarity positions.
struct Xc17PositionCase {
    const char* device;
    int variant;
    uint32_t id, polarity; // polarity 0: the word part, whose polarity follows the data
};

class Xc17PositionsByHand : public SerialPromTest, public ::testing::WithParamInterface<Xc17PositionCase> {};

TEST_P(Xc17PositionsByHand, ModuleAndModelAgree)
{
    const Xc17PositionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(c.device));
    Device.Variant = static_cast<uint8_t>(c.variant);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    const sim::Xc17PromTraits& model = ChipAs<sim::Xc17Prom>().Prom();
    const Xc17xxxPositions& table = Xc17xxxPositionsOf(c.variant);
    EXPECT_EQ(model.idPosition, c.id) << "model";
    if (c.polarity != 0) {
        EXPECT_EQ(model.polarityPosition, c.polarity) << "model";
        EXPECT_EQ(static_cast<uint32_t>(table.Identification), c.id) << "module";
        EXPECT_EQ(static_cast<uint32_t>(table.Polarity), c.polarity) << "module";
    } else {
        EXPECT_EQ(static_cast<uint32_t>(table.Identification32), c.id) << "module";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Variants, Xc17PositionsByHand, ::testing::Values(
    Xc17PositionCase{"XC1765",  0, 2056,  2048},
    Xc17PositionCase{"XC1765",  1, 4600,  4104},
    Xc17PositionCase{"XC1765",  2, 19791, 16384},
    Xc17PositionCase{"XC17S10", 1, 2056,  0},
    Xc17PositionCase{"XC17S10", 2, 4104,  0}),
    [](const ::testing::TestParamInfo<Xc17PositionCase>& p) {
        return std::string(p.param.polarity ? "Units" : "Words") + "Variant" + std::to_string(p.param.variant);
    });
// clang-format on

// The level the byte parts are verified with on their programming pin (socket
// pin 27): 5.2 V for the 5 V parts, 3.7 V for the 3.3 V parts; the model reads
// right only within 0.5 V of it.
struct Xc17ReadLevelCase {
    const char* name;
    int subVariant;
    int32_t mv;
};

class Xc17ReadLevelByHand : public SerialPromTest, public ::testing::WithParamInterface<Xc17ReadLevelCase> {};

TEST_P(Xc17ReadLevelByHand, ModuleAndModelAgree)
{
    const Xc17ReadLevelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select("XC1765"));
    Device.SubVariant = static_cast<uint8_t>(c.subVariant);
    ASSERT_NO_FATAL_FAILURE(PlaceChips());
    auto& chip = ChipAs<sim::Xc17Prom>();
    EXPECT_EQ(chip.Prom().readPinMinMv, c.mv - 500) << "model";
    EXPECT_EQ(chip.Prom().readPinMaxMv, c.mv + 500) << "model";
    SetRange(0, 0xFF);
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0xFF), 1); // a blank part
    // The level the pin's supply holds while the verify streams the bytes, which
    // ends the pass: the last one seen before the power-down.
    int32_t last = 0;
    SampleAtEveryAccess(
        module,
        [&] {
            const int32_t mv = module.Socket().Millivolts(27);
            const sim::PinSwitches sw = module.Switches(27);
            if ((sw.vpp || sw.routedVpp) && !chip.ProgrammingMode())
                last = mv;
        },
        [this] { EXPECT_EQ(Run(OpVerify), 1) << LogText(); });
    EXPECT_NEAR(last, c.mv, 150) << "module";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SubVariants, Xc17ReadLevelByHand, ::testing::Values(
    Xc17ReadLevelCase{"FiveVolt",  1, 5200},
    Xc17ReadLevelCase{"ThreeVolt", 2, 3700}),
    [](const ::testing::TestParamInfo<Xc17ReadLevelCase>& p) { return std::string(p.param.name); });
// clang-format on

} // namespace
} // namespace velora::test
