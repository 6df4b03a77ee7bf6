// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the images of the row-programmed CPLDs (rowcpld6, rowcpld9,
// cpld211, tapcpld218, tapcpld; sim/README.md has their tables,
// sim/logic/cpld_registers.h the simulator's names, which these follow), named
// for what they are there.
#pragma once

namespace velora {

/// The row-shifted members and ParCpld211.
struct ParCpldRegisters {
    /// The command that the next timed pulse carries out: shifted members 2
    /// program, 1 erase, 3 secure, 0 none; ParCpld211 7 address, 3 load word, 1
    /// read word, 2 program, 5 erase, 4 secure.
    static constexpr int Command = 0;
    /// Shifted members: 1 a data clock, 2 a row clock, each followed by 0.
    /// ParCpld211: the strobe, 3 then 2.
    static constexpr int Clocks = 1;
    /// The row-select input: 4 shifts a 0 in with a row clock, 5 a 1.
    static constexpr int RowInput = 2;
    /// 1 while a row is read out.
    static constexpr int ReadEnable = 3;
    /// 1 idle, 3 around reads and power-down, 5 a timed pulse, 2 after power-down.
    static constexpr int Control = 4;
    /// ParCpld211's address and word bytes (bits 0-7, 8-15, 16-23).
    static constexpr int Word0 = 5;
    static constexpr int Word1 = 6;
    static constexpr int Word2 = 7;

    static constexpr int RowInputZero = 4;
    static constexpr int RowInputOne = 5;
    static constexpr int DataClock = 1;
    static constexpr int RowClock = 2;
    static constexpr int ControlIdle = 1;
    static constexpr int ControlHold = 3;
    static constexpr int ControlPulse = 5;
    static constexpr int ControlOff = 2;
};

/// The members programmed through a test access port.
struct JtagCpldRegisters {
    /// TCK, TDI and TMS in bits 0, 1 and 2: register 1 on JtagCpld218, register 0
    /// on JtagCpld264 and JtagCpld265.
    static constexpr int Port218 = 1;
    static constexpr int Port = 0;
    /// JtagCpld218: 3 while the read data register drives register 9, 2 else.
    static constexpr int ReadDrive218 = 0;
    /// JtagCpld218: the eight plane bits, written while programming, read back.
    static constexpr int Planes218 = 9;
    /// TDO in bit 0.
    static constexpr int Tdo218 = 10;
    static constexpr int Tdo = 7;
    /// 1 idle, 3 around reads, 5 a timed pulse (JtagCpld218), 0 or 2 off.
    static constexpr int Control = 4;
};

} // namespace velora
