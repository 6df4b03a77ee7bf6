// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the serial EEPROMs' shift-engine images (twi, twi-poll, at17,
// spi; sim/README.md has their tables, sim/memory/serial_eeprom_registers.h the
// simulator's names, which these follow), named for what they are there.
#pragma once

namespace velora {

/// twi and twi-poll (I2cEeprom, Eeprom24Fxxx, Eeprom24xxx).
struct TwoWireRegisters {
    /// Device select and write-protect lines.
    static constexpr int SelectLines = 0;
    /// Direct bus lines: bit 0 data, bit 1 clock; 0Ch hands them to the engine.
    static constexpr int BusLines = 3;
    /// The data line's mode: drive, release (receive), idle.
    static constexpr int DataMode = 4;
    /// Write: the byte to shift out; read: the byte shifted in.
    static constexpr int Shift = 6;
    /// Write: the clocks to run; read: bit 1 busy, bit 0 the data line.
    static constexpr int Engine = 7;
};

/// at17 (At17Cxxx).
struct At17Registers {
    /// The chip's mode lines: 0 powered, 1 power-down, 1 or 3 a polarity write,
    /// 4 the polarity sense.
    static constexpr int ModeLines = 0;
    /// 0Ah direct control, 0Ch after it, 08h address bytes from Send, 04h page
    /// data from Page.
    static constexpr int LineControl = 3;
    /// The data line's mode: 5 drive, 7 release, 2 idle, 3 awake.
    static constexpr int DataMode = 4;
    /// Write: a page-write byte; read: the byte shifted in.
    static constexpr int Page = 6;
    /// The address-phase byte, and the data level under direct control.
    static constexpr int Send = 7;
    /// The clocks to run.
    static constexpr int Clocks = 8;
    /// Read: bit 1 busy, bit 0 the data line (RESET/OE in the polarity sense).
    static constexpr int Status = 9;
};

/// spi (Eeprom25xxx).
struct SpiRegisters {
    /// Select and control lines: 07h idle, 06h selected.
    static constexpr int Select = 0;
    static constexpr int Lines = 3;
    /// 1 while the device is powered.
    static constexpr int Power = 4;
    /// Write: the byte to shift out; read: the byte shifted in.
    static constexpr int Shift = 6;
    /// Write: the clocks to run; read: bit 1 busy, bit 0 the data-out line.
    static constexpr int Engine = 7;
};

} // namespace velora
