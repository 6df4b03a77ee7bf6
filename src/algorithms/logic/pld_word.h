// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PLDs whose rows are shifted in serially and read back as 16-bit words:
// Pld22V10IdNibble (algorithm 209, the model), Pld20RA10IdNibble (210) and
// Pld52Row (240), whose identification nibble chooses their levels, and
// PldSignatureFc (241), which must answer FCh at power-up and has a register
// protocol of its own. All four work on the JEDEC fuse map directly.
#pragma once

#include "algorithms/logic/pld_fuse_order.h"
#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule Pld22V10IdNibbleFamily;
extern const FamilyModule Pld20RA10IdNibbleFamily;
extern const FamilyModule Pld52RowFamily;
extern const FamilyModule PldSignatureFcFamily;

const PldFuseOrder& Pld22V10IdNibbleFuseOrder();
const PldFuseOrder& Pld20RA10IdNibbleFuseOrder();
const PldFuseOrder& Pld52RowFuseOrder();
const PldFuseOrder& PldSignatureFcFuseOrder();

} // namespace velora
