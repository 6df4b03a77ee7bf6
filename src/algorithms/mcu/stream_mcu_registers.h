// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the stream microcontroller images ("mcu-selfverify",
// "mcu-word"; sim/README.md has their tables, sim/mcu/stream_mcu_registers.h the
// simulator's names, which these follow).
#pragma once

namespace velora {

struct SelfVerifyRegisters {
    /// The part's mode lines.
    static constexpr int ModeA = 0;
    static constexpr int ModeB = 1;
    /// A clock is 1 then 0.
    static constexpr int Clock = 2;
    /// The byte presented to the part.
    static constexpr int Data = 3;
    /// Read: bit 0 the part's pass flag.
    static constexpr int PassFlag = 1;
};

struct WordMcuRegisters {
    /// Mode lines; 5 strobes the command word of registers 2 and 3.
    static constexpr int Command = 0;
    static constexpr int WordLow = 2;
    static constexpr int WordHigh = 3;
    /// Data-bus direction and write strobe: 8 idle driving, 0 write pulse, 1
    /// read, 9 after a read.
    static constexpr int Bus = 4;
    static constexpr int EngineA = 5;
    static constexpr int EngineB = 6;
    /// Read: the word read, low and high byte.
    static constexpr int ReadLow = 0;
    static constexpr int ReadHigh = 1;
};

} // namespace velora
