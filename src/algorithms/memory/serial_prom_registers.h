// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the serial PROM and Microwire images (microwire, xc17,
// cfgprom, otp33; sim/README.md has their tables, sim/memory/serial_prom_registers.h
// the simulator's names, which these follow), named for what they are there.
#pragma once

namespace velora {

/// microwire (MicrowireEeprom16).
struct MicrowireRegisters {
    /// Bit 0 the chip select (high selects), bits 1-2 the organisation lines.
    static constexpr int Select = 0;
    /// 0Ch hands the clock and data lines to the engine.
    static constexpr int Lines = 3;
    /// 1: data out on the status's bit 0; 3: on its bit 2.
    static constexpr int ReadyRoute = 4;
    /// The 16-bit shift value, sent from its top bit, the bits from data out
    /// shifted in at the bottom.
    static constexpr int ShiftLow = 6;
    static constexpr int ShiftHigh = 7;
    /// The clocks to run.
    static constexpr int Clocks = 8;
    /// Read: bit 1 busy, bits 0 and 2 the ready lines.
    static constexpr int Status = 9;
};

/// xc17 (Xc17xxx, Xc17xxx32).
struct Xc17Registers {
    /// 01h advance, 02h read, 03h idle; outside programming mode bit 0 the chip
    /// enable and bit 1 the RESET/OE line.
    static constexpr int ControlLines = 0;
    /// The programming-mode entry lines: 02h, 00h, 0Eh under Vpp.
    static constexpr int EntryLines = 3;
    /// 3 idle, 1 while bytes are shifted into the chip, 2 at power-down.
    static constexpr int ShiftMode = 4;
    /// Write: the byte to shift in; read: the byte shifted out.
    static constexpr int Shift = 6;
    /// Read: the byte shifted out, as the identification reads it.
    static constexpr int IdShift = 7;
    /// The clocks to run (at most 200).
    static constexpr int Clocks = 8;
    /// Read: bit 1 busy, bit 2 the polarity bit.
    static constexpr int Status = 9;
};

/// cfgprom (SerialConfigProm) and otp33 (SerialOtpEprom): lines in register 0.
struct LineImageRegisters {
    static constexpr int Lines = 0;
    /// 0 while the programmer drives the data line, 1 when it is released.
    static constexpr int DataRelease = 1;
    /// cfgprom: 1 after the power-up.
    static constexpr int EngineMode = 4;
    /// cfgprom: bit 0 the data line from the device.
    static constexpr int DataIn = 6;
};

} // namespace velora
