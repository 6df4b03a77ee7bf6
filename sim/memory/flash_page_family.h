// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page-programmed Flash, boot-block Flash and multiplexed-bus EEPROM
// families on the simulator: the image classes of their modules
// (flash_page_images.h) and a blank part for the devices of their modules
// (flash_page_chips.h), wired the way each module expects its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily FlashPageFamily;

/// A blank part of the device's kind, for the devices of the family's modules
/// (algorithms 8, 9, 20, 23, 24, 27, 40, 41, 42); null for any other device or
/// a package the socket cannot hold (or that misses the socket pins its module
/// switches).
std::unique_ptr<SimChip> MakeFlashPageChip(const DeviceRecord& device);

} // namespace velora::sim
