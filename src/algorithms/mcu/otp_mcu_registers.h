// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registers of the microcontroller images of the OTP microcontrollers with
// configuration rows, the byte-wide EPROM and EEPROM microcontrollers and the OTP
// microcontrollers with high-voltage mode entry, one set per image class, each
// named for what the register is in that image (sim/README.md has the images'
// tables, sim/mcu/otp_mcu_registers.h the simulator's names, which these follow).
// The images give the same register numbers other meanings, so a member uses
// only its own image's set.
#pragma once

namespace velora {

/// otp-cfg (algorithms 150 and 151).
struct OtpCfgRegisters {
    /// The low address byte; in the configuration areas the block byte, and the
    /// selection code while an area is selected.
    static constexpr int AddressLow = 0;
    /// The high address byte; in the row area the row times 8.
    static constexpr int AddressHigh = 1;
    /// The column of a row; address bits 14-15 of the 64 KB part.
    static constexpr int Column = 2;
    /// Bit 0 low: the chip drives the data bus; bit 1 low: the block strobe.
    static constexpr int Lines = 4;
    /// Bit 7: the image drives register 9 onto the bus (the programming pulse).
    static constexpr int Mode = 5;
    static constexpr int Data = 9;
};

/// mcu-mux (algorithms 102 and 103): the low address byte and the data share
/// register 9.
struct McuMuxRegisters {
    static constexpr int AddressHigh = 0;
    /// Bit 0 rising: latches register 9 as the low address byte; bit 1: the chip
    /// drives the bus.
    static constexpr int Lines = 1;
    /// Bit 2: the programming pulse (103).
    static constexpr int PulseLines = 3;
    /// Recorded, no effect on the chip.
    static constexpr int Control = 4;
    static constexpr int Data = 9;
};

/// mcu-latch (algorithm 109).
struct McuLatchRegisters {
    static constexpr int AddressHigh = 1;
    /// Bit 0 falling: latches registers 6 and 1 as the address; bit 1: the
    /// programming strobe.
    static constexpr int Strobes = 2;
    /// 00h: the chip drives the bus.
    static constexpr int OutputEnable = 3;
    /// Recorded, no effect on the chip.
    static constexpr int Control = 4;
    /// Written: the low address byte, then the data; read: what the chip drives.
    static constexpr int Data = 6;
};

/// ee-mcu (algorithm 170).
struct EeMcuRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// Bit 4: the write strobe; bit 2 low: the chip drives the bus; bit 1 low
    /// (bit 2 high): the erase strobe.
    static constexpr int Strobes = 2;
    /// What a strobe writes or erases: 0Ch the code, 0Eh the security byte, 0Fh
    /// the array erase, 0Dh the security erase.
    static constexpr int Mode = 3;
    /// Recorded, no effect on the chip.
    static constexpr int Control = 4;
    static constexpr int Data = 6;
};

/// otp-ctr (algorithm 160, rows 160 and 161): the chip counts its own addresses.
struct OtpCtrRegisters {
    /// Bit 4 the programming mode; with it, bit 2 low the pulse, bit 1 low the
    /// read; bit 3 rising clears the chip's address counter.
    static constexpr int Lines = 0;
    /// Bit 0 falling: steps the chip's address counter.
    static constexpr int AddressClock = 1;
    /// The pulse code (05h, or 0Dh for a short pulse); recorded with the pulse.
    static constexpr int PulseCode = 4;
    static constexpr int Data = 9;
};

/// otp-hv (algorithms 162 to 165).
struct OtpHvRegisters {
    static constexpr int AddressLow = 0;
    static constexpr int AddressHigh = 1;
    /// Bit 3 the programming mode; with it, bit 2 low the pulse, bit 1 low the read.
    static constexpr int Lines = 4;
    /// The pulse code (05h, or 0Dh for a short pulse); recorded with the pulse.
    static constexpr int PulseCode = 5;
    static constexpr int Data = 9;
};

} // namespace velora
