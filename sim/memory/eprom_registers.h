// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the parallel-bus images of the EPROM
// pulse-programming family, one set of names per image class (the tables of
// sim/README.md). A register that means one thing on a write and another on a
// read has a name for each; no name stands for a register of another meaning.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velora::sim {

inline constexpr char kEprom8Class[] = "eprom8";     // library image 5
inline constexpr char kEprom16Class[] = "eprom16";   // library image 6
inline constexpr char kEprom8VClass[] = "eprom8v";   // library image 7
inline constexpr char kEprom16PClass[] = "eprom16p"; // library image 8

// The page-write EEPROM images on the same decoder (memory/prom_eeprom_family.h).
inline constexpr char kEeprom28Class[] = "eeprom28";      // library image 9
inline constexpr char kEeprom28WordClass[] = "eeprom28w"; // library images 10 and 315
inline constexpr char kByteWriteClass[] = "bytewrite";    // library image 11

/// eprom8 and eprom16 (algorithms 0, 3, 4).
struct ByteWordEpromRegisters {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    /// Read: the gang adapter's sense code in bits 0-1.
    static constexpr int kGangSense = 1;
    /// Gang sockets whose outputs answer a read, active low (bit i = socket i).
    static constexpr int kSocketMask = 3;
    /// The chip's control lines, active low.
    static constexpr int kControlLines = 4;
    static constexpr uint8_t kLineChipEnable = 0x02;   // /CE
    static constexpr uint8_t kLineProgram = 0x08;      // /PGM
    static constexpr uint8_t kLineOutputEnable = 0x10; // /OE
    static constexpr uint8_t kLinesIdle = 0x1F;
    static constexpr int kEngineMode = 5;
    /// The engine steps the address counter after each read of kDataLow.
    static constexpr uint8_t kModeStepAfterRead = 0x01;
    /// Write: the data to program; read: a read cycle at the counter's address.
    static constexpr int kDataLow = 6;
    /// eprom16: the high byte to program; read: the high byte of the last read cycle.
    static constexpr int kDataHigh = 7;
};

/// What the page engine of eeprom28 and eeprom28w adds to ByteWordEpromRegisters.
/// bytewrite has no engine; its register 1 is the image's mode, whose write
/// clears the counter, and a write of register 0 below the last low byte
/// carries into bits 8-15.
struct PageEngineRegisters {
    /// Read: bit 0 set while the engine runs its burst.
    static constexpr int kEngineStatus = 2;
    static constexpr uint8_t kBusy = 0x01;
    /// Register 5 values that let a write of kCountLow start the engine.
    static constexpr uint8_t kModeAddressed = 0x06; // entries: address low, high, data (low, high)
    static constexpr uint8_t kModeDataOnly = 0x03;  // entries: data (low, high) at the counter onwards
    static constexpr int kCountHigh = 9;
    /// Writing it starts the engine with count = register 9 << 8 | this.
    static constexpr int kCountLow = 10;
    static constexpr int kFifo = 12;
    static constexpr size_t kFifoBytes = 4096;
    /// One write cycle of the burst.
    static constexpr uint64_t kCycleNs = 1000;
};

/// eprom8v (algorithm 302). Which address the chip sees also depends on the
/// latch mode, byte 0 of the image body.
struct Eprom8VRegisters {
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    /// Write: the data to program; read: a read cycle while /OE is low.
    static constexpr int kData = 3;
    static constexpr int kOutputLines = 4;
    static constexpr uint8_t kLineOutputEnable = 0x02; // /OE, active low
    static constexpr uint8_t kOutputLinesIdle = 0x03;
    static constexpr int kStrobeLines = 5;
    /// The program strobe runs while the lines of this mask read kStrobeProgram.
    static constexpr uint8_t kStrobeMask = 0x06;
    static constexpr uint8_t kStrobeProgram = 0x04;
    static constexpr uint8_t kStrobeLinesIdle = 0x03;
    /// Bit 0 falling: the latch takes kAddressLow and kAddressMid.
    static constexpr int kAddressLatch = 6;
    static constexpr uint8_t kLatchStrobe = 0x01;
};

/// eprom16p (algorithm 301).
struct Eprom16PRegisters {
    static constexpr int kAddressLow = 0; // A0-A7
    static constexpr int kAddressMid = 1; // A8-A15
    static constexpr int kOutputLines = 3;
    static constexpr uint8_t kLineOutputEnable = 0x02; // /OE, active low
    static constexpr uint8_t kOutputLinesIdle = 0x03;
    static constexpr int kStrobeLines = 4;
    static constexpr uint8_t kStrobeMask = 0x06;
    static constexpr uint8_t kStrobeProgram = 0x04;
    static constexpr uint8_t kStrobeLinesIdle = 0x03;
    /// Write: the word to program; read of kDataLow: a read cycle while /OE is
    /// low, its low byte; kDataHigh then reads its high byte.
    static constexpr int kDataLow = 6;
    static constexpr int kDataHigh = 7;
};

} // namespace velora::sim
