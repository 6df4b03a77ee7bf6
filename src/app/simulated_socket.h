// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chips in the simulated programmer while the program runs: blank chips of
// the selected device, so that a newcomer can load, program, read, verify and
// compare without hardware. They are put in at start-up and again whenever the
// device changes.
#pragma once

#include "sim/sim_module.h"

namespace velora {

/// Replaces the chips of the simulated module with blank ones of the selected
/// device: the device family's chip model (on the gang adapter with a gang size
/// set), else, in the socket, a chip that shows only its package's supply pins,
/// which the insertion test finds. A package the socket cannot hold leaves it
/// empty.
void ReseatSimulatedChip(sim::SimModule& module);

} // namespace velora
