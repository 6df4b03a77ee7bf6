// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the device selection window does, without the window: the entry list read
// from the library by type, the typed filter, the manufacturer list and the device
// rows it leaves, the description of a device, the recently selected devices and
// what OK makes of a row. The window (TSelDev, select_form.h) owns one
// SelectDialogState, forwards each event here and copies the texts the state holds
// into its controls, so all of this runs and is tested without a display.
#pragma once

#include "device/device_record.h"
#include "device/device_tables.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace velora {

/// Entries the list holds at most; a library with more devices is listed up to
/// here, with a line in the log.
inline constexpr int DeviceEntrySlots = 2500;
/// Characters of the filter that count; the rest of a longer text is ignored.
inline constexpr int FilterMaxLength = 79;
/// Recent devices the filter's drop-down offers (the configuration keeps nine).
inline constexpr int RecentDevicesOffered = 8;
/// FillDeviceLists with this shows the manufacturer of the first listed line.
inline constexpr int FirstListedManufacturer = -1;
/// FindManufacturer of a name the manufacturer table does not hold.
inline constexpr int ManufacturerNotFound = 75;

/// An item of the "Type Select" group and the device kinds it lists, in the order
/// they are read.
struct TypeSelectGroup {
    const char* Name;
    int KindCount;
    int Kinds[DeviceKindCount];
};

enum TypeSelectItem : int { TypeSelectAll = 0, TypeSelectEprom, TypeSelectPld, TypeSelectMicro, TypeSelectProm };

// clang-format off
inline constexpr TypeSelectGroup TypeSelectGroups[] = {
    {"ALL",   4, {KindEprom, KindPld, KindMicro, KindProm}},
    {"EPROM", 1, {KindEprom}},
    {"PLD",   1, {KindPld}},
    {"MICRO", 1, {KindMicro}},
    {"PROM",  1, {KindProm}},
};
// clang-format on
inline constexpr int TypeSelectCount = static_cast<int>(std::size(TypeSelectGroups));

/// One line of the device list: its "Device Name", "Package" and "Adapter" columns.
struct DeviceRowText {
    std::string DeviceName;
    std::string Package;
    std::string Adapter;
};

/// The device-list line of an entry.
DeviceRowText DeviceRowOf(const DeviceListEntry& entry);

/// The dialog's lists. DeviceEntries is rebuilt by BuildDeviceList; the
/// manufacturer list, the device rows with VisibleDevices and the info text by
/// FillDeviceLists; the info text also by ShowDeviceInfo and OK. A default-made
/// state is the dialog before InitSelectDialog.
struct SelectDialogState {
    std::vector<DeviceListEntry> DeviceEntries;
    /// Row of the device list -> index in DeviceEntries.
    std::vector<int> VisibleDevices;
    /// The manufacturer list, sorted alphabetically (case ignored).
    std::vector<std::string> ManufacturerLines;
    std::vector<DeviceRowText> DeviceRows;
    /// Lines of the info text under the lists.
    std::vector<std::string> MemoInfo;
    int TypeSelect = TypeSelectAll;

    int DeviceEntryCount() const { return static_cast<int>(DeviceEntries.size()); }
};

/// What OK did.
enum class DeviceSelectionResult {
    NoDeviceSelected, ///< no row selected: the info text says "Select device first!"
    Refused,          ///< the entry could not be decoded (the log says why); nothing changed
    Applied,          ///< the device is current and among the recent devices
};

/// BuildDeviceList, then FillDeviceLists with an empty filter, the first listed
/// manufacturer and a new manufacturer list. The window then selects the first
/// manufacturer line.
void InitSelectDialog(SelectDialogState& dialog);

/// Reads the device lists of dialog.TypeSelect's kinds from the library into
/// DeviceEntries (an unopenable library or an empty list adds nothing; refused
/// records are logged by the reader and left out). Closes the library afterwards.
/// A library file that cannot be opened is logged once, unless
/// `reportUnopenable` is false; one that holds no device in any of its device
/// lists is refused with a line each time.
void BuildDeviceList(SelectDialogState& dialog, bool reportUnopenable = true);

/// Fills the manufacturer list (unless `keepManufacturers`) with the manufacturers
/// of the entries that match `filter`, then the device rows with the matching
/// entries of `manufacturer` (a manufacturer-table row, or FirstListedManufacturer)
/// in entry order, and puts the count line "Total Selected Device: %d, Select: %d"
/// (entries read, rows listed) into the info text. Only the first FilterMaxLength
/// characters of the filter count.
void FillDeviceLists(SelectDialogState& dialog, std::string_view filter, int manufacturer, bool keepManufacturers);

/// FillDeviceLists for a newly typed filter, with a new manufacturer list. The
/// manufacturer shown is the first listed one that has a device named exactly as
/// the filter (IsNamedExactly), else the first listed. Returns its line in
/// ManufacturerLines, -1 when nothing matches.
int FillDeviceListsForFilter(SelectDialogState& dialog, std::string_view filter);

/// The device row a typed filter makes current, the one OK takes: the first row
/// named exactly as the filter, else the first row; -1 when the filter is empty
/// or no row is listed.
int FilteredDeviceRow(const SelectDialogState& dialog, std::string_view filter);

/// Whether `filter` (its first FilterMaxLength characters, case ignored) is the
/// entry's device name or its "<manufacturer> <device>" text, as the recent
/// devices hold it.
bool IsNamedExactly(const DeviceListEntry& entry, std::string_view filter);

/// True when `filter` (case ignored) is found in the manufacturer name followed by
/// the device name: its characters in order, each non-blank one at or after the
/// place where the previous one was found; a blank stands for "more of the name
/// follows". An empty filter matches everything.
bool MatchDeviceFilter(std::string_view filter, std::string_view manufacturer, std::string_view device);

/// Row of `name` in ManufacturerTable (exact text), ManufacturerNotFound when
/// absent.
int FindManufacturer(std::string_view name);

/// Puts the description of the device on row `row` of the device list into the
/// info text: "Manufacturer:...", then one line of its parameters. A row outside
/// the list leaves the text as it is.
void ShowDeviceInfo(SelectDialogState& dialog, int row);

/// The two description lines of an entry, as ShowDeviceInfo writes them.
std::vector<std::string> DeviceInfoLines(const DeviceListEntry& entry);

/// OK with row `row` of the device list selected (-1 for none): makes the entry's
/// device current (ApplyDeviceRecord) and adds "<manufacturer> <device>" to the
/// recent devices. With Applied, the caller refreshes what shows the device (the
/// information panel, the enabled commands) and closes the dialog.
DeviceSelectionResult ConfirmDeviceSelection(SelectDialogState& dialog, int row);

/// Adds `text` as the newest of Config.RecentDevices unless the list holds it
/// already (case counts); a full list of nine drops its oldest text first.
void AddRecentDevice(const std::string& text);

/// What the filter's drop-down offers when the dialog is shown: first drops the
/// oldest of Config.RecentDevices until at most eight remain, then returns them
/// newest first.
std::vector<std::string> RecentDeviceChoices();

} // namespace velora
