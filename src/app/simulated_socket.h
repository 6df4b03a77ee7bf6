// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip in the simulated programmer's socket while the program runs: a blank
// chip of the selected device, so that a newcomer can load, program, read, verify
// and compare without hardware. It is put in at start-up and again whenever the
// device changes.
#pragma once

#include "device/device_record.h"
#include "sim/sim_chip.h"
#include "sim/sim_module.h"

#include <memory>

namespace velora {

/// A blank chip model of `device`'s kind, made by the simulated device families;
/// null for a device no family models yet.
std::unique_ptr<sim::SimChip> MakeBlankChip(const DeviceRecord& device);

/// Replaces the chip in the socket with a blank one of the selected device: the
/// family's model, else a chip that shows only its package's supply pins (which
/// the insertion test finds). A package the socket cannot hold leaves it empty.
void ReseatSimulatedChip(sim::SimModule& module);

} // namespace velora
