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

} // namespace velora
