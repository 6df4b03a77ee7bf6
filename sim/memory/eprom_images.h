// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parallel-bus images of the EPROM pulse-programming family. Each turns
// register writes into bus lines of the EPROM in the socket (address, data,
// program strobe) and register reads into read cycles; their register tables
// are in sim/README.md.
//
//   eprom8    byte-wide parts: address counter in registers 0-2, lines in 4,
//             engine mode in 5, data in 6 (algorithm 0)
//   eprom16   the same for 16-bit parts, high data byte in 7 (algorithms 3, 4)
//   eprom8v   byte-wide parts with data in register 3, strobes in 4 and 5 and
//             an address latch on 6 (algorithm 302); byte 0 of the image body
//             selects how the latch makes the upper address (0-3)
//   eprom16p  16-bit parts with /OE in register 3 and the strobe in 4
//             (algorithm 301)
//   eeprom28  eprom8 with the page engine: a FIFO on register 12, the entry
//             count in registers 9 and 10, busy in register 2 (algorithm 1)
//   eeprom28w the same on the 16-bit bus of eprom16 (algorithm 5)
//   bytewrite eprom8 with a counter that counts the address bits above A7
//             itself (algorithm 60)
//
// A program strobe that ends (register 4 leaving /CE and /WE low with /OE
// high) is a write cycle for the chips that take one.
//
// With the gang adapter fitted the bus reaches every gang socket; register 3
// of eprom8 and eprom16 (active low, bit i = socket i) picks which sockets drive
// the data lines back, and a read with several picked gives the AND of their
// outputs. Without the adapter the socket's chip is always reached. The chips
// and their outputs are reached through the shared bus base (bus_image.h).
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateEprom8Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEprom16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeprom28Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeprom28WordImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateByteWriteImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEprom8VariantImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEprom16PulseImage(std::span<const uint8_t> image);

} // namespace velora::sim
