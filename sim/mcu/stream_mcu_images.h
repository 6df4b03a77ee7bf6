// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image classes of the stream microcontrollers: "mcu-loader" (algorithms
// 133-135) hands the CounterLoaderChip its pass selection, clocks and bytes and
// shows its byte and busy flag; "mcu-eemor" (142) hands the EeMorChip its
// reset line, pass selection, clocks and bytes and shows its two flags;
// "mcu-selfverify" (algorithm
// 143) clocks the SelfVerifyChip in the socket with its data byte and shows its
// pass flag; "mcu-word" (144) hands the WordMcuChip its command words and
// strobes. Register tables are in sim/README.md.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateCounterLoaderImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateEeMorImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateSelfVerifyImage(std::span<const uint8_t> image);
std::unique_ptr<SimImage> CreateWordMcuImage(std::span<const uint8_t> image);

} // namespace velora::sim
