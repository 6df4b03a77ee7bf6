// SPDX-License-Identifier: GPL-3.0-or-later
//
// The readers and writers of the hex, JEDEC and POF data files, as the main
// window's file commands and the configuration loader call them. They are built
// in their own folder (src/buffer); until they are part of the build,
// DataFileFormatsLinked is false, the commands refuse those formats ("Not
// supported.") and the Load and Save commands are offered only for devices that
// take binary files.
//
// Joining them: include their headers here in place of the declarations below and
// set DataFileFormatsLinked to true.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velora {

inline constexpr bool DataFileFormatsLinked = false;

enum HexFileTypeValue : int { HexIntel = 1, HexMotorola = 2, HexTektronix = 3 };

int LoadHexFile(const std::string& name, uint32_t fileStart, uint32_t bufferStart);
int SaveHexFile(const std::string& name, uint32_t start, uint32_t end, int type);
int SaveAsciiHexFile(const std::string& name, uint32_t start, uint32_t end);
int LoadJedecFile(const std::string& name, uint32_t& fileChecksum, uint32_t& blowCount);
int SaveJedecFile(const std::string& name, std::span<const uint8_t> vectors);
int LoadPofFile(const std::string& name);
int SavePofFile(const std::string& name);

} // namespace velora
