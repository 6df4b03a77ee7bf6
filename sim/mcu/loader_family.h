// SPDX-License-Identifier: GPL-3.0-or-later
//
// The loader-programmed and bootstrap-mode microcontrollers on the simulator:
// the image classes their modules load (loader-131 .. loader-141 and bootstrap,
// mcu_images.h) and a blank part of each module's kind (loader_chips.h), wired
// by the device's package row and its member's mode-entry and
// programming-voltage pins.
#pragma once

#include "sim/sim_family.h"

#include "sim/mcu/loader_chips.h"

#include <memory>
#include <vector>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily LoaderMcuFamily;

/// A blank LoaderCpuChip for a device of algorithm 131, 132 or 136-141, or a
/// BootstrapChip for 120 (of the subtype its Variant names), on a 48-pin package
/// row with supply and ground pins; null for any other.
std::unique_ptr<SimChip> MakeLoaderMcuChip(const DeviceRecord& device);

/// The memory windows of a bootstrap part of subtype `subtype` (ascending;
/// none for a subtype it does not know), and how many talker bytes it takes.
std::vector<PartWindow> BootstrapWindows(int subtype);
int BootstrapTalkerBytes(int subtype);

} // namespace velora::sim
