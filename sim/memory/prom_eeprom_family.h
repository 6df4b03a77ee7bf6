// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse-link PROMs and page-write EEPROMs on the simulator: the page-engine
// and byte-write images of the EEPROM modules (built on the byte-wide EPROM
// image, memory/eprom_images.h; the fuse PROMs run on the pin image) and blank
// parts of the right kind for the devices of the modules: page EEPROMs and
// byte-write memories (page_eeprom_chip.h), fuse-link and CMOS OTP PROMs
// (fuse_prom_chip.h), wired the way each module expects its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily PromEepromFamily;

/// A blank part for the devices of algorithms 1, 5, 60 and 300; null for any
/// other device, a package the socket cannot hold or a Variant without a pin
/// table row.
std::unique_ptr<SimChip> MakePromEepromChip(const DeviceRecord& device);

} // namespace velora::sim
