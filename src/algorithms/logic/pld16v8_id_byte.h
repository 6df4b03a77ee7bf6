// SPDX-License-Identifier: GPL-3.0-or-later
//
// The 16V8- and 20V8-layout PLDs whose identification byte chooses the levels
// (Pld16V8IdByte, algorithm 207, the model; Pld20V8IdByte, 208). Row addresses
// are shifted in serially; a row is read back eight shift positions at a time on
// register 9. They work on the chip-order copy of the fuse map.
#pragma once

#include "algorithms/logic/gal_common.h"
#include "algorithms/registry.h"

#include <cstdint>
#include <span>

namespace velora {

struct IdByteLevels {
    uint8_t IdByte;
    int16_t ProgramLevel; // 0.1 V
    int16_t ReadLevel;
};

struct IdByteMember {
    int ArrayRows; // rows 0..ArrayRows-1; UES = ArrayRows; architecture = ArrayRows + 1
    int Columns;   // fuse step between rows of a column
    // Fuse arithmetic of the rows, read side and programming side.
    uint32_t ReadArrayBase;    // array fuse of bit k of byte b: base - 8*Columns*k + Columns*b + r
    uint32_t ProgramArrayBase; // array fuse of shift position s: base - Columns*s + r
    uint32_t UesBase;          // read: base + 8k + b
    uint32_t UesProgramBase;   // program: base - (s mod 8) + 8*(s div 8)
    uint32_t ArchReadBase;     // read: base - b + 8k
    uint32_t ArchProgramBase;  // program: base + s
    uint32_t Row60Base;        // address 60: base - k, base - s/8
    uint32_t Row61Base;        // address 61
    uint32_t Row62Fuse;
    uint32_t Row63Fuse;
    std::span<const IdByteLevels> Levels;
    bool IdFromRow58;    // the model reads its byte from row 58, the 20V8 type on pin 2
    bool ProductTermRow; // Variant 1 programs row 57
    bool StrobeWait;     // 30 us between the code and the strobe
    IdByteState* State;
};

inline constexpr int IdByteRowPositions = 64;

/// Rows of a pass: the array, UES and architecture rows, then addresses 60-63.
int IdByteRowCount(const IdByteMember& m);
int IdByteRowAddress(const IdByteMember& m, int row);
/// Chip-order fuse (without NativeFuseOffset) of bit k of byte b of a row read,
/// or NoFuse for a bit the row does not carry.
uint32_t IdByteReadFuse(const IdByteMember& m, int row, int b, int k);
/// Bytes read of a row: 8, or 1 for the rows at addresses 60-63.
int IdByteReadBytes(const IdByteMember& m, int row);
/// Chip-order fuse of shift position s while programming; `last` carries the fuse
/// sent last from one position and row to the next, as the rows at addresses
/// 60-63 repeat it.
uint32_t IdByteProgramFuse(const IdByteMember& m, int row, int s, uint32_t* last);

int IdByteRun(const IdByteMember& m, int mode);
int IdByteProgram(const IdByteMember& m);
int IdByteSecure(const IdByteMember& m);
int IdByteErase(const IdByteMember& m);

const IdByteMember& Pld16V8IdByteMember();
const IdByteMember& Pld20V8IdByteMember();

extern const FamilyModule Pld16V8IdByteFamily;
extern const FamilyModule Pld20V8IdByteFamily;

} // namespace velora
