// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the command-set Flash modules share beyond the frame: the names of the
// registers of their FPGA images (the command-set Flash image classes of
// sim/README.md, which all have the register roles of the byte-wide EPROM image:
// an address counter, the gang socket mask, a control pattern, an engine mode,
// data, and register 8 for the unlock cycles), and the writes of the address
// counter. What each control pattern means is the image class's; the modules
// name their patterns themselves. Only the modules of this folder include it.
#pragma once

#include "link/registers.h"

#include <cstdint>

namespace velora::flash {

struct FlashBus {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    /// Gang sockets that answer a read, active low.
    static constexpr int kSocketMask = 3;
    /// The control pattern: what a data-register access does in the image.
    static constexpr int kControlPattern = 4;
    /// The engine mode: bit 0 lets the image step the counter after a read.
    static constexpr int kEngineMode = 5;
    /// Commands and data; reads give what the control pattern makes of them.
    static constexpr int kDataLow = 6;
    static constexpr int kDataHigh = 7;
    /// 08h: the image expands the bytes written to kDataLow into the unlock
    /// cycles (sectorflash); other values: plain write cycles.
    static constexpr int kUnlockMode = 8;
    /// Recorded by the images, without an effect on the demo parts.
    static constexpr int kOptionLines = 9;
};

inline constexpr int kOn = 1;
inline constexpr int kOff = 0;

/// Bits `shift` to `shift` + 7 of `value`.
inline uint8_t Bits(uint64_t value, int shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xFF);
}

/// The whole counter: registers 0-2 = `address`, register 2 with `high` ORed in.
inline void LoadAddress(uint64_t address, int high = 0)
{
    WriteReg(FlashBus::kAddressLow, Bits(address, 0));
    WriteReg(FlashBus::kAddressMid, Bits(address, 8));
    WriteReg(FlashBus::kAddressHigh, Bits(address, 16) | high);
}

/// Register 1 where the address enters a 256-unit block and register 2 (with
/// `high`) where it enters a 64 K-unit block, and both at the pass's first
/// address, so that a range starting anywhere reaches its own cells.
inline void UpperAddress(uint32_t address, bool first, int high = 0)
{
    if ((address & 0xFF) == 0 || first)
        WriteReg(FlashBus::kAddressMid, Bits(address, 8));
    if ((address & 0xFFFF) == 0 || first)
        WriteReg(FlashBus::kAddressHigh, Bits(address, 16) | high);
}

} // namespace velora::flash
