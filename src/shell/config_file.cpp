// SPDX-License-Identifier: GPL-3.0-or-later
//
// Texts in the record: a path or name field holds at most 79 characters and a
// NUL (the load file name's 80th byte is its format), so a longer text in memory
// is written as empty rather than cut into the name of another file, and a field
// that holds no NUL is not taken on load, by the same rule; a recent device that
// does not fit is left out of the list, which closes up behind it. The author
// and the description fill their fields and are cut at a character boundary.
// Every text is read up to its NUL or the end of its field, never beyond.
#include "shell/config_file.h"

#include "buffer/data_buffer.h"
#include "buffer/data_file_io.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/product.h"
#include "device/device_record.h"
#include "device/library.h"
#include "link/detect.h"
#include "platform/files.h"
#include "shell/file_commands.h"
#include "shell/startup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velora {

namespace {

constexpr int kTextFieldChars = 79;
constexpr int kLoadFileNameChars = 79;
constexpr int kRecentDeviceTextSize = 80;
constexpr uint8_t kHeaderEnd = 0x1A;

// Highest values of the fields that index tables or sockets.
constexpr int kMaxSplit = 6;
constexpr int kMaxPortSelection = PortLpt3;
constexpr int kMaxGangSize = 7;

// The settings behind the twelve option bytes, in record order.
std::array<int32_t*, RecordOptionCount> OptionFields()
{
    return {&Config.ClockSelect,
            &Config.BufferClearBeforeLoad,
            &Config.BlankCheckBeforeProgram,
            &Config.VerifyAfterRead,
            &Config.VerifyAfterProgram,
            &Config.SpareOptions[0],
            &Config.SpareOptions[1],
            &Config.SpareOptions[2],
            &Config.SpareOptions[3],
            &Config.ByteSwap,
            &Config.InsertTest,
            &Config.AutoRepeat};
}

const char* HeaderText(int kind)
{
    return kind == ProjectFile ? ProjectHeaderText : ConfigHeaderText;
}

int32_t SignedByte(const ConfigurationRecord& r, int offset)
{
    return static_cast<int8_t>(r[static_cast<size_t>(offset)]);
}

std::string Text(const ConfigurationRecord& r, int offset, int size)
{
    const char* p = reinterpret_cast<const char*>(r.data() + offset);
    return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

// A path or name of a field of 80 bytes: taken into `out` only when it ends with
// its NUL inside the field, as it is written.
bool FittingText(const ConfigurationRecord& r, int offset, std::string& out)
{
    const char* p = reinterpret_cast<const char*>(r.data() + offset);
    const size_t n = strnlen(p, RecordPathSize);
    if (n > kTextFieldChars)
        return false;
    out.assign(p, n);
    return true;
}

void TakeFittingText(const ConfigurationRecord& r, int offset, const char* what, std::string& setting)
{
    if (!FittingText(r, offset, setting))
        LogMessage("The %s of the configuration does not end within its field and is not taken.", what);
}

void PutText(ConfigurationRecord& r, int offset, const std::string& text, size_t capacity)
{
    if (text.size() <= capacity)
        std::memcpy(r.data() + offset, text.data(), text.size());
}

// Cuts UTF-8 text to at most `size` bytes without splitting a character.
void PutCutText(ConfigurationRecord& r, int offset, const std::string& text, size_t size)
{
    size_t n = std::min(text.size(), size);
    if (n < text.size())
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(r.data() + offset, text.data(), n);
}

bool HeaderAccepted(const ConfigurationRecord& r, int kind)
{
    const std::string_view header(reinterpret_cast<const char*>(r.data()), RecordHeaderSize);
    const std::string_view expected = HeaderText(kind);
    if (!header.starts_with(expected))
        return false;
    // Only a configuration file must be of this version; a project file of any.
    return kind == ProjectFile || header.substr(expected.size()).starts_with(VersionText);
}

int ReadConfigurationFile(const std::string& name, int kind, DeviceListEntry* entry)
{
    InputFile file;
    if (!file.Open(name))
        return ErrConfigOpen;
    ConfigurationRecord record{};
    if (file.ReadAt(record.data(), record.size(), 0) != static_cast<long long>(record.size()))
        return ErrDiskRead;
    return DecodeConfigurationRecord(record, kind, entry);
}

// What the user does about a library that cannot be opened at start-up.
constexpr const char* kLibraryPathAdvice =
    "set its directory in Config > Config option, Option tab, Library Path, or start with --library=DIR.";

// The library directory after a load: the one the command line names, else the
// one the record gave, else after a failed load the one found on the path. At
// start-up a library that cannot be opened is reported at once, whichever of
// these named it, with the file and the reason.
void SettleLibraryPath(int code, int kind)
{
    if (!Shell.LibraryOverride.empty()) {
        if (kind == ConfigurationFile)
            Config.LibraryPath = Shell.LibraryOverride;
    } else if (code != 0) {
        if (!FindLibraryOnSearchPath())
            return;
    }
    if (kind != ConfigurationFile)
        return;
    if (const std::string why = LibraryOpenError(); !why.empty()) {
        PrintErrorMessage(ErrLibraryOpen);
        LogMessage(" %s; %s", why.c_str(), kLibraryPathAdvice);
    }
}

// A refused entry leaves the current device; before the first device (start-up)
// the built-in one takes its place.
void ApplyLoadedDevice(const DeviceListEntry& entry)
{
    if (!ApplyDeviceRecord(entry) && Device.DeviceName.empty())
        ApplyDefaultDevice();
}

} // namespace

ConfigurationRecord EncodeConfigurationRecord(int kind)
{
    ConfigurationRecord r{};
    const std::string header = std::string(HeaderText(kind)) + VersionText + ". ";
    std::memcpy(r.data(), header.data(), header.size());
    r[header.size()] = kHeaderEnd; // and the NUL after it, already there

    r[RecordSplit] = static_cast<uint8_t>(Config.Split);
    r[RecordFill] = static_cast<uint8_t>(Config.Fill);
    r[RecordPortSelection] = static_cast<uint8_t>(Config.PortSelection);
    r[RecordBasePort] = static_cast<uint8_t>(Config.BasePort);
    r[RecordBasePort + 1] = static_cast<uint8_t>(Config.BasePort >> 8);
    r[RecordGangSize] = static_cast<uint8_t>(Config.GangSize);
    r[RecordConfigSpareWord] = static_cast<uint8_t>(Config.ConfigSpareWord >> 8);
    r[RecordConfigSpareWord + 1] = static_cast<uint8_t>(Config.ConfigSpareWord);
    r[RecordDeviceKind] = static_cast<uint8_t>(Device.DeviceKind);
    r[RecordPortDelayCount] = static_cast<uint8_t>(Config.PortDelayCount);
    const auto options = OptionFields();
    for (int i = 0; i < RecordOptionCount; ++i)
        r[static_cast<size_t>(RecordOptionBytes + i)] = static_cast<uint8_t>(*options[static_cast<size_t>(i)]);
    std::memcpy(r.data() + RecordDeviceEntry, Device.DeviceEntry.data(), Device.DeviceEntry.size());

    PutText(r, RecordLibraryPath, Config.LibraryPath, kTextFieldChars);
    PutText(r, RecordLoadFileName, Config.LoadFileName, kLoadFileNameChars);
    r[RecordLoadFileFormat] = static_cast<uint8_t>(Config.LoadFileFormat);
    PutText(r, RecordSaveFileName, Config.SaveFileName, kTextFieldChars);
    PutText(r, RecordSpareFileName1, Config.SpareFileName1, kTextFieldChars);
    PutText(r, RecordSpareFileName2, Config.SpareFileName2, kTextFieldChars);
    // Slots past the count are written empty, so that a dropped device does not
    // come back at the next start; a device that does not fit is left out and
    // the ones after it close up, as an empty slot would end the list.
    const int count = std::clamp(Config.RecentDeviceCount, 0, kRecentDeviceSlots);
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& name = Config.RecentDevices[static_cast<size_t>(i)];
        if (name.empty() || name.size() > kTextFieldChars)
            continue;
        PutText(r, RecordRecentDevices + slot++ * kRecentDeviceTextSize, name, kTextFieldChars);
    }
    PutCutText(r, RecordProjectAuthor, Config.ProjectAuthor, RecordProjectAuthorSize);
    PutCutText(r, RecordProjectDescription, Config.ProjectDescription, RecordProjectDescriptionSize);
    return r;
}

int DecodeConfigurationRecord(const ConfigurationRecord& r, int kind, DeviceListEntry* entry)
{
    if (!HeaderAccepted(r, kind))
        return ErrIllegalConfig;
    const int32_t split = SignedByte(r, RecordSplit);
    const int32_t portSelection = SignedByte(r, RecordPortSelection);
    const int32_t gangSize = SignedByte(r, RecordGangSize);
    if (split < 0 || split > kMaxSplit || portSelection < 0 || portSelection > kMaxPortSelection || gangSize < 0 ||
        gangSize > kMaxGangSize)
        return ErrIllegalConfig;

    Config.Split = split;
    Config.Fill = r[RecordFill];
    Config.PortSelection = portSelection;
    Config.BasePort = r[RecordBasePort] | (r[RecordBasePort + 1] << 8);
    Config.GangSize = gangSize;
    Config.ConfigSpareWord = static_cast<uint16_t>((r[RecordConfigSpareWord] << 8) | r[RecordConfigSpareWord + 1]);
    Config.PortDelayCount = SignedByte(r, RecordPortDelayCount);
    const auto options = OptionFields();
    for (int i = 0; i < RecordOptionCount; ++i)
        *options[static_cast<size_t>(i)] = SignedByte(r, RecordOptionBytes + i);
    std::memcpy(entry->data(), r.data() + RecordDeviceEntry, entry->size());

    if (kind == ConfigurationFile)
        TakeFittingText(r, RecordLibraryPath, "library path", Config.LibraryPath);
    Config.LoadFileName = Text(r, RecordLoadFileName, kLoadFileNameChars);
    Config.LoadFileFormat = SignedByte(r, RecordLoadFileFormat);
    TakeFittingText(r, RecordSaveFileName, "save file name", Config.SaveFileName);
    TakeFittingText(r, RecordSpareFileName1, "first spare file name", Config.SpareFileName1);
    TakeFittingText(r, RecordSpareFileName2, "second spare file name", Config.SpareFileName2);
    Config.RecentDevices = {};
    Config.RecentDeviceCount = 0;
    for (int i = 0; i < kRecentDeviceSlots; ++i) {
        std::string text;
        if (!FittingText(r, RecordRecentDevices + i * kRecentDeviceTextSize, text)) {
            LogMessage("Recent device %d of the configuration does not end within its field and is not taken.", i + 1);
            continue;
        }
        if (text.empty())
            break;
        Config.RecentDevices[static_cast<size_t>(Config.RecentDeviceCount++)] = std::move(text);
    }
    Config.ProjectAuthor = Text(r, RecordProjectAuthor, RecordProjectAuthorSize);
    Config.ProjectDescription = Text(r, RecordProjectDescription, RecordProjectDescriptionSize);
    return 0;
}

int LoadConfiguration(const std::string& name, int kind)
{
    DeviceListEntry entry = Device.DeviceName.empty() ? DefaultDeviceEntry() : Device.DeviceEntry;
    const int code = ReadConfigurationFile(name, kind, &entry);
    // A damaged or foreign configuration file is worth a line; a missing one is
    // the first start. Project errors are reported by the Load Project command.
    if (code != 0 && code != ErrConfigOpen && kind == ConfigurationFile)
        PrintErrorMessage(code);
    SettleLibraryPath(code, kind);

    ApplyLoadedDevice(entry);
    FillBuffer(0, 0xFFFF, Device.DeviceKind == KindPld ? 0 : Config.Fill & 0xFF);
    ReloadDataFile();
    BufferChecksum(Config.BufferStart, Config.BufferEnd);
    DetectProgrammer(DetectStartUp);
    return code;
}

int SaveConfiguration(const std::string& name, int kind, std::string* reason)
{
    OutputFile out;
    const auto failed = [&](int code) {
        if (reason)
            *reason = out.ErrorText();
        return code;
    };
    if (!out.Create(name))
        return failed(SystemErrorCode(out.Error()));
    const ConfigurationRecord record = EncodeConfigurationRecord(kind);
    if (!out.Write(record.data(), record.size()))
        return failed(ErrDiskWrite);
    switch (out.Commit()) {
    case CommitResult::Failed: return failed(ErrDiskWrite);
    case CommitResult::NotSynced:
        if (reason)
            *reason = NotOnDiskYet(out.ErrorText());
        return 0;
    case CommitResult::Done: return 0;
    }
    return 0;
}

bool FindLibraryOnSearchPath()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    std::vector<fs::path> directories{current};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (true) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            // An empty entry is the current directory, a relative one lies below it.
            directories.push_back(entry.empty() ? current : current / fs::path(entry));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const fs::path& dir : directories) {
        if (fs::is_regular_file(dir / LibraryFileName, ec)) {
            std::string text = dir.lexically_normal().string();
            if (!text.ends_with('/'))
                text += '/';
            Config.LibraryPath = text;
            return true;
        }
    }
    PrintErrorMessage(ErrLibraryOpen);
    LogMessage(" %s is neither in the current directory nor in a directory of PATH; %s", LibraryFileName,
               kLibraryPathAdvice);
    return false;
}

} // namespace velora
