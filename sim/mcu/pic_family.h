// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serially programmed PICs on the simulator: the image class their modules
// load (pic-serial, mcu_images.h) and a blank PicChip of the part each module
// programs (pic_chip.h), sized from the device record.
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily PicSerialFamily;

} // namespace velora::sim
