// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device-insertion test: with the pin image (47) loaded, checks that a device
// of the expected pin count sits in the socket the right way round, before an
// operation starts. The ground-contact probe also serves the RAM test.
#pragma once

#include "link/download.h"

namespace velora {

/// 48 characters, one per socket pin, and a NUL: "G" ground contact found, "O"
/// open, "A" grounding the pin pulls a ground pin low, "S" driving it moves one.
using PinMap = char[49];

/// The insertion test for the selected device (image 47 loaded by the caller).
/// `pinOffset` is the insertion-test pin offset of the device's algorithm row,
/// which lowers the number of pins that must reach ground.
int CheckDeviceInsertion(int pinOffset);
/// Builds the ground-contact map: a pin is "G" when grounding at least
/// `threshold` other pins, one at a time, pulls it low.
void ProbeSocketPins(PinMap map, int threshold);
/// The apparent pin count of the device in the socket.
int ProbePinMap(PinMap map);
/// A package pin list ("10,31") as socket pins; pins[count] = 0 after them.
/// Entries that are not pins of a 48-pin socket are left out. At most
/// `capacity` - 1 pins are stored.
void ParsePackagePins(const char* list, int* count, int* pins, int capacity);
/// Entries of the package's VccPins and GndPins lists together.
int CountSupplyPins();
void LogInsertMessage(const char* text);

} // namespace velora
