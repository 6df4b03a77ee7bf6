// SPDX-License-Identifier: GPL-3.0-or-later
//
// Blank chips of the selected device's kind, for the simulated socket: what the
// running program puts in the socket when it starts on the simulator, and what
// tests start from. Each family's descriptor (sim_family.h) carries its chip
// factory, which serves only the devices of the family's own modules; the
// families of sim/registry.cpp are asked in turn.
#pragma once

#include "sim/sim_chip.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

class SimModule;

/// A blank chip for the device from the first family that serves it, or null
/// when none does.
std::unique_ptr<SimChip> MakeChipForDevice(const DeviceRecord& device);

/// Fills the module with blank chips for the device: with `gangSize` 0 one chip
/// centred in the socket (the gang adapter removed), else the gang adapter fitted
/// with `gangSize` + 1 chips in its sockets 0.. and the socket left empty.
/// Returns the number of chips placed: 0 when no chip model serves the device.
int InsertChipsForDevice(SimModule& module, const DeviceRecord& device, int gangSize = 0);

} // namespace velora::sim
