// SPDX-License-Identifier: GPL-3.0-or-later
//
// Blank chips of the selected device's kind, for the simulated socket: what the
// running program puts in the socket when it starts on the simulator, and what
// tests start from. Each device family with a chip model adds its factory to the
// one list in device_chips.cpp; the first factory that knows the device makes it.
#pragma once

#include "sim/sim_chip.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

class SimModule;

/// A factory of one family: a blank chip for the device, or null when the
/// family does not serve it.
using DeviceChipFactory = std::unique_ptr<SimChip> (*)(const DeviceRecord& device);

/// A blank chip for the device, or null when no chip model serves it.
std::unique_ptr<SimChip> MakeChipForDevice(const DeviceRecord& device);

/// Fills the module with blank chips for the device: with `gangSize` 0 one chip
/// centred in the socket (the gang adapter removed), else the gang adapter fitted
/// with `gangSize` + 1 chips in its sockets 0.. and the socket left empty.
/// Returns the number of chips placed: 0 when no chip model serves the device.
int InsertChipsForDevice(SimModule& module, const DeviceRecord& device, int gangSize = 0);

} // namespace velora::sim
