// SPDX-License-Identifier: GPL-3.0-or-later
//
// Constant tables of the device record: packages with their supply pins,
// manufacturers, adapters, programming-algorithm names, package types and device
// kinds. Rows are indexed by the values a device entry stores; every reader of an
// entry's index checks it against the row count here first (a damaged library or
// configuration file can hold any byte).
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

/// Pins of package row `index`; 0 for an index outside the table.
inline int PackagePinCount(int index)
{
    return index >= 0 && index < PackageTableRows ? PackageTable[index].PinCount : 0;
}

enum PackageTypeValue : uint8_t {
    PackageDip = 0,
    PackagePlcc = 1,
    PackageQfp = 2,
    PackageSop = 3,
    PackageTsop = 4,
    PackageSsop = 5,
    PackageCic = 6,
};
inline constexpr int PackageTypeCount = 7;
extern const char* const PackageTypeNames[PackageTypeCount];

inline constexpr int ManufacturerTableRows = 75;
extern const char* const ManufacturerTable[ManufacturerTableRows];
/// The makers whose parts a family treats apart, by their row of the table
/// (ManufacturerIndex): families ask the record, never the maker's name.
inline constexpr int ManufacturerAmd = 2;
inline constexpr int ManufacturerCypress = 9;
inline constexpr int ManufacturerMacronix = 30;
inline constexpr int ManufacturerSamsung = 46;
inline constexpr int ManufacturerTexasInstruments = 58;

/// Row 0 is the empty text (no adapter); codes 80-82 ('P', 'Q', 'R') are the
/// adapters the supply and insertion services treat specially.
inline constexpr int AdapterTableRows = 85;
extern const char* const AdapterTable[AdapterTableRows];

/// Rows 6 (Single) and 7 (Polling) are tested by the page-write families.
inline constexpr int ProgramAlgorithmCount = 12;
extern const char* const ProgramAlgorithmNames[ProgramAlgorithmCount];

/// Names of the device kinds (KindEprom .. KindProm), as the device lists are known.
inline constexpr int DeviceKindCount = 4;
extern const char* const DeviceKindNames[DeviceKindCount];

} // namespace velora
