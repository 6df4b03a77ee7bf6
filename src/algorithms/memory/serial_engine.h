// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pieces the serial-memory modules share beside the frame: the bounded wait for
// a shift engine, the frame's address pass taken page by page, and the check of
// the page size they depend on. The modules keep their own bus primitives, since the
// images' register layouts differ.
#pragma once

#include "algorithms/common/frame.h"
#include "core/config_options.h"
#include "link/link_state.h"

#include <algorithm>
#include <cstdint>

namespace velora {

/// Reads at most this many times for one transfer of the engine; a transfer of
/// nine clocks ends within a few dozen reads.
inline constexpr int kSerialEngineWaitReads = 2000;

/// Reads register `reg` until bit 1 (engine busy) is 0. A module that stays busy
/// past the bound counts as lost: Link.LinkLost is set, the log says so, and the
/// result is false; once the link is lost it returns false at once.
bool WaitSerialEngine(int reg);

/// The start of a serial module's power-up: the socket prepared for `vcc` with
/// the pull-up choice, the four rails at their lowest, the ground connected and
/// 100 ms to settle.
void PrepareSerialSocket(int pullUp, int vcc);

/// The end of a serial module's power-down: Vcc at `vcc` off, the ground
/// released and the programmer reset.
void SerialSupplyOff(int vcc);

/// The page-window byte at BufferIndex + `offset`; FFh for a position past the
/// window, which is never read.
uint8_t SerialWindowByte(uint32_t offset);

/// Whether the device's PageSize lets a pass advance and stay inside the page
/// window (1 to 256 bytes); logs why not.
bool SerialPageSizeUsable(int pageSize);

/// Whether the chip range starts at 0, as it must for a part read and written
/// as a stream from its first byte: another start would lay the range onto the
/// chip's first bytes. Logs why not.
bool SerialStreamFromFirstByte();

/// The frame's address pass taken page by page: page(a, n) for each page write
/// of the chip range, from ChipStart up to the next boundary of `pageSize`, then
/// whole pages, the last cut short at ChipEnd: no byte past the range reaches the
/// chip. The progress report and the break rule run at every address as in any
/// pass; a page that returns anything but 1, or after which the module no longer
/// answers, ends it with -1.
template <typename Page>
int ForEachSerialPage(int pageSize, Page&& page)
{
    if (pageSize < 1)
        return -1;
    const auto size = static_cast<uint32_t>(pageSize);
    return AddressPass([&](uint32_t a, bool first) {
        if (!first && a % size != 0)
            return 1;
        const uint64_t toEnd = static_cast<uint64_t>(Config.ChipEnd) - a + 1;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(size - a % size, toEnd));
        return page(a, n) == 1 && !Link.LinkLost ? 1 : -1;
    });
}

} // namespace velora
