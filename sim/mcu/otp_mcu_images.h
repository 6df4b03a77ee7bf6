// SPDX-License-Identifier: GPL-3.0-or-later
//
// The FPGA images of the OTP microcontrollers with configuration rows
// (otp-cfg), the byte-wide EPROM and EEPROM microcontrollers (mcu-mux,
// mcu-latch, ee-mcu) and the OTP microcontrollers with high-voltage mode entry
// (otp-ctr, otp-hv), the clock-engine microcontroller (clk-engine) and the gang-programmed OTP
// microcontroller (gang-otp). Each turns the register writes of its modules into the bus
// its chip sees (address, data, strobes, the pulse code) and its data register
// reads into what the chip drives; supplies and the high voltages reach the
// chips through the socket. Register tables are in sim/README.md.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateOtpCfgImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcuMuxImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcuLatchImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeMcuImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateOtpCtrImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateOtpHvImage(std::span<const uint8_t> image);
/// clk-engine (algorithm 171): the clock engine of ClockedChip.
std::unique_ptr<SimImage> CreateClockEngineImage(std::span<const uint8_t> image);
/// gang-otp (algorithm 172): the byte-wide bus of an EpromChip in the socket or
/// in every gang socket, with an address latch.
std::unique_ptr<SimImage> CreateGangOtpImage(std::span<const uint8_t> image);

} // namespace velora::sim
