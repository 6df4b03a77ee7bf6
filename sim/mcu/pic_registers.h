// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the image of the serially programmed PICs (the
// table of sim/README.md): a shift engine that clocks the chip's serial
// programming interface, bit 0 of the frame first.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kPicSerialClass[] = "pic-serial"; // library images 111, 112, 114, 115

struct PicSerialRegisters {
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineClock = 0x01;      // the engine drives the clock line
    static constexpr uint8_t kLineReceive = 0x02;    // the chip drives the data line: a shift receives
    static constexpr uint8_t kLineLowAligned = 0x04; // received bits are stored from bit 0 on
    /// Write: the number of bits to shift (1-24), which starts the shift.
    static constexpr int kShiftCount = 6;
    static constexpr int kMaxShiftBits = 24;
    /// Read: bit 0 is 1 while the engine shifts.
    static constexpr int kEngine = 8;
    static constexpr uint8_t kEngineBusy = 0x01;
    /// Write: the bits to send; read: the bits the last receiving shift took.
    static constexpr int kFrameLow = 9;
    static constexpr int kFrameHigh = 10;
    static constexpr int kFrameTop = 11;
    /// Without kLineLowAligned a received bit enters here and the frame shifts
    /// right, so a frame of n bits ends in bits 20 - n to 19.
    static constexpr int kReceiveTopBit = 19;
};

} // namespace velora::sim
