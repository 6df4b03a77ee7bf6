// SPDX-License-Identifier: GPL-3.0-or-later
//
// A device's package as the chip models take it: the package table's pin lists
// ("28", "3,15,23,35") as package pin numbers, and which package pin of a part
// centred in the 48-pin socket sits on a given socket pin. Families wire their
// parts from these, so a part's supply pins come from the one package table the
// program also reads.
#pragma once

#include <cstdint>
#include <vector>

namespace velora {
struct DeviceRecord;
struct PackageEntry;
} // namespace velora

namespace velora::sim {

/// 24 address lines: the most a parallel-bus image addresses.
inline constexpr uint32_t kMaxBusUnits = 1u << 24;

/// The package row of a device whose part the socket can hold: a row of the
/// package table with 1 to 48 pins, and a size of 1 to kMaxBusUnits units; null
/// otherwise (the device entry comes from a file and may hold anything).
const PackageEntry* SocketPackage(const DeviceRecord& device);

/// The package pins of a pin list of a `pinCount`-pin package, in list order.
/// Entries that are not numbers, or not pins of the package, are left out; a
/// null list gives none.
std::vector<int> PackagePinList(const char* list, int pinCount);

/// The package pin on socket pin `socketPin` of a `pinCount`-pin part centred in
/// the socket; 0 when the part does not reach that socket pin.
int CentredPackagePin(int pinCount, int socketPin);

} // namespace velora::sim
