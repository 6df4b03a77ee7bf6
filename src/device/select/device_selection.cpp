// SPDX-License-Identifier: GPL-3.0-or-later
//
// The selection logic works on entries that the library reader made and checked
// (MakeDeviceListEntry), so their manufacturer, package, adapter and
// program-algorithm indexes lie inside their tables. The filter is matched
// against the two names in place, without building a joined copy, since it runs
// over every entry at each typed character.
#include "device/select/device_selection.h"

#include "core/config_options.h"
#include "core/log.h"
#include "device/device_tables.h"
#include "device/library.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velora {

namespace {

// Drives device selection: it loads the entries of the chosen kinds, filters them into
// manufacturer and device lists, describes a device and applies the confirmed one. BuildDeviceList
// fills DeviceEntries, and FillDeviceLists derives the visible rows from them as indexes, so the
// lists must be filled again after each build before a row is used. Confirming a row applies its
// entry to the shared device record and then adds its name to the recent devices in Config. Those
// are stored oldest first and offered newest first. Letters are compared without case by folding
// ASCII only.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The order of a sorted list box: letters compare without case; names equal but
// for case still get a fixed order.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = UpperAscii(a[i]);
        const char y = UpperAscii(b[i]);
        if (x != y)
            return x < y;
    }
    // A name that begins another sorts before it, so "AB" comes before "abc". At equal length the
    // plain comparison decides, putting "ABC" before "Abc".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string_view EntryManufacturerName(const DeviceListEntry& entry)
{
    return ManufacturerTable[entry[EntryManufacturerOffset]];
}

// The device name starts after the table's manufacturer name and its NUL, as the
// record decoder reads it, so the recent-device text names the same device.
std::string_view EntryDeviceName(const DeviceListEntry& entry)
{
    // The cap keeps the start within the name bytes, so the length left for strnlen can't wrap
    // below zero.
    const size_t start = std::min<size_t>(EntryManufacturerName(entry).size() + 1, EntryNamesSize);
    const char* name = reinterpret_cast<const char*>(entry.data()) + start;
    return {name, strnlen(name, EntryNamesSize - start)};
}

const PackageEntry& EntryPackage(const DeviceListEntry& entry)
{
    return PackageTable[EntryPackageIndex(entry)];
}

// Clamped because the count is used to index the slots; a value out of range would reach past the
// array.
int RecentCount()
{
    return std::clamp(Config.RecentDeviceCount, 0, kRecentDeviceSlots);
}

// Drops the oldest texts, which sit at the front. With five texts and keep = 3, slots 2 to 4 move
// to slots 0 to 2; moving forward is correct for this overlap because the target lies before the
// source.
void KeepNewestRecentDevices(int keep)
{
    auto& texts = Config.RecentDevices;
    const int count = RecentCount();
    if (count > keep) {
        std::move(texts.begin() + (count - keep), texts.begin() + count, texts.begin());
        Config.RecentDeviceCount = keep;
    } else {
        Config.RecentDeviceCount = count;
    }
    // The slots behind the count are emptied, so no moved or dropped text stays behind in the
    // configuration.
    for (int i = Config.RecentDeviceCount; i < kRecentDeviceSlots; ++i)
        texts[static_cast<size_t>(i)].clear();
}

} // namespace

DeviceRowText DeviceRowOf(const DeviceListEntry& entry)
{
    const PackageEntry& package = EntryPackage(entry);
    return {
        std::string(EntryDeviceName(entry)),
        FormatText("%s%d", PackageTypeNames[package.PackageType], package.PinCount),
        FormatText("%s", AdapterTable[GetDeviceParam(entry, ParamAdapterCode, 1)]),
    };
}

void InitSelectDialog(SelectDialogState& dialog)
{
    // Start-up has reported a library it cannot open, with what to do about it.
    BuildDeviceList(dialog, false);
    // With an empty filter all manufacturers are listed, and the devices shown are those of the
    // first in sorted order.
    FillDeviceLists(dialog, "", FirstListedManufacturer, false);
}

void BuildDeviceList(SelectDialogState& dialog, bool reportUnopenable)
{
    // Cleared before any early return, so a failed build leaves an empty list. VisibleDevices
    // still holds indexes into the old entries until FillDeviceLists runs.
    dialog.DeviceEntries.clear();
    if (dialog.TypeSelect < 0 || dialog.TypeSelect >= TypeSelectCount)
        return;
    // A file that cannot be opened is said once, not once for each list.
    if (const std::string why = LibraryOpenError(); !why.empty()) {
        if (reportUnopenable)
            LogMessage("Can not open Library File %s.", why.c_str());
        return;
    }
    const TypeSelectGroup& group = TypeSelectGroups[dialog.TypeSelect];
    // One slot more than the list keeps tells a full list from a library that
    // holds more devices than that.
    constexpr size_t limit = DeviceEntrySlots + 1;
    // The limit applies to all kinds of the group together, so a first kind that reaches it leaves
    // the later ones unread.
    for (int i = 0; i < group.KindCount && dialog.DeviceEntries.size() < limit; ++i)
        AppendDeviceList(group.Kinds[i], dialog.DeviceEntries, limit);
    // A library that opens but lists no device at all (a file of zeros) would
    // leave empty lists and "Not Ready!" for every operation without a word.
    if (dialog.DeviceEntries.empty() && !LibraryHoldsDevices())
        LogMessage("Device library damaged: %s holds no device in any device list; the library is refused.",
                   LibraryFilePath().string().c_str());
    if (dialog.DeviceEntries.size() > DeviceEntrySlots) {
        dialog.DeviceEntries.resize(DeviceEntrySlots);
        LogMessage("The device library holds more than %d devices: only the first %d are listed.", DeviceEntrySlots,
                   DeviceEntrySlots);
    }
    // The list walk leaves its last section open. The entries are copies, so nothing here needs
    // the file any longer.
    CloseLibrary();
}

// With keepManufacturers set, the manufacturer lines stay as they are and the device rows alone
// are made again, so line numbers the caller holds remain right.
void FillDeviceLists(SelectDialogState& dialog, std::string_view filter, int manufacturer, bool keepManufacturers)
{
    filter = filter.substr(0, FilterMaxLength);
    dialog.VisibleDevices.clear();

    if (!keepManufacturers) {
        dialog.ManufacturerLines.clear();
        std::array<bool, ManufacturerTableRows> listed{};
        for (const DeviceListEntry& entry : dialog.DeviceEntries) {
            const int index = entry[EntryManufacturerOffset];
            // The flag keeps a manufacturer with many devices to one line, and being tested first
            // it saves matching the rest of its devices.
            if (!listed[static_cast<size_t>(index)] &&
                MatchDeviceFilter(filter, EntryManufacturerName(entry), EntryDeviceName(entry))) {
                listed[static_cast<size_t>(index)] = true;
                dialog.ManufacturerLines.emplace_back(ManufacturerTable[index]);
            }
        }
        std::sort(dialog.ManufacturerLines.begin(), dialog.ManufacturerLines.end(), LessIgnoringCase);
    }

    dialog.DeviceRows.clear();
    if (!dialog.ManufacturerLines.empty()) {
        // The sorted lines hold names, not table rows, so the first name is looked up to get the
        // index that the entries carry.
        const int shown =
            manufacturer == FirstListedManufacturer ? FindManufacturer(dialog.ManufacturerLines.front()) : manufacturer;
        for (size_t i = 0; i < dialog.DeviceEntries.size(); ++i) {
            const DeviceListEntry& entry = dialog.DeviceEntries[i];
            if (entry[EntryManufacturerOffset] != shown ||
                !MatchDeviceFilter(filter, EntryManufacturerName(entry), EntryDeviceName(entry)))
                continue;
            // Both lists grow together: row r of DeviceRows describes the entry at index
            // VisibleDevices[r]. Sorting or trimming one alone would select the wrong device.
            dialog.VisibleDevices.push_back(static_cast<int>(i));
            dialog.DeviceRows.push_back(DeviceRowOf(entry));
        }
    }

    // Written also when nothing matches, so the text never describes a device or
    // a count of an earlier filter.
    dialog.MemoInfo = {FormatText("Total Selected Device: %d, Select: %d", dialog.DeviceEntryCount(),
                                  static_cast<int>(dialog.VisibleDevices.size()))};
}

// Accepts the device name alone or manufacturer, space and device name, without regard to case.
// The filter is cut to the same length as in FillDeviceLists, so both judge the same text.
bool IsNamedExactly(const DeviceListEntry& entry, std::string_view filter)
{
    filter = filter.substr(0, FilterMaxLength);
    const std::string_view manufacturer = EntryManufacturerName(entry);
    const std::string_view device = EntryDeviceName(entry);
    if (EqualIgnoringCase(filter, device))
        return true;
    // The size test comes first and keeps the index for the space inside the filter. For "ABC" and
    // "X100" the filter must have 8 characters, with the space at index 3.
    return filter.size() == manufacturer.size() + 1 + device.size() &&
           EqualIgnoringCase(filter.substr(0, manufacturer.size()), manufacturer) &&
           filter[manufacturer.size()] == ' ' && EqualIgnoringCase(filter.substr(manufacturer.size() + 1), device);
}

int FillDeviceListsForFilter(SelectDialogState& dialog, std::string_view filter)
{
    FillDeviceLists(dialog, filter, FirstListedManufacturer, false);
    if (dialog.ManufacturerLines.empty())
        return -1;
    // The first line (in list order) whose maker has a device of exactly that name.
    size_t best = dialog.ManufacturerLines.size();
    if (!filter.empty()) {
        for (const DeviceListEntry& entry : dialog.DeviceEntries) {
            if (!IsNamedExactly(entry, filter))
                continue;
            // The lines were copied from the manufacturer table, so an exact comparison finds
            // them. A manufacturer that isn't listed gives the line count, which the minimum below
            // ignores.
            const auto line =
                static_cast<size_t>(std::find(dialog.ManufacturerLines.begin(), dialog.ManufacturerLines.end(),
                                              EntryManufacturerName(entry)) -
                                    dialog.ManufacturerLines.begin());
            best = std::min(best, line);
        }
    }
    if (best == dialog.ManufacturerLines.size() || best == 0)
        return 0;
    FillDeviceLists(dialog, filter, FindManufacturer(dialog.ManufacturerLines[best]), true);
    return static_cast<int>(best);
}

// Prefers a row whose device is named exactly as typed and falls back to row 0. An empty filter
// selects nothing, although all rows are then visible.
int FilteredDeviceRow(const SelectDialogState& dialog, std::string_view filter)
{
    if (filter.empty() || dialog.VisibleDevices.empty())
        return -1;
    for (size_t row = 0; row < dialog.VisibleDevices.size(); ++row) {
        if (IsNamedExactly(dialog.DeviceEntries[static_cast<size_t>(dialog.VisibleDevices[row])], filter))
            return static_cast<int>(row);
    }
    return 0;
}

// The filter's characters must occur in order in the manufacturer and device names taken as one
// text, with gaps allowed. For "ABC" and "X100", "b10" matches at positions 1, 4 and 5, while
// "b11" fails because no second 1 follows.
bool MatchDeviceFilter(std::string_view filter, std::string_view manufacturer, std::string_view device)
{
    if (filter.empty())
        return true;
    const size_t length = manufacturer.size() + device.size();
    const auto name_at = [&](size_t i) {
        return UpperAscii(i < manufacturer.size() ? manufacturer[i] : device[i - manufacturer.size()]);
    };
    size_t at = 0;
    bool matched = false;
    for (const char c : filter) {
        if (c == ' ') {
            // A space consumes nothing and asks only that some of the text is left. After "x100"
            // has used up the text "ABCX100", a trailing space therefore makes the match fail.
            matched = at < length;
            continue;
        }
        const char wanted = UpperAscii(c);
        matched = false;
        while (at < length && !matched)
            matched = name_at(at++) == wanted;
    }
    // The result for the last character stands for the whole filter: a character not found moves
    // the position to the end, where any later one fails too.
    return matched;
}

// Compares case exactly, so it suits names taken from the table itself and not text typed by the
// user.
int FindManufacturer(std::string_view name)
{
    for (int i = 0; i < ManufacturerTableRows; ++i) {
        if (name == ManufacturerTable[i])
            return i;
    }
    return ManufacturerNotFound;
}

// Returns two lines, the names and then the data. PLD entries leave early, since their size and
// product terms are read from parameters of their own and no programming voltages or pulses are
// shown.
std::vector<std::string> DeviceInfoLines(const DeviceListEntry& entry)
{
    const PackageEntry& package = EntryPackage(entry);
    std::string first = "Manufacturer:";
    first += EntryManufacturerName(entry);
    first += ", Device Name:";
    first += EntryDeviceName(entry);

    std::string info = FormatText("Num. of pins:%d, ", package.PinCount);
    if (entry[EntryKindOffset] == KindPld) {
        const uint32_t size = GetDeviceParam(entry, ParamPldDeviceSize, 4);
        const uint32_t terms = GetDeviceParam(entry, ParamProductTermSize, 2);
        info += size ? FormatText("Chip size:%u, ", size) : "Chip size:Unknown, ";
        info += terms ? FormatText("Product term:%u, ", terms) : "Product term:Unknown, ";
        info += FormatText("Vcc pin:%s, ", package.VccPins);
        info += FormatText("Gnd pin:%s, ", package.GndPins);
        return {first, info};
    }

    const uint32_t width = GetDeviceParam(entry, ParamWordWidth, 1);
    // The size counts words; wider than 8 bits, it is shown in bytes.
    uint64_t size = GetDeviceParam(entry, ParamDeviceSize, 4);
    // For a 16-bit device of 65,536 words this shows 20000h(131072). The 64-bit size keeps the
    // doubling of 80000000h or more from wrapping.
    if (width > 8)
        size *= 2;
    const uint32_t manufacturer_code = GetDeviceParam(entry, ParamManufacturerCode, 2);
    const uint32_t over_program = GetDeviceParam(entry, ParamOverProgramPulse, 2);
    const auto long_size = static_cast<unsigned long long>(size);

    info += FormatText("Chip size:%llXh(%llu), ", long_size, long_size);
    info += FormatText("Word size:%u, ", width);
    // A manufacturer code of 0 prints None for both codes, whatever the device code holds.
    info += manufacturer_code ? FormatText("Mfg. code:%04X, Dev. code:%04X, ", manufacturer_code,
                                           GetDeviceParam(entry, ParamDeviceCode, 2))
                              : "Mfg. code:None, Dev. code:None, ";
    info += FormatText("Prog. algo.:%s, Vcc pin:%s, Gnd pin:%s, ",
                       ProgramAlgorithmNames[GetDeviceParam(entry, ParamProgramAlgorithm, 1)], package.VccPins,
                       package.GndPins);
    info += package.VppPin ? FormatText("Vpp pin: %d, ", package.VppPin) : "Vpp pin: None, ";
    info += FormatText("Prog. Vccp: %s, ", FormatVoltage(GetDeviceParam(entry, ParamVccp, 2)).c_str());
    info += FormatText("Prog. Vpp: %s, ", FormatVoltage(GetDeviceParam(entry, ParamVpp, 2)).c_str());
    info += FormatText("Pulse width: %s, ", FormatPulseWidth(GetDeviceParam(entry, ParamPulseWidth, 2)).c_str());
    // One field carries two meanings: values up to OverProgramMultipliedBase are a fixed time, and
    // larger ones are a factor on x. The base plus 3 prints as x*3us, while the base itself still
    // prints as a fixed time.
    if (over_program == 0)
        info += "Over prog. pulse: None";
    else if (over_program <= OverProgramMultipliedBase)
        info += FormatText("Over prog. pulse: %uus", over_program);
    else
        info += FormatText("Over prog. pulse: x*%uus", over_program - OverProgramMultipliedBase);
    return {first, info};
}

void ShowDeviceInfo(SelectDialogState& dialog, int row)
{
    // A row outside the visible list leaves the memo text as it was.
    if (row < 0 || row >= static_cast<int>(dialog.VisibleDevices.size()))
        return;
    dialog.MemoInfo = DeviceInfoLines(dialog.DeviceEntries[static_cast<size_t>(dialog.VisibleDevices[row])]);
}

// The row counts in the filtered list, so it goes through VisibleDevices to reach its entry. A
// refused entry doesn't get into the recent devices, and the memo text is not changed for it here.
DeviceSelectionResult ConfirmDeviceSelection(SelectDialogState& dialog, int row)
{
    if (row < 0 || row >= static_cast<int>(dialog.VisibleDevices.size())) {
        dialog.MemoInfo = {"Select device first!"};
        return DeviceSelectionResult::NoDeviceSelected;
    }
    // ApplyDeviceRecord also takes DeviceKind from the entry.
    if (!ApplyDeviceRecord(dialog.DeviceEntries[static_cast<size_t>(dialog.VisibleDevices[row])]))
        return DeviceSelectionResult::Refused;
    // Read from Device, so this must follow the applied record. The manufacturer, space and device
    // form is one that IsNamedExactly accepts as a filter.
    AddRecentDevice(Device.ManufacturerName + " " + Device.DeviceName);
    return DeviceSelectionResult::Applied;
}

// A text that is already stored keeps its place and does not become the newest.
void AddRecentDevice(const std::string& text)
{
    auto& texts = Config.RecentDevices;
    int count = RecentCount();
    if (std::find(texts.begin(), texts.begin() + count, text) != texts.begin() + count)
        return;
    // A full list gives up its oldest text, which frees the last slot for the new one.
    if (count == kRecentDeviceSlots) {
        KeepNewestRecentDevices(kRecentDeviceSlots - 1);
        count = kRecentDeviceSlots - 1;
    }
    texts[static_cast<size_t>(count)] = text;
    Config.RecentDeviceCount = count + 1;
}

std::vector<std::string> RecentDeviceChoices()
{
    // This shortens the stored list itself, not just the returned copy, so older texts are gone
    // from Config after the call.
    KeepNewestRecentDevices(RecentDevicesOffered);
    const auto& texts = Config.RecentDevices;
    // Walking backwards gives the newest first, and the offset skips the empty slots at the end.
    // With a count of 3 the result is slots 2, 1 and 0.
    return {texts.rbegin() + (kRecentDeviceSlots - Config.RecentDeviceCount), texts.rend()};
}

} // namespace velora
