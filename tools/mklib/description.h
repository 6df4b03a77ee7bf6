// SPDX-License-Identifier: GPL-3.0-or-later
//
// The text description mklib builds a library from. Line by line:
//
//   # a comment (outside text blocks)
//   device EPROM                  a device of the EPROM, PLD, MICRO or PROM list
//     Manufacturer = AMD          a ManufacturerTable name, or its row number
//     Name = Am27128
//     DownloadNumber = 5          any parameter field of the kind, by its name;
//     OperationMask = 041Fh       numbers decimal, 0x1F or 1Fh; unset fields are 0
//   end
//   image 5 eprom8                an FPGA image section of class eprom8
//   block 207 hex                 a family data block: hex bytes ...
//     00 01 FF 3a
//   end
//   block 291 text                ... or lines of text, each ended by a line feed
//     any text
//   end
//
// Devices are listed in the order given. A row the library reader would refuse
// is an error, reported as "file:line: reason".
#pragma once

#include "mklib/library_writer.h"

#include <filesystem>
#include <istream>
#include <string>

namespace velora::mklib {

/// Reads a description from `in` (called `name` in errors) into `writer`.
/// \returns false with "name:line: reason" in *fault at the first error.
bool ReadDescription(std::istream& in, const std::string& name, LibraryWriter& writer, std::string* fault);

/// ReadDescription of a file.
bool ReadDescriptionFile(const std::filesystem::path& path, LibraryWriter& writer, std::string* fault);

} // namespace velora::mklib
