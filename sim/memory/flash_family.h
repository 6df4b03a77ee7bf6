// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command-set Flash families on the simulator (12 V command set, status
// register, 5 V command sequences and partition Flash): the image classes of
// their modules (flash_images.h) and a blank part of the right core for the
// devices of their modules (flash_chips.h), wired the way each module expects
// its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily FlashCommandFamily;

/// A blank part of the device's kind, for the devices of the family's modules
/// (algorithms 2, 6, 7, 19, 21, 25, 26, 28, 29, 50, 51); null for any other
/// device or a package the socket cannot hold (or that misses the socket pins
/// its module switches).
std::unique_ptr<SimChip> MakeFlashChip(const DeviceRecord& device);

} // namespace velora::sim
