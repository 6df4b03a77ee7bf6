// SPDX-License-Identifier: GPL-3.0-or-later
//
// JEDEC fuse files: fields started by a letter and ended by "*". The reader takes
// the default fuse state (F), the fuse lists (L), the user field of the CPLDs
// that have one (E), the test vectors (V) into the vector test's list and the
// file's fuse checksum (C); the writer produces a file from the fuse map and a
// vector list.
//
// Only real fuses are set: every fuse number read from a file is checked against
// DeviceSize, and the bits of the map's last byte past the last fuse (and the
// byte after the map) stay 0, so the buffer checksum of the map is the standard
// JEDEC fuse checksum that other tools compute and write.
#pragma once

#include "device/device_limits.h"
#include "platform/files.h"

#include <cstdint>
#include <span>
#include <string>

namespace velora {

/// Longest start number of an L field, in digits; a longer one is refused.
inline constexpr int kJedecStartNumberDigits = 11;

/// Largest JEDEC file a load reads, in bytes. The largest fuse map of a library
/// device (LargestDevice of a PLD) written one fuse to a line takes 12 bytes a
/// fuse ("L524287 1*" and a line end); 16 bytes a fuse leave room for the
/// vectors, and as much again for notes. A larger file holds no device's map.
inline constexpr uint64_t kJedecFileLimit = 2 * 16 * uint64_t(LargestDevice[KindPld]);

/// Loads the fuse map (page 0 of the buffer, fuses 0 to DeviceSize - 1) and the
/// vector test's list from a JEDEC file. `fileChecksum` gets the file's C field
/// (0 without one), `blowCount` the number of fuses at 1. The file is loaded as
/// it stands, and the log has a line for what it lacks or contradicts: no end of
/// transmission (ETX), a transmission checksum after the ETX other than the sum
/// of the bytes from STX to ETX, a C field other than the checksum of the fuses
/// read, a C field that is not four hexadecimal digits (no checksum stated),
/// fuse numbers past the device's fuses (left out). Returns 1; -1 with
/// "Unable to open." when the file cannot be opened, with "File is too large."
/// (before a byte is read, the buffer left as it was) for a file past
/// kJedecFileLimit, with "File type invalid." (the map left cleared) when it has
/// no L field, with "Disk read failure." when it cannot be read.
int LoadJedecFile(const std::string& name, uint32_t& fileChecksum, uint32_t& blowCount);
int LoadJedecFile(ByteSource& source, uint32_t& fileChecksum, uint32_t& blowCount);

/// Writes the fuse map and `vectors` (vectors of the package's pin count, one
/// after another, ended by one that starts with NUL or by the end of the list)
/// as a JEDEC file, with the low 16 bits of the buffer checksum of
/// Config.BufferStart..BufferEnd as its C field. Returns 1, or -1 on any failure
/// with the target file left as it was.
int SaveJedecFile(const std::string& name, std::span<const uint8_t> vectors);
int SaveJedecFile(ByteSink& sink, std::span<const uint8_t> vectors);

inline bool IsFuseDigit(char c)
{
    return c == '0' || c == '1';
}

} // namespace velora
