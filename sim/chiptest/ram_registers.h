// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the RAM test's images (the tables of
// sim/README.md): sram8, which walks a byte-wide static RAM at pin level, and the
// five DRAM classes, one per package layout, which share one register set.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kSram8Class[] = "sram8";          // library image 350
inline constexpr char kDram1Pins16Class[] = "dram1-16"; // library image 351
inline constexpr char kDram1Pins18Class[] = "dram1-18"; // library image 352
inline constexpr char kDram1Pins20Class[] = "dram1-20"; // library image 353
inline constexpr char kDram4Pins18Class[] = "dram4-18"; // library image 354
inline constexpr char kDram4Pins20Class[] = "dram4-20"; // library image 355

struct SramRegisters {
    // Bits 0-7, 8-15 and 16-23 of the address counter.
    static constexpr int kAddressLow = 0;
    static constexpr int kAddressMid = 1;
    static constexpr int kAddressHigh = 2;
    /// With the bus idle: write a write cycle, read a read cycle; otherwise a
    /// write is ignored and a read gives the data pins' levels.
    static constexpr int kData = 3;
    static constexpr int kBusControl = 4;
    static constexpr uint8_t kBusOn = 0x01;                        // drive the address and control pins
    static constexpr uint8_t kControlRestHigh = 0x02;              // else they rest low, feeding no unpowered chip
    static constexpr uint8_t kBusIdle = kBusOn | kControlRestHigh; // the cycles run only so
    static constexpr int kWiring = 5;
    static constexpr uint8_t kWiring24Pins = 0x01;
    /// Address counter + 1, while the bus is on.
    static constexpr int kAddressStep = 6;
};

struct DramRegisters {
    /// x1 write, bus idle: a read-modify-write cycle at the counter (the cell's
    /// bit latched, bit 0 stored); x4 write: the nibble of the next block cycle.
    /// Read: the latched bit (x1) or the last block cycle's result (x4).
    static constexpr int kData = 3;
    static constexpr int kBusControl = 4;
    static constexpr uint8_t kBusOn = 0x01;
    static constexpr uint8_t kControlRest = 0x02;
    static constexpr uint8_t kBusIdle = kBusOn | kControlRest; // the cycles run only so
    /// x4, bus idle: a block cycle on the 8 cells of the counter's block.
    static constexpr int kBlockCycle = 5;
    /// Address counter + 1, while the bus is on.
    static constexpr int kAddressStrobe = 6;
    /// A refreshed row, counted while the bus is on.
    static constexpr int kRefreshStrobe = 7;
};

} // namespace velora::sim
