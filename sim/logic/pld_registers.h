// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the serial-row PLDs (the table of
// sim/README.md). The five classes share one register set and differ in the
// socket position they are wired for; the idpld classes also wire the chip's
// eight data outputs to kDataOut. The line bits are bit numbers of the values
// the chip sees in PldLines.
#pragma once

namespace velora::sim {

inline constexpr char kGal20Class[] = "gal20";     // library image 60
inline constexpr char kGal24Class[] = "gal24";     // library image 61
inline constexpr char kGal28Class[] = "gal28";     // library image 62
inline constexpr char kIdPld20Class[] = "idpld20"; // library image 63
inline constexpr char kIdPld24Class[] = "idpld24"; // library image 64

struct PldRegisters {
    /// The chip's mode lines: the row address (bits 0-5) of the row-addressed
    /// chips, the mode codes of the others.
    static constexpr int kModeLines = 0;
    static constexpr int kSerialLines = 1;
    static constexpr int kSerialClockBit = 0;  // the chip shifts on the rising edge
    static constexpr int kSerialDataBit = 1;   // serial data in
    static constexpr int kSerialEnableBit = 2; // ID-byte types take clocks only while it is 1
    static constexpr int kStrobeLines = 2;
    static constexpr int kLoadStrobeBit = 0;    // rising edge while program/verify is 0: load the row
    static constexpr int kProgramVerifyBit = 1; // 1 program, 0 verify
    static constexpr int kControlLines = 4;
    static constexpr int kProgramStrobeBit = 2; // the pulse lasts while it is 1
    /// Read: gal classes the serial output in bit 0, idpld classes the eight outputs.
    static constexpr int kDataOut = 9;
};

} // namespace velora::sim
