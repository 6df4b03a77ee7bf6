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
#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"
#include "link/detect.h"
#include "platform/files.h"
#include "shell/file_commands.h"
#include "shell/startup.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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

// Empty when the header is the one `kind` needs, else what is wrong with it.
std::string HeaderFault(const ConfigurationRecord& r, int kind)
{
    const std::string_view header(reinterpret_cast<const char*>(r.data()), RecordHeaderSize);
    const std::string_view expected = HeaderText(kind);
    if (!header.starts_with(expected)) {
        if (header.starts_with(HeaderText(kind == ProjectFile ? ConfigurationFile : ProjectFile)))
            return kind == ProjectFile ? "a configuration file, not a project file."
                                       : "a project file, not a configuration file.";
        return FormatText("the header is not \"%s\".", expected.data());
    }
    // Only a configuration file must be of this version; a project file of any.
    const std::string_view version = header.substr(expected.size(), std::strlen(VersionText));
    if (kind == ConfigurationFile && version != VersionText)
        return "the header is of revision \"" + Shown(version) + "\", this program reads " + VersionText + ".";
    return {};
}

// The one-byte fields that index tables or sockets, and their ranges.
struct RangedField {
    const char* name;
    int offset;
    int32_t highest;
};
constexpr RangedField kRangedFields[] = {
    {"Split", RecordSplit, kMaxSplit},
    {"PortSelection", RecordPortSelection, kMaxPortSelection},
    {"GangSize", RecordGangSize, kMaxGangSize},
};

// The configuration or project file `name` read and decoded, or the code of
// its refusal with what was found; `missing` tells a file that is not there.
struct ReadOutcome {
    int code = 0;
    std::string reason;
    bool missing = false;
    /// The device a refused record names, as the refusal shows it; empty when
    /// it cannot be told.
    std::string device;
};

// "<maker> <device>" of an entry whose names CheckEntryDeviceName accepts, as the
// lines show it: the name may hold any byte, so it is shown as printable text.
std::string EntryDeviceText(const DeviceListEntry& entry)
{
    return Shown(
        FormatText("%s %s", ManufacturerTable[entry[EntryManufacturerOffset]], DeviceNameOfEntry(entry).c_str()));
}

// The device that the record's entry names, for the refusal of a record of this
// layout (its header, of any revision) that holds the entry whole; else empty.
std::string RefusedRecordDevice(const ConfigurationRecord& r, long long got, int kind)
{
    DeviceListEntry entry;
    if (got < RecordDeviceEntry + static_cast<long long>(entry.size()) ||
        !std::string_view(reinterpret_cast<const char*>(r.data()), RecordHeaderSize).starts_with(HeaderText(kind)))
        return {};
    std::memcpy(entry.data(), r.data() + RecordDeviceEntry, entry.size());
    return CheckEntryNames(entry).empty() ? EntryDeviceText(entry) : std::string();
}

ReadOutcome ReadConfigurationFile(const std::string& name, int kind, DeviceListEntry* entry)
{
    InputFile file;
    if (!file.Open(name)) {
        // The file's own open sets EINVAL for what is no regular file.
        const int error = errno;
        return {ErrConfigOpen, error == EINVAL ? "not a file" : std::strerror(error), error == ENOENT, {}};
    }
    ConfigurationRecord record{};
    const long long got = file.ReadAt(record.data(), record.size(), 0);
    if (got < 0)
        return {ErrDiskRead, std::strerror(errno), false, {}};
    ReadOutcome outcome;
    if (got != static_cast<long long>(record.size())) {
        outcome.code = ErrDiskRead;
        outcome.reason = FormatText("cut at byte %lld of %d.", got, ConfigurationRecordSize);
    } else {
        outcome.code = DecodeConfigurationRecord(record, kind, entry, &outcome.reason);
    }
    if (outcome.code != 0)
        outcome.device = RefusedRecordDevice(record, got, kind);
    return outcome;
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

// Bytes 0-50 of a device entry: the names, the name offset, the kind and the
// manufacturer index. The parameters (the spare byte and DeviceParams) follow.
constexpr auto kEntryNameBytes = static_cast<size_t>(EntryParamSpareOffset);

// The names of the fields in which two entries of one device differ ("names,
// Vpp, PackageIndex"): the name bytes, the kind and the fields ApplyDeviceRecord
// reads; empty when none does.
std::string DifferingFields(const DeviceListEntry& stored, const DeviceListEntry& library)
{
    std::vector<std::string> names;
    if (!std::equal(stored.begin(), stored.begin() + EntryKindOffset, library.begin()))
        names.emplace_back("names");
    if (stored[EntryKindOffset] != library[EntryKindOffset])
        names.emplace_back("kind");
    for (const DeviceParamField& field : DeviceParamFields)
        if (EntryCarries(library, field.Kinds) &&
            GetDeviceParam(stored, field.Offset, field.Size) != GetDeviceParam(library, field.Offset, field.Size))
            names.emplace_back(field.Name);
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The library's entries a stored entry may be, from one walk of the device
// lists. The entry taken is the one the stored entry matches best: one equal in
// every byte is that device; else the one entry whose parameters are equal byte
// for byte and whose names, name offset, kind and manufacturer index differ in
// one byte (a damaged name, which may read as another device's name: the
// parameters tell which device it was); only then the entry of the stored
// manufacturer index and device name (a library whose entry of that device
// changed, or a damaged parameter). Parameters alone do not tell a device: the
// manufacturer index steers the levels and wiring of some families (the bipolar
// PALs), so an entry is taken for its parameters only where its names differ
// from the stored ones in one byte, and only where no other entry does. The
// manufacturer is written twice, as the index and as the name before the
// device name, and one damaged byte leaves one of them whole: an entry taken
// for its parameters is of the stored maker, with its levels and pins.
struct LibraryMatches {
    // Equal to the stored entry in every byte.
    std::optional<DeviceListEntry> same;
    // Equal in every parameter byte, and in every name byte but one.
    std::vector<DeviceListEntry> near;
    // Of the stored manufacturer index and device name: in the list of the
    // stored kind, else the first of another list. Only for a stored entry
    // whose device name can be read.
    std::optional<DeviceListEntry> named;
};

LibraryMatches FindLibraryMatches(const DeviceListEntry& stored, bool nameReadable)
{
    LibraryMatches found;
    std::optional<DeviceListEntry> namedInAnotherList;
    const int manufacturer = stored[EntryManufacturerOffset];
    const std::string name = nameReadable ? DeviceNameOfEntry(stored) : std::string();
    for (int kind = 0; kind < DeviceKindCount; ++kind) {
        ForEachLibraryDeviceEntry(DeviceListSection(kind), [&](const LibraryDeviceEntry& record) {
            DeviceListEntry entry;
            std::string fault;
            if (!MakeDeviceListEntry(record, kind, &entry, &fault))
                return true;
            if (entry == stored && !found.same)
                found.same = entry;
            if (std::equal(entry.begin() + kEntryNameBytes, entry.end(), stored.begin() + kEntryNameBytes) &&
                std::inner_product(entry.begin(), entry.begin() + kEntryNameBytes, stored.begin(), size_t{0},
                                   std::plus<>(), std::not_equal_to<>()) == 1)
                found.near.push_back(entry);
            if (nameReadable && record.ManufacturerIndex == manufacturer && record.DeviceName == name) {
                std::optional<DeviceListEntry>& slot =
                    kind == stored[EntryKindOffset] ? found.named : namedInAnotherList;
                if (!slot)
                    slot = entry;
            }
            return true;
        });
    }
    CloseLibrary();
    if (!found.named)
        found.named = namedInAnotherList;
    return found;
}

// A refused device is replaced by the device in use, and before the first one
// (start-up) by the built-in one.
bool BuiltInTakesThePlace()
{
    return Device.DeviceName.empty();
}

// The words a refusal's line goes on with when the built-in device takes the
// place of the `configured` one; empty when the device in use stays.
std::string BuiltInInPlaceOf(const std::string& configured)
{
    if (!BuiltInTakesThePlace())
        return {};
    const std::string name = EntryDeviceText(DefaultDeviceEntry());
    if (configured == name)
        return "; the built-in device " + name + " is selected, which is the configured one too";
    return "; the built-in device " + name + " is selected in place of " + configured;
}

// Logs a line and gives it back, for the box that repeats it.
__attribute__((format(printf, 1, 2))) std::string LoggedLine(const char* format, ...)
{
    char text[kLogLineLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogMessage("%s", text);
    return text;
}

// The device entry of a configuration or project file is applied as the
// library holds it. The entry is a copy of the library's, and the option
// dialogs keep what they set (PAL type, encryption and lock settings, fuses)
// outside it, so every field that steers the socket's levels, pins and the
// algorithm comes from the library, where a damaged or edited copy cannot move
// a programming voltage onto a pin the part does not expect. An entry whose
// names were damaged while its parameters are whole is the library's device of
// those parameters and the nearest names. An entry that names no device of the
// library, or that cannot be checked against it, is refused, with a line that
// goes on to name the built-in device where that takes its place; the line is
// then also left in `refusal`, for the box that repeats it. Returns whether the
// device was applied.
bool ApplyStoredDevice(const DeviceListEntry& stored, const std::string& file, std::string* refusal)
{
    const std::string fault = CheckEntryNames(stored);
    const std::string nameFault = CheckEntryDeviceName(stored);
    const std::string device = nameFault.empty() ? EntryDeviceText(stored) : nameFault;
    const std::string why = LibraryOpenError();
    const LibraryMatches found = why.empty() ? FindLibraryMatches(stored, nameFault.empty()) : LibraryMatches{};
    if (found.same)
        return ApplyDeviceRecord(*found.same);
    if (found.near.size() == 1) {
        const DeviceListEntry& library = found.near.front();
        const std::string healed = EntryDeviceText(library);
        // The stored names are those of the device healed to (in its list, or
        // in another where the same names are of another entry): only bytes
        // that name nothing else differ.
        if (found.named && EntryDeviceText(*found.named) == healed)
            LogMessage(
                "The device entry of %s in %s differs from the device library's (%s): the library's entry is used.",
                device.c_str(), file.c_str(), DifferingFields(stored, library).c_str());
        else if (found.named)
            LogMessage("The device entry in %s names %s but holds the parameters of %s, whose names differ from its "
                       "own in one byte: the entry of %s is used.",
                       file.c_str(), device.c_str(), healed.c_str(), healed.c_str());
        else
            LogMessage("The device entry in %s names no device of the device library (%s); its parameters are those "
                       "of %s, whose entry is used.",
                       file.c_str(), device.c_str(), healed.c_str());
        return ApplyDeviceRecord(library);
    }
    if (found.named) {
        if (const std::string fields = DifferingFields(stored, *found.named); !fields.empty())
            LogMessage(
                "The device entry of %s in %s differs from the device library's (%s): the library's entry is used.",
                device.c_str(), file.c_str(), fields.c_str());
        return ApplyDeviceRecord(*found.named);
    }
    const std::string inPlace = BuiltInInPlaceOf("it");
    std::string line;
    if (!fault.empty())
        line = LoggedLine("Device entry refused: %s, in %s%s.", fault.c_str(), file.c_str(), inPlace.c_str());
    else if (!why.empty())
        line = LoggedLine("Device entry refused: %s of %s cannot be checked against the device library (%s)%s.",
                          device.c_str(), file.c_str(), why.c_str(), inPlace.c_str());
    else
        line = LoggedLine("Device entry refused: %s of %s is not in the device library %s%s.", device.c_str(),
                          file.c_str(), LibraryFilePath().string().c_str(), inPlace.c_str());
    if (!inPlace.empty())
        *refusal = line;
    return false;
}

// The device in use stays when the file's entry is refused or not read; it is
// applied again, so that the ranges and the gang size follow the settings just
// read. Before the first device (start-up) the built-in one takes its place.
void ApplyCurrentDevice()
{
    if (BuiltInTakesThePlace() || !ApplyDeviceRecord(Device.DeviceEntry))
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

int DecodeConfigurationRecord(const ConfigurationRecord& r, int kind, DeviceListEntry* entry, std::string* reason)
{
    const auto refused = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return ErrIllegalConfig;
    };
    if (std::string fault = HeaderFault(r, kind); !fault.empty())
        return refused(std::move(fault));
    for (const RangedField& field : kRangedFields) {
        const int32_t value = SignedByte(r, field.offset);
        if (value < 0 || value > field.highest)
            return refused(FormatText("the %s field (byte %d) holds %d, outside 0 to %d.", field.name, field.offset,
                                      value, field.highest));
    }

    Config.Split = SignedByte(r, RecordSplit);
    Config.Fill = r[RecordFill];
    Config.PortSelection = SignedByte(r, RecordPortSelection);
    Config.BasePort = r[RecordBasePort] | (r[RecordBasePort + 1] << 8);
    Config.GangSize = SignedByte(r, RecordGangSize);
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

int LoadConfiguration(const std::string& name, int kind, std::string* reason)
{
    DeviceListEntry entry{};
    const ReadOutcome read = ReadConfigurationFile(name, kind, &entry);
    const int code = read.code;
    // A configuration file that is refused or cannot be opened is worth its
    // error and a line with the file and what was found; a missing one is the
    // first start. Project errors are reported by the Load Project command.
    // Where the built-in device takes the place of the configured one (at
    // start-up) the line says so, and a box repeats it: the part in the socket
    // is the configured one, and the built-in device's levels are not its own.
    std::string refusal;
    if (code != 0 && !read.missing && kind == ConfigurationFile) {
        PrintErrorMessage(code);
        std::string found = read.reason;
        if (const std::string inPlace = BuiltInInPlaceOf(read.device.empty() ? "the configured one" : read.device);
            !inPlace.empty()) {
            if (found.ends_with('.'))
                found.pop_back();
            found += inPlace + ".";
            refusal = ErrorText(code) + "\n" + name + ": " + found;
        }
        LogFileError(name, found);
    }
    if (reason)
        *reason = read.reason;
    SettleLibraryPath(code, kind);

    const bool refused = code == 0 && !ApplyStoredDevice(entry, name, &refusal);
    if (code != 0 || refused)
        ApplyCurrentDevice();
    if (!refusal.empty())
        Window().ShowMessage(refusal, "", MessageButtons::Ok);
    FillBuffer(0, 0xFFFF, Device.DeviceKind == KindPld ? 0 : Config.Fill & 0xFF);
    // The data file belongs to the refused device: loaded for another one it
    // would fill a buffer of another size and layout.
    if (refused && !Config.LoadFileName.empty()) {
        LogMessage("The data file %s of the refused device entry is not loaded.", Shown(Config.LoadFileName).c_str());
        Config.LoadFileName.clear();
    } else {
        ReloadDataFile();
    }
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
