// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stream microcontrollers on the simulator: the image classes of the
// counter-clocked, EEPROM-with-option-register, self-verifying and word-wide
// parts (stream_mcu_images.h) and a blank chip of each (stream_mcu_chips.h).
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily StreamMcuFamily;

} // namespace velora::sim
