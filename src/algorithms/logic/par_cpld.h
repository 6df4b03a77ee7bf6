// SPDX-License-Identifier: GPL-3.0-or-later
//
// The electrically erasable CPLDs written one row at a time: the row-shifted
// members ParCpld212-ParCpld217, ParCpld260 and ParCpld261 (a row select clocked
// to the row, then B shift positions of P planes in parallel), ParCpld211 (a row
// and one of eight blocks addressed through registers, a 24-bit word per block),
// and the members programmed through a test access port: JtagCpld218 (a map of
// its own, eight planes in parallel on register 9), JtagCpld264 and JtagCpld265
// (the maps of ParCpld260 and ParCpld261 sent bit by bit through TDI). All work
// on the JEDEC fuse map.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>
#include <span>

namespace velora {

/// A position or word bit that carries no fuse. The maps reach fuse 54095, past
/// the GAL families' NoFuse, so they keep a marker of their own.
inline constexpr uint32_t kNoCpldFuse = 0xFFFFFFFFu;

/// The row whose positions of ParCpld260 and ParCpld261 carry the architecture
/// fuses, complemented when programming.
inline constexpr int kParCpldArchitectureRow = 61;

/// The fuse map of a row-shifted member: R normal rows, then the special rows,
/// each of B positions that carry one fuse of each of P planes (plane k at the
/// plane-0 fuse + k × S).
struct ParCpldMap {
    int NormalRows; // R
    int Positions;  // B
    int Planes;     // P
    uint32_t Spacing;
    int FirstSpecialRow;
    int LastSpecialRow;
    /// The positions of a special row that carry fuses, in programming order.
    std::span<const uint8_t> SpecialPositions;
    /// The plane-0 fuse of the c-th special position of special row `row`;
    /// kNoCpldFuse where that row has none.
    uint32_t (*SpecialFuse)(int row, int c);
    /// The fuse of plane bit `plane` of the c-th position of row 61; null for a
    /// member without an architecture row.
    uint32_t (*ArchitectureFuse)(int c, int plane);
    /// ParCpld260: position 0 of a normal row holds fuse r/2 on even rows and
    /// none on odd rows, and position p >= 1 fuse 26 + 52 (p - 1) + r.
    bool HalfRowsAtPosition0;
};

/// The rows of a pass (normal rows, then special rows, ascending) and the row
/// of each pass index.
int ParCpldPassRows(const ParCpldMap& map);
int ParCpldPassRow(const ParCpldMap& map, int index);
bool ParCpldIsSpecialRow(const ParCpldMap& map, int row);
/// The programming-order index c of special position p, -1 for a position that
/// is not listed. Reading backwards keeps the index of each position, so a
/// special position stands for the same fuses in both directions.
int ParCpldSpecialIndex(const ParCpldMap& map, int p);
/// Whether position p of the row carries architecture fuses (row 61's listed
/// positions of a member with an architecture row).
bool ParCpldIsArchitecture(const ParCpldMap& map, int row, int p);
/// The fuse of plane `plane` at position p of the row; kNoCpldFuse for none.
uint32_t ParCpldFuse(const ParCpldMap& map, int row, int p, int plane);

const ParCpldMap& ParCpld212Map();
const ParCpldMap& ParCpld213Map();
const ParCpldMap& ParCpld214Map();
const ParCpldMap& ParCpld215Map();
const ParCpldMap& ParCpld216Map();
const ParCpldMap& ParCpld217Map();
const ParCpldMap& ParCpld260Map();
const ParCpldMap& ParCpld261Map();

/// ParCpld211: the fuse of word bit `bit` of block `block` (0-7) in row `row`
/// (0-43, 60-63); kNoCpldFuse for a bit the row's tables leave empty.
uint32_t ParCpld211Fuse(int row, int block, int bit);
/// The rows of a ParCpld211 pass: 0-43, then 60-63.
int ParCpld211PassRow(int index);
inline constexpr int kParCpld211PassRows = 48;
inline constexpr int kParCpld211Blocks = 8;
inline constexpr int kParCpld211WordBits = 24;

/// JtagCpld218: 80 rows of 99 positions, eight planes.
inline constexpr int kJtagCpld218Rows = 80;
inline constexpr int kJtagCpld218Positions = 99;
inline constexpr int kJtagCpld218Planes = 8;
inline constexpr uint32_t kJtagCpld218Spacing = 6762;
/// The plane-0 fuse of program position p of the row; kNoCpldFuse for none.
uint32_t JtagCpld218ProgramFuse(int row, int p);
/// The plane-0 fuse at the k-th position read of the row (position 98 - k as
/// the chip puts the special bits for reading); kNoCpldFuse for none.
uint32_t JtagCpld218ReadFuse(int row, int k);

/// The socket around a pass of the row-shifted members and ParCpld211: Vcc,
/// then 9.2 V on the member's programming pin, then the idle value of its row
/// or strobe line (`idleRegister`); and the way back. Both leave the control
/// register as the pulses expect it.
void ParCpldSwitchOn(int vcc, int vppChannel, int vppPin, int idleRegister, int idleValue);
void ParCpldSwitchOff(int vcc, int vppChannel, int vppPin, int idleRegister);

extern const FamilyModule ParCpld211Family;
extern const FamilyModule ParCpld212Family;
extern const FamilyModule ParCpld213Family;
extern const FamilyModule ParCpld214Family;
extern const FamilyModule ParCpld215Family;
extern const FamilyModule ParCpld216Family;
extern const FamilyModule ParCpld217Family;
extern const FamilyModule ParCpld260Family;
extern const FamilyModule ParCpld261Family;
extern const FamilyModule JtagCpld218Family;
extern const FamilyModule JtagCpld264Family;
extern const FamilyModule JtagCpld265Family;

} // namespace velora
