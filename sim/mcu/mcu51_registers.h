// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the EPROM microcontrollers with
// encryption tables, one set of names per image class (the tables of
// sim/README.md). Every class takes the data for a pulse in register 9 and reads
// there what the chip drives; the rest differs by class, so a register or value
// of one class never stands for another's.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kMcu51OptClass[] = "mcu51-opt";     // library image 100
inline constexpr char kMcu51EpromClass[] = "mcu51-eprom"; // library image 101
inline constexpr char kMcu51Enc16Class[] = "mcu51-enc16"; // library image 104
inline constexpr char kMcu51CfgClass[] = "mcu51-cfg";     // library image 107
inline constexpr char kMcu51CtrClass[] = "mcu51-ctr";     // library image 173

/// Write: the data of the next pulse; read: what the chip drives (FFh: nothing).
inline constexpr int kMcu51DataRegister = 9;

/// The lines mcu51-opt and mcu51-eprom share.
struct Mcu51ResetLineRegisters {
    static constexpr int kAddressLow = 0; // also the table, signature and option address
    static constexpr int kAddressHigh = 1;
    static constexpr int kMode = 2; // bits 0-3 the mode code
    static constexpr uint8_t kModeMask = 0x0F;
    static constexpr int kStrobe = 3;
    static constexpr uint8_t kStrobeOutputOff = 0x01; // 0: the chip drives the data bus
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineProgrammingMode = 0x40; // RST high
    static constexpr uint8_t kLinePulse = 0x80;
};

/// mcu51-opt (algorithm 100).
struct Mcu51OptRegisters : Mcu51ResetLineRegisters {
    static constexpr uint8_t kModeProgramCode = 0x0E;
    static constexpr uint8_t kModeReadCode = 0x0C;
    static constexpr uint8_t kModeProgramTable = 0x0A;
    static constexpr uint8_t kModeLockBit1 = 0x0F;
    static constexpr uint8_t kModeLockBit2 = 0x03; // lock bit 3 while kSelectLockBit2 is 0
    static constexpr uint8_t kModeOptionRegister = 0x02;
    static constexpr uint8_t kModeReadSignature = 0x00;
    static constexpr uint8_t kSelectLockBit2 = 0x02; // of kStrobe
    /// Of kLines: the part's second mode line (see Mcu51Chip::TakesModeLine).
    static constexpr uint8_t kLineSecondMode = 0x02;
};

/// mcu51-eprom (algorithm 101): the lines of mcu51-opt, fewer modes.
struct Mcu51EpromRegisters : Mcu51ResetLineRegisters {
    static constexpr uint8_t kModeProgramCode = 0x0E; // reads the code as well, between pulses
    static constexpr uint8_t kModeReadCode = 0x0C;
    static constexpr uint8_t kModeLockBit = 0x03;
};

/// mcu51-enc16 (algorithm 104).
struct Mcu51Enc16Registers {
    /// The high address byte while kLineHighAddress is set, else the low byte.
    static constexpr int kAddress = 0;
    /// Bits 7-6, taken at the falling edge of kLineModeStrobe: the device mode.
    static constexpr int kDeviceMode = 1;
    static constexpr int kDeviceModeShift = 6;
    static constexpr int kDeviceModeCode = 2;
    static constexpr int kDeviceModeTable = 0;
    static constexpr int kDeviceModeSecurity = 1;
    /// Bit 0 with the security mode: 1 security bit 1, 0 security bit 2.
    static constexpr int kSecuritySelect = 2;
    static constexpr uint8_t kSelectSecurityBit1 = 0x01;
    static constexpr int kLines = 3;
    static constexpr uint8_t kLineOutputOn = 0x01; // the chip drives the bus; pulses count only while 0
    static constexpr uint8_t kLineReset = 0x04;
    static constexpr uint8_t kLineModeStrobe = 0x10;
    static constexpr uint8_t kLineHighAddress = 0x20;
    static constexpr uint8_t kLinePulse = 0x80;
};

/// mcu51-cfg (algorithm 107).
struct Mcu51CfgRegisters {
    static constexpr int kAddressLow = 0; // also the table, signature, configuration and lock-bit address
    static constexpr int kAddressHigh = 1;
    static constexpr int kMode = 4;
    static constexpr uint8_t kModeProgrammingMode = 0x20;
    static constexpr uint8_t kModeProgram = 0x40; // else read
    static constexpr uint8_t kAreaMask = 0x0F;
    static constexpr uint8_t kAreaCode = 0x08;
    static constexpr uint8_t kAreaSignature = 0x09; // and the configuration bytes
    static constexpr uint8_t kAreaLockBits = 0x0B;
    static constexpr uint8_t kAreaTable = 0x0C;
    static constexpr int kPulseLines = 5;
    static constexpr uint8_t kLinePulse = 0x20;
};

/// mcu51-ctr (algorithm 173): the chip counts its own addresses.
struct Mcu51CtrRegisters {
    static constexpr int kMode = 0;
    static constexpr uint8_t kModeHoldCounter = 0x00; // holds the address counter at 0
    static constexpr uint8_t kModeProgramCode = 0x0E;
    static constexpr uint8_t kModeReadCode = 0x0C;
    static constexpr uint8_t kModeProgramTable = 0x0A;
    static constexpr uint8_t kModeLockBit1 = 0x0F;
    static constexpr uint8_t kModeLockBit2 = 0x03;
    static constexpr int kAddressClock = 1;
    static constexpr uint8_t kLineAddressClock = 0x01; // every change steps the counter
    static constexpr int kPulseLines = 2;
    static constexpr uint8_t kLinePulse = 0x08;
    static constexpr int kResetLines = 4;
    static constexpr uint8_t kLineReset = 0x04;
};

} // namespace velora::sim
