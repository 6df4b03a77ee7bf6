// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a device family brings to the simulator: the FPGA image classes its
// modules load, each by the name its image tag carries, and the factory of its
// chip models, which makes a blank chip for the devices the family serves. Each
// family defines its descriptor beside its models (sim/memory/, sim/logic/,
// sim/mcu/, sim/chiptest/) and decides there, from what it knows of its own
// modules, which devices it serves; sim/registry.cpp names every descriptor in
// one explicit list. The image registry and MakeChipForDevice look only there.
#pragma once

#include "sim/sim_chip.h"
#include "sim/sim_image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

/// Makes an image of its class from the image's bytes (the tag included).
using ImageFactory = std::unique_ptr<SimImage> (*)(std::span<const uint8_t> image);

/// An image class: the name in its tag (the image's ClassName()) and its factory.
struct ImageClass {
    const char* name;
    ImageFactory create;
};

/// A blank chip for the device, or null when the family does not serve it (or
/// the device's package does not fit the family's parts).
using DeviceChipFactory = std::unique_ptr<SimChip> (*)(const DeviceRecord& device);

struct SimFamily {
    /// What the family is, for the registry's checks and their messages.
    const char* name;
    /// The image classes of the family's modules, in registry order.
    std::span<const ImageClass> imageClasses;
    /// Null for a family whose chips no device record names (the test chips of
    /// the RAM and IC tests are made by the tests themselves).
    DeviceChipFactory makeChip;
};

/// Every family of the simulator, in the order of sim/registry.cpp.
std::span<const SimFamily* const> SimFamilies();

} // namespace velora::sim
