// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device entry stored in vlr.cfg and in a project, looked up in the device
// library when the file is loaded: a damaged name, kind or manufacturer index
// is the device the file was saved with, and every line said about it is true.
#include "device/device_tables.h"
#include "device/library.h"
#include "platform/port_io.h"
#include "shell/config_file.h"
#include "shell/config_fixture.h"
#include "shell/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::ConfigTest;
using test::ReadFileBytes;
using test::WriteFileBytes;

std::string NameOf(const DeviceListEntry& e)
{
    return reinterpret_cast<const char*>(&e[e[EntryNameOffset]]);
}

// "<manufacturer> <device>", as the lines name a device.
std::string DeviceOf(const DeviceListEntry& e)
{
    return std::string(ManufacturerTable[e[EntryManufacturerOffset]]) + " " + NameOf(e);
}

// Printable ASCII as it stands, any other byte as \xNN: the library's names
// are ASCII, and one flipped bit makes no whole UTF-8 character of them.
std::string Escaped(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            shown += hex;
        }
    }
    return shown;
}

// Why a stored entry names no device by its manufacturer index and the device
// name at its own name offset, or an empty text.
std::string NameFault(const DeviceListEntry& e)
{
    const int manufacturer = e[EntryManufacturerOffset];
    if (manufacturer >= ManufacturerTableRows)
        return "manufacturer index " + std::to_string(manufacturer) + " is outside the manufacturer table";
    const int offset = e[EntryNameOffset];
    if (offset >= EntryNamesSize)
        return "the device name offset " + std::to_string(offset) + " lies outside the entry's 48 name bytes";
    const auto end = std::find(e.begin() + offset, e.begin() + EntryNamesSize, 0);
    if (end == e.begin() + EntryNamesSize)
        return "the device name does not end within the entry's 48 name bytes";
    if (end == e.begin() + offset)
        return "the device name at offset " + std::to_string(offset) + " is empty";
    if (end - (e.begin() + offset) > DeviceNameMaxLength)
        return "the device name is longer than 39 characters";
    return {};
}

// The entries of the library Config.LibraryPath names, list by list.
std::vector<DeviceListEntry> LibraryEntries()
{
    std::vector<DeviceListEntry> entries;
    for (int kind = 0; kind < DeviceKindCount; ++kind)
        AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    return entries;
}

const DeviceListEntry* FindEntry(const std::vector<DeviceListEntry>& entries, const std::string& device)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const DeviceListEntry& e) { return DeviceOf(e) == device; });
    return it == entries.end() ? nullptr : &*it;
}

// Writes one byte of a file in place. A file cut and written again would be
// written out to the disk at its close, which would take most of the time of
// the many loads below.
void PutFileByte(const std::string& file, int offset, uint8_t value)
{
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.put(static_cast<char>(value));
    ASSERT_TRUE(f.good()) << file;
}

// A port whose cable is pulled: each access finds it lost, so that the
// programmer's search that ends a load gives up at once. The simulated
// module's identification read would take most of the time of each of the
// many loads below, and the lookup of the stored entry does not touch the port.
class PulledCable final : public PortIo {
public:
    void Out(uint16_t, uint8_t) override { ReportPortLost(reason_); }
    uint8_t In(uint16_t) override
    {
        ReportPortLost(reason_);
        return 0x7F;
    }
    uint64_t NowUs() override { return HostNowUs(); }
    std::string Describe() const override { return "a pulled cable"; }

private:
    const std::string reason_ = "the cable is pulled";
};

class StoredEntryTest : public ConfigTest {
protected:
    ~StoredEntryTest() override { InstallPort(&module); }

    // Loads `file` as the start-up loads vlr.cfg, or as Load Project loads a
    // project.
    static int Load(const std::string& file, int kind)
    {
        return kind == ConfigurationFile ? LoadConfiguration(file, kind) : LoadProjectFile(file);
    }

    static const char* FileName(int kind) { return kind == ConfigurationFile ? "vlr.cfg" : "stored.prj"; }

    // Selects `device` of the demo library and saves vlr.cfg with it, Config's
    // data file among the rest; the file's path, empty (with a failure) when
    // that cannot be done.
    std::string SaveConfigurationWith(const char* device)
    {
        Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
        const std::vector<DeviceListEntry> library = LibraryEntries();
        const DeviceListEntry* entry = FindEntry(library, device);
        const std::string file = dir.File("vlr.cfg");
        if (!entry || !ApplyDeviceRecord(*entry) || SaveConfiguration(file, ConfigurationFile) != 0) {
            ADD_FAILURE() << device << " cannot be selected and saved";
            return {};
        }
        return file;
    }

    // The lines that speak of the stored device entry.
    static std::vector<std::string> EntryLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : Log.Lines)
            if (line.find("evice entry") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    // The one line a load of `stored` must give, where `stored` is the entry of
    // `original` with one bit of name byte, kind or manufacturer index `byte`
    // flipped: it names what the stored entry names (by its manufacturer index
    // and the name at its own name offset), whether the library holds a device
    // of those names, and that the entry of `original` is used.
    static std::string ExpectedLine(const std::vector<DeviceListEntry>& library, const DeviceListEntry& original,
                                    const DeviceListEntry& stored, int byte, const std::string& file)
    {
        const std::string fault = NameFault(stored);
        const std::string device = fault.empty() ? Escaped(DeviceOf(stored)) : fault;
        const std::string used = DeviceOf(original);
        if (fault.empty() && DeviceOf(stored) == used)
            return "The device entry of " + device + " in " + file + " differs from the device library's (" +
                   (byte == EntryKindOffset ? "kind" : "names") + "): the library's entry is used.";
        const bool named =
            fault.empty() && std::any_of(library.begin(), library.end(), [&](const DeviceListEntry& e) {
                return e[EntryManufacturerOffset] == stored[EntryManufacturerOffset] && NameOf(e) == NameOf(stored);
            });
        if (named)
            return "The device entry in " + file + " names " + device + " but holds the parameters of " + used +
                   ", whose names differ from its own in one byte: the entry of " + used + " is used.";
        return "The device entry in " + file + " names no device of the device library (" + device +
               "); its parameters are those of " + used + ", whose entry is used.";
    }

    // Saves `original` in a file of `kind` and loads it with each bit of its
    // names, name offset, kind and manufacturer index flipped, one at a time,
    // with `inUse` the device before each load; what went wrong goes to
    // `failures`.
    void FlipEachNameBit(const std::vector<DeviceListEntry>& library, const DeviceListEntry& original,
                         const DeviceListEntry& inUse, int kind, std::vector<std::string>& failures)
    {
        ASSERT_TRUE(ApplyDeviceRecord(original));
        const std::string file = dir.File(FileName(kind));
        ASSERT_EQ(SaveConfiguration(file, kind), 0);
        for (int byte = 0; byte < EntryParamSpareOffset; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                DeviceListEntry stored = original;
                stored[static_cast<size_t>(byte)] ^= static_cast<uint8_t>(1 << bit);
                PutFileByte(file, RecordDeviceEntry + byte, stored[static_cast<size_t>(byte)]);
                ASSERT_TRUE(ApplyDeviceRecord(inUse));
                Log = LogState{};
                const int code = Load(file, kind);
                PutFileByte(file, RecordDeviceEntry + byte, original[static_cast<size_t>(byte)]);

                const std::string expected = ExpectedLine(library, original, stored, byte, file);
                const std::vector<std::string> lines = EntryLines();
                if (code == 0 && Device.DeviceEntry == original && lines == std::vector<std::string>{expected})
                    continue;
                std::string what = DeviceOf(original) + " in " + FileName(kind) + ", byte " + std::to_string(byte) +
                                   " bit " + std::to_string(bit) + ": loaded " + Device.ManufacturerName + " " +
                                   Device.DeviceName + " (code " + std::to_string(code) + "); expected \"" + expected +
                                   "\", got";
                for (const std::string& line : lines)
                    what += " \"" + line + "\"";
                failures.push_back(what);
            }
        }
    }

    static void ExpectNoFailures(const std::vector<std::string>& failures)
    {
        std::string text;
        for (size_t i = 0; i < failures.size() && i < 20; ++i)
            text += failures[i] + "\n";
        EXPECT_TRUE(failures.empty()) << failures.size() << " of the loads went wrong, among them:\n" << text;
    }

    PulledCable pulled;
};

// Every demo device, saved in vlr.cfg and in a project, is loaded as itself
// with each single bit of its names, name offset, kind or manufacturer index
// flipped: its parameters tell the device even where the flipped bit turns its
// name into another device's (XICOR X28C64 into X68C64, "28SF040 unprotected"
// into 28SF040), and the one line said about the entry is true. The devices
// are shared out among parts that run side by side.
constexpr int kFlipParts = 16;

class StoredNameBitTest : public StoredEntryTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredNameBitTest, TheStoredDeviceIsLoadedAndItsLineIsTrue)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    const std::vector<DeviceListEntry> library = LibraryEntries();
    ASSERT_GT(library.size(), 100U);
    InstallPort(&pulled);
    std::vector<std::string> failures;
    for (size_t i = static_cast<size_t>(GetParam()); i < library.size(); i += kFlipParts) {
        const DeviceListEntry& original = library[i];
        const DeviceListEntry& inUse =
            original == DefaultDeviceEntry() ? library[(i + 1) % library.size()] : DefaultDeviceEntry();
        for (const int kind : {ConfigurationFile, ProjectFile})
            FlipEachNameBit(library, original, inUse, kind, failures);
    }
    InstallPort(&module);
    ExpectNoFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredNameBitTest, ::testing::Range(0, kFlipParts),
                         [](const auto& info) { return "Part" + std::to_string(info.param); });

// INTEL and PHILIPS each make an 87C51, of another algorithm: each, saved in
// vlr.cfg or in a project and loaded, is itself, with no line about its entry;
// with a parameter of the copy changed it is still itself, the library's entry,
// with the line that names it.
TEST_F(StoredEntryTest, ADeviceWhoseNameAnotherManufacturerAlsoHasIsItself)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    const std::vector<DeviceListEntry> library = LibraryEntries();
    const DeviceListEntry* intel = FindEntry(library, "INTEL 87C51");
    const DeviceListEntry* philips = FindEntry(library, "PHILIPS 87C51");
    ASSERT_TRUE(intel && philips);
    ASSERT_NE(GetDeviceParam(*intel, ParamAlgorithmNumber, 2), GetDeviceParam(*philips, ParamAlgorithmNumber, 2));
    for (const DeviceListEntry* device : {intel, philips}) {
        for (const int kind : {ConfigurationFile, ProjectFile}) {
            const std::string file = dir.File(FileName(kind));
            ASSERT_TRUE(ApplyDeviceRecord(*device));
            ASSERT_EQ(SaveConfiguration(file, kind), 0);
            ASSERT_TRUE(ApplyDefaultDevice());
            Log = LogState{};
            ASSERT_EQ(Load(file, kind), 0);
            EXPECT_TRUE(Device.DeviceEntry == *device) << DeviceOf(*device) << " loaded as " << Device.DeviceName;
            EXPECT_EQ(EntryLines(), std::vector<std::string>{}) << DeviceOf(*device);

            std::vector<uint8_t> bytes = ReadFileBytes(file);
            bytes[RecordDeviceEntry + EntryParamsOffset + ParamVpp] ^= 0x01;
            WriteFileBytes(file, bytes);
            ASSERT_TRUE(ApplyDefaultDevice());
            Log = LogState{};
            ASSERT_EQ(Load(file, kind), 0);
            EXPECT_TRUE(Device.DeviceEntry == *device) << DeviceOf(*device) << " loaded as " << Device.DeviceName;
            EXPECT_EQ(EntryLines(),
                      std::vector<std::string>{"The device entry of " + DeviceOf(*device) + " in " + file +
                                               " differs from the device library's (Vpp): the "
                                               "library's entry is used."});
        }
    }
}

// The line of an entry whose manufacturer index was damaged names the index's
// maker and the device name the entry holds (ALTERA 1 -> AKM 0: "AKM EEEPLD2",
// not "AKM RA", read at the length of "AKM" inside "ALTERA").
TEST_F(StoredEntryTest, ADamagedManufacturerIndexIsShownWithTheEntrysOwnDeviceName)
{
    const std::string file = SaveConfigurationWith("ALTERA EEEPLD2");
    ASSERT_FALSE(file.empty());
    const DeviceListEntry original = Device.DeviceEntry;
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes[RecordDeviceEntry + EntryManufacturerOffset], 1);
    bytes[RecordDeviceEntry + EntryManufacturerOffset] = 0;
    WriteFileBytes(file, bytes);

    ASSERT_TRUE(ApplyDefaultDevice());
    Log = LogState{};
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    EXPECT_TRUE(Device.DeviceEntry == original);
    EXPECT_EQ(EntryLines(), std::vector<std::string>{"The device entry in " + file +
                                                     " names no device of the device library (AKM EEEPLD2); its "
                                                     "parameters are those of ALTERA EEEPLD2, whose entry is used."});
}

// The data file of a refused entry is named by the same escaper as the device:
// a control byte of a damaged name (ESC) is shown as \x1B, a whole UTF-8
// character of a path as it stands.
TEST_F(StoredEntryTest, TheDataFileOfARefusedEntryIsNamedInPrintableText)
{
    Config.LoadFileName = "/data/\x1B[2Jd\xC3\xA9j\xC3.bin";
    Config.LoadFileFormat = FormatBinary;
    const std::string file = SaveConfigurationWith("AMD AM27C256");
    ASSERT_FALSE(file.empty());
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    bytes[RecordDeviceEntry + EntryManufacturerOffset] = 200;
    bytes[RecordDeviceEntry + EntryParamsOffset + ParamVpp] ^= 0x01;
    WriteFileBytes(file, bytes);

    ASSERT_TRUE(ApplyDefaultDevice());
    Log = LogState{};
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    EXPECT_TRUE(
        LogHas("Device entry refused: manufacturer index 200 is outside the manufacturer table, in " + file + "."));
    EXPECT_TRUE(LogHas("The data file /data/\\x1B[2Jd\xC3\xA9j\\xC3.bin of the refused device entry is not loaded."));
    for (const std::string& line : Log.Lines)
        EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
}

// The data file of a sound entry that cannot be loaded (gone, or of a load
// format none of the four) is named by the same escaper.
TEST_F(StoredEntryTest, ADataFileThatCannotBeLoadedIsNamedInPrintableText)
{
    const std::string raw = dir.File("gone\x1B[2J\x07.bin");
    struct Case {
        int format;
        std::string line;
    };
    const Case cases[] = {
        {FormatBinary, " " + dir.File("gone\\x1B[2J\\x07.bin") + ": " + std::strerror(ENOENT)},
        {7, " " + dir.File("gone\\x1B[2J\\x07.bin") +
                " is not loaded: its load format 7 is none of 0 (binary), 1 (hex), 2 (JEDEC) and 3 (POF)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Config.LoadFileName = raw;
        Config.LoadFileFormat = c.format;
        const std::string file = SaveConfigurationWith("AMD AM27C256");
        ASSERT_FALSE(file.empty());
        Log = LogState{};
        ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
        EXPECT_TRUE(LogHas(c.line));
        for (const std::string& line : Log.Lines) {
            EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
            EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
        }
    }
}

// Parameters alone do not tell a device: the AMD PAL16L8B programs at 14.0 V
// where another maker's part of the same parameters takes 13.5 V. In a library
// that holds both, each single bit of the AMD entry's names, kind or
// manufacturer index flipped is the AMD part again; a sound entry of those
// parameters from a maker the library does not list is refused, not taken for
// either.
TEST_F(StoredEntryTest, AHealNeverTakesAnotherMakersDeviceOfTheSameParameters)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    const std::vector<DeviceListEntry> demo = LibraryEntries();
    const DeviceListEntry* pal16l8b = FindEntry(demo, "AMD PAL16L8B");
    ASSERT_NE(pal16l8b, nullptr);
    const DeviceListEntry amd = *pal16l8b;
    // The same part under another maker's name, made as the library makes an
    // entry.
    const auto ofMaker = [&](int maker) {
        LibraryDeviceEntry record;
        record.ManufacturerIndex = static_cast<uint8_t>(maker);
        record.DeviceName = NameOf(amd);
        std::copy(amd.begin() + EntryParamSpareOffset, amd.end(), record.Params.begin());
        DeviceListEntry entry;
        std::string fault;
        EXPECT_TRUE(MakeDeviceListEntry(record, KindPld, &entry, &fault)) << fault;
        return entry;
    };
    const int national =
        static_cast<int>(std::find_if(std::begin(ManufacturerTable), std::end(ManufacturerTable),
                                      [](const char* m) { return std::string(m) == "NATIONAL-SEMICONDUCTOR"; }) -
                         std::begin(ManufacturerTable));
    // National Semiconductor's first: a pick by the parameters alone would take it.
    UseFixtureLibrary({ofMaker(national), amd});
    const std::vector<DeviceListEntry> library = LibraryEntries();
    ASSERT_EQ(library.size(), 3U);

    std::vector<std::string> failures;
    InstallPort(&pulled);
    for (const int kind : {ConfigurationFile, ProjectFile})
        FlipEachNameBit(library, amd, DefaultDeviceEntry(), kind, failures);
    InstallPort(&module);
    ExpectNoFailures(failures);

    const DeviceListEntry samsung = ofMaker(ManufacturerSamsung);
    ASSERT_TRUE(ApplyDeviceRecord(samsung));
    const std::string file = dir.File("vlr.cfg");
    ASSERT_EQ(SaveConfiguration(file, ConfigurationFile), 0);
    ASSERT_TRUE(ApplyDefaultDevice());
    Log = LogState{};
    ASSERT_EQ(LoadConfiguration(file, ConfigurationFile), 0);
    EXPECT_TRUE(Device.DeviceEntry == DefaultDeviceEntry());
    EXPECT_EQ(EntryLines(),
              std::vector<std::string>{"Device entry refused: SAMSUNG PAL16L8B of " + file +
                                       " is not in the device library " + LibraryFilePath().string() + "."});
}

} // namespace
} // namespace velora
