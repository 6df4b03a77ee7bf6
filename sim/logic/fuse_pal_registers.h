// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the register-addressed bipolar PAL image "regpal"
// (the table of sim/README.md).
#pragma once

namespace velora::sim {

inline constexpr char kRegPalClass[] = "regpal";

struct RegPalRegisters {
    /// The chip's address registers: row and column (the sparse parts: the
    /// odd-column mask, low and high byte).
    static constexpr int kAddressA = 0;
    static constexpr int kAddressB = 1;
    /// A nonzero write latches the chip's outputs into kOutputsLow/kOutputsHigh.
    static constexpr int kStrobe = 2;
    /// The chip-enable lines; recorded, no effect on the chip.
    static constexpr int kEnable = 4;
    /// Read: the latched outputs 0-7 and 8-15.
    static constexpr int kOutputsLow = 9;
    static constexpr int kOutputsHigh = 10;
};

} // namespace velora::sim
