// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sram_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
// Package pins of A0-A10 and DQ0-DQ7.
constexpr uint8_t kAddressPins[11] = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19};
constexpr uint8_t kDataPins[8]     = {9, 10, 11, 13, 14, 15, 16, 17};
// clang-format on
constexpr int kChipSelect = 18;
constexpr int kOutputEnable = 20;
constexpr int kWriteEnable = 21;

} // namespace

int Sram6116::Address(const ChipView& view) const
{
    int address = 0;
    // Bit i comes from kAddressPins[i]: with only pins 8 and 23 high the address is 1 + 256 = 257.
    // Eleven bits end at 2047, which keeps the unindexed-checked store in Sense within cells_.
    for (int i = 0; i < 11; ++i)
        address |= view.Level(kAddressPins[i]) ? 1 << i : 0;
    return address;
}

uint8_t Sram6116::Cell(int address) const
{
    if (address < 0 || address >= kCells)
        return 0;
    uint8_t value = cells_[static_cast<size_t>(address)];
    // The stuck level is applied on reading, while cells_ keeps what was written: bit 3 stuck high
    // turns a stored 41h into 49h.
    if (address == stuck.address) {
        const auto mask = static_cast<uint8_t>(1u << (stuck.bit & 7));
        value = stuck.high ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
    }
    return value;
}

void Sram6116::Sense(const ChipView& view)
{
    const bool powered = view.SupplyMillivolts() >= kPoweredMv;
    if (!powered) {
        // Contents are cleared once, on the step from powered to unpowered.
        if (powered_)
            std::fill(cells_.begin(), cells_.end(), 0);
        powered_ = false;
        driving_ = false;
        return;
    }
    powered_ = true;
    const bool selected = !view.Level(kChipSelect);
    const bool writing = selected && !view.Level(kWriteEnable);
    // A write overrides output enable, so the chip does not drive the data pins it is storing
    // from.
    driving_ = selected && !writing && !view.Level(kOutputEnable);
    const int address = Address(view);
    if (writing) {
        uint8_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= view.Level(kDataPins[i]) ? static_cast<uint8_t>(1u << i) : 0;
        cells_[static_cast<size_t>(address)] = value;
    }
    // Read after the store, so a write shows in out_ within the same call.
    out_ = Cell(address);
}

ChipOutput Sram6116::Output(int packagePin) const
{
    if (!driving_)
        return {};
    for (int i = 0; i < 8; ++i)
        if (kDataPins[i] == packagePin)
            return {((out_ >> i) & 1) ? Drive::High : Drive::Low, 0};
    return {};
}

} // namespace velora::sim
