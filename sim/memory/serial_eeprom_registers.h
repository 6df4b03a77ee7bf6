// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the shift-engine images of the serial EEPROMs,
// one set of names per image class (the tables of sim/README.md).
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kTwoWireClass[] = "twi";          // library image 25
inline constexpr char kTwoWirePollClass[] = "twi-poll"; // library image 26
inline constexpr char kAt17Class[] = "at17";            // library image 27
inline constexpr char kSpiClass[] = "spi";              // library image 28

/// twi and twi-poll (algorithms 11, 14, 16).
struct TwoWireRegisters {
    /// Bits 0-2 the chip's pins A0-A2, bit 3 its pin 7.
    static constexpr int kSelectLines = 0;
    /// Bit 2 set: the engine holds the lines; else bit 1 the clock, bit 0 data.
    static constexpr int kBusLines = 3;
    static constexpr uint8_t kLinesToEngine = 0x04;
    static constexpr uint8_t kLineClock = 0x02;
    static constexpr uint8_t kLineData = 0x01;
    /// Bit 0 the engine awake, bit 1 the data line left to the chip.
    static constexpr int kDataMode = 4;
    static constexpr uint8_t kModeAwake = 0x01;
    static constexpr uint8_t kModeReceive = 0x02;
    /// Write: the byte to shift out; read: the byte shifted in.
    static constexpr int kShift = 6;
    /// Write: the clocks to run; read: busy and the data line.
    static constexpr int kEngine = 7;
};

/// at17 (algorithm 31).
struct At17Registers {
    /// The chip's mode lines: 0 powered, 1 power-down, 1 or 3 a polarity write,
    /// 4 the polarity sense.
    static constexpr int kModeLines = 0;
    static constexpr uint8_t kModePolaritySense = 4;
    /// Bit 1: direct control; else the engine, shifting out kSend (bit 3) or kPage.
    static constexpr int kLineControl = 3;
    static constexpr uint8_t kLinesDirect = 0x02;
    static constexpr uint8_t kLinesFromSend = 0x08;
    /// Bit 0 the engine awake, bit 2 drive, bit 1 the data line left to the chip.
    static constexpr int kDataMode = 4;
    static constexpr uint8_t kModeAwake = 0x01;
    static constexpr uint8_t kModeReceive = 0x02;
    static constexpr uint8_t kModeDrive = 0x04;
    /// Write: a page-write byte; read: the byte shifted in.
    static constexpr int kPage = 6;
    /// The address-phase byte; bit 0 the data line under direct control.
    static constexpr int kSend = 7;
    /// The clocks to run.
    static constexpr int kClocks = 8;
    /// Read: busy and the data line (the RESET/OE pin in the polarity sense).
    static constexpr int kStatus = 9;
};

/// spi (algorithm 13).
struct SpiRegisters {
    /// Bit 0 select (low selects), bit 1 /WP, bit 2 /HOLD.
    static constexpr int kSelect = 0;
    static constexpr uint8_t kLineSelect = 0x01;
    static constexpr uint8_t kLineWriteProtect = 0x02;
    static constexpr uint8_t kLineHold = 0x04;
    /// Bit 0: the engine drives the lines.
    static constexpr int kPower = 4;
    /// Write: the byte to shift out; read: the byte shifted in.
    static constexpr int kShift = 6;
    /// Write: the clocks to run; read: busy and the chip's data-out line.
    static constexpr int kEngine = 7;
};

/// Bits of every engine's status read.
inline constexpr uint8_t kEngineBusy = 0x02;
inline constexpr uint8_t kEngineDataLine = 0x01;

} // namespace velora::sim
