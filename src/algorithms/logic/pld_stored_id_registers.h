// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the images of the serial PLDs with stored text IDs (sidpld20,
// sidpld24, cpld44; sim/README.md has their table, sim/logic/pld_registers.h the
// simulator's names, which these follow), named for what they are there.
#pragma once

namespace velora {

struct PldStoredIdRegisters {
    /// The row address (16V8/20V8 layouts, the 1500 type) or the mode (22V10
    /// layout: 1 the architecture register, 3 erase).
    static constexpr int ModeLines = 0;
    /// The load lines: bit 2 rising while bit 1 is 1 loads the addressed row.
    static constexpr int LoadLines = 1;
    /// Bit 0 the serial clock, bit 1 the serial data.
    static constexpr int SerialLines = 2;
    /// Bit 2 the program strobe.
    static constexpr int ControlLines = 4;
    /// Read: the serial output in bit 0; the 1500 type's on register 6.
    static constexpr int SerialOut = 9;
    static constexpr int CpldSerialOut = 6;
};

} // namespace velora
