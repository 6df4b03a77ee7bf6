// SPDX-License-Identifier: GPL-3.0-or-later
//
// Image class "mcu-syncserial" (algorithm 180): the clock, control and data
// lines of the SyncSerialChip in the socket, and its data line read back.
// Register table in sim/README.md.
#pragma once

#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora::sim {

std::unique_ptr<SimImage> CreateSyncSerialImage(std::span<const uint8_t> image);

} // namespace velora::sim
