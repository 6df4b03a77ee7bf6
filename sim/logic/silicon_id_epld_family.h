// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EE EPLDs with a silicon ID row on the simulator: the image classes of
// their four modules and a blank chip of each (silicon_id_epld_chips.h).
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily SiliconIdEpldFamily;

} // namespace velora::sim
