// SPDX-License-Identifier: GPL-3.0-or-later
//
// POF files: a 12-byte header starting "POF", then tagged packets (u16 tag, u32
// length, data; little-endian). The reader takes fuse data from fuse-list packets
// (tag 17) and row-and-column arrays (tag 7), ignores other packets and stops at
// the end packet (tag 8). The writer produces the header, the device name (tag 2),
// the whole fuse map or buffer as one fuse-list packet, and the end packet.
//
// A packet's data is read only up to its length and the end of the file, and the
// next packet starts where its length says, so a length or count read from the
// file can neither run the reader past the data nor make it loop; data for buffer
// addresses above kDataFileAddressLimit is passed over.
#pragma once

#include "buffer/data_file_io.h"
#include "platform/files.h"

#include <cstdint>
#include <string>

namespace velora {

/// Largest POF file a load reads, in bytes: the most data a file brings into the
/// buffer (kDataFileAddressLimit, the largest memory device) and three times as
/// much for the packets it does not read. A larger file holds no device's data.
inline constexpr uint64_t kPofFileLimit = 4 * uint64_t(kDataFileAddressLimit);

enum PofTagValue : uint16_t { PofTagDeviceName = 2, PofTagArray = 7, PofTagEnd = 8, PofTagFuseList = 17 };

/// Loads the fuse data of a POF file into the buffer. Returns 1, with " The file
/// holds no fuse data: nothing loaded." when none of it reached the buffer; -1
/// with "Unable to open." when the file cannot be opened, with "File is too
/// large." (before a byte is read) for a file past kPofFileLimit, with "Invalid
/// HEADER!" when it does not start with "POF", and -1 when it cannot be read or
/// the buffer cannot grow to hold its data.
int LoadPofFile(const std::string& name);
int LoadPofFile(ByteSource& source);

/// Writes a POF file of the device: DeviceSize fuses for a PLD, else DeviceSize
/// units of WordWidth bits (bytes, or 16-bit words as two bytes each). Returns 1,
/// or -1 on any failure with the target file left as it was ("File is too large."
/// for a device whose bit count does not fit the packet's 32-bit field).
int SavePofFile(const std::string& name);
int SavePofFile(ByteSink& sink);

} // namespace velora
