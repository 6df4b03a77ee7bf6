// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device library "vlr.dat": a directory of numbered sections (device lists by
// kind, FPGA configuration images, family data blocks), read one section at a
// time through a cache of one 10,000-byte block.
//
// File layout: bytes 0-1 are not read; the directory entry of section n is 8
// bytes at offset 8n + 2 (32-bit little-endian offset, then 32-bit little-endian
// length). The number of entries is not stored. Every offset and length is
// checked against the file: a directory entry or a section that lies past the end
// of the file opens as an empty section, with a line in the log. Every line about
// a damaged library names its file.
#pragma once

#include "device/device_record.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velora {

inline constexpr const char* LibraryFileName = "vlr.dat";
inline constexpr int LibraryBlockSize = 10000;
inline constexpr int kNoCacheBlock = -1;
inline constexpr int LibraryDirectoryStart = 2;
inline constexpr int LibraryDirectoryEntrySize = 8;

// Sections of the device lists, by device kind.
inline constexpr int SectionEpromList = 0;
inline constexpr int SectionPldList = 1;
inline constexpr int SectionMicroList = 2;
inline constexpr int SectionPromList = 48;
inline constexpr int SectionLibraryProbe = 5;

struct LibraryState {
    std::FILE* LibraryFileHandle = nullptr;
    uint32_t LibrarySectionOffset = 0;
    uint32_t LibrarySectionLength = 0;
    std::vector<uint8_t> LibraryCache; // 10,001 bytes once allocated
    int LibraryCacheBlock = kNoCacheBlock;
    int LibrarySectionNumber = -1; // the open section, for log lines
};

extern LibraryState Library;

/// Allocates the block cache (start-up does this once; OpenLibrarySection does it
/// when nobody has).
void AllocateLibraryCache();

/// The library file: Config.LibraryPath (a stored path, backslashes accepted)
/// joined with "vlr.dat".
std::filesystem::path LibraryFilePath();

/// Why the library file cannot be opened for reading ("<path>: <reason>"), or
/// an empty text when it can.
std::string LibraryOpenError();

/// Whether a device list of the library (sections 0, 1, 2, 48) holds anything:
/// false for a library that cannot be opened, and for one whose device lists are
/// all empty or missing (a file of zeros, a file cut inside its directory), which
/// lists no device and whose every section is empty or damaged.
bool LibraryHoldsDevices();

/// Opens section n of the library in Config.LibraryPath; returns its length, 0
/// when the file cannot be opened (the log names the file and the reason) or the
/// section lies outside the file.
uint32_t OpenLibrarySection(int n);
/// Whether section n holds a microcontroller loader (178-197) or a bootstrap
/// talker (149-163, 320): numbers no image may take.
constexpr bool IsProgramSection(int n)
{
    return (n >= 149 && n <= 163) || (n >= 178 && n <= 197) || n == 320;
}

/// Byte i of the open section; 0 at or beyond its length.
uint8_t LibraryByte(uint32_t i);
/// Little-endian 16-bit value of section bytes 2i and 2i+1.
uint16_t LibraryWord(uint32_t i);
/// Copies the next token from position i into `token` (at most `capacity` - 1
/// characters, NUL-terminated); returns the position after the byte that ended it.
/// A token is a run of the characters 21h-7Eh; a longer token than the buffer
/// holds is cut, and the position still moves past all of it. When the section
/// ends before a token starts, the buffer is left as it was.
uint32_t LibraryToken(uint32_t i, char* token, size_t capacity);
/// Closes the library file.
void CloseLibrary();

/// One record of a device-list section: manufacturer index, name length n, n bytes
/// of name ending with a NUL, 40 parameter bytes (ParamSpare0, then DeviceParams).
struct LibraryDeviceEntry {
    uint8_t ManufacturerIndex = 0;
    std::string DeviceName; // up to its NUL
    std::array<uint8_t, 40> Params{};
    uint32_t Offset = 0; // of the record in its section
};

inline constexpr int LibraryDeviceParamBytes = 40;

/// The device-list section of a kind (KindEprom .. KindProm), -1 for another value.
int DeviceListSection(int kind);

/// Opens `section` and calls `visit` with each record, in order, until the section
/// ends or `visit` returns false. The walk is checked first: where a record runs
/// past the section, or its name is empty, is not printable text or has no NUL
/// within its name bytes, every later record would be read out of step, so the
/// whole list is refused with one line naming the library file and the offset,
/// and nothing is visited. A record whose manufacturer index lies outside the
/// manufacturer table is skipped and logged. `visit` must not open another
/// section. Returns the number of records visited.
int ForEachLibraryDeviceEntry(int section, const std::function<bool(const LibraryDeviceEntry&)>& visit);

/// The 92-byte entry the device list makes of a record of the list of `kind`:
/// manufacturer name, NUL, device name, NUL; NameOffset, EntryKind,
/// ManufacturerIndex and the 40 parameter bytes. \returns false, with the reason
/// in *fault, when the names do not fit in 48 bytes or CheckDeviceListEntry
/// refuses the result.
bool MakeDeviceListEntry(const LibraryDeviceEntry& record, int kind, DeviceListEntry* out, std::string* fault);

/// Reads the device list of `kind` and appends its sound entries to `entries`
/// while it holds fewer than `limit`; refused records are logged and left out.
/// Returns the number appended (0 for an empty or unopenable list).
int AppendDeviceList(int kind, std::vector<DeviceListEntry>& entries, size_t limit);

} // namespace velora
