// SPDX-License-Identifier: GPL-3.0-or-later
//
// Constant tables of the device record: packages with their supply pins,
// manufacturers, adapters, programming-algorithm names and package types.
#pragma once

#include <cstdint>

namespace velora {

struct PackageEntry {
    uint8_t PackageType; // row of PackageTypeNames
    uint8_t PinCount;
    uint8_t VppPin;      // package pin of the programming voltage, 0 none
    const char* VccPins; // "28" or "3,15,23,35": package pins taking Vcc
    const char* GndPins;
};

inline constexpr int PackageTableRows = 159;
extern const PackageEntry PackageTable[PackageTableRows];

} // namespace velora
