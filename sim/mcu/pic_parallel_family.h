// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PICs programmed over a parallel bus on the simulator: the image classes
// their modules load (pic12-parallel and pic16-core, mcu_images.h) and a blank
// part of each module's kind, sized from the device record: a PicChip of the
// 12-bit core for algorithm 110 (pic_chip.h), a Pic16CoreChip for 113
// (pic16_chip.h).
#pragma once

#include "sim/sim_family.h"

#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily PicParallelFamily;

/// A blank part for a device of algorithm 110 or 113 whose package has the
/// part's pin count, wired by the package row, with as many program words as
/// the device's size (up to the core's program area); null for any other.
std::unique_ptr<SimChip> MakePicParallelChip(const DeviceRecord& device);

} // namespace velora::sim
