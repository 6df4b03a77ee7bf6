// SPDX-License-Identifier: GPL-3.0-or-later
//
// What registers 0-12 mean in the images of the serial-row PLDs (the tables of
// sim/README.md). The five GAL-type classes share one register set and differ in
// the socket position they are wired for; the idpld classes also wire the chip's
// eight data outputs to kDataOut. The PLDs read by 16-bit words (wordpld, fcpld)
// and the serial PLDs with stored text IDs (sidpld, cpld) wire other registers
// onto the same lines (pld_mapped_image.h); their names follow the GAL set's. The
// line bits are bit numbers of the values the chip sees in PldLines.
#pragma once

#include <cstdint>

namespace velora::sim {

inline constexpr char kGal20Class[] = "gal20";         // library image 60
inline constexpr char kGal24Class[] = "gal24";         // library image 61
inline constexpr char kGal28Class[] = "gal28";         // library image 62
inline constexpr char kIdPld20Class[] = "idpld20";     // library image 63
inline constexpr char kIdPld24Class[] = "idpld24";     // library image 64
inline constexpr char kWordPld24Class[] = "wordpld24"; // library image 210
inline constexpr char kWordPld28Class[] = "wordpld28"; // library image 211
inline constexpr char kFcPld24Class[] = "fcpld24";     // library image 212
inline constexpr char kSidPld20Class[] = "sidpld20";   // library image 213
inline constexpr char kSidPld24Class[] = "sidpld24";   // library image 214
inline constexpr char kCpld44Class[] = "cpld44";       // library image 215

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

/// The wordpld classes (the ID-nibble types and the 52-row type): mode codes on
/// register 0, the serial line on register 1 as in the GAL set, the program
/// strobe on register 4; a 16-bit word of the chip's outputs read on registers 9
/// (low byte) and 10 (high byte).
struct PldWordRegisters {
    static constexpr int kModeLines = 0;
    static constexpr int kSerialLines = 1;  // bits as PldRegisters::kSerialLines
    static constexpr int kControlLines = 4; // bit 2 the program strobe
    static constexpr int kWordLow = 9;
    static constexpr int kWordHigh = 10;
    // Mode codes (register 0).
    static constexpr uint8_t kModeIdle = 0;
    static constexpr uint8_t kModeRead = 1;      // the selected row to the outputs
    static constexpr uint8_t kModeProgram = 4;   // a strobe writes the selected row
    static constexpr uint8_t kModeShift = 5;     // clocks shift the row register; a strobe writes too
    static constexpr uint8_t kModeAddress = 6;   // clocks shift the row address, bit 0 first
    static constexpr uint8_t kModeErase = 12;    // a strobe erases the chip
    static constexpr uint8_t kModePreErase = 20; // a strobe gives the erase pre-pulse
};

/// The fcpld class (the FCh-signature type): register 10 is a bus to the chip
/// (bit 0 the serial data, bits 2-7 a row address) and its high output byte;
/// register 9 carries program controls written and the low output byte read;
/// register 1 strobes the bus into the chip.
struct PldFcRegisters {
    static constexpr int kModeLines = 0;
    static constexpr int kStrobeLines = 1;
    static constexpr int kDataClockBit = 0;     // rising edge: shift the bus's bit 0 in
    static constexpr int kAddressLoadBit = 1;   // rising edge: take bits 2-7 of the bus as the row address
    static constexpr int kControlLines = 4;     // bit 2 the program strobe
    static constexpr int kProgramControls = 9;  // written
    static constexpr int kProgramSelectBit = 3; // a strobe writes the addressed row
    static constexpr int kEraseSelectBit = 5;   // with the program select: a strobe erases the chip
    static constexpr int kBus = 10;             // written
    static constexpr int kWordLow = 9;          // read
    static constexpr int kWordHigh = 10;        // read
    static constexpr int kAddressShift = 2;
    // Mode codes (register 0).
    static constexpr uint8_t kModeReady = 8;
    static constexpr uint8_t kModeRead = 9; // entering it puts the addressed row on the outputs
};

/// The sidpld and cpld classes (serial PLDs with stored text IDs): the row
/// address or mode code on register 0, the serial line on register 2 (bit 0
/// clock, bit 1 data), the load lines on register 1, the program strobe on
/// register 4, the serial output on bit 0 of register 9 (sidpld) or 6 (cpld).
struct PldStoredIdRegisters {
    static constexpr int kModeLines = 0;
    static constexpr int kLoadLines = 1;
    static constexpr int kLoadStrobeBit = 2; // rising edge while kLoadEnableBit is 1: load the addressed row
    static constexpr int kLoadEnableBit = 1;
    static constexpr int kSerialLines = 2;  // bit 0 clock, bit 1 data: as PldRegisters::kSerialLines
    static constexpr int kControlLines = 4; // bit 2 the program strobe
    static constexpr int kSerialOut = 9;
    static constexpr int kCpldSerialOut = 6;
};

} // namespace velora::sim
