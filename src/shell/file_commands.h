// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the main window's file commands do once the user has chosen a file: the
// open and save dialogs' filters for the device's file types, loading and saving
// a data file in the format the device and the chosen filter call for, and
// loading and saving project files. The window only runs the dialogs
// (user_dialogs.h) and hands the answer here, so all of this runs without a
// display.
#pragma once

#include <cstdint>
#include <string>

namespace velora {

/// LoadFileFormat: how the last data file was loaded.
enum LoadFileFormatValue : int { FormatBinary = 0, FormatHex = 1, FormatJedec = 2, FormatPof = 3 };

// FileTypeFlags tests, in the order the commands apply them.
inline constexpr uint8_t FileTypesBinaryHex = 0x1F;
inline constexpr uint8_t FileTypeJedec = 0x20;
inline constexpr uint8_t FileTypePof = 0x40;
inline constexpr uint8_t FileTypePrg = 0x80;

/// The filters of the open and the save dialog, as "caption|patterns|..." with
/// patterns separated by ";".
struct DataFileFilters {
    const char* Open;
    const char* Save;
};

/// The filters for a device's FileTypeFlags: the first test that holds of 1Fh,
/// 20h, 40h and 80h; null when none holds (the dialogs then keep what they had).
const DataFileFilters* DataFileFiltersFor(uint8_t fileTypeFlags);

inline constexpr char ProjectFileFilter[] = "Project File(*.prj)|*.prj";
inline constexpr char ProjectFileExtension[] = "prj";

/// Load with the file `name` chosen through filter `filterIndex` (1-based) of the
/// open dialog: logs "File Loading...", loads by the device's file types and the
/// filter, and on success records the file and its format, computes the checksum,
/// logs "File load success! (Checksum:%04Xh)" and refreshes the information
/// panel. A load that took nothing (the buffer unchanged) records nothing: the
/// file loaded before stays named, as its bytes stay in the buffer. A load that
/// fails after it changed the buffer forgets the file loaded before
/// (LoadFileName empty), computes the checksum and refreshes the panel; one that
/// fails before (the file does not open) changes nothing. Returns the loader's
/// result (1 success), 0 when no format applies.
int LoadDataFile(const std::string& name, int filterIndex);

/// Save to `name` chosen through filter `filterIndex` of the save dialog: logs
/// "File Saving...", writes by the device's file types and the filter, and on
/// success records the file, logs "File save success!" and resets the progress
/// bar. Returns the writer's result (1 success), 0 when no format applies.
int SaveDataFile(const std::string& name, int filterIndex);

/// The configuration loader's reload of the last data file into the buffer it
/// has just reset: with a LoadFileName, logs "File Loading..." and loads it by
/// LoadFileFormat; "File Load ok!" on success; a failed load, or one that took
/// nothing, leaves no LoadFileName, since the buffer holds no file. A format that is none of the
/// four is said in a line and nothing is loaded. Returns the loader's result, 0
/// when nothing was loaded.
int ReloadDataFile();

/// Load Project with the chosen file: the project is loaded; "Illegal Project
/// File!" and a line with the file and why when it is refused, else the author,
/// the description and "Project file loaded!". Returns LoadConfiguration's code.
int LoadProjectFile(const std::string& name);

/// Save Project with the chosen file, after the project dialog was confirmed:
/// "Project file saved!" when written. Returns SaveConfiguration's code.
int SaveProjectFile(const std::string& name);

} // namespace velora
