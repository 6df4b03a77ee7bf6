// SPDX-License-Identifier: GPL-3.0-or-later
//
// The image classes of the page-programmed Flash, boot-block Flash and
// multiplexed-bus EEPROM families, and what registers 0-12 mean in the two
// classes that are not PatternBusImages. The command-set and boot-block
// classes have the register roles of a PatternBusImage (PatternBusRegisters in
// sim/bus_image.h); their pattern tables are in flash_page_images.cpp (and
// sim/README.md).
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kCmdFlash5555Class[] = "cmdflash5555"; // library image 37
inline constexpr char kCmdFlashAaaaClass[] = "cmdflashaaaa"; // library image 38
inline constexpr char kFlash49Class[] = "flash49";           // library image 39
inline constexpr char kFlash49x16Class[] = "flash49-16";     // library image 40
inline constexpr char kJedecPageClass[] = "jedecpage";       // library image 41
inline constexpr char kMux8C64AClass[] = "mux8c64a";         // library image 42
inline constexpr char kMux8C64BClass[] = "mux8c64b";         // library image 43

/// The page-FIFO image of JedecPageFlash (jedecpage).
struct JedecPageRegisters {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    /// Gang sockets that answer a read, active low.
    static constexpr int kSocketMask = 3;
    /// 85h: a write of kBus is a command cycle at the counter's bits 0-15 / 2;
    /// 89h: the page engine may run; 8Fh: reads of kBus are read cycles.
    static constexpr int kControlPattern = 4;
    static constexpr uint8_t kCommands = 0x85;
    static constexpr uint8_t kPageStart = 0x89;
    static constexpr uint8_t kIdle = 0x8F;
    /// Engine mode: 08h empties the FIFO; bit 4 steps the counter after a read
    /// of kBus.
    static constexpr int kEngineMode = 5;
    static constexpr uint8_t kModeFifoEmpty = 0x08;
    static constexpr uint8_t kModeStepRead = 0x10;
    /// The engine's byte count: bits 0-7 (a write starts the engine under 89h)
    /// and 8-15.
    static constexpr int kCountLow = 6;
    static constexpr int kCountHigh = 7;
    /// Read: bit 0 while the engine writes the page.
    static constexpr int kEngineBusy = 8;
    /// The data bus: command writes, reads.
    static constexpr int kBus = 9;
    /// The page FIFO, behind a one-byte input latch.
    static constexpr int kFifo = 12;
};

/// The multiplexed-bus images (mux8c64a, mux8c64b).
struct MuxBusRegisters {
    /// A8-A15.
    static constexpr int kAddressHigh = 0;
    /// The control-line pattern (the class's table). Read: the gang adapter's
    /// sense code in bits 0-1, as in every image.
    static constexpr int kControlPattern = 1;
    /// 1 while the part is powered; a write starts a new bus cycle.
    static constexpr int kPower = 4;
    /// The multiplexed bus: the first write of a cycle is A0-A7, the second the
    /// data; a read gives the data of a read cycle.
    static constexpr int kBus = 9;
    static constexpr int kLastRegister = 12;
};

} // namespace velora::sim
