// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/chiptest/dram_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
// Vcc and ground in the packages of the family: the 16-pin x1 parts have Vcc on
// pin 8 and ground on 16, the 18-pin ones on 9 and 18, the 20-pin ones on 10 and
// 20, so every one of them has Vcc on socket pin 24 when centred.
constexpr DramType kDramTypes[] = {
    // name     pins  Vcc  Gnd  cells      width
    {"4164",    16,    8,  16,  0x10000,   1},
    {"41256",   16,    8,  16,  0x40000,   1},
    {"41000",   18,    9,  18,  0x100000,  1},
    {"44000",   20,   10,  20,  0x400000,  1},
    {"41416",   18,    9,  18,  0x4000,    4},
    {"41464",   18,    9,  18,  0x10000,   4},
    {"414256",  20,   10,  20,  0x40000,   4},
};
// clang-format on

} // namespace

const DramType* FindDramType(std::string_view name)
{
    for (const DramType& t : kDramTypes)
        if (name == t.name)
            return &t;
    return nullptr;
}

DramChip::DramChip(const DramType& type)
    : SimChip(type.pins, {type.vccPin}, {type.gndPin}),
      type_(type),
      cells_(type.cells, 0)
{
}

void DramChip::Sense(const ChipView& view)
{
    const bool powered = view.SupplyMillivolts() >= kPoweredMv;
    if (powered_ && !powered)
        std::fill(cells_.begin(), cells_.end(), 0);
    powered_ = powered;
}

uint8_t DramChip::Read(uint32_t cell) const
{
    cell %= type_.cells;
    uint8_t value = cells_[cell];
    if (stuck.cell == static_cast<int64_t>(cell)) {
        const auto mask = static_cast<uint8_t>(1u << (stuck.bit & 3));
        value = stuck.high ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
    }
    return value;
}

void DramChip::Write(uint32_t cell, uint8_t value)
{
    cells_[cell % type_.cells] = static_cast<uint8_t>(value & ((1u << type_.width) - 1));
}

std::unique_ptr<DramChip> MakeDram(std::string_view name)
{
    const DramType* type = FindDramType(name);
    return type ? std::make_unique<DramChip>(*type) : nullptr;
}

} // namespace velora::sim
