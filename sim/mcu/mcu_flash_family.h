// SPDX-License-Identifier: GPL-3.0-or-later
//
// The family of electrically erasable microcontrollers on the simulator: the
// image class of each module (mcu_flash_images.h), and a blank part for each
// device of its modules: an Mcu51Chip with a flash personality for the
// 8051-type parts (algorithms 105, 106, 108, 118), an At90sChip for the AT90S
// type (117).
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily FlashMcuFamily;

/// A blank part for a device of the family: for 105, 106, 108 and 118 one whose
/// package has the part's pin count, with code memory for the device's size (a
/// power of two up to 64 KB), the signature bytes the device names and, for 105
/// with Variant 1, its lock byte; for 117 one on a 20- or 40-pin package with
/// RESET on the package's Vpp pin, flash of the device's size (a power of two
/// from 512 bytes to 64 KB) and EEPROM by its SubVariant (0-3: 64, 128, 256, 512
/// bytes). Null for any other device.
std::unique_ptr<SimChip> MakeFlashMcuChip(const DeviceRecord& device);

} // namespace velora::sim
