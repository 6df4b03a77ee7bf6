// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the Microwire EEPROMs and the serial configuration and OTP
// PROMs (their register tables are in sim/README.md):
//
//   "microwire"  shift engine of algorithm 10: a 16-bit shift value out from its
//                top bit, data out shifted in at the bottom, the ready lines
//   "xc17"       clock-count engine of algorithms 30 and 34: control and entry
//                lines, bytes shifted in and out least significant bit first
//   "cfgprom"    the lines of algorithm 32 in register 0
//   "otp33"      the lines of algorithm 33 in register 0, data back on its bit 0
//
// Like the serial EEPROM images they hand every line change to the chip model
// in the socket directly, with the virtual time; the supplies and programming
// voltages reach the chip through the socket.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

class SimModule;

std::unique_ptr<SimImage> CreateMicrowireImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateXc17Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateCfgPromImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateOtp33Image(std::span<const uint8_t> image);

} // namespace velora::sim
