// SPDX-License-Identifier: GPL-3.0-or-later
//
// Registers 2k and 2k+1 hold the release and level bits of socket pins 8k+1 ..
// 8k+8, kept in RegisterShadow[0..11]; reads of register k give their levels.
// SetPin writes the release register only when the pin changes between released
// and driven, which halves the cost of driving a bus bit by bit.
#include "link/pins.h"

#include "core/log.h"
#include "link/registers.h"

#include <algorithm>
#include <cstdint>

namespace velora {

namespace {

constexpr int kPinCount = 48;
// The slot's last entry is held back, so a stored list is followed by at least one 0, which IsPin
// refuses.
constexpr int kMaxBusPins = PinBusSlotSize - 1;
constexpr int kIntBits = 32;

bool IsPin(int pin)
{
    return pin >= 1 && pin <= kPinCount;
}

bool IsBus(int bus)
{
    return bus >= 0 && bus < PinBusCount;
}

// Bus positions first..last that lie inside a slot, as [begin, end].
bool ClampPositions(int& first, int& last)
{
    const int begin = std::max(first, 0);
    const int end = std::min(last, kMaxBusPins);
    if (begin > end)
        return false;
    last = end;
    first = begin;
    return true;
}

} // namespace

int ReadPin(int pin)
{
    if (!IsPin(pin))
        return 0;
    // Pin 10 is bit 1 of register 1: (10 - 1) / 8 = 1 and (10 - 1) % 8 = 1.
    return (ReadReg((pin - 1) / 8) >> ((pin - 1) % 8)) & 1;
}

void SetPin(int pin, int mode)
{
    if (!IsPin(pin))
        return;
    // Pin 10 gives r = 2 and mask 0x02: its release bit is in register 2, its level bit in
    // register 3.
    const int r = 2 * ((pin - 1) / 8);
    const uint8_t mask = static_cast<uint8_t>(1u << ((pin - 1) % 8));
    uint8_t& release = Link.RegisterShadow[r];
    if (mode == PinRelease) {
        // The level shadow keeps its bit meanwhile. This frame goes out even when the release bit
        // was already set.
        release |= mask;
        WriteReg(r, release);
        return;
    }
    if (release & mask) {
        release &= static_cast<uint8_t>(~mask);
        WriteReg(r, release);
    }
    uint8_t& level = Link.RegisterShadow[r + 1];
    level = mode == PinHigh ? static_cast<uint8_t>(level | mask) : static_cast<uint8_t>(level & ~mask);
    WriteReg(r + 1, level);
}

// There is no wait between the two calls, so the pulse lasts as long as the register writes take.
// The pin stays driven at the second level, even if it was released before.
void PulsePin(int pin, int kind)
{
    if (kind == PulseHighLow) {
        SetPin(pin, PinHigh);
        SetPin(pin, PinLow);
    } else {
        SetPin(pin, PinLow);
        SetPin(pin, PinHigh);
    }
}

void ReleasePins(int firstPin, int lastPin)
{
    for (int pin = std::max(firstPin, 1); pin <= std::min(lastPin, kPinCount); ++pin)
        SetPin(pin, PinRelease);
}

int DefinePinBusList(int bus, const int* pins, size_t count)
{
    if (!IsBus(bus)) {
        LogMessage("Pin bus %d does not exist.", bus);
        return -1;
    }
    auto& slot = Link.PinBusTable[static_cast<size_t>(bus)];
    // Cleared before the list is checked, so a refusal below leaves the bus empty. Unused entries
    // stay 0, read as 0 and are skipped on writes.
    slot.fill(0);
    size_t n = 0;
    // Without a closing 0, count ends the list. An empty list is accepted and returns 1.
    while (n < count && pins[n] != 0)
        ++n;
    if (n > static_cast<size_t>(kMaxBusPins)) {
        LogMessage("Pin bus %d refused: more than %d pins.", bus, kMaxBusPins);
        return -1;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!IsPin(pins[i])) {
            LogMessage("Pin bus %d refused: socket pin %d does not exist.", bus, pins[i]);
            // Takes back the pins stored ahead of the bad one.
            slot.fill(0);
            return -1;
        }
        slot[i] = static_cast<uint8_t>(pins[i]);
    }
    return 1;
}

int ReadPinBus(int bus, int first, int last)
{
    // Bits are numbered from the caller's first, not the clamped one: first = -2 makes position 0
    // bit 2.
    const int base = first;
    if (!IsBus(bus) || !ClampPositions(first, last))
        return 0;
    const auto& slot = Link.PinBusTable[static_cast<size_t>(bus)];
    uint32_t value = 0;
    for (int k = first; k <= last; ++k) {
        // 64 bits wide, as k - base exceeds an int when first is near INT_MIN.
        const int64_t bit = int64_t{k} - base;
        if (bit >= kIntBits)
            break;
        value |= static_cast<uint32_t>(ReadPin(slot[static_cast<size_t>(k)])) << bit;
    }
    return static_cast<int>(value);
}

void WritePinBus(int bus, int first, int last, int value)
{
    const int base = first;
    if (!IsBus(bus) || !ClampPositions(first, last))
        return;
    const auto& slot = Link.PinBusTable[static_cast<size_t>(bus)];
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int k = first; k <= last; ++k) {
        const int64_t bit = int64_t{k} - base;
        // Positions past bit 31 are driven low, not skipped; shifting by 32 or more would be
        // undefined. Bit values 0 and 1 equal PinLow and PinHigh.
        SetPin(slot[static_cast<size_t>(k)], bit < kIntBits ? static_cast<int>((bits >> bit) & 1) : PinLow);
    }
}

void ReleasePinBus(int bus, int first, int last)
{
    if (!IsBus(bus) || !ClampPositions(first, last))
        return;
    const auto& slot = Link.PinBusTable[static_cast<size_t>(bus)];
    for (int k = first; k <= last; ++k)
        SetPin(slot[static_cast<size_t>(k)], PinRelease);
}

} // namespace velora
