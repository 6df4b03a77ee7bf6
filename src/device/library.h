// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device library "vlr.dat": a directory of numbered sections (device lists by
// kind, FPGA configuration images, family data blocks), read one section at a
// time through a cache of one 10,000-byte block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velora {

inline constexpr const char* LibraryFileName = "vlr.dat";
inline constexpr int LibraryBlockSize = 10000;
inline constexpr int kNoCacheBlock = -1;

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
};

extern LibraryState Library;

/// Opens section n of the library in Config.LibraryPath; returns its length, 0
/// when the file cannot be opened (or the section lies outside the file).
uint32_t OpenLibrarySection(int n);
/// Byte i of the open section; 0 at or beyond its length.
uint8_t LibraryByte(uint32_t i);
/// Little-endian 16-bit value of section bytes 2i and 2i+1.
uint16_t LibraryWord(uint32_t i);
/// Copies the next token from position i into `token` (at most `capacity` - 1
/// characters, NUL-terminated); returns the position after the byte that ended it.
uint32_t LibraryToken(uint32_t i, char* token, size_t capacity);
/// Closes the library file.
void CloseLibrary();

} // namespace velora
