// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the image of the EPROM-cell EPLDs read and programmed by
// 8-bit words (uvepld; sim/README.md has its table, sim/logic/uv_epld_chips.h
// the simulator's names, which these follow), named for what they are there.
#pragma once

namespace velora {

struct UvEpldRegisters {
    /// Written: the word's row. Read: the word, while the mode is read and the
    /// read pin is at its level.
    static constexpr int Row = 0;
    static constexpr int Column = 1;
    /// The program strobe: 2 while a pulse runs, 3 between pulses, 1 after
    /// power-up (3 on the 256 type), 0 at power-down.
    static constexpr int Strobe = 2;
    /// 3 read, 2 program.
    static constexpr int Mode = 3;
    /// The data a pulse programs.
    static constexpr int Data = 4;

    static constexpr int StrobePulse = 2;
    static constexpr int StrobeIdle = 3;
    static constexpr int ModeRead = 3;
    static constexpr int ModeProgram = 2;
};

/// The image of the wide-word members (wideepld; wideepld12 of the
/// 172-column member).
struct UvEpldWideRegisters {
    static constexpr int Row = 0;
    static constexpr int Column = 1;
    /// 0 while the word is read, 1 else.
    static constexpr int ReadStrobe = 2;
    /// wideepld12: 1 picks the second word at the address, 0 the first.
    static constexpr int Plane = 2;
    /// wideepld12: 0 while the word is read, 1 else.
    static constexpr int ReadStrobe12 = 3;
    /// 1 during a pulse, 3 between pulses, 2 at power-up and power-down.
    static constexpr int Control = 4;
    /// Written: the data a pulse programs; read: the word (bits 0-7, 8-15).
    static constexpr int DataLow = 9;
    static constexpr int DataHigh = 10;

    static constexpr int ControlPulse = 1;
    static constexpr int ControlIdle = 3;
    static constexpr int ControlOff = 2;
};

/// The image of UvEpld280 (epld280).
struct UvEpld280Registers {
    static constexpr int Row = 0;
    static constexpr int Column = 1;
    /// 5 while the word is read, 7 else.
    static constexpr int ReadStrobe = 2;
    /// 9 is the programming pulse, 3 between pulses; 6 and 7 at power-up.
    static constexpr int Control = 4;
    /// Written: the data a pulse programs, active low (bits 0-3); read: the word.
    static constexpr int Data = 9;

    static constexpr int ReadOn = 5;
    static constexpr int ReadOff = 7;
    static constexpr int ControlPulse = 9;
    static constexpr int ControlIdle = 3;
    static constexpr int ControlPowerUp = 6;
    static constexpr int ControlVccOn = 7;
};

} // namespace velora
