// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serially programmed PICs on the simulator: the image class their modules
// load (pic-serial, mcu_images.h) and a blank PicChip of the part each module
// programs (pic_chip.h), sized from the device record.
#pragma once

#include "sim/sim_family.h"

#include <cstdint>
#include <memory>

namespace velora {
struct DeviceRecord;
}

namespace velora::sim {

extern const SimFamily PicSerialFamily;

/// A blank part for a device of a module of the family (algorithms 111, 112, 114,
/// 115) whose package has the part's pin count, wired by the package row (Vdd
/// and Vss its first supply pins, MCLR its programming-voltage pin), with as many
/// program words as the device's size (up to the core's program area) and, on
/// the part that has them, parity frames for the device's Variant 5; null for
/// any other device.
std::unique_ptr<SimChip> MakePicChip(const DeviceRecord& device);

/// The supply and MCLR pins of a PIC part, by package pin.
struct PicWiring {
    uint8_t vdd = 0;
    uint8_t vss = 0;
    uint8_t mclr = 0;
};
/// The wiring of `device`'s package row for a part of `pinCount` pins: Vdd and
/// Vss its first supply pins, MCLR its programming-voltage pin. False when the
/// row does not fit such a part or the device has no size.
bool PicPackageWiring(const DeviceRecord& device, uint8_t pinCount, PicWiring& wiring);

} // namespace velora::sim
