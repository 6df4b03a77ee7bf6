// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the electrically erasable
// microcontrollers, one set of names per image class (the tables of
// sim/README.md). Every class takes the data of a write in register 9 and reads
// there what the chip drives; the rest differs by class, so a register or value
// of one class never stands for another's.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kAt89C5xClass[] = "at89c5x";         // library image 105
inline constexpr char kAt89C5x20PinClass[] = "at89c5x-20"; // library image 106
inline constexpr char kW78E5xClass[] = "w78e5x";           // library image 108
inline constexpr char kAt90sClass[] = "at90s";             // library image 117
inline constexpr char kMcu51PolledClass[] = "mcu51-poll";  // library image 118

inline constexpr int kFlashMcuDataRegister = 9;

/// The lines at89c5x and mcu51-poll share: the 40-pin 8051-type programming
/// interface.
struct Mcu51BusRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressHigh = 1;
    static constexpr int kOutputs = 3;
    static constexpr uint8_t kOutputOff = 0x01; // 0: the chip drives P0 (P2.7 low)
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineProg = 0x40; // ALE/PROG: the strobe while 0
    static constexpr int kEngine = 5;
    static constexpr uint8_t kEngineRst = 0x10;         // RST high: the programming mode
    static constexpr uint8_t kEngineBusReleased = 0x08; // 0: register 9 driven onto P0
};

/// at89c5x (algorithm 105).
struct At89C5xImageRegisters : Mcu51BusRegisters {
    static constexpr int kMode = 2;
    static constexpr uint8_t kModeMask = 0x0F;
    static constexpr uint8_t kModeCode = 0x0E; // write and read code
    static constexpr uint8_t kModeSignature = 0x02;
    static constexpr uint8_t kModeErase = 0x01;
    static constexpr uint8_t kModeLockBit1 = 0x0F;
    static constexpr uint8_t kModeLockBit2 = 0x03; // a lock-byte part: read the lock bits
    static constexpr uint8_t kModeLockBit3 = 0x07; // a lock-byte part: write the lock byte
    /// Read: bit 0 the ready line (P3.4).
    static constexpr int kReady = 10;
};

/// mcu51-poll (algorithm 118).
struct Mcu51PolledRegisters : Mcu51BusRegisters {
    static constexpr int kSelect = 2;
    static constexpr uint8_t kDeselected = 0x01; // 0: the chip is selected (CE)
};

/// at89c5x-20 (algorithm 106).
struct At89C5x20PinImageRegisters {
    static constexpr int kMode = 0;
    static constexpr uint8_t kModeSignature = 0x00;
    static constexpr uint8_t kModeErase = 0x01;
    static constexpr uint8_t kModeLockBit2 = 0x03;
    static constexpr uint8_t kModeRead = 0x0C;
    static constexpr uint8_t kModeProgram = 0x0E;
    static constexpr uint8_t kModeLockBit1 = 0x0F;
    static constexpr int kClock = 1;
    static constexpr uint8_t kClockXtal1 = 0x01; // each rising edge steps the address counter
    static constexpr int kStrobe = 2;
    static constexpr uint8_t kStrobeProg = 0x08; // the write strobe while set
    static constexpr int kLines = 4;
    static constexpr uint8_t kLineReset = 0x04;
    static constexpr uint8_t kLineBusReleased = 0x02; // 0: register 9 driven onto P1
    /// Read: bit 0 the ready line (P3.1).
    static constexpr int kReady = 7;
};

/// w78e5x (algorithm 108).
struct W78E5xImageRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressHigh = 1;
    static constexpr int kStrobes = 2;
    static constexpr uint8_t kStrobePulse = 0x08;  // the programming or erase pulse while set
    static constexpr uint8_t kStrobeVerify = 0x02; // else the read mode
    static constexpr uint8_t kStrobeLatch = 0x01;  // its falling edge latches the chip's output
    static constexpr int kSockets = 3;
    static constexpr uint8_t kSocket0Off = 0x01; // active low
    static constexpr int kMode = 4;
    static constexpr uint8_t kModeErase = 0x08; // the erase and signature mode
    static constexpr int kLines = 5;
    static constexpr uint8_t kLineReset = 0x04;
    static constexpr uint8_t kLineBusReleased = 0x02; // 0: register 9 driven onto P0
    static constexpr uint32_t kOptionByteAddress = 0xFFFF;
};

/// at90s (algorithm 117).
struct At90sImageRegisters {
    static constexpr int kLines = 0;
    static constexpr uint8_t kLineOutputOff = 0x01; // OE, active low
    static constexpr uint8_t kLineWrite = 0x02;     // WR, active low: a write at its falling edge
    static constexpr uint8_t kLineHighByte = 0x04;  // BS
    static constexpr int kLoad = 1;
    static constexpr uint8_t kLoadMask = 0x03; // XA1:XA0, what a load strobe loads
    static constexpr int kStrobe = 2;
    static constexpr uint8_t kStrobeXtal1 = 0x01; // its rising edge loads
    static constexpr int kBus = 4;
    static constexpr uint8_t kBusReleased = 0x02; // 0: register 9 driven onto the data bus
    /// Read: bit 0 the ready line.
    static constexpr int kReady = 10;
};

} // namespace velora::sim
