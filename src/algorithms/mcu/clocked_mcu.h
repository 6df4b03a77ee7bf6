// SPDX-License-Identifier: GPL-3.0-or-later
//
// ClockedMcu (algorithm 171): a microcontroller reached through the clocked
// serial engine of its configuration image. Addresses and data are shifted in,
// read data is collected from the engine, and the chip's bit order is the
// reverse of the buffer's. Every entry powers the socket up at its start and
// down on every way out, and returns 1 or -1.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

extern const FamilyModule ClockedMcuModule;

/// The byte with bit i moved to bit 7 - i.
constexpr uint8_t ReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r |= static_cast<uint8_t>(0x80u >> i);
    return r;
}

} // namespace velora
