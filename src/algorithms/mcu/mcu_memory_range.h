// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check of the microcontroller modules whose part has its memory only in
// some windows of the address space: a chip range that holds none of it would
// run a pass that touches nothing and ends in success, so it is refused before
// power-up with the addresses the part does have.
#pragma once

#include "buffer/step_handlers.h"
#include "core/config_options.h"

#include <cstdint>

namespace velora {

/// Whether the chip range holds an address of first..last (inclusive).
inline bool ChipRangeMeets(uint32_t first, uint32_t last)
{
    return Config.ChipStart <= last && Config.ChipEnd >= first;
}

/// The refusal of a chip range that holds none of the part's memory, whose
/// lowest and highest addresses are `first` and `last` (before power-up).
inline void LogChipRangeHoldsNone(uint32_t first, uint32_t last)
{
    RefuseStep(" The chip range holds none of the part's memory: set the chip range to %06Xh-%06Xh or a part of it.",
               first, last);
}

} // namespace velora
