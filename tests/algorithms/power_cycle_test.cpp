// SPDX-License-Identifier: GPL-3.0-or-later
//
// A module that loses its power and comes back in the middle of an operation,
// the cable still in: its FPGA has no configuration, so it answers no frame and
// reads as an empty port until the next download; and a module whose cable is
// pulled, on either kind of empty port. For one demo device of each image class
// and each of read, blank check, verify and erase it offers, the fault strikes
// halfway through the operation's steps: the operation ends with -1 within a
// tenth of a second of virtual time, says once that the programmer does not
// answer and reports no step as done; the switched-off module is left with every
// supply switch open and every rail at code 0. The next operation, which loads
// the image again, ends as it does undisturbed.
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/link_state.h"
#include "shell/algorithm_table.h"
#include "shell/operation_driver.h"
#include "shell/program_state.h"
#include "sim/device_chips.h"
#include "sim/image_registry.h"
#include "sim/recorder.h"
#include "sim/sim_module.h"
#include "support/board_idle.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace velora {
namespace {

struct StruckOperation {
    const char* Name;
    int Code;
    int MaskBit;
    bool OnProgrammedChip;
    const char* Ok;
};

constexpr StruckOperation kOperations[] = {
    {"Read", OpRead, OpMaskRead, true, "Read ok!"},
    {"BlankCheck", OpBlankCheck, OpMaskBlankCheck, false, "Blank check ok!"},
    {"Verify", OpVerify, OpMaskVerify, true, "Verification ok!!"},
    {"Erase", OpErase, OpMaskErase, true, "Erase ok!"},
};

bool Offered(const StruckOperation& op, const AlgorithmEntry& row)
{
    if (op.Code == OpErase)
        return row.Erase != AlgNotSupported;
    return row.Run != AlgReadNotSupported;
}

struct PowerCase {
    DeviceListEntry Entry;
    std::string Name;
    const StruckOperation* Operation;
};

void PrintTo(const PowerCase& c, std::ostream* os)
{
    *os << c.Name;
}

void CleanProgram()
{
    ResetProgramState();
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
}

// The image class of the device's configuration, as the simulator would take it.
int ImageClassOfDevice()
{
    const uint32_t length = OpenLibrarySection(Device.DownloadNumber);
    std::vector<uint8_t> image(ConfigImageBits / 8, 0);
    for (uint32_t i = 0; i < length && i < image.size(); ++i)
        image[i] = LibraryByte(i);
    return sim::ImageClassIndex(image);
}

std::string CaseName(const std::string& device, const char* op)
{
    std::string name = device + "_" + op;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The first demo device of each image class, with the operations it offers.
std::vector<PowerCase> PowerCases()
{
    CleanProgram();
    std::vector<DeviceListEntry> entries;
    for (int kind : {KindEprom, KindPld, KindMicro, KindProm})
        AppendDeviceList(kind, entries, 10000);
    std::set<int> classes;
    std::vector<PowerCase> cases;
    for (const DeviceListEntry& entry : entries) {
        CleanProgram();
        if (!ApplyDeviceRecord(entry))
            continue;
        const AlgorithmEntry* row = FindAlgorithm(Device.AlgorithmNumber);
        if (!row || !classes.insert(ImageClassOfDevice()).second)
            continue;
        for (const StruckOperation& op : kOperations)
            if ((Device.OperationMask & op.MaskBit) != 0 && Offered(op, *row))
                cases.push_back({entry, CaseName(Device.ManufacturerName + "_" + Device.DeviceName, op.Name), &op});
    }
    CloseLibrary();
    CleanProgram();
    return cases;
}

int RunOp(int operation)
{
    LogLineNumber line = 0;
    return RunOperation(&line, operation);
}

size_t LinesEqual(const std::string& text)
{
    return static_cast<size_t>(std::count(Log.Lines.begin(), Log.Lines.end(), text));
}

size_t LinesWith(const std::string& text)
{
    return static_cast<size_t>(std::count_if(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

std::string LogText()
{
    std::string text;
    for (const std::string& line : Log.Lines)
        text += line + "\n";
    return text;
}

// How the module is lost: switched off and on, or its cable pulled on a port
// whose empty status register reads 7Fh or FFh.
enum class LossFault { PowerCycle, Unplugged7F, UnpluggedFF };
constexpr LossFault kLossFaults[] = {LossFault::PowerCycle, LossFault::Unplugged7F, LossFault::UnpluggedFF};

const char* LossFaultName(LossFault fault)
{
    return fault == LossFault::PowerCycle ? "power cycle" : fault == LossFault::Unplugged7F ? "cable 7Fh" : "cable FFh";
}

// Makes `fault` strike at port access `access`; the virtual time of the strike
// goes to `struckNs`.
void StrikeAt(sim::SimModule& module, LossFault fault, uint64_t access, uint64_t& struckNs)
{
    struckNs = 0;
    module.IdleStatus = fault == LossFault::UnpluggedFF ? 0xFF : 0x7F;
    module.CallAtAccess = access;
    module.AtAccess = [&module, fault, &struckNs] {
        struckNs = module.Clock().NowNs();
        if (fault == LossFault::PowerCycle)
            module.PowerCycle();
        else
            module.Unplugged = true;
    };
}

class PowerCycleMidOperation : public ::testing::TestWithParam<PowerCase> {
protected:
    void SetUp() override
    {
        CleanProgram();
        InstallPort(&module);
        ASSERT_EQ(InitBuffers(), 1);
        ASSERT_TRUE(ApplyDeviceRecord(GetParam().Entry));
        // Small ranges keep the sweep fast; a PLD's fuse map is taken whole, and
        // so is a part that is programmed and read only whole (it refuses a
        // shorter range before power-up, with the range it takes).
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
        if (Device.DeviceKind != KindPld) {
            const uint32_t whole = Config.ChipEnd;
            Config.ChipEnd = std::min<uint64_t>(Config.ChipEnd, Config.ChipStart + 0x1FF);
            if (Config.ChipEnd != whole) {
                RunOp(OpBlankCheck);
                if (LinesWith("set the chip range to") > 0)
                    Config.ChipEnd = whole;
                Log = LogState{};
            }
        }
        ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x5A), 1);
    }

    void TearDown() override
    {
        InstallPort(nullptr);
        FreeBuffers();
        CleanProgram();
    }

    // The chip the operation starts from: programmed with the buffer, or blank.
    // The device's image is loaded, as an operation before this one leaves it.
    void Prepare()
    {
        if (GetParam().Operation->OnProgrammedChip) {
            RunOp(OpProgram);
        } else {
            ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
            if (Link.CurrentDownloadNumber != Device.DownloadNumber)
                ASSERT_EQ(DownloadConfiguration(Device.DownloadNumber), 1);
        }
        Log = LogState{};
    }

    test::FakeWindow window;
    sim::SimModule module{static_cast<uint16_t>(0x378)};
};

TEST_P(PowerCycleMidOperation, NeverEndsInSuccessAndIsSeenWithinATenthOfASecond)
{
    const StruckOperation& op = *GetParam().Operation;
    // The strike falls into the steps: a module switched off before or during
    // detection is configured again by it, and the operation rightly works.
    Prepare();
    uint64_t start = module.Accesses();
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    const uint64_t detection = module.Accesses() - start;
    start = module.Accesses();
    const int undisturbed = RunOp(op.Code);
    const uint64_t length = module.Accesses() - start;
    ASSERT_GT(length, detection + 100);

    for (const LossFault fault : kLossFaults) {
        SCOPED_TRACE(LossFaultName(fault));
        Prepare();
        uint64_t struckNs = 0;
        StrikeAt(module, fault, module.Accesses() + detection + 50 + (length - detection - 50) / 2, struckNs);
        EXPECT_EQ(RunOp(op.Code), -1) << LogText();
        ASSERT_NE(struckNs, 0u);
        EXPECT_LE(module.Clock().NowNs() - struckNs, 100'000'000u) << "seen only after that long";
        EXPECT_EQ(LinesWith("Programmer does not answer: "), 1u) << LogText();
        EXPECT_EQ(LinesEqual(op.Ok), 0u) << LogText();
        EXPECT_EQ(LinesWith("Chip addr:"), 0u) << LogText();
        if (fault == LossFault::PowerCycle) {
            EXPECT_TRUE(test::BoardIdle(module));
        }
        EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
        module.Unplugged = false;
    }

    // The next operation loads the image again and ends as it did undisturbed.
    Prepare();
    EXPECT_EQ(RunOp(op.Code), undisturbed) << LogText();
}

// The clock-engine microcontroller polls its engine between clocks: with the cable
// pulled halfway through Program the operation still ends within a tenth of a
// second of virtual time.
TEST(ClockEngineMcu, ACablePulledDuringProgramIsSeenWithinATenthOfASecond)
{
    CleanProgram();
    std::vector<DeviceListEntry> entries;
    AppendDeviceList(KindMicro, entries, 10000);
    const auto clocked = std::find_if(entries.begin(), entries.end(), [](const DeviceListEntry& e) {
        return GetDeviceParam(e, ParamAlgorithmNumber, 2) == 171;
    });
    ASSERT_NE(clocked, entries.end());
    test::FakeWindow window;
    sim::SimModule module(static_cast<uint16_t>(0x378));
    InstallPort(&module);
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_TRUE(ApplyDeviceRecord(*clocked));
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x5A), 1);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    const uint64_t start = module.Accesses();
    EXPECT_EQ(RunOp(OpProgram), 1) << LogText();
    const uint64_t length = module.Accesses() - start;

    for (const uint8_t idle : {uint8_t{0x7F}, uint8_t{0xFF}}) {
        Log = LogState{};
        sim::InsertChipsForDevice(module, Device, 0);
        uint64_t struckNs = 0;
        module.IdleStatus = idle;
        module.CallAtAccess = module.Accesses() + length - length / 3;
        module.AtAccess = [&] {
            struckNs = module.Clock().NowNs();
            module.Unplugged = true;
        };
        EXPECT_EQ(RunOp(OpProgram), -1) << LogText();
        ASSERT_NE(struckNs, 0u);
        EXPECT_LE(module.Clock().NowNs() - struckNs, 100'000'000u);
        EXPECT_EQ(LinesWith("Programmer does not answer: "), 1u) << LogText();
        module.Unplugged = false;
    }
    InstallPort(nullptr);
    FreeBuffers();
    CleanProgram();
}

// Operations that write registers for long runs between two reads or waits:
// the writes meet the lost-module check too. Wherever in the operation, after
// the configuration download, the module is switched off or its cable pulled,
// the operation ends with -1 within a tenth of a second of virtual time (about
// 100,000 port accesses), says so once and reports nothing as done.
struct WriteRunCase {
    const char* Manufacturer;
    const char* Name;
    int Operation;
};

void PrintTo(const WriteRunCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Notes the module's virtual time at which the log says the programmer does
// not answer.
class LossClockWindow : public test::FakeWindow {
public:
    explicit LossClockWindow(sim::SimModule& module) : module_(module) {}
    void LogAppended(const std::string& line) override
    {
        FakeWindow::LogAppended(line);
        if (line.rfind("Programmer does not answer", 0) == 0)
            lostNs = module_.Clock().NowNs();
    }
    uint64_t lostNs = 0;

private:
    sim::SimModule& module_;
};

class LongWriteRun : public ::testing::TestWithParam<WriteRunCase> {
protected:
    void SetUp() override
    {
        CleanProgram();
        InstallPort(&module);
        ASSERT_EQ(InitBuffers(), 1);
        std::vector<DeviceListEntry> entries;
        AppendDeviceList(KindPld, entries, 10000);
        const auto it = std::find_if(entries.begin(), entries.end(), [](const DeviceListEntry& e) {
            const char* names = reinterpret_cast<const char*>(e.data());
            return std::string(names) == GetParam().Manufacturer && names + e[EntryNameOffset] == std::string(GetParam().Name);
        });
        ASSERT_NE(it, entries.end());
        ASSERT_TRUE(ApplyDeviceRecord(*it));
        ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
        ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x5A), 1);
        Config.BlankCheckBeforeProgram = 0;
        Config.VerifyAfterProgram = 0;
    }
    void TearDown() override
    {
        InstallPort(nullptr);
        FreeBuffers();
        CleanProgram();
    }

    sim::SimModule module{static_cast<uint16_t>(0x378)};
    LossClockWindow window{module};
};

TEST_P(LongWriteRun, ALostModuleIsSeenWithinATenthOfASecondWhereverItStrikes)
{
    const int op = GetParam().Operation;
    // The operation's length, from the end of its image download on.
    sim::Recorder& record = module.Record();
    record.Enable(sim::EventKind::Download);
    uint64_t start = module.Accesses();
    ASSERT_EQ(RunOp(op), 1) << LogText();
    const uint64_t length = module.Accesses() - start;
    ASSERT_FALSE(record.OfKind(sim::EventKind::Download).empty());
    const uint64_t downloaded = record.OfKind(sim::EventKind::Download).back().timeNs / 1000 - start;
    record.Enable(sim::EventKind::Download, false);

    for (const LossFault fault : kLossFaults) {
        for (int tenth = 1; tenth <= 9; ++tenth) {
            SCOPED_TRACE(std::string(LossFaultName(fault)) + " " + std::to_string(tenth) + "/10");
            Log = LogState{};
            Link.CurrentDownloadNumber = kNoDownload; // every run loads the image, as the first did
            ASSERT_EQ(sim::InsertChipsForDevice(module, Device, 0), 1);
            uint64_t struckNs = 0;
            StrikeAt(module, fault, module.Accesses() + downloaded + (length - downloaded) * tenth / 10, struckNs);
            window.lostNs = 0;
            EXPECT_EQ(RunOp(op), -1) << LogText();
            ASSERT_NE(struckNs, 0u);
            ASSERT_NE(window.lostNs, 0u);
            const uint64_t seen = window.lostNs - struckNs;
            EXPECT_LE(seen, 100'000'000u) << "seen only after " << seen / 1000 << " us";
            const uint64_t ended = module.Clock().NowNs() - struckNs;
            EXPECT_LE(ended, 100'000'000u) << "ended only after " << ended / 1000 << " us";
            EXPECT_EQ(LinesWith("Programmer does not answer: "), 1u) << LogText();
            EXPECT_EQ(LinesWith(" ok!"), 0u) << LogText();
            EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
            module.Unplugged = false;
            module.Socket().ClearHazards();
        }
    }
}

// clang-format off
const WriteRunCase kWriteRunCases[] = {
    {"ATMEL",             "ATF22V10B",       OpErase},
    {"GENERIC-ALGORITHM", "LIBMAP PLD 84",   OpProgram},
    {"GENERIC-ALGORITHM", "CYCLE PLD 22V10", OpProgram},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Operations, LongWriteRun, ::testing::ValuesIn(kWriteRunCases),
                         [](const ::testing::TestParamInfo<WriteRunCase>& p) {
                             std::string name = std::string(p.param.Name) + (p.param.Operation == OpErase ? "_Erase" : "_Program");
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; });
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(ImageClasses, PowerCycleMidOperation, ::testing::ValuesIn(PowerCases()),
                         [](const ::testing::TestParamInfo<PowerCase>& param) { return param.param.Name; });

} // namespace
} // namespace velora
