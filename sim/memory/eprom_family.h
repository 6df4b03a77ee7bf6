// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM pulse-programming family on the simulator: the parallel-bus image
// classes of its modules (eprom_images.h) and a blank EpromChip for the devices
// of its modules, wired the way each module expects its parts.
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily EpromFamily;

/// A blank EPROM of the device's kind, for the devices of the family's modules
/// (algorithms 0, 3, 4, 65, 66, 301, 302); null for any other device or a
/// package the socket cannot hold. The pins come from the device's package row,
/// the programming voltage and pulse width from the family's own table of the
/// parts (the record's only for a part the table does not list).
std::unique_ptr<SimChip> MakeEpromChip(const DeviceRecord& device);

} // namespace velora::sim
