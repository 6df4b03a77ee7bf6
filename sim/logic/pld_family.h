// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial-row PLD family on the simulator: the image classes of the GAL-type,
// ID-byte and 20RA10-type modules (pld_image.h), of the PLDs read by 16-bit
// words and of the serial PLDs with stored text IDs (pld_mapped_image.h), and a
// blank chip of the member each module programs (pld_chips.h,
// pld_word_chips.h, pld_stored_id_chips.h).
#pragma once

#include "sim/logic/pld_serial.h"
#include "sim/sim_family.h"

#include <memory>

namespace velora::sim {

extern const SimFamily SerialRowPldFamily;

/// A blank chip that fits the algorithm's module, with a signature it accepts;
/// null for an algorithm without a model here. `variant` and `subVariant` are
/// the device record's, for the modules whose chip types differ by them.
std::unique_ptr<SerialRowPld> MakePldChipFor(int algorithm, int variant = 0, int subVariant = 0);

} // namespace velora::sim
