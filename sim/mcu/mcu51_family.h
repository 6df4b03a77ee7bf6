// SPDX-License-Identifier: GPL-3.0-or-later
//
// The family of EPROM microcontrollers with encryption tables on the simulator:
// the image class of each module (mcu_images.h) and a blank Mcu51Chip of the
// part each module programs (mcu_chip.h), sized from the device record.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily Mcu51Family;

/// A blank part for a device of a module of the family (algorithms 100, 101,
/// 104, 107, 173) whose package has the part's pin count, with code memory for
/// the device's size (a power of two up to 64 KB) and, where the module sizes it
/// so, an encryption array of the device's page size when that is 16, 32, 64 or
/// 128; null for any other device.
std::unique_ptr<SimChip> MakeMcu51Chip(const DeviceRecord& device);

} // namespace velora::sim
