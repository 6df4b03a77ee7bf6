// SPDX-License-Identifier: GPL-3.0-or-later
//
// A 6116-type static RAM at pin level: 2K x 8 in a 24-pin package (A0-A7 on pins
// 8 down to 1, A8 23, A9 22, A10 19; DQ0-DQ2 on pins 9-11, DQ3-DQ7 on 13-17;
// chip select 18, output enable 20 and write enable 21, all active low; ground
// 12, Vcc 24). While selected with write enable low it stores the levels on its
// data pins in the addressed cell; while selected with write enable high and
// output enable low it drives the cell onto them. It works from 4.5 V of supply
// on and forgets its contents when the supply goes.
//
// Knob: a stuck bit, one data bit of one cell that always reads its stuck level
// and ignores writes.
#pragma once

#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velora::sim {

class Sram6116 final : public SimChip {
public:
    static constexpr int kCells = 2048;
    static constexpr int32_t kPoweredMv = 4500;

    Sram6116() : SimChip(24, {24}, {12}), cells_(kCells, 0) {}
    const char* Name() const override { return "6116"; }

    void Sense(const ChipView& view) override;
    ChipOutput Output(int packagePin) const override;

    /// A cell as a read would give it (the stuck bit applied).
    uint8_t Cell(int address) const;
    bool Powered() const { return powered_; }

    struct StuckBit {
        int address = -1; // none
        int bit = 0;
        bool high = false;
    };
    /// Knob.
    StuckBit stuck;

private:
    int Address(const ChipView& view) const;

    std::vector<uint8_t> cells_;
    bool powered_ = false;
    bool driving_ = false;
    uint8_t out_ = 0;
};

} // namespace velora::sim
