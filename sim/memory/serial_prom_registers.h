// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the Microwire EEPROMs and the serial
// configuration and OTP PROMs, one set of names per image class (the tables of
// sim/README.md).
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kMicrowireClass[] = "microwire"; // library image 30
inline constexpr char kXc17Class[] = "xc17";           // library image 31
inline constexpr char kCfgPromClass[] = "cfgprom";     // library image 32
inline constexpr char kOtp33Class[] = "otp33";         // library image 33

/// microwire (algorithm 10).
struct MicrowireRegisters {
    /// Bit 0 the chip select (high selects); bits 1-2 recorded.
    static constexpr int kSelect = 0;
    static constexpr int kLines = 3;
    /// Bit 1: data out on the status's bit 2 instead of bit 0.
    static constexpr int kReadyRoute = 4;
    static constexpr uint8_t kRouteToBit2 = 0x02;
    static constexpr int kShiftLow = 6;
    static constexpr int kShiftHigh = 7;
    static constexpr int kClocks = 8;
    static constexpr int kStatus = 9;
};

/// xc17 (algorithms 30, 34).
struct Xc17Registers {
    static constexpr int kControlLines = 0;
    static constexpr int kEntryLines = 3;
    static constexpr int kShiftMode = 4;
    static constexpr uint8_t kShiftIn = 1;
    static constexpr int kShift = 6;
    static constexpr int kIdShift = 7;
    static constexpr int kClocks = 8;
    static constexpr int kStatus = 9;
    static constexpr uint8_t kPolarityBit = 0x04;
};

/// cfgprom (algorithm 32) and otp33 (algorithm 33).
struct LineImageRegisters {
    static constexpr int kLines = 0;
    /// 0: the programmer drives the data line (bit 0 of kLines); else released.
    static constexpr int kDataRelease = 1;
    static constexpr int kEngineMode = 4;
    /// cfgprom: bit 0 the data line.
    static constexpr int kDataIn = 6;
};

/// Bits of the engine status reads.
inline constexpr uint8_t kPromEngineBusy = 0x02;

} // namespace velora::sim
