// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the byte-parallel EE PLDs
// ("eepld"), the serial PLDs with library fuse maps ("libpld") and the PLDs with
// an on-chip cycle counter ("ctrpld") (the tables of sim/README.md). Each class
// names one register bit its program strobe; the image moves it onto the
// strobe line of the chip (PldLines::control bit 2), so the framework's pulse
// record and programming window serve them as they serve the GAL types.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kEePld24Class[] = "eepld24";   // library image 220
inline constexpr char kEePld28Class[] = "eepld28";   // library image 221
inline constexpr char kEePld40Class[] = "eepld40";   // library image 222
inline constexpr char kLibPld44Class[] = "libpld44"; // library image 223
inline constexpr char kLibPld24Class[] = "libpld24"; // library image 224
inline constexpr char kCtrPld20Class[] = "ctrpld20"; // library image 225
inline constexpr char kCtrPld24Class[] = "ctrpld24"; // library image 226

/// The eepld classes: a row code and column, an 8-bit data path.
struct EePldRegisters {
    /// Row address in the low bits, mode code above them (x16, or x32 for the
    /// 201/202 types): 3 write, 1 read, 0 and 2 erase.
    static constexpr int kRowCode = 0;
    /// Bit 2 rising latches the column from the data register (bit 3 for the 200
    /// type), bit 1 drives the addressed byte out.
    static constexpr int kStrobes = 1;
    static constexpr int kLatchBit = 2;
    static constexpr int kOutputBit = 1;
    static constexpr int kLatch200Bit = 3;
    /// The 206 type's plane (0 array, 1 columns, 3 the rest); the 205 type's
    /// column is written here too.
    static constexpr int kPlane = 2;
    static constexpr int kControl = 4; // bit 2 the write or erase pulse
    static constexpr int kPulseBit = 2;
    static constexpr int kData = 9;    // column and byte written; byte read
};

/// The libpld classes: a serial chain of a row's positions followed by its
/// address.
struct LibPldRegisters {
    static constexpr int kMode = 0;    // 1: a pulse programs the addressed row; 0: it erases; 2 read
    static constexpr int kSerial = 1;  // bit 0 clock (rising edge), bit 1 data
    static constexpr int kLoad = 2;    // bit 0 rising: load the addressed row
    static constexpr int kControl = 4; // bit 3 the program or erase pulse
    static constexpr int kPulseBit = 3;
    static constexpr int kSerialOut = 9; // bit 0
};

/// The ctrpld classes: command, column, row and data chains.
struct CtrPldRegisters {
    static constexpr int kChain = 0;  // 0 command, 1 column, 2 row, 3 data
    static constexpr int kSerial = 1; // bit 0 clock (rising edge), bit 1 data
    /// Bit 1 executes the command (rising edge loads a read, the falling edge
    /// ends a program or erase); bit 0 puts the completion bit out.
    static constexpr int kStrobe = 2;
    static constexpr int kExecuteBit = 1;
    static constexpr int kCompletionBit = 0;
    static constexpr int kSerialOut = 9; // bit 0
};

} // namespace velora::sim
