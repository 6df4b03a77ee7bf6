// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the serial-row PLD images (gal20, gal24, gal28, idpld20,
// idpld24; sim/README.md has their table, sim/logic/pld_registers.h the
// simulator's names, which these follow), named for what they are there: the
// image wires them to the chip's edit-mode lines, so they share only their
// numbers with the address, socket and control registers of the memory images.
#pragma once

namespace velora {

struct GalRegisters {
    /// The chip's mode lines: the row address of the row-addressed chips, mode
    /// codes of the others.
    static constexpr int ModeLines = 0;
    /// Bit 0 the serial clock (the chip shifts on its rising edge), bit 1 the
    /// serial data in, bit 2 the enable of the ID-byte types.
    static constexpr int SerialLines = 1;
    /// Bit 0 the load strobe, bit 1 program (1) or verify, bits 2-3 further mode
    /// lines.
    static constexpr int StrobeLines = 2;
    /// Bit 2 the program strobe, which lasts while it is 1.
    static constexpr int ControlLines = 4;
    /// Read: the serial output in bit 0 (GAL types) or the eight outputs
    /// (ID-byte types).
    static constexpr int DataOut = 9;
};

} // namespace velora
