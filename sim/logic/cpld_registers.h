// SPDX-License-Identifier: GPL-3.0-or-later
//
// The image classes of the row-programmed CPLDs and what their registers drive
// (the tables of sim/README.md): "rowcpld6" and "rowcpld9", the row-shifted
// members with their data register on register 6 or 9; "cpld211", the member
// with addressed 24-bit words; "tapcpld218" and "tapcpld", the members
// programmed through a test access port on register 1 or register 0. Each
// register is a line of the chip (CpldLine), which the chip model reads by name.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kRowCpld6Class[] = "rowcpld6";     // library image 235
inline constexpr char kRowCpld9Class[] = "rowcpld9";     // library image 236
inline constexpr char kCpld211Class[] = "cpld211";       // library image 237
inline constexpr char kTapCpld218Class[] = "tapcpld218"; // library image 238
inline constexpr char kTapCpldClass[] = "tapcpld";       // library image 239

/// The chip lines a register drives or reads.
enum class CpldLine : uint8_t {
    None,
    Command,    // the command a timed pulse carries out
    Clocks,     // bit 0 the data clock (the 211's strobe), bit 1 the row clock
    RowInput,   // bit 0 what a row clock shifts into the row select
    ReadEnable, // bit 0: the selected row is loaded and read out
    Control,    // bit 2 the timed pulse, while it is 1
    Planes,     // one bit per plane: written while programming, read back
    Word0,      // the 211's address and word, bits 0-7
    Word1,      // bits 8-15
    Word2,      // bits 16-23
    Port,       // bits 0, 1, 2: TCK, TDI, TMS
    ReadDrive,  // the 218: bit 0 lets the read data register drive the planes
    Tdo,        // read: TDO in bit 0
};

inline constexpr int kCpldLines = 13;

struct CpldPorts {
    static constexpr int kTckBit = 0;
    static constexpr int kTdiBit = 1;
    static constexpr int kTmsBit = 2;
    static constexpr int kPulseBit = 2; // of the control line
};

} // namespace velora::sim
