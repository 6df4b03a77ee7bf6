// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/chiptest/sram_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
constexpr SramType kSramTypes[] = {
    // name     pins Vcc Gnd bits  A0 ...                                                   DQ0-DQ7                        /CS /OE /WE CE2
    {"6116",    24,  24, 12, 11, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19},                      {9, 10, 11, 13, 14, 15, 16, 17},  18, 20, 21,  0},
    {"6264",    28,  28, 14, 13, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2},              {11, 12, 13, 15, 16, 17, 18, 19}, 20, 22, 27, 26},
    {"62256",   28,  28, 14, 15, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 1},       {11, 12, 13, 15, 16, 17, 18, 19}, 20, 22, 27,  0},
    {"628128",  32,  32, 16, 17, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 3, 31, 2}, {13, 14, 15, 17, 18, 19, 20, 21}, 22, 24, 29, 30},
};
// clang-format on

} // namespace

// The match is exact. A null result is also how MakeRam decides that a name belongs to a DRAM. A
// found pointer refers to the constant table, so it stays valid and the caller does not own it.
const SramType* FindSramType(std::string_view name)
{
    for (const SramType& t : kSramTypes)
        if (name == t.name)
            return &t;
    return nullptr;
}

// One byte per address, so the 11 address bits of the 6116 give 2048 cells, all zero at the start.
SramChip::SramChip(const SramType& type)
    : SimChip(type.pins, {type.vccPin}, {type.gndPin}),
      type_(type),
      cells_(size_t{1} << type.addressBits, 0)
{
}

// Only the low addressBits bits can be set, so the result is below Cells() and Sense may index the
// cells with it unchecked.
int SramChip::Address(const ChipView& view) const
{
    int address = 0;
    for (int i = 0; i < type_.addressBits; ++i)
        address |= view.Level(type_.addressPins[i]) ? 1 << i : 0;
    return address;
}

uint8_t SramChip::Cell(int address) const
{
    if (address < 0 || address >= Cells())
        return 0;
    uint8_t value = cells_[static_cast<size_t>(address)];
    // The fault is applied on reading and the stored byte stays as written: with bit 3 stuck high,
    // a cell holding 0x41 reads 0x49.
    if (address == stuck.address) {
        const auto mask = static_cast<uint8_t>(1u << (stuck.bit & 7));
        value = stuck.high ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
    }
    return value;
}

void SramChip::Sense(const ChipView& view)
{
    const bool powered = view.SupplyMillivolts() >= kPoweredMv;
    if (!powered) {
        // Contents are cleared once, on the pass where the supply drops, not on each unpowered
        // pass.
        if (powered_)
            std::fill(cells_.begin(), cells_.end(), 0);
        powered_ = false;
        driving_ = false;
        return;
    }
    powered_ = true;
    const bool selected = !view.Level(type_.chipSelect) && (type_.chipEnable2 == 0 || view.Level(type_.chipEnable2));
    const bool writing = selected && !view.Level(type_.writeEnable);
    // A write wins over output enable, so the chip does not drive the data pins it is sampling.
    driving_ = selected && !writing && !view.Level(type_.outputEnable);
    const int address = Address(view);
    // Writing follows the level, not an edge: if the address changes while write enable is still
    // low, the next pass stores into the new cell too.
    if (writing) {
        uint8_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= view.Level(type_.dataPins[i]) ? static_cast<uint8_t>(1u << i) : 0;
        cells_[static_cast<size_t>(address)] = value;
    }
    // Latched here because Output gets no view of the pins; taking it through Cell brings in the
    // stuck bit.
    out_ = Cell(address);
}

ChipOutput SramChip::Output(int packagePin) const
{
    if (!driving_)
        return {};
    for (int i = 0; i < 8; ++i)
        if (type_.dataPins[i] == packagePin)
            return {((out_ >> i) & 1) ? Drive::High : Drive::Low, 0};
    return {};
}

std::unique_ptr<SramChip> MakeSram(std::string_view name)
{
    const SramType* type = FindSramType(name);
    return type ? std::make_unique<SramChip>(*type) : nullptr;
}

} // namespace velora::sim
