// SPDX-License-Identifier: GPL-3.0-or-later
//
// The GAL-type members with a signature row whose rows are addressed on register
// 0 (Gal16V8, algorithm 219, the model; Gal20V8, 220). They work on the chip-order
// copy of the fuse map and leave the conversion to ConvertPalFuseMap.
#pragma once

#include "algorithms/logic/gal_common.h"
#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

inline constexpr int GalPesRow = 58;
inline constexpr int GalArchitectureRow = 60;
inline constexpr int GalSecurityRow = 61;
inline constexpr int GalBulkEraseRow = 63;

struct GalRowMember {
    int ArrayRows; // row UES = ArrayRows, architecture = ArrayRows + 1
    int UesAddress;
    uint32_t UesFuseBase;
    int VppPin;                   // socket pin on the Vpp-even rail
    const int16_t (*VppTable)[6]; // [0] manufacturer 8Fh, [1] the others
    const int16_t (*PulseTable)[6];
    const uint16_t (*ArchFuseTable)[82]; // by order flag
    /// Accepts the device code and gives the order flag, or refuses it.
    bool (*AcceptDevice)(int deviceCode, int32_t* order);
    GalMemberState* State;
};

inline constexpr int GalRowPositions = 64;
inline constexpr int GalArchPositions = 82;

/// Rows of one pass: the array rows, the UES row and the architecture row.
int GalRowCount(const GalRowMember& m);
int GalRowLength(const GalRowMember& m, int row);
/// Chip-order fuse (without NativeFuseOffset) of position j of row r.
uint32_t GalRowFuse(const GalRowMember& m, int order, int row, int j);

int GalRowRun(const GalRowMember& m, int mode);
int GalRowProgram(const GalRowMember& m);
int GalRowSecure(const GalRowMember& m);
int GalRowErase(const GalRowMember& m);

const GalRowMember& Gal16V8Member();
const GalRowMember& Gal20V8Member();

extern const FamilyModule Gal16V8Family;
extern const FamilyModule Gal20V8Family;

} // namespace velora
