// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dynamic RAMs of the RAM test, seen by their image at bus level: the DRAM images
// run their read-modify-write and block cycles on the chip model directly, since
// resolving every RAS and CAS edge pin by pin would only cost time. The socket
// still sees the package (its supply pins and diodes), so the insertion probe,
// the supply switching and the hazards go through it as for any chip.
//
// Cells are held linearly (row and column order is the image's business); a
// chip keeps them while it has at least 4.5 V and loses them without. Refresh is
// not modelled: the cells do not decay.
//
// Knob: a stuck bit, one data bit of one cell that always reads its stuck level.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velora::sim {

struct DramType {
    const char* name;
    uint8_t pins;
    uint8_t vccPin; // package pins
    uint8_t gndPin;
    uint32_t cells;
    uint8_t width; // data bits per cell: 1 or 4
};

/// The DRAMs the RAM test lists: 4164, 41256, 41000, 44000, 41416, 41464, 414256.
const DramType* FindDramType(std::string_view name);

class DramChip final : public SimChip {
public:
    static constexpr int32_t kPoweredMv = 4500;

    explicit DramChip(const DramType& type);
    const char* Name() const override { return type_.name; }
    const DramType& Type() const { return type_; }

    void Sense(const ChipView& view) override;
    bool Powered() const { return powered_; }

    /// A cell (index modulo the chip's cells) as a read gives it.
    uint8_t Read(uint32_t cell) const;
    void Write(uint32_t cell, uint8_t value);

    struct StuckBit {
        int64_t cell = -1; // none
        int bit = 0;
        bool high = false;
    };
    /// Knob.
    StuckBit stuck;

private:
    DramType type_;
    std::vector<uint8_t> cells_;
    bool powered_ = false;
};

/// A DRAM of the named type; null for a name FindDramType does not know.
std::unique_ptr<DramChip> MakeDram(std::string_view name);

} // namespace velora::sim
