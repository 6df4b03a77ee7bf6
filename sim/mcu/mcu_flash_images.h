// SPDX-License-Identifier: GPL-3.0-or-later
//
// The FPGA images of the electrically erasable microcontrollers, one class per
// family module: at89c5x (algorithm 105), at89c5x-20 (106), w78e5x (108),
// mcu51-poll (118) and at90s (117). Each turns the register writes of its module
// into the lines of the part in the socket (address, mode, strobes, clocks, data
// direction) and its reads into what the part drives and its ready line; the
// 8051-type parts are Mcu51Chip personalities, the AT90S-type part an At90sChip.
// Supplies and Vpp reach the part through the socket. Register tables are in
// sim/README.md.
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

inline constexpr int kFlashMcuImageClassCount = 5;

/// The five classes, by the names of mcu_flash_registers.h, in registry order.
extern const ImageClass kFlashMcuImageClasses[kFlashMcuImageClassCount];

} // namespace velora::sim
