// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial-row PLD family on the simulator: the image classes of the GAL-type,
// ID-byte and 20RA10-type modules (pld_image.h) and a blank chip of the member
// each module programs (pld_chips.h).
#pragma once

#include "sim/logic/pld_serial.h"
#include "sim/sim_family.h"

#include <memory>

namespace velora::sim {

extern const SimFamily SerialRowPldFamily;

/// A blank chip that fits the algorithm's module, with a signature it accepts;
/// null for an algorithm without a model here.
std::unique_ptr<SerialRowPld> MakePldChipFor(int algorithm);

} // namespace velora::sim
