// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the microcontroller images of the EPROM microcontrollers with
// encryption tables, one set per image class, each named for what the register
// is in that image (sim/README.md has the images' tables, sim/mcu/mcu51_registers.h
// the simulator's names, which these follow). The images give the
// same register numbers other meanings, so a member uses only its own image's
// set.
#pragma once

namespace velora {

/// mcu51-opt (algorithm 100) and mcu51-eprom (algorithm 101).
struct Mcu51OptRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// The mode code: what a pulse programs and what register 9 reads.
    static constexpr int Mode = 2;
    /// Bit 0 low: the chip drives the data bus; bit 1 low with mode 03h: lock bit 3.
    static constexpr int Strobe = 3;
    /// Control lines: bit 6 the programming mode (RST high), bit 7 the programming
    /// pulse, bits 0-2 idle lines.
    static constexpr int Lines = 4;
    /// Recorded, no effect on the chip.
    static constexpr int Engine = 5;
    /// Written: the data for the pulse; read: what the chip drives.
    static constexpr int Data = 9;
};

/// mcu51-enc16 (algorithm 104).
struct Mcu51Enc16Registers {
    /// The high address byte while Lines bit 5 is set, else the low byte.
    static constexpr int Address = 0;
    /// Bits 7-6: the device mode, taken at the falling edge of Lines bit 4.
    static constexpr int DeviceMode = 1;
    /// Bit 0 with the security mode: which security bit.
    static constexpr int SecuritySelect = 2;
    /// Bit 0 high: the chip drives the data bus; bit 2 reset; bit 4 the device-mode
    /// strobe; bit 5 the high address latch; bit 7 the programming pulse.
    static constexpr int Lines = 3;
    static constexpr int Data = 9;
};

/// mcu51-cfg (algorithm 107).
struct Mcu51CfgRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// Bits 0-3 the area, bit 5 the programming mode, bit 6 program (1) or read.
    static constexpr int Mode = 4;
    /// Bit 5: the programming pulse; the other bits are recorded only.
    static constexpr int PulseLines = 5;
    static constexpr int Data = 9;
};

/// mcu51-ctr (algorithm 173).
struct Mcu51CtrRegisters {
    /// The mode code, at the chip's address counter.
    static constexpr int Mode = 0;
    /// Bit 0: every change steps the chip's address counter.
    static constexpr int AddressClock = 1;
    /// Bit 3: the programming pulse.
    static constexpr int PulseLines = 2;
    /// Bit 2 holds the chip in reset.
    static constexpr int ResetLines = 4;
    static constexpr int Data = 9;
};

} // namespace velora
