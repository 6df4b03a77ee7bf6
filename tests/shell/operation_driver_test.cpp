// SPDX-License-Identifier: GPL-3.0-or-later
//
// The operation driver on the simulated programmer, with the scripted family in
// the rows of the algorithm table: the steps, log lines, counters, pass lamps and
// failure reports of every operation, the compare report, the gang and the user
// break. Each test runs in a private current directory (the compare report's).
#include "shell/operation_driver.h"

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/link_state.h"
#include "mklib/library_writer.h"
#include "platform/files.h"
#include "scripted_family.h"
#include "sim/image_registry.h"
#include "support/directory_sync_fault.h"
#include "support/failing_read_storage.h"
#include "support/full_disk_storage.h"
#include "support/gang_sense_image.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace velora {
namespace {

using test::FamilyEntry;
using test::ScriptedFamily;
using Lines = std::vector<std::string>;

constexpr int kDeviceImage = 9;
constexpr uint32_t kUnits = 0x400;
constexpr int kAllOperations = 0x5FF;
const std::string T = "<time>";
const std::string kReportHeader = "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n";

std::vector<uint8_t> BytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

class DriverTest : public test::ProgramTest {
protected:
    DriverTest() : previousDir_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir_.Path());
        mklib::LibraryWriter writer;
        std::string fault;
        EXPECT_TRUE(writer.AddImage(PinConfigDownloadNumber, "pins", &fault)) << fault;
        EXPECT_TRUE(writer.AddImage(kDeviceImage, "scripted", &fault)) << fault;
        library_.Install(writer);
    }
    ~DriverTest() override
    {
        FreeBuffers();
        std::filesystem::current_path(previousDir_);
    }
    void SetUp() override
    {
        BuildAlgorithmTable(test::ScriptedFamilies());
        UseDevice(0);
        ASSERT_EQ(InitBuffers(), 1);
    }

    /// A device of the scripted family: a 28-pin package, `units` units of
    /// `wordWidth` bits, every operation enabled, chip and buffer range from 0.
    static void UseDevice(int algorithm, int kind = KindEprom, int wordWidth = 8, uint32_t units = kUnits)
    {
        Device.AlgorithmNumber = algorithm;
        Device.DeviceKind = kind;
        Device.WordWidth = static_cast<uint8_t>(wordWidth);
        Device.DownloadNumber = kDeviceImage;
        Device.OperationMask = kAllOperations;
        Device.PackageIndex = 13;
        const uint32_t bytes = wordWidth > 8 ? units * 2 : units;
        Device.DeviceSize = bytes;
        Device.ReadVcc = Device.VerifyVcc1 = Device.VerifyVcc2 = 50;
        Config.ChipStart = 0;
        Config.ChipEnd = units - 1;
        Config.BufferStart = 0;
        Config.BufferEnd = bytes - 1;
        test::ResetScriptedFamily(units, wordWidth > 8 ? 0xFFFF : 0xFF);
    }

    /// A gang of `size` + 1 sockets on a fitted adapter. Every image the driver
    /// loads is replaced by one that shows the adapter's sense lines.
    void UseGang(int size)
    {
        module.Gang().fitted = true;
        Device.DeviceFlags = DeviceFlagGang;
        Config.GangSize = size;
        module.OnDownload = [this] { module.LoadImage(std::make_unique<test::GangSenseImage>(module)); };
    }

    int Run(int operation) { return RunOperation(&stepLine_, operation); }

    /// The log, with the elapsed-time line (whose figure varies) as "<time>".
    static Lines LogLines()
    {
        static const std::regex time("-{32}> [0-9]+\\.[0-9]{2} Sec\\.");
        Lines out;
        for (const std::string& line : Log.Lines)
            out.push_back(std::regex_match(line, time) ? T : line);
        return out;
    }

    /// The family's calls: "R<mode>", "P", "E", "S", "O", "X" (encryption), with
    /// "@<socket>" for gang sockets beyond the first and "/<vcc>" when asked.
    static std::string Calls(bool withVcc = false)
    {
        std::string out;
        for (const test::FamilyCall& c : ScriptedFamily.calls) {
            if (!out.empty())
                out += ' ';
            switch (c.entry) {
            case FamilyEntry::Run: out += "R" + std::to_string(c.mode); break;
            case FamilyEntry::Program: out += "P"; break;
            case FamilyEntry::Erase: out += "E"; break;
            case FamilyEntry::Secure: out += "S"; break;
            case FamilyEntry::Option: out += "O"; break;
            case FamilyEntry::Encryption: out += "X"; break;
            }
            if (c.socket != 0)
                out += "@" + std::to_string(c.socket);
            if (withVcc)
                out += "/" + std::to_string(c.vcc);
        }
        return out;
    }

    static void SetBufferByte(uint32_t address, uint8_t value)
    {
        ASSERT_EQ(SwapToPage(address, 1), 1);
        Buffer.BufferWindow[address & 0xFFFF] = value;
    }
    static uint8_t BufferByte(uint32_t address)
    {
        EXPECT_EQ(SwapToPage(address, 0), 1);
        return Buffer.BufferWindow[address & 0xFFFF];
    }

    std::vector<int> LitGangLamps()
    {
        std::vector<int> lit;
        for (int i = 0; i < 8; ++i)
            if (module.Gang().SocketPassLit(i))
                lit.push_back(i);
        return lit;
    }

    std::vector<std::string> DirectoryEntries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    test::TempDir dir_;
    std::filesystem::path previousDir_;
    test::TempLibrary library_;
    LogLineNumber stepLine_ = 0;
};

// ---------------------------------------------------------------------------
// Sequences: which steps run, what they log, and what the operation counts.

struct SequenceCase {
    const char* name;
    int algorithm;
    int operation;
    Lines lines;
    const char* calls;
    int result = 1;
    int mask = kAllOperations;
    bool blankCheckFirst = true;
    bool verifyAfterProgram = true;
    bool verifyAfterRead = false;
    /// An entry scripted to return a result without a pass.
    std::optional<std::pair<FamilyEntry, int>> script = std::nullopt;
};

class Sequences : public DriverTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequences, RunTheirStepsWithTheirLinesAndCountProgramAndAuto)
{
    const SequenceCase& c = GetParam();
    UseDevice(c.algorithm);
    Device.OperationMask = c.mask;
    Config.BlankCheckBeforeProgram = c.blankCheckFirst;
    Config.VerifyAfterProgram = c.verifyAfterProgram;
    Config.VerifyAfterRead = c.verifyAfterRead;
    if (c.script)
        ScriptedFamily.script[c.script->first].push_back(test::Returning(c.script->second));

    EXPECT_EQ(Run(c.operation), c.result);
    EXPECT_EQ(LogLines(), c.lines);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(module.Gang().SinglePassLit(), c.result == 1);
    const bool counted = c.operation == OpProgram || c.operation == OpAuto;
    EXPECT_EQ(Driver.TotalCount, counted ? 1 : 0);
    EXPECT_EQ(Driver.SuccessCount, counted && c.result == 1 ? 1 : 0);
    EXPECT_EQ(Driver.FailureCount, counted && c.result != 1 ? 1 : 0);
    EXPECT_EQ(window.counters[0], Driver.TotalCount);
    EXPECT_EQ(window.counters[1], Driver.SuccessCount);
    EXPECT_EQ(window.counters[2], Driver.FailureCount);
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Step.CompareFile, nullptr);
    EXPECT_EQ(DirectoryEntries(), c.operation == OpDataCompare && c.result == 1 ? std::vector<std::string>{"COMPARE.VL"}
                                                                                : std::vector<std::string>{});
}

// clang-format off
const SequenceCase kSequenceCases[] = {
    {"BlankCheck",           0, OpBlankCheck,  {"Blank check ok!", T}, "R0"},
    {"Program",              0, OpProgram,     {"Blank check ok!", "Program ok!", "Verification ok!!", T}, "R0 P R3"},
    {"ProgramAlone",         0, OpProgram,     {"Program ok!", T}, "P", 1, kAllOperations, false, false},
    {"ProgramBlankCheckOff", 0, OpProgram,     {"Program ok!", "Verification ok!!", T}, "P R3", 1, kAllOperations & ~OpMaskBlankCheck},
    {"Read",                 0, OpRead,        {"Read ok!", "-Checksum : FC00h", T}, "R2"},
    {"ReadThenVerify",       0, OpRead,        {"Read ok!", "Verification ok!!", "-Checksum : FC00h", T}, "R2 R3", 1, kAllOperations, true, true, true},
    {"Verify",               0, OpVerify,      {"Verification ok!!", T}, "R3"},
    {"DataCompare",          0, OpDataCompare, {"Create Data Compare file ok!", "See file name COMPARE.VL", T}, "R4"},
    {"Erase",                0, OpErase,       {"Erase ok!", T}, "E"},
    {"Security",           100, OpSecurity,    {"Security ok!", T}, "S"},
    {"Encryption",         100, OpEncryption,  {"Encryption ok!", T}, "X"},
    {"Auto",               105, OpAuto,        {"Erase ok!", "Blank check ok!", "Program ok!", "Verification ok!!", "Security ok!", T}, "E R0 P R3 S"},
    {"AutoWithoutErase",   105, OpAuto,        {"Blank check ok!", "Program ok!", "Verification ok!!", "Security ok!", T}, "R0 P R3 S", 1, kAllOperations & ~OpMaskErase},
    // Failures whose operation prints no report.
    {"ReadError",            0, OpRead,        {"Read error!", "-Checksum : FC00h", T}, "R2", -1, kAllOperations, true, true, true, std::pair{FamilyEntry::Run, -1}},
    {"EraseError",           0, OpErase,       {"Erase error!", T}, "E", -1, kAllOperations, true, true, false, std::pair{FamilyEntry::Erase, -1}},
    {"SecurityError",      100, OpSecurity,    {"Security error!", T}, "S", -1, kAllOperations, true, true, false, std::pair{FamilyEntry::Secure, -1}},
    {"EncryptionError",    100, OpEncryption,  {"Encryption error!", T}, "X", -1, kAllOperations, true, true, false, std::pair{FamilyEntry::Encryption, -1}},
    {"AutoStopsAtAFailure",105, OpAuto,        {"Erase ok!", "Blank check ok!", "Program error!", T}, "E R0 P", -1, kAllOperations, true, true, false, std::pair{FamilyEntry::Program, -1}},
    // Results that are neither 1 nor -1 leave the progress line and stop the sequence.
    {"ReadNothingDone",      0, OpRead,        {"Reading ...", "-Checksum : FC00h", T}, "R2", 0, kAllOperations, true, true, true, std::pair{FamilyEntry::Run, 0}},
    {"ProgramNothingDone",   0, OpProgram,     {"Blank check ok!", "Programming ...", T}, "R0 P", 0, kAllOperations, true, true, false, std::pair{FamilyEntry::Program, 0}},
    {"EncryptionWithoutProgrammer", 0, OpEncryption, {"Encryption...", T}, "", 0},
    {"ReadSkippedWithoutRun", 142, OpRead,     {"-Checksum : FC00h", T}, ""},
    // Row 1's family is not registered: its slots hold the not-supported entries.
    {"NoFamilyBlankCheck",   1, OpBlankCheck,  {"Blank checking ...", T}, "", 0},
    {"NoFamilyProgram",      1, OpProgram,     {"Blank checking ...", T}, "", 0},
    {"NoFamilyProgramSkipped", 1, OpProgram,   {T}, "", 1, kAllOperations, false, false},
    {"NoFamilyReadSkipped",  1, OpRead,        {"-Checksum : FC00h", T}, ""},
    {"NoFamilyVerify",       1, OpVerify,      {"Verifying ...", T}, "", 0},
    {"NoFamilyDataCompare",  1, OpDataCompare, {"Data Compare ...", T}, "", 0},
    {"NoFamilyErase",        1, OpErase,       {"Erasing ...", T}, "", 0},
    {"NoFamilySecurity",     1, OpSecurity,    {"Securing ...", T}, "", 0},
    {"NoFamilyAuto",         1, OpAuto,        {"Erasing ...", T}, "", 0},
    // A step whose command the device lacks is skipped as a success.
    {"NothingEnabled",       0, OpAuto,        {T}, "", 1, OpMaskAuto},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Driver, Sequences, ::testing::ValuesIn(kSequenceCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DriverTest, ANumberThatIsNoOperationDoesNothing)
{
    module.Record().Enable(sim::EventKind::PortWrite);
    EXPECT_EQ(Run(8), 0);
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_TRUE(module.Record().OfKind(sim::EventKind::PortWrite).empty());
}

TEST_F(DriverTest, ProgramWritesTheSplitModesBytesAndReadFillsTheBuffer)
{
    Config.Split = 2; // odd bytes
    for (uint32_t a = 0; a < 2 * kUnits; ++a)
        SetBufferByte(a, static_cast<uint8_t>(a * 7));
    ASSERT_EQ(Run(OpProgram), 1);
    for (uint32_t a = 0; a < kUnits; ++a)
        ASSERT_EQ(ScriptedFamily.chips[0][a], static_cast<uint8_t>((2 * a + 1) * 7)) << a;

    Config.Split = 0;
    ScriptedFamily.chips[0][3] = 0x5A;
    ScriptedFamily.calls.clear();
    Log = LogState{};
    ASSERT_EQ(Run(OpRead), 1);
    EXPECT_EQ(BufferByte(3), 0x5A);
    EXPECT_EQ(BufferByte(kUnits - 1), ScriptedFamily.chips[0][kUnits - 1]);
    uint32_t sum = 0;
    for (uint32_t a = 0; a < kUnits; ++a)
        sum += ScriptedFamily.chips[0][a];
    EXPECT_EQ(LogLines(), (Lines{"Read ok!", FormatText("-Checksum : %04Xh", sum & 0xFFFF), T}));
    EXPECT_GT(window.infoRefreshes, 0);
}

// ---------------------------------------------------------------------------
// Failure reports.

TEST_F(DriverTest, ProgramOnANonBlankDeviceStopsAtTheBlankCheckAndReportsTheUnit)
{
    ScriptedFamily.chips[0][0x123] = 0x7F;
    EXPECT_EQ(Run(OpProgram), -1);
    // The blank check compared no buffer byte: its own format, no buffer line.
    EXPECT_EQ(LogLines(), (Lines{"Blank check error!", " Chip addr: 000123h  data: 007Fh", T}));
    EXPECT_EQ(Calls(), "R0");
    EXPECT_EQ(Driver.TotalCount, 1);
    EXPECT_EQ(Driver.FailureCount, 1);
    EXPECT_FALSE(module.Gang().SinglePassLit());

    Log = LogState{};
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(LogLines(), (Lines{"Blank check error!", " Chip addr: 000123h  data: 007Fh", T}));
    EXPECT_EQ(Driver.TotalCount, 1); // a blank check is not counted
}

TEST_F(DriverTest, AFailedUnitEndsTheProgramStepWithTheValuesReadAndExpected)
{
    SetBufferByte(0x40, 0x00);
    ScriptedFamily.stuckHigh[{0, 0x40}] = 0x01;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(LogLines(), (Lines{"Blank check ok!", "Program error!", "  Chip addr: 000040h  data: 0001h",
                                 "Buffer addr: 000040h  data: 0000h", T}));
    EXPECT_EQ(Calls(), "R0 P");
}

TEST_F(DriverTest, APldReportsItsFailingFuse)
{
    UseDevice(219, KindPld);
    test::ScriptedResult failed = test::Returning(-1);
    failed.failAddress = 1234;
    ScriptedFamily.script[FamilyEntry::Run].push_back(failed);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(LogLines(), (Lines{"Verification error!", " Fail address : 1234(4D2h)", T}));
}

// ---------------------------------------------------------------------------
// Refusals: an entry that cannot serve the range it is given says so
// (RefuseStep) and fails no unit. The log holds the refusal and the error line
// of the operation chosen, no failure report; no lamp is lit, and a program
// counts as a failure.

constexpr const char* kRefusal = " This part cannot serve that range.";

struct RefusalCase {
    const char* name;
    int algorithm;
    int operation;
    FamilyEntry refusing;
    Lines lines;
    const char* calls;
    int kind = KindEprom;
    int gangSize = 0;
    bool blankCheckFirst = true;
    uint32_t reportsAfterBreak = 0;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Refusals : public DriverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, LogOnlyTheRefusalAndTheOperationsErrorLine)
{
    const RefusalCase& c = GetParam();
    UseDevice(c.algorithm, c.kind);
    Config.ChipStart = 0x13;
    Config.BlankCheckBeforeProgram = c.blankCheckFirst;
    Config.VerifyAfterRead = 1;
    Device.VerifyVcc1 = 45; // two verify levels, neither of them verified
    Device.VerifyVcc2 = 55;
    if (c.gangSize != 0)
        UseGang(c.gangSize);
    ScriptedFamily.script[c.refusing].push_back(test::Refusing(kRefusal));

    EXPECT_EQ(Run(c.operation), -1);
    EXPECT_EQ(LogLines(), c.lines);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_FALSE(module.Gang().SinglePassLit());
    EXPECT_EQ(LitGangLamps(), std::vector<int>{});
    const bool counted = c.operation == OpProgram || c.operation == OpAuto;
    EXPECT_EQ(Driver.FailureCount, counted ? c.gangSize + 1 : 0);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{});

    // The refusal is forgotten: the next failure is reported.
    if (c.gangSize == 0 && c.kind != KindPld) {
        Log = LogState{};
        ScriptedFamily.chips[0][0x20] = 0x7F;
        EXPECT_EQ(Run(OpBlankCheck), -1);
        EXPECT_EQ(LogLines(), (Lines{"Blank check error!", " Chip addr: 000020h  data: 007Fh", T}));
    }
}

// clang-format off
const RefusalCase kRefusalCases[] = {
    {"BlankCheck",            0, OpBlankCheck,  FamilyEntry::Run,     {"Blank check error!", kRefusal, T}, "R0"},
    // The blank check that opens programming was refused, not failed.
    {"ProgramAtTheBlankCheck", 0, OpProgram,    FamilyEntry::Run,     {"Program error!", kRefusal, T}, "R0"},
    {"Program",               0, OpProgram,     FamilyEntry::Program, {"Program error!", kRefusal, T}, "P", KindEprom, 0, false},
    {"Read",                  0, OpRead,        FamilyEntry::Run,     {"Read error!", kRefusal, "-Checksum : FC00h", T}, "R2"},
    {"VerifyAtTwoLevels",     0, OpVerify,      FamilyEntry::Run,     {"Verification error!", kRefusal, T}, "R3"},
    {"DataCompare",           0, OpDataCompare, FamilyEntry::Run,     {"Data Compare error!", kRefusal, T}, "R4"},
    {"Erase",                 0, OpErase,       FamilyEntry::Erase,   {"Erase error!", kRefusal, T}, "E"},
    {"Security",            100, OpSecurity,    FamilyEntry::Secure,  {"Security error!", kRefusal, T}, "S"},
    {"AutoAtTheBlankCheck", 105, OpAuto,        FamilyEntry::Run,     {"Erase ok!", "Program error!", kRefusal, T}, "E R0"},
    {"PldProgram",          219, OpProgram,     FamilyEntry::Program, {"Program error!", kRefusal, T}, "P", KindPld, 0, false},
    {"PldVerify",           219, OpVerify,      FamilyEntry::Run,     {"Verification error!", kRefusal, T}, "R3", KindPld},
    // One refusal stands for every gang socket.
    {"GangBlankCheck",        0, OpBlankCheck,  FamilyEntry::Run,     {"Soclet1 Blank check error!", kRefusal, T}, "R0", KindEprom, 3},
    {"GangVerify",            0, OpVerify,      FamilyEntry::Run,     {"Soclet1 Verification error!", kRefusal, T}, "R3", KindEprom, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Driver, Refusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A step whose page window cannot be moved to the page of the buffer range (the
// swap store fails to read it) would run on the page the window still holds. It
// calls no entry: the store's lines, then the step's error line (the program's
// for the blank check that opens programming), no failure report, no lamp, and a
// program counts as a failure. The Option command opens no dialog. A compare
// leaves no report, not even an earlier one.
struct UnmovedWindowCase {
    const char* name;
    int algorithm;
    int operation; // kOptionCommand: RunOptionCommand
    Lines lines;   // after the store's lines
    int gangSize = 0;
    bool blankCheckFirst = true;
    uint32_t reportsAfterBreak = 0;
};

constexpr int kOptionCommand = -1; // not an operation code: RunOptionCommand

void PrintTo(const UnmovedWindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnmovedWindow : public DriverTest, public ::testing::WithParamInterface<UnmovedWindowCase> {};

TEST_P(UnmovedWindow, FailsTheStepBeforeItsEntry)
{
    const UnmovedWindowCase& c = GetParam();
    UseDevice(c.algorithm);
    Config.BufferStart = 0x10000;
    Config.BufferEnd = 0x10000 + kUnits - 1;
    Config.BlankCheckBeforeProgram = c.blankCheckFirst;
    Device.VerifyVcc1 = 45; // two verify levels, neither of them verified
    Device.VerifyVcc2 = 55;
    if (c.gangSize != 0)
        UseGang(c.gangSize);
    if (c.operation == OpDataCompare)
        test::WriteFileBytes("COMPARE.VL", BytesOf(kReportHeader));
    Buffer.SwapFile = std::make_unique<test::FailingReadStorage>(std::move(Buffer.SwapFile), 0x10000);

    if (c.operation == kOptionCommand)
        RunOptionCommand(&stepLine_);
    else
        EXPECT_EQ(Run(c.operation), -1);
    Lines expected = {"Disk read failure.", " Swap file in " + TemporaryDirectory() + ": " + std::strerror(EIO)};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const Lines lines = LogLines();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    if (c.operation != kOptionCommand)
        EXPECT_EQ(lines.back(), T);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("ok!"), std::string::npos) << line;
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(module.Gang().SinglePassLit());
    EXPECT_EQ(LitGangLamps(), std::vector<int>{});
    const bool counted = c.operation == OpProgram || c.operation == OpAuto;
    EXPECT_EQ(Driver.SuccessCount, 0);
    EXPECT_EQ(Driver.FailureCount, counted ? c.gangSize + 1 : 0);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{});
}

// clang-format off
const UnmovedWindowCase kUnmovedWindowCases[] = {
    {"BlankCheck",             0, OpBlankCheck,   {"Blank check error!"}},
    {"ProgramAtTheBlankCheck", 0, OpProgram,      {"Program error!"}},
    {"Program",                0, OpProgram,      {"Program error!"}, 0, false},
    {"Read",                   0, OpRead,         {"Read error!"}},
    {"VerifyAtTwoLevels",      0, OpVerify,       {"Verification error!"}},
    {"DataCompare",            0, OpDataCompare,  {"Data Compare error!"}},
    {"Erase",                  0, OpErase,        {"Erase error!"}},
    {"Security",             100, OpSecurity,     {"Security error!"}},
    {"Encryption",           100, OpEncryption,   {"Encryption error!"}},
    {"Auto",                 105, OpAuto,         {"Erase error!"}},
    {"Option",               100, kOptionCommand, {}},
    // One failed move stands for every gang socket.
    {"GangBlankCheck",         0, OpBlankCheck,   {"Soclet1 Blank check error!"}, 3},
    {"GangVerify",             0, OpVerify,       {"Soclet1 Verification error!"}, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Driver, UnmovedWindow, ::testing::ValuesIn(kUnmovedWindowCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct AddressCase {
    const char* name;
    int wordWidth;
    int split;
    uint32_t units;
    uint32_t chipStart;
    uint32_t bufferStart;
    uint32_t failing; // chip address of the bad unit
    int operation;
    uint32_t bufferAddress; // byte address the report shows
};

class FailureAddress : public DriverTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(FailureAddress, NamesTheFailingUnitUnderEverySplitModeAndPage)
{
    const AddressCase& c = GetParam();
    UseDevice(0, KindEprom, c.wordWidth, c.units);
    Config.Split = c.split;
    Config.ChipStart = c.chipStart;
    Config.BufferStart = c.bufferStart;
    ScriptedFamily.chips[0][c.failing] = 0;

    EXPECT_EQ(Run(c.operation), -1);
    const char* blankData = c.wordWidth > 8 ? "FFFFh" : "00FFh";
    Lines expected;
    // A program fails at the blank check that opens it, which reports as a
    // Blank check does.
    if (c.operation == OpBlankCheck || c.operation == OpProgram) {
        expected = {"Blank check error!", FormatText(" Chip addr: %06Xh  data: 0000h", c.failing), T};
    } else {
        expected = {"Verification error!", FormatText("  Chip addr: %06Xh  data: 0000h", c.failing),
                    FormatText("Buffer addr: %06Xh  data: %s", c.bufferAddress, blankData), T};
    }
    EXPECT_EQ(LogLines(), expected);
}

// clang-format off
const AddressCase kAddressCases[] = {
    // name                       width split units    chipStart bufStart  failing  operation     buffer address
    {"Bytes",                       8,   0, 0x400,   0,      0,        0x123,   OpVerify,     0x123},
    {"BytesFromOffsets",            8,   0, 0x400,   0x100,  0x2000,   0x180,   OpVerify,     0x2080},
    {"Even",                        8,   1, 0x400,   0,      0,        0x123,   OpVerify,     0x246},
    {"Odd",                         8,   2, 0x400,   0,      0,        0x123,   OpVerify,     0x247},
    {"Word1",                       8,   4, 0x400,   0,      0,        0x123,   OpVerify,     0x48D},
    {"Word3",                       8,   6, 0x400,   0,      0,        0x123,   OpVerify,     0x48F},
    {"OddOnTheSecondPage",          8,   2, 0x9000,  0,      0,        0x8010,  OpVerify,     0x10021},
    {"StartInPageOnTheSecondPage",  8,   0, 0x400,   0,      0x1FFF0,  0x20,    OpVerify,     0x20010},
    {"OddFromAStartInPage",         8,   2, 0x400,   0,      0x30,     0x10,    OpVerify,     0x51},
    {"Words",                      16,   0, 0x400,   0,      0,        0x123,   OpVerify,     0x246},
    {"WordsOdd",                   16,   2, 0x400,   0,      0,        0x123,   OpVerify,     0x48E},
    {"WordsOnTheSecondPage",       16,   0, 0x9000,  0,      0,        0x8010,  OpVerify,     0x10020},
    {"WordsFromAStartInPage",      16,   0, 0x400,   0,      0x20,     0x10,    OpVerify,     0x40},
    {"BlankCheckOdd",               8,   2, 0x400,   0,      0,        0x123,   OpBlankCheck, 0},
    {"BlankCheckWordsPastAPage",   16,   0, 0x9000,  0,      0,        0x8010,  OpBlankCheck, 0},
    {"BlankCheckOfProgramOdd",      8,   2, 0x400,   0,      0,        0x123,   OpProgram,    0},
    {"BlankCheckOfProgramWord2",   16,   5, 0x400,   0x10,   0x100,    0x20,    OpProgram,    0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Driver, FailureAddress, ::testing::ValuesIn(kAddressCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Verify at two supply levels.

TEST_F(DriverTest, VerifyAtTwoLevelsLogsALineForEachLevel)
{
    Device.VerifyVcc1 = 45;
    Device.VerifyVcc2 = 55;
    EXPECT_EQ(Run(OpVerify), 1);
    EXPECT_EQ(LogLines(),
              (Lines{"Verification ok!!", " VCCL(4.5V) Verification ok!", " VCCL(5.5V) Verification ok!", T}));
    EXPECT_EQ(Calls(true), "R3/45 R3/55");
}

TEST_F(DriverTest, VerifyAtTwoLevelsStopsAtTheFirstLevelThatFails)
{
    Device.VerifyVcc1 = 45;
    Device.VerifyVcc2 = 55;
    ScriptedFamily.weak.push_back({0, 0x10, 55, 0x80});
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(LogLines(),
              (Lines{"Verification error!", " VCCL(4.5V) Verification ok!", " VCCL(5.5V) Verification error!",
                     "  Chip addr: 000010h  data: 007Fh", "Buffer addr: 000010h  data: 00FFh", T}));

    Log = LogState{};
    ScriptedFamily.calls.clear();
    ScriptedFamily.weak[0].vcc = 45;
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ(LogLines(), (Lines{"Verification error!", " VCCL(4.5V) Verification error!",
                                 "  Chip addr: 000010h  data: 007Fh", "Buffer addr: 000010h  data: 00FFh", T}));
    EXPECT_EQ(Calls(true), "R3/45");
}

// ---------------------------------------------------------------------------
// The data-compare report.

TEST_F(DriverTest, CompareReportOfAByteDeviceListsEachDifference)
{
    SetBufferByte(0x10, 0x00);
    SetBufferByte(kUnits - 1, 0x5A);
    ScriptedFamily.chips[0][0x20] = 0x12;
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_EQ(test::ReadFileBytes("COMPARE.VL"), BytesOf(kReportHeader + "00000010h:(00)-(FF)\r\n"
                                                                         "00000020h:(FF)-(12)\r\n"
                                                                         "000003FFh:(5A)-(FF)\r\n"));
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"COMPARE.VL"});
}

TEST_F(DriverTest, CompareReportOfAWordDeviceCountsUnitsAcrossPages)
{
    UseDevice(0, KindEprom, 16, 0x9000);
    SetBufferByte(0x20, 0x34);
    SetBufferByte(0x21, 0x12);
    ScriptedFamily.chips[0][0x8010] = 0xABCD;
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_EQ(test::ReadFileBytes("COMPARE.VL"), BytesOf(kReportHeader + "00000010h:(1234)-(FFFF)\r\n"
                                                                         "00008010h:(FFFF)-(ABCD)\r\n"));
}

TEST_F(DriverTest, CompareOfAnEqualDeviceWritesOnlyTheHeaderAndAFailedOneLeavesNoReport)
{
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_EQ(test::ReadFileBytes("COMPARE.VL"), BytesOf(kReportHeader));

    // A pass that fails half-way (a lost module, a break) leaves no report: the
    // earlier one would pass for this run's.
    Log = LogState{};
    ScriptedFamily.chips[0][1] = 0;
    ScriptedFamily.script[FamilyEntry::Run].push_back(test::Returning(-1));
    EXPECT_EQ(Run(OpDataCompare), -1);
    EXPECT_EQ(LogLines(), (Lines{"Data Compare error!", T}));
    EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(DriverTest, AReportThatCannotBeCreatedFailsTheCompareWithTheSystemText)
{
    std::filesystem::remove(dir_.Path()); // the current directory is gone
    EXPECT_EQ(Run(OpDataCompare), -1);
    EXPECT_EQ(LogLines(), (Lines{std::strerror(ENOENT), std::string(" COMPARE.VL: ") + std::strerror(ENOENT), T}));
    EXPECT_EQ(Calls(), "");
}

// A read that fills the disk (with no memory left to the swap store) says so
// once: the page move's "Not enough disk space!" with the swap file's directory
// and what it lacks, nothing on top of it, and then the checksum of what the
// buffer holds (its first page read, fill bytes beyond), not of a second failed
// growth.
TEST_F(DriverTest, AReadThatFillsTheDiskSaysSoOnce)
{
    UseDevice(0, KindEprom, 8, 0x18000);
    for (uint32_t a = 0; a < 0x18000; ++a)
        ScriptedFamily.chips[0][a] = 0x01;
    Config.Fill = 0xFF;
    Buffer.SwapFile = std::make_unique<test::FullDiskStorage>(std::move(Buffer.SwapFile));

    EXPECT_EQ(Run(OpRead), -1);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Not enough disk space!"});
    // 10000h bytes of 01h read, 8000h fill bytes beyond: 10000h + 7F8000h.
    EXPECT_EQ(LogLines(), (Lines{"Read error!", "Not enough disk space!",
                                 " Swap file in " + TemporaryDirectory() + ": 10000h bytes needed, 0h free",
                                 "-Checksum : 8000h", T}));
    EXPECT_EQ(Config.CheckSum, 0x808000u);
    EXPECT_EQ(Buffer.PageCount, 1);
}

// Lowers the file-size limit to `bytes` for the life of the object; writes
// beyond it then fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(DriverTest, AWriteErrorOnTheReportIsAnError)
{
    // Nothing more fits on the disk: from the start, so that the header cannot
    // be written, or once the pass has begun (the header is buffered, the page
    // window written back). With one difference the lines are still buffered
    // when the pass ends and the error comes with the flush; with a difference
    // in every unit it comes during the pass. Each names the report and the
    // reason, and the report of an earlier compare goes too.
    const std::string reason = std::string(" COMPARE.VL: ") + std::strerror(EFBIG);
    struct Case {
        const char* label;
        uint32_t differing;
        bool fromTheStart;
        Lines lines;
    };
    const Case cases[] = {
        {"header", 1, true, {"Disk write failure.", reason}},
        {"flush", 1, false, {"Data Compare error!", "Disk write failure.", reason}},
        {"pass", kUnits, false, {"Data Compare error!", "Disk write failure.", reason}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::WriteFileBytes("COMPARE.VL", BytesOf(kReportHeader));
        Log = LogState{};
        for (uint32_t a = 0; a < c.differing; ++a)
            ScriptedFamily.chips[0][a] = 0;
        std::optional<FileSizeLimit> limit;
        if (c.fromTheStart)
            limit.emplace(16);
        window.onProcessEvents = [&] {
            if (!limit)
                limit.emplace(16);
        };
        EXPECT_EQ(DataCompareStep(&stepLine_), -1);
        limit.reset();
        window.onProcessEvents = nullptr;
        EXPECT_EQ(LogLines(), c.lines);
        EXPECT_TRUE(DirectoryEntries().empty());
        EXPECT_EQ(Step.CompareFile, nullptr);
    }
}

// A report in place whose directory could not be synced is kept: the compare
// succeeds and says that the report may not be on the disk yet, and why.
TEST_F(DriverTest, AReportWhoseDirectoryCannotBeSyncedIsKeptAndSaysSo)
{
    ScriptedFamily.chips[0][3] = 0;
    const test::DirectorySyncFault fault(EIO);
    EXPECT_EQ(Run(OpDataCompare), 1);
    EXPECT_EQ(
        LogLines(),
        (Lines{"Create Data Compare file ok!", "See file name COMPARE.VL",
               std::string(" COMPARE.VL: written, but it may not be on the disk yet: ") + std::strerror(EIO), T}));
    EXPECT_EQ(test::ReadFileBytes("COMPARE.VL"), BytesOf(kReportHeader + "00000003h:(FF)-(00)\r\n"));
}

// ---------------------------------------------------------------------------
// The gang adapter.

TEST_F(DriverTest, AGangOfFourChecksAndVerifiesEverySocketAndLightsEveryLamp)
{
    UseGang(3);
    SetBufferByte(7, 0x42);
    EXPECT_EQ(Run(OpProgram), 1);
    EXPECT_EQ(LogLines(),
              (Lines{"Soclet1 Blank check ok!", "Soclet2 Blank check ok!", "Soclet3 Blank check ok!",
                     "Soclet4 Blank check ok!", "Program ok!", "Soclet1 Verification ok!!", "Soclet2 Verification ok!!",
                     "Soclet3 Verification ok!!", "Soclet4 Verification ok!!", T}));
    EXPECT_EQ(Calls(), "R0 R0@1 R0@2 R0@3 P R3 R3@1 R3@2 R3@3");
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(ScriptedFamily.chips[static_cast<size_t>(s)][7], 0x42u) << s;
    EXPECT_EQ(LitGangLamps(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(module.Gang().SinglePassLit());
    EXPECT_EQ(Driver.TotalCount, 4);
    EXPECT_EQ(Driver.SuccessCount, 4);
}

TEST_F(DriverTest, AGangSocketThatFailsVerifyFailsTheStepAndKeepsItsLampOff)
{
    UseGang(3);
    Device.VerifyVcc1 = Device.VerifyVcc2 = 45; // socket 3's unit 30h fails only there
    ScriptedFamily.weak.push_back({2, 0x30, 45, 0x01});
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(LogLines(),
              (Lines{"Soclet1 Blank check ok!", "Soclet2 Blank check ok!", "Soclet3 Blank check ok!",
                     "Soclet4 Blank check ok!", "Program ok!", "Soclet1 Verification ok!!", "Soclet2 Verification ok!!",
                     "Soclet3 Verification error!", "Soclet4 Verification ok!!", T}));
    EXPECT_EQ(Step.SocketResult, (std::array<int32_t, 8>{1, 1, -1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(LitGangLamps(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Driver.TotalCount, 4);
    EXPECT_EQ(Driver.FailureCount, 4);
}

TEST_F(DriverTest, AGangSocketThatIsNotBlankFailsTheBlankCheck)
{
    UseGang(3);
    ScriptedFamily.chips[1][0] = 0x00;
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(LogLines(), (Lines{"Soclet1 Blank check ok!", "Soclet2 Blank check error!", "Soclet3 Blank check ok!",
                                 "Soclet4 Blank check ok!", T}));
    EXPECT_EQ(LitGangLamps(), (std::vector<int>{0, 2, 3}));

    // Inside a program operation the failed blank check stops the sequence:
    // nothing is programmed, so no socket is done.
    Log = LogState{};
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(LogLines().size(), 5u);
    EXPECT_EQ(LitGangLamps(), std::vector<int>{});
}

TEST_F(DriverTest, AGangSizeWithoutTheAdapterIsRefused)
{
    UseGang(3);
    module.Gang().fitted = false;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(LogLines(), (Lines{"Change Adaper to VGA-8."}));
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Driver.TotalCount, 0);
}

TEST_F(DriverTest, ADeviceWithoutTheGangFlagForgetsAnEarlierAdapter)
{
    Config.GangAdapter = 1; // sensed for an earlier gang device
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_EQ(Config.GangAdapter, 0);
    EXPECT_TRUE(module.Gang().SinglePassLit());
    EXPECT_EQ(LitGangLamps(), std::vector<int>{});

    Config.GangAdapter = 1;
    Config.GangSize = 1;
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(Log.Lines.back(), "Change Adaper to VGA-8.");
}

// ---------------------------------------------------------------------------
// The user break.

// A break ends the step where its pass noticed it: the step's error line and
// where the user stopped, no failure report, no lamp, and no device counted.
// The user presses the break while the pass lets events through at its third
// progress report (chip address 200h; fuse 512 of the PLD); every report lets
// events through. A pass that reports on after the break (finishing its unit)
// is named where it first saw it.
struct StopCase {
    const char* name;
    int algorithm;
    int operation;
    FamilyEntry stopped;
    Lines lines;
    const char* calls;
    int kind = KindEprom;
    int gangSize = 0;
    bool blankCheckFirst = true;
    uint32_t reportsAfterBreak = 0;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class Stops : public DriverTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stops, EndTheStepWithWhereTheUserStoppedAndCountNothing)
{
    const StopCase& c = GetParam();
    UseDevice(c.algorithm, c.kind);
    Config.BlankCheckBeforeProgram = c.blankCheckFirst;
    Device.VerifyVcc1 = 45; // a break in the first level ends the verify
    Device.VerifyVcc2 = 55;
    if (c.gangSize != 0)
        UseGang(c.gangSize);
    ScriptedFamily.reportsAfterBreak = c.reportsAfterBreak;
    int reports = 0;
    window.onProcessEvents = [&] {
        Step.EventsDueUs = 0;
        if (ScriptedFamily.running == c.stopped && ++reports == 3)
            Step.UserBreak = 1;
    };
    SetBufferByte(0x300, 0x00);

    EXPECT_EQ(Run(c.operation), -1);
    EXPECT_EQ(LogLines(), c.lines);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(ScriptedFamily.chips[0][0x300], 0xFFu);
    EXPECT_FALSE(module.Gang().SinglePassLit());
    EXPECT_EQ(LitGangLamps(), std::vector<int>{});
    EXPECT_EQ(Driver.TotalCount, 0);
    EXPECT_EQ(Driver.FailureCount, 0);

    // The next operation starts with the flag cleared, and fails as a failure.
    window.onProcessEvents = nullptr;
    Log = LogState{};
    ScriptedFamily.chips[0][0x20] = 0x7F;
    EXPECT_EQ(Run(OpBlankCheck), -1);
    if (c.gangSize == 0 && c.kind != KindPld)
        EXPECT_EQ(LogLines(), (Lines{"Blank check error!", " Chip addr: 000020h  data: 007Fh", T}));
}

// clang-format off
const StopCase kStopCases[] = {
    {"Program",               0, OpProgram,    FamilyEntry::Program, {"Program error!", " Stopped by the user at chip address 000200h.", T}, "P", KindEprom, 0, false},
    {"ProgramAtTheBlankCheck", 0, OpProgram,   FamilyEntry::Run,     {"Blank check error!", " Stopped by the user at chip address 000200h.", T}, "R0"},
    {"Verify",                0, OpVerify,     FamilyEntry::Run,     {"Verification error!", " Stopped by the user at chip address 000200h.", T}, "R3"},
    {"Auto",                105, OpAuto,       FamilyEntry::Program, {"Erase ok!", "Blank check ok!", "Program error!", " Stopped by the user at chip address 000200h.", T}, "E R0 P"},
    // The PLD family reports fuse numbers.
    {"PldVerify",           219, OpVerify,     FamilyEntry::Run,     {"Verification error!", " Stopped by the user at fuse 512.", T}, "R3", KindPld},
    {"PldVerifyFinishingItsUnit", 219, OpVerify, FamilyEntry::Run,   {"Verification error!", " Stopped by the user at fuse 512.", T}, "R3", KindPld, 0, true, 1},
    // A stop ends the check of every gang socket.
    {"GangBlankCheck",        0, OpBlankCheck, FamilyEntry::Run,     {"Soclet1 Blank check error!", " Stopped by the user at chip address 000200h.", T}, "R0", KindEprom, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Driver, Stops, ::testing::ValuesIn(kStopCases),
                         [](const auto& param) { return std::string(param.param.name); });

// An operation whose command the device's mask leaves out is refused with a
// line before anything is prepared, and nothing is counted or lit; the steps a
// sequence holds beyond its own are still skipped by their own bits. The Option
// command is refused alike, its dialog not opened.
TEST_F(DriverTest, AnOperationTheMaskLeavesOutIsRefusedWithALine)
{
    struct Case {
        int operation;
        int bit;
    };
    const Case kCases[] = {
        {OpBlankCheck, OpMaskBlankCheck}, {OpProgram, OpMaskProgram},         {OpRead, OpMaskRead},
        {OpVerify, OpMaskVerify},         {OpDataCompare, OpMaskDataCompare}, {OpErase, OpMaskErase},
        {OpSecurity, OpMaskSecurity},     {OpEncryption, OpMaskEncryption},   {OpAuto, OpMaskAuto},
        {kOptionCommand, OpMaskOption},
    };
    UseDevice(100);
    for (const Case& c : kCases) {
        Device.OperationMask = kAllOperations & ~c.bit;
        Log = LogState{};
        ScriptedFamily.calls.clear();
        module.Record().Clear();
        module.Record().Enable(sim::EventKind::PortWrite);
        const int refreshes = window.infoRefreshes;
        if (c.operation == kOptionCommand)
            RunOptionCommand(&stepLine_);
        else
            EXPECT_EQ(Run(c.operation), -1) << c.operation;
        EXPECT_EQ(LogLines(), (Lines{"Not supported."})) << c.operation;
        EXPECT_EQ(Calls(), "") << c.operation;
        EXPECT_TRUE(module.Record().OfKind(sim::EventKind::PortWrite).empty()) << c.operation;
        EXPECT_FALSE(module.Gang().SinglePassLit()) << c.operation;
        EXPECT_EQ(Driver.TotalCount, 0) << c.operation;
        if (c.operation == kOptionCommand)
            EXPECT_EQ(window.infoRefreshes, refreshes);
    }
}

// ---------------------------------------------------------------------------
// Preparation.

TEST_F(DriverTest, WithoutAProgrammerNothingRuns)
{
    InstallPort(nullptr);
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(LogLines(), (Lines{"Can not be executed with Communication Error!"}));
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Driver.TotalCount, 0);
    InstallPort(&module);
}

TEST_F(DriverTest, AFailedImageDownloadFailsTheOperation)
{
    Device.DownloadNumber = 12; // not in the library
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(LogLines(), (Lines{"Not Ready!"}));
    EXPECT_EQ(Calls(), "");
}

// A module that stops answering while the insertion test probes the socket (its
// cable pulled on either kind of empty port, or switched off and on) reads as an
// empty socket: the operation fails with the line that the programmer does not
// answer, and none of the test's own lines blames the device.
TEST_F(DriverTest, AModuleLostInTheInsertionTestIsReportedAsSuchAndNoDeviceIsBlamed)
{
    Config.InsertTest = 1;
    module.Socket().InsertCentred(std::make_unique<sim::PassiveChip>(28, std::vector<int>{28}, std::vector<int>{14}));
    module.Record().Enable(sim::EventKind::Download);
    const uint64_t dryStart = module.Accesses();
    ASSERT_EQ(Run(OpBlankCheck), 1);
    const auto downloads = module.Record().OfKind(sim::EventKind::Download);
    ASSERT_FALSE(downloads.empty());
    // Accesses from the start of the operation to a moment inside the probe, just
    // after the pin image is in (an access costs AccessCostNs of virtual time).
    const uint64_t probe = downloads[0].timeNs / module.AccessCostNs - dryStart + 2000;
    module.Record().Enable(sim::EventKind::Download, false);

    enum class Fault { PowerCycle, Unplugged7F, UnpluggedFF };
    for (const Fault fault : {Fault::PowerCycle, Fault::Unplugged7F, Fault::UnpluggedFF}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Link.CurrentDownloadNumber = kNoDownload; // the run repeats the first one's downloads
        Log = LogState{};
        module.IdleStatus = fault == Fault::UnpluggedFF ? 0xFF : 0x7F;
        module.CallAtAccess = module.Accesses() + probe;
        module.AtAccess = [&] {
            if (fault == Fault::PowerCycle)
                module.PowerCycle();
            else
                module.Unplugged = true;
        };
        EXPECT_EQ(Run(OpBlankCheck), -1);
        const Lines lines = LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("Programmer does not answer: ", 0), 0u) << lines[0];
        for (const char* blamed : {"Insert device.", "Insert device correctly.", "Wrong device.", "Blank check ok!"})
            EXPECT_EQ(std::count(lines.begin(), lines.end(), blamed), 0) << blamed;
        module.Unplugged = false;
    }
}

TEST_F(DriverTest, TheInsertionTestRunsOnThePinImageBeforeTheDevicesOwn)
{
    Config.InsertTest = 1;
    module.Record().Enable(sim::EventKind::Download);
    EXPECT_EQ(Run(OpBlankCheck), -1);
    EXPECT_EQ(LogLines(), (Lines{"Insert device."}));
    EXPECT_EQ(Calls(), "");

    Log = LogState{};
    module.Socket().InsertCentred(std::make_unique<sim::PassiveChip>(28, std::vector<int>{28}, std::vector<int>{14}));
    EXPECT_EQ(Run(OpBlankCheck), 1);
    EXPECT_EQ(LogLines(), (Lines{"Blank check ok!", T}));
    // The pin image stays loaded from the first operation, which the empty socket
    // ended; the device's own comes after the test. A module that answered before
    // any download still holds what was loaded.
    const auto downloads = module.Record().OfKind(sim::EventKind::Download);
    const auto pins = static_cast<uint32_t>(sim::ImageClassIndex(sim::TaggedImage("pins")));
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].a, pins);
    EXPECT_EQ(downloads[1].a, 0xFFFFFFFFu);
    EXPECT_EQ(Link.CurrentDownloadNumber, kDeviceImage);

    // A device on an adapter other than P, Q and R is not tested.
    module.Socket().Remove();
    Device.AdapterCode = 'X';
    EXPECT_EQ(Run(OpBlankCheck), 1);
}

// ---------------------------------------------------------------------------
// The Option command and the counters.

TEST_F(DriverTest, TheOptionCommandOpensTheRowsDialogAfterThePreparation)
{
    UseDevice(100);
    const int refreshes = window.infoRefreshes;
    RunOptionCommand(&stepLine_);
    EXPECT_EQ(Calls(), "O");
    EXPECT_GT(window.infoRefreshes, refreshes);
    EXPECT_TRUE(Log.Lines.empty());

    UseDevice(0); // no dialog
    RunOptionCommand(&stepLine_);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Log.Lines.empty());

    UseDevice(100);
    InstallPort(nullptr);
    RunOptionCommand(&stepLine_);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(LogLines(), (Lines{"Can not be executed with Communication Error!"}));
    InstallPort(&module);
}

TEST_F(DriverTest, CountersAddUpUntilCleared)
{
    EXPECT_EQ(Run(OpProgram), 1);
    ScriptedFamily.chips[0][0] = 0;
    EXPECT_EQ(Run(OpProgram), -1);
    EXPECT_EQ(Run(OpVerify), -1);
    EXPECT_EQ((std::array{Driver.TotalCount, Driver.SuccessCount, Driver.FailureCount}), (std::array{2, 1, 1}));
    EXPECT_EQ((std::array{window.counters[0], window.counters[1], window.counters[2]}), (std::array{2, 1, 1}));
    ClearCounters();
    EXPECT_EQ((std::array{Driver.TotalCount, Driver.SuccessCount, Driver.FailureCount}), (std::array{0, 0, 0}));
    EXPECT_EQ((std::array{window.counters[0], window.counters[1], window.counters[2]}), (std::array{0, 0, 0}));
}

} // namespace
} // namespace velora
