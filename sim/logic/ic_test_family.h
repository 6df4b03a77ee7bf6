// SPDX-License-Identifier: GPL-3.0-or-later
//
// The IC test on the simulator: the standard logic ICs of logic_chips.h (7400,
// 7402, 7408, 74574), which the IC test, auto-find and the vector test drive
// through the module's pin-level image. No device record names them, so the
// family has no image classes and no chip factory of its own; they come by name,
// for the tests and for --sim-socket.
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily IcTestFamily;

} // namespace velora::sim
