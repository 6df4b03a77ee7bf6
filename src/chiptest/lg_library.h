// SPDX-License-Identifier: GPL-3.0-or-later
//
// The logic-IC library "lg.dat" in the library directory: plain text, one entry
// per IC, each a line ".NAME NN" (the name, one blank, the pin count as two
// digits) and its vector text, pin-count characters per vector, one vector per
// line. Line breaks (CR LF or LF) are ignored in the vector text; an entry runs
// to the next "." or the end of the file.
//
// The whole file is read (at most 65536 bytes) and its entries parsed; an entry
// whose header is malformed (no blank after the name before the line end, a name
// of control characters or longer than 80 characters, a pin count that is not
// two digits, odd, or outside 8-48, anything but a line end after it), or whose
// vector text cannot be run as vectors of its pin count (lines of one length but
// not the pin count's, text that is not whole vectors, a vector with ground or
// Vcc at other pins than the first, a control character), is refused with a log
// line and left out of the list, but its text stays in the file. The
// file is rewritten whole by Save and Delete (a temporary file renamed over it);
// a file that was not read whole is never rewritten, and a rewrite that would
// make the file too large to read back is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velora {

inline constexpr const char* LgLibraryFileName = "lg.dat";
inline constexpr size_t kLgLibraryMaxBytes = 65536;
/// Characters of an entry name the list shows and keeps.
inline constexpr size_t kLgNameKept = 10;
/// Longest name a readable entry may carry.
inline constexpr size_t kLgNameMaxRead = 80;

struct LgEntry {
    std::string Name; // its first kLgNameKept characters
    int PinCount = 0;
    size_t DotOffset = 0;    // of its "."
    size_t VectorOffset = 0; // of its vector text
    size_t EndOffset = 0;    // the next "." (of any entry) or the end of the text
};

enum class LgLoadState { Missing, Loaded, TooLarge, Unreadable };

/// The browser's image of the file.
struct LgLibrary {
    std::string Text;
    LgLoadState State = LgLoadState::Missing;
    std::vector<LgEntry> Entries; // the readable entries, in file order
};

/// Config.LibraryPath joined with "lg.dat".
std::filesystem::path LgLibraryPath();
bool LgLibraryExists();

/// Reads and parses the file. A missing file, one longer than 65536 bytes and
/// one that cannot be read leave the list empty (the last two with a log line).
LgLoadState ReadLgLibrary(LgLibrary& library);
/// Lists the entries of library.Text; refused entries get a log line when `log`.
void ParseLgLibrary(LgLibrary& library, bool log = true);
/// The vector text of entry i without its line breaks.
std::string GetLgVectors(const LgLibrary& library, size_t i);
/// Index of the first entry named `name`, -1 when none is.
int FindLgEntry(const LgLibrary& library, std::string_view name);

inline constexpr const char* InvalidLgNameText = "Device Name: 1 to 10 characters, no blank and no \".\".";

/// A name Save can write and read back as it is: 1-10 characters, none of them
/// a blank, a "." or a control character.
bool IsValidLgName(std::string_view name);
/// ".%s %02d\r\n", then each vector of the list (pinCount characters) and "\r\n".
std::string FormatLgEntry(std::string_view name, int pinCount, std::span<const uint8_t> list);

/// Writes the entry `name` with the vectors of `list`: in place of the entry of
/// that name, else after the whole text. A failure is shown in a message box
/// ("Can not open File!", "Disk write failure.", "File is too large.") and
/// leaves the file as it was; so does a name IsValidLgName refuses. Returns true
/// when the file was rewritten.
bool SaveLgEntry(LgLibrary& library, std::string_view name, int pinCount, std::span<const uint8_t> list);
/// Rewrites the file without entry i; failures as for SaveLgEntry.
bool DeleteLgEntry(LgLibrary& library, size_t i);
/// Clears the IC list and copies entry i's vectors into it; IcName and IcPinCount
/// become the entry's.
void LoadLgEntry(const LgLibrary& library, size_t i);

} // namespace velora
