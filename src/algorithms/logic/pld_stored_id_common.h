// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the serial PLDs with stored text IDs share (Pld16V8Z, the model;
// Pld16V8StoredId, Pld20V8B, Pld22V10B, Cpld1500): the shape of their private
// state, the serial line on register 2, the load strobe and program pulse of the
// members other than the model, and the reading, packing and comparing of the
// identification bits with IDs stored as text. Each member keeps its own tables
// and entries in its own file.
#pragma once

#include <cstdint>
#include <span>

namespace velora {

/// The private state of one member: the ID that matched and the pulse widths
/// (DelayMsOp units) it chose.
struct StoredIdState {
    int32_t IdIndex = -1;
    int32_t ProgramPulse = 0;
    int32_t ErasePulse = 0;
    int32_t ArchClearPulse = 0;
};

/// How a member packs identification bit i (in reading order) into its bytes.
enum class IdPacking : uint8_t {
    /// Byte n - 1 - i div 8, bit i mod 8.
    LastByteLowBitFirst,
    /// Byte i div 8, bit 7 - i mod 8.
    FirstByteHighBitFirst,
};

/// The longest ID a member compares.
inline constexpr int MaxStoredIdBytes = 12;

/// One bit on the serial line of register 2 (bit 1 data, bit 0 clock): a 0
/// writes 0, 1, 0; a 1 writes 2, 3, 2, 0.
void StoredIdClockBit(int bit);
/// `count` clocks of `bit`.
void StoredIdClockBits(int count, int bit);
/// The load strobe of the members other than the model: register 1 = 2, 6.
void StoredIdLoad();
/// The program pulse of the members other than the model: register 1 = 7,
/// register 4 = 5, the width, register 4 = 1, register 1 = 6.
void StoredIdProgramPulse(int width);

/// Reads `count` bits from bit 0 of register `reg` (a clock of 0 after every bit
/// but the last) and packs the first 8 * `bytes` of them into `packed`.
void ReadPackedId(int reg, int count, int bytes, IdPacking packing, uint8_t* packed);
/// Packs bits 0 .. 8 * bytes - 1 of `bits` into `packed`.
void PackIdBits(const uint8_t* bits, int bytes, IdPacking packing, uint8_t* packed);
/// The text comparison of at most `n` bytes that ends at the first NUL byte, as
/// strncmp compares: the empty text matches any ID whose first byte is 00h.
bool StoredIdMatches(const uint8_t* packed, const char* stored, int n);
/// The index of the first of `ids` that matches, -1 for none.
int MatchStoredId(const uint8_t* packed, std::span<const char* const> ids, int n);

} // namespace velora
