// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RAM test on the simulator: its image classes (ram_image.h). Its chips, the
// static RAMs and DRAMs of sram_chip.h and dram_chip.h, are named by no device
// record, so the family has no chip factory; the tests put them in the socket.
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily RamTestFamily;

} // namespace velora::sim
