// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial PLDs identified by their identification row, packed into bytes and
// compared with IDs stored as text: Pld16V8Z (algorithm 243, the model),
// Pld16V8StoredId (228) and Pld20V8B (229) on the 16V8/20V8 layouts, which work
// on the chip-order copy of the fuse map and shift the architecture row in the
// order of the GAL-type 16V8/20V8 table's order 1; Pld22V10B (230) and Cpld1500
// (242), which work on the JEDEC map.
#pragma once

#include "algorithms/logic/gal16v8.h"
#include "algorithms/logic/pld_fuse_order.h"
#include "algorithms/logic/pld_stored_id_common.h"
#include "algorithms/registry.h"

#include <cstdint>
#include <span>

namespace velora {

/// The widths an ID of the model selects (DelayMsOp units).
struct StoredIdTiming {
    int16_t ProgramPulse;
    int16_t ErasePulse;
    int16_t ArchClearPulse;
};

/// A member on the 16V8/20V8 layouts, told on the model.
struct StoredIdMember {
    /// The GAL-type member of the same layout: its rows, fuses and architecture
    /// table (order 1) are this member's.
    const GalRowMember& (*Layout)();
    int VppPin;      // socket pin of the programming voltage, on DAC channel 2
    int PullUp;      // PrepareSocket's bias
    int VccOddLevel; // SetVoltages (0, 0, this, 0)
    bool VccAtStepVcc;
    int SettleUs; // after the programming voltage
    /// The model: its clock that may stay high for the pulse, its own pulse, its
    /// load strobes, its timing by ID, the row-59 bit after a program and its
    /// erase; the others program with 10 and erase at 12.5 V.
    bool Model;
    std::span<const char* const> Ids;
    std::span<const StoredIdTiming> Timing; // the model's, one per ID
    std::span<const IdPacking> Packings;    // the chip is accepted in any of them
    const char* Refusal;
    StoredIdState* State;
};

/// The rows of a pass of such a member and the address each is sent as.
int StoredIdRowAddress(const StoredIdMember& m, int row);

int StoredIdRun(const StoredIdMember& m, int mode);
int StoredIdProgram(const StoredIdMember& m);
int StoredIdErase(const StoredIdMember& m);
int StoredIdSecure(const StoredIdMember& m);

/// The fuse orders, over the chip-order fuses of the copy (without
/// NativeFuseOffset) for the 16V8/20V8 layouts, over the JEDEC map for the others.
const PldFuseOrder& Pld16V8ZFuseOrder();
const PldFuseOrder& Pld20V8BFuseOrder();
const PldFuseOrder& Pld22V10BFuseOrder();
/// The 1500 type's for the device's Variant (position 176 of row 5 has a fuse
/// only with Variant 1).
const PldFuseOrder& Cpld1500FuseOrder();

extern const FamilyModule Pld16V8ZFamily;
extern const FamilyModule Pld16V8StoredIdFamily;
extern const FamilyModule Pld20V8BFamily;
extern const FamilyModule Pld22V10BFamily;
extern const FamilyModule Cpld1500Family;

} // namespace velora
