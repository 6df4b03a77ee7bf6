// SPDX-License-Identifier: GPL-3.0-or-later
//
// What sets the electrically erasable 8051-type parts apart from the EPROM ones
// in an Mcu51Chip personality: how a byte is written (a strobe that starts a
// self-timed write with a ready line, EPROM-like pulses, or a command sequence
// with DATA polling), how the chip is erased (for long enough at the erase
// level, or by an internal cycle), where the signature bytes sit, and the levels
// the Vpp pin must hold. The EPROM parts leave it at its defaults, which change
// nothing of their behaviour. The behaviour itself is in mcu51_flash.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace velora::sim {

enum class Mcu51Write : uint8_t {
    /// An EPROM part: cells follow programming pulses (Mcu51Chip::Pulse).
    None,
    /// A write strobe latches the byte and starts a self-timed write; the ready
    /// line is low until it is done (AT89C5x-type parts).
    Strobed,
    /// EPROM-like pulses program the cells, erase pulses at a higher level erase
    /// them (W78E5x-type parts).
    Pulsed,
    /// Write cycles carry commands: 40h then the byte programs it, 30h twice
    /// erases the chip; a read during the cycle gives DATA polling on bit 7.
    Command,
};

struct Mcu51Flash {
    Mcu51Write write = Mcu51Write::None;
    /// Addresses of the three signature bytes in the signature mode.
    std::array<uint8_t, 3> signatureAt = {0x30, 0x31, 0x60};
    /// Lowest supply at which the part writes and erases; 0 takes the EPROM parts'.
    int32_t programSupplyMinMv = 0;
    /// Window of the Vpp pin for a write. A Strobed part whose third signature
    /// byte is not FFh is a 5 V part: it writes with its Vpp pin at a logic high,
    /// and that pin is rated 7.0 V.
    int32_t writeVppMinMv = 0;
    int32_t writeVppMaxMv = 0;
    /// Window of the Vpp pin for an erase strobe or pulse (Strobed, Pulsed).
    int32_t eraseVppMinMv = 0;
    int32_t eraseVppMaxMv = 0;
    int32_t vppRatingMv = 0;
    /// Busy time of a byte write (Strobed, Command).
    uint64_t writeNs = 0;
    /// Strobed and Pulsed parts: the time at the erase level, strobes and pulses
    /// added up, after which the array is erased. Command parts: the length of
    /// the internal erase cycle.
    uint64_t eraseNs = 0;
    /// The lock bits are written as one byte in mode 07h (bits 7-5 low: lock bits
    /// 1-3) and read back in mode 03h (bit 2 lock bit 1, bit 1 lock bit 2, bit 0
    /// lock bit 3, each 0 when programmed).
    bool lockByte = false;
    /// An option byte at FFFFh, programmed like a code byte: bit 0 low locks the
    /// part (code and signature then read FFh and code takes no more pulses).
    bool optionByte = false;
    /// The cells read out inverted: the erased array reads 00h, and a write of
    /// NOT(b) leaves a byte that reads b.
    bool invertedCells = false;
    /// Highest supply at which the part writes and erases; 0 takes the EPROM
    /// parts'.
    int32_t programSupplyMaxMv = 0;
    /// Pulses the option byte needs before it takes its data (optionByte).
    uint16_t optionPulses = 0;
};

} // namespace velora::sim
