// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where a chip model's pins are: the chip factories build their chips from the
// device's package row (a pin list such as "28" or "3,15,23,35") and sit them
// centred in the 48-pin socket, so a socket pin that a family switches maps to
// one package pin, or to none when the package does not reach it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velora {
struct DeviceRecord;
struct PackageEntry;
} // namespace velora

namespace velora::sim {

inline constexpr int kSocketPins = 48;
/// 24 address lines: the most a parallel-bus image addresses.
inline constexpr uint32_t kMaxBusUnits = 1u << 24;

/// The package row of a device whose chip the socket can hold: a row of the
/// package table with 1 to 48 pins, and a size of 1 to kMaxBusUnits units; null
/// otherwise (the device entry comes from a file and may hold anything).
const PackageEntry* SocketPackage(const DeviceRecord& device);

/// The package pins of a pin list; 0 names none, and so do missing lists.
std::vector<int> ListedPins(const char* list);

/// The package pin that sits on socket pin `socketPin` when a chip of
/// `pinCount` pins is centred; 0 when the package does not reach it.
int PackagePin(int pinCount, int socketPin);

/// PackagePin of each socket pin, in order.
std::vector<int> PackagePins(int pinCount, std::initializer_list<int> socketPins);

} // namespace velora::sim
