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

namespace velora::sim {

inline constexpr char kPic12ParallelClass[] = "pic12-parallel"; // library image 110
inline constexpr char kPic16CoreClass[] = "pic16-core";         // library image 113

/// pic12-parallel: the 12-bit core's parallel programming mode, a 12-bit data
/// bus, the device's counter clock and its program line.
struct Pic12ParallelRegisters {
    /// Bit 0: the counter clock; its fall steps the device's counter.
    static constexpr int kCounterClock = 0;
    static constexpr uint8_t kClockHigh = 0x01;
    /// The program line: kPulseOn begins a program pulse, any other value ends it;
    /// kReadStrobe enables the device's output.
    static constexpr int kProgramLine = 1;
    static constexpr uint8_t kPulseOn = 3;
    static constexpr uint8_t kReadStrobe = 0;
    /// kLinesRead: the programmer reads the bus (else it drives it).
    static constexpr int kLines = 4;
    static constexpr uint8_t kLinesRead = 3;
    /// The bus: bits 0-7 and bits 8-11.
    static constexpr int kBusLow = 9;
    static constexpr int kBusHigh = 10;
};

/// pic16-core: the 16-bit core's 16-bit bus, its clock line and the latch line of
/// the program sequence.
struct Pic16CoreRegisters {
    /// Bit 0: the clock line (18h idle, 19h high); a rising edge is a clock.
    static constexpr int kClock = 0;
    static constexpr uint8_t kClockHigh = 0x01;
    /// Bit 0: the latch line; a clock while it is up does not count.
    static constexpr int kLatch = 1;
    static constexpr uint8_t kLatchUp = 0x01;
    /// 1 the programmer drives the bus, 3 reads it, 5 drives it and pulses.
    static constexpr int kLines = 4;
    static constexpr uint8_t kLinesDrive = 1;
    static constexpr uint8_t kLinesRead = 3;
    static constexpr uint8_t kLinesPulse = 5;
    /// The bus, low and high byte.
    static constexpr int kBusLow = 9;
    static constexpr int kBusHigh = 10;
};

} // namespace velora::sim
