// SPDX-License-Identifier: GPL-3.0-or-later
//
// The configuration file "vlr.cfg" and the project files ("*.prj"): one binary
// record of 1,791 bytes holding the user's settings, the selected device's library
// entry, the last data files, the recent devices and, in a project, its author and
// description. A project differs from the configuration by its header only, and
// loading one keeps the library directory.
//
// Loading checks the whole record before taking anything from it: a file that is
// missing, short, of another version or holds values outside their ranges leaves
// every setting as it was. The device is the library's entry of the device the
// record names, never the record's copy. Whatever the outcome, loading re-applies the device,
// resets page 0 of the buffer, reloads the last data file and looks for the
// programmer. Saving writes the record whole or not at all.
#pragma once

#include "device/device_record.h"

#include <array>
#include <cstdint>
#include <string>

namespace velora {

inline constexpr int ConfigurationRecordSize = 1791;
using ConfigurationRecord = std::array<uint8_t, ConfigurationRecordSize>;

enum ConfigFileKind : int { ConfigurationFile = 0, ProjectFile = 1 };

// Field offsets and sizes in the record.
inline constexpr int RecordHeader = 0, RecordHeaderSize = 30;
inline constexpr int RecordSplit = 30;
inline constexpr int RecordFill = 31;
inline constexpr int RecordPortSelection = 32;
inline constexpr int RecordBasePort = 33; // 16-bit little-endian
inline constexpr int RecordGangSize = 35;
inline constexpr int RecordConfigSpareWord = 36; // 16-bit big-endian
inline constexpr int RecordDeviceKind = 38;
inline constexpr int RecordPortDelayCount = 39;
inline constexpr int RecordOptionBytes = 40, RecordOptionCount = 12;
inline constexpr int RecordDeviceEntry = 52; // 92 bytes
inline constexpr int RecordReserved = 144, RecordReservedSize = 27;
inline constexpr int RecordLibraryPath = 171;
inline constexpr int RecordLoadFileName = 251;
inline constexpr int RecordLoadFileFormat = 251 + 79;
inline constexpr int RecordSaveFileName = 331;
inline constexpr int RecordSpareFileName1 = 411;
inline constexpr int RecordSpareFileName2 = 491;
inline constexpr int RecordPathSize = 80;
inline constexpr int RecordRecentDevices = 571; // nine texts of 80 bytes
inline constexpr int RecordProjectAuthor = 1291, RecordProjectAuthorSize = 100;
inline constexpr int RecordProjectDescription = 1391, RecordProjectDescriptionSize = 400;

/// The header texts before the version; a configuration file must also carry this
/// program's VersionText after them.
inline constexpr char ConfigHeaderText[] = "Configuration File Rev";
inline constexpr char ProjectHeaderText[] = "Project File       Rev";

/// The record of the current settings, as SaveConfiguration writes it.
ConfigurationRecord EncodeConfigurationRecord(int kind);

/// Checks the header and the ranges of a record and takes its fields into the
/// settings (the library path only from a configuration file); the device entry
/// goes to `entry`, for the caller to apply. Returns 0, or ErrIllegalConfig with
/// nothing taken and, in `reason` when given, which check refused the record
/// (the header, or the field out of range and its value). The kind byte is not
/// taken: the entry carries the device's kind.
int DecodeConfigurationRecord(const ConfigurationRecord& record, int kind, DeviceListEntry* entry,
                              std::string* reason = nullptr);

/// Reads the file `name` as a configuration or project file and applies it.
/// Returns 0, ErrConfigOpen (41) when it cannot be opened, ErrDiskRead (39) when
/// it cannot be read or is shorter than the record, ErrIllegalConfig (48) for a
/// wrong header or out-of-range values; `reason`, when given, then holds what
/// was found ("cut at byte 812 of 1791.", the header, the field out of range, or
/// the system's text). A configuration file that is refused or cannot be opened
/// is reported in the log: the error's text, then a line with the file and the
/// reason; a missing one is not (the first start has none). After an error the
/// library directory is looked for on the search path (unless the command line
/// named one). A configuration file's library that cannot be opened, wherever
/// it was named, is reported: "Unable to open Device library." and a line with
/// the file and the reason. The file's device entry is applied as the library's
/// entry it matches best: the one equal to it in every byte; else the one of its
/// very parameters whose names, kind and manufacturer index differ from it in one
/// byte (a damaged name, which may read as another device's, with a line); else
/// the entry of its manufacturer index and device name (with a line where the
/// stored one differs); an
/// entry of a device the library does not hold, or that cannot be checked because the
/// library cannot be opened, is refused with a line naming the file, and the
/// device in use stays (the built-in one at start-up), applied again. Where the
/// built-in device takes the place of a refused one (a configuration refused or
/// not opened, or its device refused, at start-up), the refusal's line goes on
/// to say so, naming the configured device where the record tells it, and a
/// message box repeats the refusal's lines. In every
/// case page 0 of the buffer is reset, the last data file is reloaded (not the
/// one of a refused entry, which is forgotten), the buffer checksum computed
/// and the programmer looked for.
int LoadConfiguration(const std::string& name, int kind, std::string* reason = nullptr);

/// Writes the record of the current settings to `name`, whole or not at all.
/// Returns 0, SystemErrorCode(errno) when the file cannot be created, or
/// ErrDiskWrite (49) when it cannot be written; `reason`, when given, then holds
/// why ("Write protected." or the system's text). A file written whose directory
/// could not be synced returns 0, with NotOnDiskYet's text in `reason`.
int SaveConfiguration(const std::string& name, int kind, std::string* reason = nullptr);

/// Looks for the device library in the current directory, then in each directory
/// of PATH. Found: Config.LibraryPath becomes that directory (with a trailing
/// separator) and true is returned; not found: "Unable to open Device library." is
/// logged with a line saying where the file was looked for, and LibraryPath stays.
bool FindLibraryOnSearchPath();

} // namespace velora
