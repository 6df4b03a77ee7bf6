// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check of the microcontroller modules whose part has its memory only in
// some windows of the address space: a chip range that holds none of it would
// run a pass that touches nothing and ends in success, so it is refused before
// power-up with the addresses the part does have. Beside it, how these modules
// find the buffer unit of a chip address: from BufferStart on, as every pass.
#pragma once

#include "algorithms/common/frame.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"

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

/// For a part that is sent no addresses but takes and gives its bytes one after
/// the other from `from` on, whose memory is first..last (its lowest and highest
/// address, not below `from`): a chip range serves it only when it starts at
/// `from` or below and reaches its memory. Otherwise false, with a refusal
/// (before power-up) that names from..last, a range it serves, whichever of the
/// two the range misses.
inline bool SequentialChipRangeServed(uint32_t from, uint32_t first, uint32_t last)
{
    if (Config.ChipStart > from) {
        RefuseStep(" This device takes its bytes from %06Xh on: set the chip range to %06Xh-%06Xh.", from, from, last);
        return false;
    }
    if (!ChipRangeMeets(first, last)) {
        RefuseStep(" The chip range holds none of the part's memory: set the chip range to %06Xh-%06Xh.", from, last);
        return false;
    }
    return true;
}

/// The same for a part whose bytes are taken from `first`, its memory's lowest
/// address, on.
inline bool SequentialChipRangeServed(uint32_t first, uint32_t last)
{
    return SequentialChipRangeServed(first, first, last);
}

/// For the passes that take or give the bytes of fixed addresses rather than one
/// after the other: the unit of the page window that holds the buffer byte of
/// the chip start, BufferStart's place in its page where the step starts
/// BufferIndex. The buffer goes with the part's addresses from there on, as in
/// every pass, the bytes of fixed addresses a stream presents (its fillers) too;
/// such an address is never below the chip start.
inline uint32_t ChipStartUnit = 0;

/// The buffer unit of chip address `a` (not below the chip start).
inline uint32_t ChipRangeUnit(uint32_t a)
{
    return ChipStartUnit + (a - Config.ChipStart) * static_cast<uint32_t>(Step.AddressStep);
}

/// Sets the buffer up for a pass whose highest address is `last`, before
/// power-up: false, with the refusal, when the part's bytes from the buffer
/// start run past the page window.
inline bool ChipRangeFitsWindow(uint32_t last)
{
    ChipStartUnit = Step.BufferIndex;
    if (ChipRangeUnit(last) < kWindowMoveBytes)
        return true;
    RefuseStep(" The part's bytes from the buffer start run past the 64 KB buffer window.");
    return false;
}

/// Past a chip address whose unit the part neither takes nor gives: BufferIndex
/// moves as for a unit that was worked on, by AddressStep (a blank check by
/// one, as StepByte moves it).
inline void PassOverUnit(int mode)
{
    Step.BufferIndex += mode == ModeBlankCheck ? 1 : static_cast<uint32_t>(Step.AddressStep);
}

} // namespace velora
