// SPDX-License-Identifier: GPL-3.0-or-later
//
// Byte-wide static RAMs at pin level, on the JEDEC byte-wide pin-out: the 6116
// (2K x 8, 24 pins), the 6264 (8K x 8, 28 pins, with a second chip enable that is
// active high), the 62256 (32K x 8, 28 pins) and the 628128 (128K x 8, 32 pins,
// with the second chip enable). While selected with write enable low a chip
// stores the levels on its data pins in the addressed cell; while selected with
// write enable high and output enable low it drives the cell onto them. It works
// from 4.5 V of supply on and forgets its contents when the supply goes.
//
// Knob: a stuck bit, one data bit of one cell that always reads its stuck level
// and ignores writes.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velora::sim {

/// A static RAM's package: pins by function (package pin numbers).
struct SramType {
    const char* name;
    uint8_t pins;
    uint8_t vccPin;
    uint8_t gndPin;
    uint8_t addressBits;
    uint8_t addressPins[17]; // A0 upwards
    uint8_t dataPins[8];     // DQ0-DQ7
    uint8_t chipSelect;      // active low
    uint8_t outputEnable;    // active low
    uint8_t writeEnable;     // active low
    uint8_t chipEnable2;     // active high; 0 none
};

/// The static RAMs of the RAM test: 6116, 6264, 62256, 628128.
const SramType* FindSramType(std::string_view name);

class SramChip final : public SimChip {
public:
    static constexpr int32_t kPoweredMv = 4500;

    explicit SramChip(const SramType& type);
    const char* Name() const override { return type_.name; }
    int Cells() const { return static_cast<int>(cells_.size()); }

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

    SramType type_;
    std::vector<uint8_t> cells_;
    bool powered_ = false;
    bool driving_ = false;
    uint8_t out_ = 0;
};

/// A static RAM of the named type; null for a name FindSramType does not know.
std::unique_ptr<SramChip> MakeSram(std::string_view name);

} // namespace velora::sim
