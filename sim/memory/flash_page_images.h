// SPDX-License-Identifier: GPL-3.0-or-later
//
// The parallel-bus images of the page-programmed Flash, boot-block Flash and
// multiplexed-bus EEPROM families. Their tables are in sim/README.md.
//
//   cmdflash5555   5 V command-set bytes and pages, unlock cycles at 5555h and
//                  2AAAh while register 8 holds 08h (algorithms 24, 27)
//   cmdflashaaaa   the same with the unlock cycles at AAAAh and 5555h (20, 23)
//   flash49        boot-block bytes, unlock cycles while register 8 holds 08h,
//                  the read strobe 87h of the protection sequence (40)
//   flash49-16     boot-block words (41)
//   jedecpage      a page FIFO and a page engine that writes it to the part;
//                  commands on register 9 at the counter / 2 (42)
//   mux8c64a       the multiplexed bus, control lines of algorithm 9
//   mux8c64b       the same, control lines of algorithm 8
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateCmdFlash5555Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCmdFlashAaaaImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateFlash49Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateFlash49x16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateJedecPageImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMux8C64AImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMux8C64BImage(std::span<const uint8_t> image);

} // namespace velora::sim
