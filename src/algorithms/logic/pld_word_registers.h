// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the images of the PLDs read by 16-bit words (wordpld24,
// wordpld28, fcpld24; sim/README.md has their tables, sim/logic/pld_registers.h
// the simulator's names, which these follow), named for what they are there.
#pragma once

namespace velora {

/// The ID-nibble types and the 52-row type.
struct PldWordRegisters {
    /// The chip's mode code: 0 idle, 1 read, 4 program, 5 shift the row, 6 shift
    /// the row address, 12 erase, 20 the erase pre-pulse.
    static constexpr int ModeLines = 0;
    /// Bit 0 the serial clock, bit 1 the serial data, bit 2 the chip enable.
    static constexpr int SerialLines = 1;
    /// Bit 2 the program strobe, which lasts while it is 1.
    static constexpr int ControlLines = 4;
    /// Read: the chip's 16-bit word, low byte and high byte.
    static constexpr int WordLow = 9;
    static constexpr int WordHigh = 10;
};

/// The FCh-signature type.
struct PldFcRegisters {
    /// 8 ready, 9 read.
    static constexpr int ModeLines = 0;
    /// Bit 0 strobes the bus's bit 0 in as serial data, bit 1 strobes the bus's
    /// bits 2-7 in as the row address.
    static constexpr int StrobeLines = 1;
    /// Bit 2 the program strobe.
    static constexpr int ControlLines = 4;
    /// Written: bit 3 program, bits 3 and 5 erase. Read: the word's low byte (the
    /// signature at power-up).
    static constexpr int ProgramControls = 9;
    static constexpr int WordLow = 9;
    /// Written: the bus to the chip. Read: the word's high byte.
    static constexpr int Bus = 10;
    static constexpr int WordHigh = 10;
};

} // namespace velora
