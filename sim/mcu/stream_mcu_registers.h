// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the stream microcontroller images
// "mcu-loader", "mcu-eemor", "mcu-selfverify" and "mcu-word" (the tables of
// sim/README.md).
#pragma once

namespace velora::sim {

inline constexpr char kCounterLoaderClass[] = "mcu-loader";
inline constexpr char kEeMorClass[] = "mcu-eemor";
inline constexpr char kSelfVerifyClass[] = "mcu-selfverify";
inline constexpr char kWordMcuClass[] = "mcu-word";

struct CounterLoaderImageRegisters {
    static constexpr int kModeA = 0;
    static constexpr int kModeB = 1;
    /// Rising edge: one clock to the part with the byte of kPresent.
    static constexpr int kClock = 2;
    /// The pass selection handed to the part.
    static constexpr int kPass = 3;
    static constexpr int kPresent = 4;
    /// Read: the part's byte on registers 0 and 2, its busy flag in bit 0 of 3.
    static constexpr int kReadData = 0;
    static constexpr int kReadData134 = 2;
    static constexpr int kBusy = 3;
};

struct EeMorImageRegisters {
    /// Mode lines; bit 0 of kModeA is the part's reset line (1 released).
    static constexpr int kModeA = 0;
    static constexpr int kModeB = 1;
    /// Rising edge: one clock to the part with the byte of kPresent.
    static constexpr int kClock = 2;
    /// The pass selection the part reads as its reset is released.
    static constexpr int kPass = 3;
    static constexpr int kPresent = 4;
    /// Read: 01h once the part has programmed its option registers (0), and
    /// once it has confirmed every byte it checked (3).
    static constexpr int kOptionsDone = 0;
    static constexpr int kVerified = 3;
};

struct SelfVerifyImageRegisters {
    static constexpr int kModeA = 0;
    static constexpr int kModeB = 1;
    /// Rising edge: one clock to the part with the byte of kData.
    static constexpr int kClock = 2;
    static constexpr int kData = 3;
    /// Read: bit 0 the part's pass flag.
    static constexpr int kPassFlag = 1;
};

struct WordMcuImageRegisters {
    /// A write of kCommandStrobe hands the part the command word of
    /// kWordLow/kWordHigh; while it is 0 the bus strobes do not reach the part.
    static constexpr int kCommand = 0;
    static constexpr int kCommandStrobe = 5;
    static constexpr int kWordLow = 2;
    static constexpr int kWordHigh = 3;
    /// kBusRead: the part puts out a word; kBusWrite (from kBusIdle): the part
    /// takes the word of kWordLow/kWordHigh.
    static constexpr int kBus = 4;
    static constexpr int kBusIdle = 8;
    static constexpr int kBusWrite = 0;
    static constexpr int kBusRead = 1;
    /// Read: the word the part put out.
    static constexpr int kReadLow = 0;
    static constexpr int kReadHigh = 1;
};

} // namespace velora::sim
