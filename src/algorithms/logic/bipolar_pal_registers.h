// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the register-addressed bipolar PAL image ("regpal";
// sim/README.md has its table, sim/logic/fuse_pal_registers.h the simulator's
// names, which these follow): two address registers, the output strobe, the
// chip-enable register and the two output latches.
#pragma once

namespace velora {

struct BipolarPalRegisters {
    /// The fuse's row (the sparse modules: the low byte of the odd-column mask).
    static constexpr int AddressA = 0;
    /// The fuse's column (the sparse modules: the mask's high byte).
    static constexpr int AddressB = 1;
    /// Nonzero latches the chip's outputs into OutputsLow and OutputsHigh; the
    /// modules write their strobe code and then their rest code.
    static constexpr int Strobe = 2;
    /// The chip-enable lines: 02h before Vcc, 03h with it, 05h and 07h in the
    /// sparse modules' securing.
    static constexpr int Enable = 4;
    /// Read: outputs 0-7, and outputs 8-15.
    static constexpr int OutputsLow = 9;
    static constexpr int OutputsHigh = 10;
};

} // namespace velora
