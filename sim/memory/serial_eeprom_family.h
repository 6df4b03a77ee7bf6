// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROM family on the simulator: the shift-engine image classes of
// its modules (serial_eeprom_images.h) and a blank chip (serial_eeprom_chips.h)
// for the devices of its modules, wired the way each module expects its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily SerialEepromFamily;

/// A blank serial EEPROM for a device of the family's modules (algorithms 11,
/// 13, 14, 16, 31); null for any other device, a package the socket cannot hold,
/// or a size (up to 1 MB) or page (1 to 256 bytes) the models cannot take.
std::unique_ptr<SimChip> MakeSerialEepromChip(const DeviceRecord& device);

} // namespace velora::sim
