// SPDX-License-Identifier: GPL-3.0-or-later
//
// The FPGA images of the EPROM microcontrollers with encryption tables, one class
// per family module: mcu51-opt (algorithm 100), mcu51-eprom (101), mcu51-enc16
// (104), mcu51-cfg (107) and mcu51-ctr (173). Each turns the register writes of
// its module into bus cycles of the Mcu51Chip in the socket (address, data, mode,
// programming pulse) and its data register reads into what the chip puts out;
// supplies and Vpp reach the chip through the socket. Register tables are in
// sim/README.md.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateMcu51OptionRegImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51EpromImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51Enc16Image(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51ConfigImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateMcu51CounterImage(std::span<const uint8_t> image);

} // namespace velora::sim
