// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pin-level view of the socket that the pin image (47) and the images of the
// pin-driven families give in registers 0-11: each socket pin driven low, driven
// high or released, and the level on every pin readable. Pin buses are short
// named lists of socket pins that families read and write as one number.
//
// Pins outside 1-48, bus positions beyond a bus slot and bus bits beyond an int
// are refused (nothing is written, a read gives 0); they are never used as a
// shift or an index.
#pragma once

#include "link/link_state.h"

#include <cstddef>

namespace velora {

enum PinMode : int { PinLow = 0, PinHigh = 1, PinRelease = 2, PulseHighLow = 3 };

/// The level now on socket pin `pin`: 0 or 1.
int ReadPin(int pin);
/// Drives the pin low (PinLow, and any mode other than PinHigh and PinRelease),
/// high, or releases it. Driving a released pin first drives it at its old level.
void SetPin(int pin, int mode);
/// PulseHighLow: high, then low; any other kind: low, then high.
void PulsePin(int pin, int kind);
/// Releases socket pins firstPin..lastPin in ascending order.
void ReleasePins(int firstPin, int lastPin);

/// Stores the socket pins of `pins` up to the first 0 as bus `bus` (0-3). A list
/// of more than 49 pins, or one naming a pin outside 1-48, is refused with a log
/// line and leaves the bus empty; returns -1 then, else 1.
int DefinePinBusList(int bus, const int* pins, size_t count);

/// DefinePinBus(bus, pin, pin, ..., 0).
template <typename... Pins>
int DefinePinBus(int bus, Pins... pins)
{
    static_assert(sizeof...(Pins) >= 1, "a pin bus list ends with 0");
    static_assert(sizeof...(Pins) <= PinBusSlotSize, "a pin bus holds at most 49 pins");
    const int list[] = {static_cast<int>(pins)...};
    return DefinePinBusList(bus, list, sizeof...(Pins));
}

/// Bit i = level of the bus pin at position first + i.
int ReadPinBus(int bus, int first, int last);
/// Drives the bus pins at positions first..last with bits 0.. of value.
void WritePinBus(int bus, int first, int last, int value);
void ReleasePinBus(int bus, int first, int last);

} // namespace velora
