// SPDX-License-Identifier: GPL-3.0-or-later
//
// The order in which a fuse-map module reaches the fuses, as its passes use it:
// the rows of a pass; for programming, the fuse of each slot of a row (a shift
// position of an array row, a programming marker of an architecture row, a
// ten-position run of the FCh type), NoFuse where a slot carries none; for
// reading, the fuse of each bit of each unit read (a word or a bit), NoFuse for a
// bit the module does not check. Checks over the tables walk it to see that
// either order reaches every fuse once.
#pragma once

#include <cstdint>

namespace velora {

struct PldFuseOrder {
    int Rows;
    int (*ProgramSlots)(int row);
    uint32_t (*ProgramFuse)(int row, int slot);
    int (*ReadUnits)(int row);
    int (*ReadBits)(int row);
    uint32_t (*ReadFuse)(int row, int unit, int bit);
};

} // namespace velora
