// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the flash microcontroller images, one set per image class,
// each named for what the register is in that image (sim/README.md has the
// images' tables, sim/mcu/mcu_flash_registers.h the simulator's names, which
// these follow). The images give the same register numbers other meanings, so a
// module uses only its own image's set.
#pragma once

namespace velora {

/// The lines at89c5x and mcu51-poll share: the 40-pin 8051-type programming
/// interface.
struct Mcu51BusRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// Bit 0 low: the chip drives the data bus (P2.7).
    static constexpr int Outputs = 3;
    /// Bit 6: ALE/PROG, the write strobe while low (43h idle, 03h strobe).
    static constexpr int Lines = 4;
    /// Bit 4: RST high, the programming mode; bit 3 low: register 9 driven onto
    /// the data bus (08h before Vcc, 1Eh reading, 16h writing).
    static constexpr int Engine = 5;
    /// Written: the data; read: what the chip drives.
    static constexpr int Data = 9;
};

/// at89c5x (algorithm 105).
struct At89C5xRegisters : Mcu51BusRegisters {
    /// The mode code: what a strobe writes, what register 9 reads.
    static constexpr int Mode = 2;
    /// Bit 0: the ready line.
    static constexpr int Ready = 10;
};

/// mcu51-poll (algorithm 118).
struct Mcu51PolledRegisters : Mcu51BusRegisters {
    /// Bit 0 low selects the chip (CE).
    static constexpr int Select = 2;
};

/// at89c5x-20 (algorithm 106).
struct At89C5x20PinRegisters {
    static constexpr int Mode = 0;
    /// Bit 0: XTAL1; every pulse steps the chip's address counter.
    static constexpr int Clock = 1;
    /// Bit 3: the PROG strobe (0Bh) from the idle 03h.
    static constexpr int Strobe = 2;
    /// Bit 2 holds the chip in reset (07h); bit 1 low drives register 9 onto
    /// the data bus (01h writing, 03h reading).
    static constexpr int Lines = 4;
    /// Bit 0: the ready line.
    static constexpr int Ready = 7;
    static constexpr int Data = 9;
};

/// w78e5x (algorithm 108).
struct W78E5xRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// Bit 3 the programming or erase pulse; bit 1 verify (else read); the
    /// falling edge of bit 0 latches the selected chip's output into register 9.
    static constexpr int Strobes = 2;
    /// Active low: the socket whose output a latch takes.
    static constexpr int Sockets = 3;
    /// Bit 3: the erase and signature mode (0Fh), else 07h.
    static constexpr int Mode = 4;
    /// Bit 2 holds the chip in reset (0Eh); bit 1 low drives register 9 onto the
    /// data bus (09h pulsing, 0Bh otherwise).
    static constexpr int Lines = 5;
    static constexpr int Data = 9;
};

/// at90s (algorithm 117).
struct At90sRegisters {
    /// Control lines: bit 0 OE, bit 1 WR (both low active), bit 2 BS (13h
    /// idle, 12h read low byte, 16h read high byte, 17h high byte selected, 11h
    /// and 15h the write pulse of a low and a high byte, 03h at power-up).
    static constexpr int Lines = 0;
    /// What a load strobe loads: 2 command, 1 data, 0 address.
    static constexpr int Load = 1;
    /// Bit 0: the load strobe (XTAL1).
    static constexpr int Strobe = 2;
    /// Bit 1 low drives register 9 onto the data bus (0Dh), high releases it
    /// for reads (0Fh); 06h and 07h around Vcc switch-on.
    static constexpr int Bus = 4;
    static constexpr int Data = 9;
    /// Bit 0: the ready line.
    static constexpr int Ready = 10;
};

} // namespace velora
