// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small helpers the buffer code shares with the file readers and the families:
// the running checksum, hexadecimal text, character search and the 16-bit byte
// swap of the "Byte order swapping" option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velora {

/// Adds `n` unsigned bytes to Config.CheckSum (a 32-bit sum that wraps).
void AddToChecksum(const uint8_t* bytes, size_t n);

/// The value of a hexadecimal text, read as the last eight digits (leading "0"s
/// skipped, either case). Characters are not validated: each one counts as its
/// distance from "0", or from "A" - 10 for those above "9", so a caller that needs
/// a checked number checks the digits first.
uint32_t ParseHexText(std::string_view text);

/// The value of one hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

/// 1-based position of the first `c` in `text` before any NUL, 0 when absent.
int FindCharIndex(std::string_view text, char c);

/// Exchanges the two bytes of the 16-bit value held in `x`; the result is always a
/// 16-bit value.
inline void SwapBytes(int32_t& x)
{
    x = ((x >> 8) & 0xFF) | ((x & 0xFF) << 8);
}

} // namespace velora
