// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Microwire and pin-driven serial EEPROMs and the serial configuration and
// OTP PROMs on the simulator: the image classes of their modules
// (serial_prom_images.h) and a blank chip (serial_prom_chips.h) for the devices
// of those modules, wired the way each module expects its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily SerialPromFamily;

/// A blank chip for a device of algorithms 10, 12, 17 and 30-35 (31 excepted);
/// null for any other device, a package the socket cannot hold, or a size the
/// models cannot take.
std::unique_ptr<SimChip> MakeSerialPromChip(const DeviceRecord& device);

} // namespace velora::sim
