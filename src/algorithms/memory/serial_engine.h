// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pieces the serial-memory modules share: the bounded wait for a shift engine,
// the page walk of a program pass, the address walk of a read pass, and the
// checks of the device record they depend on. The modules keep their own bus
// primitives, since the images' register layouts differ.
#pragma once

#include "buffer/step_handlers.h"
#include "core/config_options.h"
#include "link/link_state.h"

#include <cstdint>

namespace velora {

/// Reads at most this many times for one transfer of the engine; a transfer of
/// nine clocks ends within a few dozen reads.
inline constexpr int kSerialEngineWaitReads = 2000;

/// Reads register `reg` until bit 1 (engine busy) is 0. A module that stays busy
/// past the bound counts as lost: Link.LinkLost is set, the log says so, and the
/// result is false; once the link is lost it returns false at once.
bool WaitSerialEngine(int reg);

/// The page-window byte at BufferIndex + `offset`; FFh for a position past the
/// window, which is never read.
uint8_t SerialWindowByte(uint32_t offset);

/// Whether the device's PageSize lets a pass advance and stay inside the page
/// window (1 to 256 bytes); logs why not.
bool SerialPageSizeUsable(int pageSize);

/// Moves the page window once BufferIndex has used it up (`flag` 0, a blank
/// check, never moves it); false when the move failed.
bool SerialPageMoved(int flag);

/// Calls page(a, n) for each page write of the chip range: from ChipStart up to
/// the next boundary of `pageSize`, then whole pages (the last may reach past
/// ChipEnd). Reports progress before each page; a progress result other than 1,
/// a lost link or a page that returns anything but 1 ends the walk with -1.
template <typename Page>
int ForEachSerialPage(int pageSize, Page&& page)
{
    if (pageSize < 1)
        return -1;
    const auto size = static_cast<uint64_t>(pageSize);
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd;) {
        const auto address = static_cast<uint32_t>(a);
        if (ReportProgressEvery(address) != 1 || Link.LinkLost)
            return -1;
        const auto n = static_cast<uint32_t>(size - a % size);
        if (page(address, n) != 1 || Link.LinkLost)
            return -1;
        a += n;
    }
    return 1;
}

/// Calls unit(a) for each address of the chip range after the progress report,
/// with the same end rule.
template <typename Unit>
int ForEachSerialAddress(Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        const auto address = static_cast<uint32_t>(a);
        if (ReportProgressEvery(address) != 1 || Link.LinkLost)
            return -1;
        if (unit(address) != 1 || Link.LinkLost)
            return -1;
    }
    return 1;
}

} // namespace velora
