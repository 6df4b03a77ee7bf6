// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the stream microcontroller images ("mcu-loader",
// "mcu-eemor", "mcu-selfverify", "mcu-word"; sim/README.md has their tables,
// sim/mcu/stream_mcu_registers.h the simulator's names, which these follow).
#pragma once

namespace velora {

struct CounterLoaderRegisters {
    /// Mode lines; ModeB is written as a pair.
    static constexpr int ModeA = 0;
    static constexpr int ModeB = 1;
    /// A clock is 1 then 0.
    static constexpr int Clock = 2;
    /// The pass selection, written at power-up.
    static constexpr int Pass = 3;
    /// The byte presented to the part.
    static constexpr int Present = 4;
    /// Read: the byte from the part (133, 135; 134 on register 2), and the busy
    /// flag in bit 0 (134).
    static constexpr int ReadData = 0;
    static constexpr int ReadData134 = 2;
    static constexpr int Busy = 3;
};

struct EeMorRegisters {
    /// Mode lines; ModeB is written as a pair.
    static constexpr int ModeA = 0;
    static constexpr int ModeB = 1;
    /// A clock is 1 then 0.
    static constexpr int Clock = 2;
    /// The pass selection, written at power-up.
    static constexpr int Pass = 3;
    /// The byte presented to the part.
    static constexpr int Present = 4;
    /// Read: non-zero once the part has programmed its option registers, and
    /// once it has confirmed the bytes it checked.
    static constexpr int OptionsDone = 0;
    static constexpr int Verified = 3;
};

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
