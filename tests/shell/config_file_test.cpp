// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_file.h"

#include "buffer/buffer_state.h"
#include "device/library.h"
#include "shell/config_fixture.h"
#include "shell/file_commands.h"
#include "shell/operation_driver.h"
#include "shell/startup.h"
#include "sim/device_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::ConfigTest;
using test::ReadFileBytes;
using test::WriteFileBytes;

std::vector<uint8_t> Bytes(const ConfigurationRecord& r)
{
    return {r.begin(), r.end()};
}

std::string Text(const ConfigurationRecord& r, int offset)
{
    const char* p = reinterpret_cast<const char*>(r.data() + offset);
    return std::string(p, strnlen(p, RecordPathSize));
}

TEST_F(ConfigTest, HandMadeConfigurationLoadsEveryFieldAndSavesBackByteForByte)
{
    UseFixtureLibrary();
    ASSERT_EQ(LoadConfiguration(Fixture("vlr.cfg"), ConfigurationFile), 0);

    EXPECT_EQ(Config.Split, 1);
    EXPECT_EQ(Config.Fill, 0x5A);
    EXPECT_EQ(Config.PortSelection, PortLpt2);
    EXPECT_EQ(Config.BasePort, 0x3BC);
    EXPECT_EQ(Config.GangSize, 0);
    EXPECT_EQ(Config.ConfigSpareWord, 0x1234);
    EXPECT_EQ(Config.PortDelayCount, 30);
    const int32_t options[] = {Config.ClockSelect,
                               Config.BufferClearBeforeLoad,
                               Config.BlankCheckBeforeProgram,
                               Config.VerifyAfterRead,
                               Config.VerifyAfterProgram,
                               Config.SpareOptions[0],
                               Config.SpareOptions[1],
                               Config.SpareOptions[2],
                               Config.SpareOptions[3],
                               Config.ByteSwap,
                               Config.InsertTest,
                               Config.AutoRepeat};
    const int32_t expected[] = {1, 1, 0, 1, 0, 100, 0, 0, 1, 1, 1, 0};
    EXPECT_TRUE(std::equal(std::begin(options), std::end(options), std::begin(expected)));
    EXPECT_EQ(Device.ManufacturerName, "INTEL");
    EXPECT_EQ(Device.DeviceName, "2764");
    EXPECT_EQ(Device.DeviceSize, 0x2000u);
    EXPECT_EQ(Config.LibraryPath, "C:\\VL\\");
    EXPECT_EQ(Config.LoadFileName, "");
    EXPECT_EQ(Config.SaveFileName, "OUT.BIN");
    EXPECT_EQ(Config.SpareFileName2, "SPARE2");
    ASSERT_EQ(Config.RecentDeviceCount, 2);
    EXPECT_EQ(Config.RecentDevices[0], "AMD Am27128");
    EXPECT_EQ(Config.RecentDevices[1], "INTEL 2764");
    // Page 0 is filled with the stored fill value; the sum of the device range
    // is its checksum.
    EXPECT_EQ(Buffer.BufferWindow[0], 0x5A);
    EXPECT_EQ(Buffer.BufferWindow[0xFFFF], 0x5A);
    // Split Even: the 8 KB device fills 16 KB of buffer.
    EXPECT_EQ(Config.CheckSum, 0x4000u * 0x5A);
    EXPECT_TRUE(LogHas("INTEL 2764"));
    EXPECT_FALSE(LogHas("File Loading..."));

    const std::string saved = dir.File("vlr.cfg");
    ASSERT_EQ(SaveConfiguration(saved, ConfigurationFile), 0);
    EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(Fixture("vlr.cfg")));
}

TEST_F(ConfigTest, ProjectOfAnotherVersionLoadsButKeepsTheLibraryDirectory)
{
    UseFixtureLibrary();
    ASSERT_EQ(LoadConfiguration(Fixture("other-version.prj"), ProjectFile), 0);
    EXPECT_EQ(Config.LibraryPath, "C:\\VL\\");
    EXPECT_EQ(Config.ProjectAuthor, "Jane Doe");
    EXPECT_EQ(Config.ProjectDescription, "line one\r\nline two");
    EXPECT_EQ(Config.BasePort, 0x3BC);
    EXPECT_EQ(Config.InsertTest, 1);
    EXPECT_EQ(Device.DeviceName, "2764");

    // A project written now carries this version, the library path and the texts.
    const std::string saved = dir.File("p.prj");
    ASSERT_EQ(SaveConfiguration(saved, ProjectFile), 0);
    const std::vector<uint8_t> bytes = ReadFileBytes(saved);
    ASSERT_EQ(bytes.size(), size_t(ConfigurationRecordSize));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 30),
              std::string("Project File       Rev2.1t. \x1A", 29) + '\0');
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + RecordLibraryPath), "C:\\VL\\");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + RecordProjectDescription), "line one\r\nline two");
}

// Files that are refused leave every setting as it was; each case names what is
// wrong with the record, and what the refusal says about it.
struct RefusedFile {
    const char* name;
    int kind;
    int code;
    void (*damage)(std::vector<uint8_t>&);
    const char* reason;
};

class RefusedConfigTest : public ConfigTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedConfigTest, LeavesTheSettingsAndSaysWhatWasFound)
{
    std::vector<uint8_t> bytes = ReadFileBytes(Fixture("vlr.cfg"));
    GetParam().damage(bytes);
    const std::string file = dir.File("damaged.cfg");
    WriteFileBytes(file, bytes);
    Config.LibraryPath = dir.Path().string();

    // A configuration file as start-up loads it, a project through Load
    // Project: the refusal's first line, then the file and what was found.
    const bool project = GetParam().kind == ProjectFile;
    EXPECT_EQ(project ? LoadProjectFile(file) : LoadConfiguration(file, ConfigurationFile), GetParam().code);
    const std::vector<std::string> lines(Log.Lines.begin(), Log.Lines.end());
    const auto refused =
        std::find(lines.begin(), lines.end(), project ? "Illegal Project File!" : ErrorText(GetParam().code));
    ASSERT_NE(refused, lines.end());
    ASSERT_NE(refused + 1, lines.end());
    EXPECT_EQ(refused[1], " " + file + ": " + GetParam().reason);

    EXPECT_EQ(Config.BasePort, 0x378);
    EXPECT_EQ(Config.Split, 0);
    EXPECT_EQ(Config.RecentDeviceCount, 0);
    EXPECT_EQ(Device.DeviceName, "Am27128");
    // The device is applied again and page 0 reset all the same.
    EXPECT_EQ(Buffer.BufferWindow[0x1234], 0xFF);
}

// clang-format off
const RefusedFile RefusedFiles[] = {
    {"Empty",             ConfigurationFile, ErrDiskRead,      [](std::vector<uint8_t>& b) { b.clear(); },
     "cut at byte 0 of 1791."},
    {"Cut",               ConfigurationFile, ErrDiskRead,      [](std::vector<uint8_t>& b) { b.resize(812); },
     "cut at byte 812 of 1791."},
    {"OneByteShort",      ConfigurationFile, ErrDiskRead,      [](std::vector<uint8_t>& b) { b.pop_back(); },
     "cut at byte 1790 of 1791."},
    {"OtherVersion",      ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[25] = 'x'; },
     "the header is of revision \"2.1x\", this program reads 2.1t."},
    {"ControlInVersion",  ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[23] = 0x1B; },
     "the header is of revision \"2\\x1B1t\", this program reads 2.1t."},
    {"NoHeader",          ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[0] = 'c'; },
     "the header is not \"Configuration File Rev\"."},
    {"ConfigAsProject",   ProjectFile,       ErrIllegalConfig, [](std::vector<uint8_t>&) {},
     "a configuration file, not a project file."},
    {"ProjectAsConfig",   ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { std::memcpy(b.data(), ProjectHeaderText, 22); },
     "a project file, not a configuration file."},
    {"SplitOutOfRange",   ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[RecordSplit] = 7; },
     "the Split field (byte 30) holds 7, outside 0 to 6."},
    {"NegativeGangSize",  ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[RecordGangSize] = 0xFF; },
     "the GangSize field (byte 35) holds -1, outside 0 to 7."},
    {"PortSelection4",    ConfigurationFile, ErrIllegalConfig, [](std::vector<uint8_t>& b) { b[RecordPortSelection] = 4; },
     "the PortSelection field (byte 32) holds 4, outside 0 to 3."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Damaged, RefusedConfigTest, ::testing::ValuesIn(RefusedFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConfigTest, ARefusedConfigurationIsReportedAMissingOneIsNot)
{
    std::vector<uint8_t> bytes = ReadFileBytes(Fixture("vlr.cfg"));
    bytes[25] = 'x';
    WriteFileBytes(dir.File("old.cfg"), bytes);
    EXPECT_EQ(LoadConfiguration(dir.File("old.cfg"), ConfigurationFile), ErrIllegalConfig);
    EXPECT_TRUE(LogHas("Illegal configuration file."));

    Log = LogState{};
    EXPECT_EQ(LoadConfiguration(dir.File("none.cfg"), ConfigurationFile), ErrConfigOpen);
    EXPECT_FALSE(LogHas("Unable to open Configuration file."));
    // Not a regular file: refused at the open, and said so with the file.
    const std::string directory = dir.File("vlr.cfg");
    std::filesystem::create_directory(directory);
    Log = LogState{};
    EXPECT_EQ(LoadConfiguration(directory, ConfigurationFile), ErrConfigOpen);
    ASSERT_GE(Log.Lines.size(), 2u);
    EXPECT_EQ(Log.Lines[0], "Unable to open Configuration file.");
    EXPECT_EQ(Log.Lines[1], " " + directory + ": not a file");
}

// A path or name is read by the rule it is written by: at most 79 characters
// and a NUL in its 80 bytes. One that fills its field is not taken (the setting
// stays), so it cannot come back empty at the next save; the load file name, the
// author and the description fill their fields by rule and are taken whole.
TEST_F(ConfigTest, TextsThatFillTheirFieldsAreNotTakenUnlessTheirFieldIsMadeSo)
{
    std::vector<uint8_t> bytes = ReadFileBytes(Fixture("vlr.cfg"));
    std::fill(bytes.begin() + RecordLibraryPath, bytes.end(), 'A');
    bytes[RecordLoadFileFormat] = 9; // no such format: nothing is loaded
    WriteFileBytes(dir.File("full.cfg"), bytes);
    UseFixtureLibrary();
    Config.SaveFileName = "kept.bin";

    ASSERT_EQ(LoadConfiguration(dir.File("full.cfg"), ConfigurationFile), 0);
    EXPECT_EQ(Config.LibraryPath, "C:\\VL\\");
    EXPECT_EQ(Config.SaveFileName, "kept.bin");
    EXPECT_EQ(Config.LoadFileName, std::string(79, 'A'));
    EXPECT_EQ(Config.SpareFileName2, "");
    EXPECT_EQ(Config.RecentDeviceCount, 0);
    EXPECT_EQ(Config.ProjectAuthor, std::string(100, 'A'));
    EXPECT_EQ(Config.ProjectDescription, std::string(400, 'A'));
    EXPECT_TRUE(LogHas("The library path of the configuration does not end within its field and is not taken."));
    EXPECT_TRUE(LogHas("File Loading..."));
    EXPECT_FALSE(LogHas("File Load ok!"));

    // What is taken is written back as it was read.
    ASSERT_EQ(SaveConfiguration(dir.File("back.cfg"), ConfigurationFile), 0);
    const std::vector<uint8_t> back = ReadFileBytes(dir.File("back.cfg"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data() + RecordLoadFileName), 79), std::string(79, 'A'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data() + RecordLibraryPath)), "C:\\VL\\");
}

// A recent device that does not fit its slot is left out, on load and on save,
// and the devices after it stay in the list.
TEST_F(ConfigTest, ARecentDeviceThatDoesNotFitDoesNotEndTheList)
{
    Config.RecentDevices = {"AMD Am27128", std::string(80, 'x'), "INTEL 2764"};
    Config.RecentDeviceCount = 3;
    const ConfigurationRecord saved = EncodeConfigurationRecord(ConfigurationFile);
    EXPECT_EQ(Text(saved, RecordRecentDevices + 80), "INTEL 2764");
    EXPECT_EQ(saved[RecordRecentDevices + 160], 0);

    ConfigurationRecord record = saved;
    std::fill(record.begin() + RecordRecentDevices, record.begin() + RecordRecentDevices + 80, 'y');
    DeviceListEntry entry{};
    ASSERT_EQ(DecodeConfigurationRecord(record, ConfigurationFile, &entry), 0);
    EXPECT_EQ(Config.RecentDeviceCount, 1);
    EXPECT_EQ(Config.RecentDevices[0], "INTEL 2764");
}

// A device entry no device has (a read Vcc of 20.5 V, a size of FFFFFFFFh), in the
// file and in the library alike, is refused at the load as at a selection: the
// built-in device takes its place, and the checksum of start-up does not grow the
// swap file by gigabytes.
TEST_F(ConfigTest, ADeviceEntryNoDeviceHasIsRefusedAtTheLoad)
{
    struct Damage {
        int offset;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    for (const Damage& d : {Damage{ParamReadVcc, {205}, "read Vcc of 20.50V"},
                            Damage{ParamDeviceSize, {0xFF, 0xFF, 0xFF, 0xFF}, "FFFFFFFFh units"}}) {
        ResetProgramState();
        InitBuffers();
        std::vector<uint8_t> bytes = ReadFileBytes(Fixture("vlr.cfg"));
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + RecordDeviceEntry + EntryParamsOffset + d.offset);
        WriteFileBytes(dir.File("damaged.cfg"), bytes);
        UseFixtureLibrary({EntryOf(bytes)});

        EXPECT_EQ(LoadConfiguration(dir.File("damaged.cfg"), ConfigurationFile), 0);
        EXPECT_EQ(Device.DeviceName, "Am27128");
        EXPECT_EQ(Device.ReadVcc, 50);
        EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& l) {
            return l.starts_with("Device entry refused") && l.find(d.reason) != std::string::npos;
        })) << d.reason;
        EXPECT_LE(Buffer.PageCount, 1);
    }
}

TEST_F(ConfigTest, ARefusedDeviceEntryKeepsTheDevice)
{
    std::vector<uint8_t> bytes = ReadFileBytes(Fixture("vlr.cfg"));
    bytes[RecordDeviceEntry + EntryManufacturerOffset] = 200;
    WriteFileBytes(dir.File("entry.cfg"), bytes);

    EXPECT_EQ(LoadConfiguration(dir.File("entry.cfg"), ConfigurationFile), 0);
    EXPECT_EQ(Device.DeviceName, "Am27128");
    EXPECT_TRUE(std::any_of(Log.Lines.begin(), Log.Lines.end(),
                            [](const std::string& l) { return l.starts_with("Device entry refused"); }));
    // The device written back is the one in use, not the refused entry.
    ASSERT_EQ(SaveConfiguration(dir.File("back.cfg"), ConfigurationFile), 0);
    const std::vector<uint8_t> back = ReadFileBytes(dir.File("back.cfg"));
    EXPECT_TRUE(std::equal(DefaultDeviceEntry().begin(), DefaultDeviceEntry().end(), back.begin() + RecordDeviceEntry));
}

// The demo library's entry of a device.
DeviceListEntry DemoEntry(int kind, const std::string& name)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    for (const DeviceListEntry& entry : entries)
        if (reinterpret_cast<const char*>(&entry[entry[EntryNameOffset]]) == name)
            return entry;
    ADD_FAILURE() << name << " is not in the demo library";
    return {};
}

std::string DemoLibraryFile()
{
    return (std::filesystem::path(VELORA_DEMO_LIBRARY_DIR) / LibraryFileName).string();
}

// One bit or byte of a stored device entry changed, as a damaged vlr.cfg or
// project file holds it: each change would put a programming voltage on a pin
// the part does not take it on, or a wrong one on its Vpp pin, or refuse the
// device.
struct ChangedEntry {
    const char* label;
    int kind;
    const char* manufacturer;
    const char* device;
    int param; // offset in DeviceParams
    uint8_t xorMask;
    const char* field;
};

void PrintTo(const ChangedEntry& c, std::ostream* os)
{
    *os << c.label;
}

class ChangedEntryTest : public ConfigTest, public ::testing::WithParamInterface<ChangedEntry> {};

// The device is taken from the library by its name, so the part in the socket
// sees only its own pins raised and programs; the change is said in the log.
TEST_P(ChangedEntryTest, TheLibrarysEntryIsUsedAndTheChangeIsSaid)
{
    const ChangedEntry& c = GetParam();
    ASSERT_EQ(InitBuffers(), 1);
    const DeviceListEntry library = DemoEntry(c.kind, c.device);
    ASSERT_TRUE(ApplyDeviceRecord(library));
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device), 1);
    const std::string file = dir.File("vlr.cfg");
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    bytes[static_cast<size_t>(RecordDeviceEntry + EntryParamsOffset + c.param)] ^= c.xorMask;
    WriteFileBytes(file, bytes);

    // The next start.
    ResetProgramState();
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    EXPECT_TRUE(Device.DeviceEntry == library);
    EXPECT_TRUE(LogHas(std::string("The device entry of ") + c.manufacturer + " " + c.device + " in " + file +
                       " differs from the device library's (" + c.field + "): the library's entry is used."));

    if (Device.DeviceKind != KindPld) {
        Config.ChipEnd = 0x3F;
        Config.BufferEnd = Device.WordWidth > 8 ? 0x7F : 0x3F;
    }
    FillBuffer(0, 0xFFFF, 0x5A);
    LogLineNumber line = 0;
    EXPECT_EQ(RunOperation(&line, OpProgram), 1);
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
}

// The insert test's byte of a configuration: any value but 0 is on, as the
// option dialog shows it, so a stored 1 with a bit flipped still keeps a part
// set off its place from the programming voltage.
TEST_F(ConfigTest, AnInsertTestByteOtherThanZeroRunsTheInsertionTest)
{
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_TRUE(ApplyDeviceRecord(DemoEntry(KindEprom, "AM27C256")));
    ASSERT_NE(module.Socket().Insert(sim::MakeChipForDevice(Device), 9), nullptr); // two rows off its place
    Config.InsertTest = 1;
    const std::string file = dir.File("vlr.cfg");
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes[RecordOptionBytes + 10], 1);
    bytes[RecordOptionBytes + 10] ^= 0x02;
    WriteFileBytes(file, bytes);

    ResetProgramState();
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    Config.ChipEnd = Config.BufferEnd = 0x3F;
    FillBuffer(0, 0xFFFF, 0x5A);
    LogLineNumber line = 0;
    EXPECT_EQ(RunOperation(&line, OpProgram), -1);
    EXPECT_TRUE(LogHas("Insert device correctly."));
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
}

// clang-format off
const ChangedEntry ChangedEntries[] = {
    // 13 -> 15: Vpp on DIP28 pin 22 (/OE), 12.75 V.
    {"EpromPackage",      KindEprom, "AMD",         "AM27C256", ParamPackageIndex,        0x02, "PackageIndex"},
    // 12.75 V -> 15.31 V on the Vpp pin.
    {"EpromVppHighByte",  KindEprom, "AMD",         "AM27C256", ParamVpp,                 0x01, "Vpp"},
    // Algorithm 0 -> 32: another family's levels and pins.
    {"EpromAlgorithm",    KindEprom, "AMD",         "AM27C256", ParamAlgorithmNumber + 1, 0x20, "AlgorithmNumber"},
    // Adapter 0 -> 255: outside the adapter table.
    {"EpromAdapter",      KindEprom, "SGS-THOMSON", "M27C4001", ParamAdapterCode,         0xFF, "AdapterCode"},
    // DIP20 -> DIP24 row: the edit voltage lands on the part's Vcc pin.
    {"PldPackage",        KindPld,   "LATTICE",     "GAL16V8",  ParamPldPackageIndex,     0x02, "PackageIndex"},
    // DIP18 row 3 -> DIP8 row 2: 13 V on the part's RB6 and Vdd pins.
    {"MicroPackage",      KindMicro, "MICROCHIP",   "PIC16F84", ParamPackageIndex,        0x01, "PackageIndex"},
    // 13.00 V -> 18.12 V on MCLR/Vpp.
    {"MicroVppHighByte",  KindMicro, "MICROCHIP",   "PIC16F84", ParamVpp,                 0x02, "Vpp"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Stored, ChangedEntryTest, ::testing::ValuesIn(ChangedEntries),
                         [](const auto& test) { return std::string(test.param.label); });

// A stored entry that names no device of the library, or that cannot be checked
// against it, is refused with a line naming the file; the device in use stays,
// and the data file of the refused entry is neither loaded into it nor kept.
struct RefusedEntry {
    const char* label;
    void (*damage)(std::vector<uint8_t>& record, const std::string& emptyDirectory);
    std::string (*line)(const std::string& file, const std::string& emptyDirectory);
};

void PrintTo(const RefusedEntry& r, std::ostream* os)
{
    *os << r.label;
}

class RefusedEntryTest : public ConfigTest, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(RefusedEntryTest, KeepsTheDeviceAndDoesNotLoadTheEntrysDataFile)
{
    ASSERT_EQ(InitBuffers(), 1);
    const std::string data = dir.File("m27c4001.bin");
    WriteFileBytes(data, std::vector<uint8_t>(0x1000, 0x11));
    ASSERT_TRUE(ApplyDeviceRecord(DemoEntry(KindEprom, "M27C4001")));
    Config.LoadFileName = data;
    Config.LoadFileFormat = FormatBinary;
    const std::string file = dir.File("m27c4001.cfg");
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    const std::string empty = dir.File("empty");
    std::filesystem::create_directory(empty);
    GetParam().damage(bytes, empty);
    WriteFileBytes(file, bytes);

    const DeviceListEntry inUse = DemoEntry(KindPld, "GAL20V8");
    ASSERT_TRUE(ApplyDeviceRecord(inUse));
    Log = LogState{};
    window.messages.clear();
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    const std::string line = GetParam().line(file, empty);
    EXPECT_TRUE(LogHas(line)) << line;
    EXPECT_TRUE(Device.DeviceEntry == inUse);
    // The device in use stays, so nothing is selected in its place: the line
    // says it all, and no box interrupts (the box is for the built-in device).
    EXPECT_EQ(window.messages, std::vector<std::string>{});
    EXPECT_FALSE(LogHas("File Loading..."));
    EXPECT_TRUE(LogHas("The data file " + data + " of the refused device entry is not loaded."));
    EXPECT_EQ(Config.LoadFileName, "");
    EXPECT_EQ(Buffer.BufferWindow[0], 0);
}

// clang-format off
const RefusedEntry RefusedEntries[] = {
    {"NotInTheLibrary",
     // M27C4001 -> N27C4001 with another Vpp: no device of the library has both.
     [](std::vector<uint8_t>& r, const std::string&) {
         r[RecordDeviceEntry + 12] = 'N';
         r[RecordDeviceEntry + EntryParamsOffset + ParamVpp] ^= 0x01;
     },
     [](const std::string& file, const std::string&) {
         return "Device entry refused: SGS-THOMSON N27C4001 of " + file + " is not in the device library " +
                DemoLibraryFile() + ".";
     }},
    {"ManufacturerOutsideTheTable",
     [](std::vector<uint8_t>& r, const std::string&) {
         r[RecordDeviceEntry + EntryManufacturerOffset] = 200;
         r[RecordDeviceEntry + EntryParamsOffset + ParamVpp] ^= 0x01;
     },
     [](const std::string& file, const std::string&) {
         return "Device entry refused: manufacturer index 200 is outside the manufacturer table, in " + file + ".";
     }},
    {"LibraryCannotBeOpened",
     [](std::vector<uint8_t>& r, const std::string& emptyDirectory) {
         std::fill_n(r.begin() + RecordLibraryPath, RecordPathSize, 0);
         std::copy(emptyDirectory.begin(), emptyDirectory.end(), r.begin() + RecordLibraryPath);
     },
     [](const std::string& file, const std::string& emptyDirectory) {
         return "Device entry refused: SGS-THOMSON M27C4001 of " + file +
                " cannot be checked against the device library (" + emptyDirectory +
                "/vlr.dat: No such file or directory).";
     }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Stored, RefusedEntryTest, ::testing::ValuesIn(RefusedEntries),
                         [](const auto& test) { return std::string(test.param.label); });

// A stored entry of which only a byte of the device name, the kind or the
// manufacturer index was damaged names no device, or none the library holds, or
// names its device in a list of no kind; its parameters are whole, and they are
// one library device's: that device is used, so the part in the socket programs
// as before (the built-in device in its place would put 21 V on the AM27C256's
// Vpp pin).
struct DamagedName {
    const char* label;
    int entryByte;
    // The line's words between the file and the end.
    const char* line;
};

void PrintTo(const DamagedName& d, std::ostream* os)
{
    *os << d.label;
}

class DamagedNameTest : public ConfigTest, public ::testing::WithParamInterface<DamagedName> {};

TEST_P(DamagedNameTest, TheDeviceOfTheSameParametersIsUsed)
{
    const auto [label, entryByte, expected] = GetParam();
    ASSERT_EQ(InitBuffers(), 1);
    const DeviceListEntry library = DemoEntry(KindEprom, "AM27C256");
    ASSERT_TRUE(ApplyDeviceRecord(library));
    ASSERT_EQ(sim::InsertChipsForDevice(module, Device), 1);
    const std::string file = dir.File("vlr.cfg");
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    bytes[static_cast<size_t>(RecordDeviceEntry + entryByte)] ^= entryByte == EntryManufacturerOffset ? 0xC0 : 0x04;
    WriteFileBytes(file, bytes);

    ResetProgramState();
    ASSERT_EQ(InitBuffers(), 1);
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    EXPECT_TRUE(Device.DeviceEntry == library);
    const std::string said = entryByte == EntryKindOffset
                                 ? "The device entry of AMD AM27C256 in " + file + expected
                                 : "The device entry in " + file + expected;
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), said), 1) << said;

    Config.ChipEnd = Config.BufferEnd = 0x3F;
    FillBuffer(0, 0xFFFF, 0x5A);
    LogLineNumber line = 0;
    EXPECT_EQ(RunOperation(&line, OpProgram), 1);
    EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
}

// clang-format off
const DamagedName DamagedNames[] = {
    // "AM27C256" -> "AM67C256".
    {"DeviceName", 6,
     " names no device of the device library (AMD AM67C256); its parameters are those of AMD AM27C256, whose entry "
     "is used."},
    // Kind 0 -> 4: the name is the library's, in the EPROM list.
    {"Kind", EntryKindOffset, " differs from the device library's (kind): the library's entry is used."},
    // Manufacturer index 2 -> 194.
    {"ManufacturerIndex", EntryManufacturerOffset,
     " names no device of the device library (manufacturer index 194 is outside the manufacturer table); its "
     "parameters are those of AMD AM27C256, whose entry is used."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Stored, DamagedNameTest, ::testing::ValuesIn(DamagedNames),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(ConfigTest, ADataFileOfAnUnknownLoadFormatIsNotLoadedAndSaysSo)
{
    const std::string data = dir.File("data.bin");
    WriteFileBytes(data, {0x11, 0x22});
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    Config.LoadFileName = data;
    Config.LoadFileFormat = 9;
    ASSERT_EQ(SaveConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);

    ASSERT_EQ(LoadConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);
    EXPECT_TRUE(LogHas("File Loading..."));
    EXPECT_TRUE(LogHas(" " + data +
                       " is not loaded: its load format 9 is none of 0 (binary), 1 (hex), 2 (JEDEC) and 3 (POF)."));
    EXPECT_EQ(Buffer.BufferWindow[0], 0xFF);
}

TEST_F(ConfigTest, RecordRoundTripsTheSettingsAndWritesTheReservedBytesAsZero)
{
    Config.Split = 6;
    Config.Fill = 0x80;
    Config.PortDelayCount = 100;
    Config.AutoRepeat = 1;
    Config.LoadFileName = "data.bin";
    Config.LoadFileFormat = FormatJedec;
    Config.RecentDevices = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    Config.RecentDeviceCount = 9;
    Config.ProjectAuthor = "\xC3\xA9" + std::string(99, 'x'); // a two-byte character first
    const ConfigurationRecord r = EncodeConfigurationRecord(ConfigurationFile);
    EXPECT_TRUE(std::all_of(r.begin() + RecordReserved, r.begin() + RecordReserved + RecordReservedSize,
                            [](uint8_t b) { return b == 0; }));
    // The author is cut at a character boundary to fit its 100 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + RecordProjectAuthor), 100),
              "\xC3\xA9" + std::string(98, 'x'));

    ResetProgramState();
    DeviceListEntry entry{};
    ASSERT_EQ(DecodeConfigurationRecord(r, ConfigurationFile, &entry), 0);
    EXPECT_EQ(Config.Split, 6);
    EXPECT_EQ(Config.Fill, 0x80);
    EXPECT_EQ(Config.PortDelayCount, 100);
    EXPECT_EQ(Config.AutoRepeat, 1);
    EXPECT_EQ(Config.LoadFileName, "data.bin");
    EXPECT_EQ(Config.LoadFileFormat, FormatJedec);
    EXPECT_EQ(Config.RecentDeviceCount, 9);
    EXPECT_EQ(Config.RecentDevices[8], "i");
}

TEST_F(ConfigTest, NamesLongerThanTheirFieldsAreWrittenEmptyNotCut)
{
    Config.LoadFileName = std::string(79, 'n');
    Config.SaveFileName = "/" + std::string(80, 's');
    Config.LibraryPath = std::string(79, 'l');
    const ConfigurationRecord r = EncodeConfigurationRecord(ConfigurationFile);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + RecordLoadFileName), 79), std::string(79, 'n'));
    EXPECT_EQ(r[RecordSaveFileName], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + RecordLibraryPath)), std::string(79, 'l'));
}

TEST_F(ConfigTest, DroppedRecentDevicesAreNotWrittenBack)
{
    Config.RecentDevices[0] = "AMD Am27128";
    Config.RecentDevices[1] = "stale";
    Config.RecentDeviceCount = 1;
    const ConfigurationRecord r = EncodeConfigurationRecord(ConfigurationFile);
    EXPECT_EQ(r[RecordRecentDevices + 80], 0);
}

TEST_F(ConfigTest, SaveReportsAFileThatCannotBeCreated)
{
    const std::string file = dir.File("missing/vlr.cfg");
    EXPECT_EQ(SaveConfiguration(file, ConfigurationFile), SystemErrorCode(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ConfigTest, SaveReplacesTheOldFileWhole)
{
    const std::string file = dir.File("vlr.cfg");
    WriteFileBytes(file, std::vector<uint8_t>(5000, 0xEE));
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    EXPECT_EQ(ReadFileBytes(file), Bytes(EncodeConfigurationRecord(ConfigurationFile)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1); // no temporary left
}

TEST_F(ConfigTest, AfterAFailedLoadTheLibraryIsLookedForOnThePath)
{
    test::TempDir work;
    test::TempDir bin;
    WriteFileBytes(bin.File("vlr.dat"), {0, 0});
    std::filesystem::current_path(work.Path());
    setenv("PATH", ("/nonexistent::" + bin.Path().string()).c_str(), 1);
    EXPECT_EQ(LoadConfiguration("vlr.cfg", ConfigurationFile), ErrConfigOpen);
    EXPECT_EQ(Config.LibraryPath, bin.Path().string() + "/");

    // The current directory comes first.
    WriteFileBytes(work.File("vlr.dat"), {0, 0});
    LoadConfiguration("vlr.cfg", ConfigurationFile);
    EXPECT_EQ(Config.LibraryPath, std::filesystem::current_path().string() + "/");

    std::filesystem::remove(work.File("vlr.dat"));
    setenv("PATH", "/nonexistent", 1);
    Config.LibraryPath = "kept";
    LoadConfiguration("vlr.cfg", ConfigurationFile);
    EXPECT_EQ(Config.LibraryPath, "kept");
    EXPECT_TRUE(LogHas("Unable to open Device library."));
}

TEST_F(ConfigTest, ALibraryNamedOnTheCommandLineReplacesTheConfiguredOneAndTheSearch)
{
    const std::string library = dir.File("lib");
    std::filesystem::create_directory(library);
    WriteFileBytes(library + "/vlr.dat", {0, 0});
    Shell.LibraryOverride = library;
    setenv("PATH", "/nonexistent", 1);
    LoadConfiguration(dir.File("none.cfg"), ConfigurationFile);
    EXPECT_EQ(Config.LibraryPath, library);
    EXPECT_FALSE(LogHas("Unable to open Device library."));
    ASSERT_EQ(LoadConfiguration(Fixture("vlr.cfg"), ConfigurationFile), 0);
    EXPECT_EQ(Config.LibraryPath, library);
    EXPECT_FALSE(LogHas("Unable to open Device library."));
}

// Wherever the library directory came from, a start-up with a library that
// cannot be opened says so at once, with the file and the reason.
TEST_F(ConfigTest, ALibraryThatCannotBeOpenedIsReportedAtStartUpWithItsFileAndTheReason)
{
    const std::string empty = dir.File("empty");
    std::filesystem::create_directory(empty);
    const std::string notAFile = dir.File("dir-library");
    std::filesystem::create_directories(notAFile + "/vlr.dat");
    struct Case {
        const char* label;
        std::string override;
        std::string reason;
    };
    const Case cases[] = {
        {"a directory without the library", empty, " " + empty + "/vlr.dat: " + std::strerror(ENOENT)},
        {"a directory named vlr.dat", notAFile, " " + notAFile + "/vlr.dat: not a file"},
        {"a directory that is not there", dir.File("gone"),
         " " + dir.File("gone") + "/vlr.dat: " + std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        Log = LogState{};
        Shell.LibraryOverride = c.override;
        LoadConfiguration(dir.File("none.cfg"), ConfigurationFile);
        ASSERT_GE(Log.Lines.size(), 2u) << c.label;
        EXPECT_EQ(Log.Lines[0], "Unable to open Device library.") << c.label;
        EXPECT_EQ(Log.Lines[1], c.reason + "; set its directory in Config > Config option, Option tab, Library Path, "
                                           "or start with --library=DIR.")
            << c.label;
    }

    // A configured directory is checked as well; a project names none.
    Shell.LibraryOverride.clear();
    Config.LibraryPath = empty;
    ASSERT_EQ(SaveConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);
    Log = LogState{};
    ASSERT_EQ(LoadConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);
    EXPECT_TRUE(LogHas("Unable to open Device library."));
    ASSERT_EQ(SaveConfiguration(dir.File("a.prj"), ProjectFile), 0);
    Log = LogState{};
    ASSERT_EQ(LoadConfiguration(dir.File("a.prj"), ProjectFile), 0);
    EXPECT_FALSE(LogHas("Unable to open Device library."));

    // Not found on the search path: where it was looked for.
    setenv("PATH", "/nonexistent", 1);
    Log = LogState{};
    LoadConfiguration(dir.File("none.cfg"), ConfigurationFile);
    EXPECT_TRUE(
        LogHas(" vlr.dat is neither in the current directory nor in a directory of PATH; set its directory in Config > "
               "Config option, Option tab, Library Path, or start with --library=DIR."));
}

TEST_F(ConfigTest, TheLastDataFileIsReloadedWithoutChangingItsName)
{
    const std::string data = dir.File("Data.BIN");
    WriteFileBytes(data, {0x11, 0x22, 0x33});
    Config.LoadFileName = data;
    Config.LoadFileFormat = FormatBinary;
    UseFixtureLibrary();
    ASSERT_EQ(SaveConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);

    ResetProgramState();
    InitBuffers();
    ASSERT_EQ(LoadConfiguration(dir.File("vlr.cfg"), ConfigurationFile), 0);
    EXPECT_TRUE(LogHas("File Loading..."));
    EXPECT_TRUE(LogHas("File Load ok!"));
    EXPECT_EQ(Buffer.BufferWindow[0], 0x11);
    EXPECT_EQ(Buffer.BufferWindow[2], 0x33);
    EXPECT_EQ(Buffer.BufferWindow[3], 0xFF);
    EXPECT_EQ(Config.CheckSum, 0x11u + 0x22 + 0x33 + (0x4000u - 3) * 0xFF);
}

TEST_F(ConfigTest, APldClearsPageZeroAndAMissingModuleIsReported)
{
    DeviceListEntry pld = DefaultDeviceEntry();
    pld[EntryKindOffset] = KindPld;
    pld[EntryParamsOffset + ParamAlgorithmNumber + 1] = 219; // a PLD algorithm
    const uint8_t fuses[4] = {0x00, 0x00, 0x08, 0x92};       // 2194 fuses
    std::copy(std::begin(fuses), std::end(fuses), pld.begin() + EntryParamsOffset + ParamPldDeviceSize);
    ASSERT_TRUE(ApplyDeviceRecord(pld));
    module.Unplugged = true;
    LoadConfiguration(dir.File("none.cfg"), ConfigurationFile);
    EXPECT_EQ(Device.DeviceKind, KindPld);
    EXPECT_EQ(Buffer.BufferWindow[0], 0);
    EXPECT_EQ(Buffer.BufferWindow[0xFFFF], 0);
    EXPECT_TRUE(LogHas("Can not find the Velora programming module."));
}

} // namespace
} // namespace velora
