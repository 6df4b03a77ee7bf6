// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the bit-serial microcontroller image
// "mcu-syncserial" (its table in sim/README.md).
#pragma once

namespace velora::sim {

inline constexpr char kSyncSerialClass[] = "mcu-syncserial";

struct SyncSerialImageRegisters {
    /// Write, bit 0: the clock line; a fall clocks the part. Read, bit 0: the
    /// part's data line (high while it drives none).
    static constexpr int kClock = 0;
    static constexpr int kDataIn = 0;
    /// Bit 0: the part's control line.
    static constexpr int kControl = 1;
    /// Bit 0: the serial data to the part, taken at the clock's fall.
    static constexpr int kDataOut = 2;
    /// kConnected: the image drives the part's lines; anything else releases
    /// them.
    static constexpr int kLines = 3;
    static constexpr int kConnected = 3;
};

} // namespace velora::sim
