// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROM modules: two-wire parts, the two-wire configuration EEPROM
// and SPI parts, each driving a byte-shift engine of its FPGA image through
// registers.
//
//   I2cEeprom      algorithm 11   two-wire, fixed write time, only the first
//                                 select's acknowledge looked at
//   Eeprom24xxx    algorithm 16   two-wire, acknowledge polling, protect register
//   Eeprom24Fxxx   algorithm 14   two-wire, fixed write time, protect register at
//                                 the device's last address; only the first
//                                 select's acknowledge looked at
//   At17Cxxx       algorithm 31   two-wire configuration EEPROM: identification
//                                 under 11.5 V, RESET polarity in bytes or on a pin
//   Eeprom25xxx    algorithm 13   SPI: WREN, RDSR, WRSR, READ, WRITE
//
// The entries reach the modules through the algorithm table; the option dialogs
// of algorithms 13, 14 and 16 (src/dialogs/block_protect_option.h) and the RESET
// polarity dialog of algorithm 31 call the protect, status and polarity functions
// below. Each of those powers the socket up and down by itself.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

/// The settings of the option dialogs, shared with them: 0 when the program
/// starts, kept until it ends.
struct SerialEepromState {
    /// Bits 3-4 and bit 7 of the Eeprom24xxx protect register.
    uint32_t Eeprom24xxxBlockProtect = 0;
    uint32_t Eeprom24xxxWpen = 0;
    /// Bits 3-4 and bit 7 of the Eeprom24Fxxx protect register.
    uint32_t Eeprom24FxxxBlockProtect = 0;
    uint32_t Eeprom24FxxxPpen = 0;
    /// The status-register protection of Eeprom25xxx, as its SubVariant lays it out.
    uint32_t Eeprom25xxxBlockProtect = 0;
    uint32_t Eeprom25xxxWpen = 0;
    /// 0 RESET active high, 1 active low.
    uint32_t At17CxxxResetPolarity = 0;
    /// The result of the last protect or status write (1 or -1; 0 before any in
    /// the dialog now open): what the Option entries return.
    int LastOptionResult = 0;
};

extern SerialEepromState SerialEeprom;

/// The forms of the block-protect dialogs, as the window interface opens them.
inline constexpr const char* kOpt25xxxForm = "TOpt25xxx";
inline constexpr const char* kOpt24FxxxForm = "TOpt24Fxxx";
inline constexpr const char* kOpt24xxxForm = "TOpt24xxx";
/// The RESET polarity dialog of At17Cxxx.
inline constexpr const char* kOptAt17CxxxForm = "TOptAt17Cxxx";

extern const FamilyModule I2cEepromModule;
extern const FamilyModule Eeprom24xxxModule;
extern const FamilyModule Eeprom24FxxxModule;
extern const FamilyModule At17CxxxModule;
extern const FamilyModule Eeprom25xxxModule;

// Eeprom24xxx protect register.
/// Reads the protect register into ChipData; 1, or -1 when no part acknowledges
/// its select (logged) or the module stopped answering.
int Eeprom24xxxReadProtect();
/// Writes BufferData (block protect in bits 3-4, WPEN in bit 7) into the protect
/// register through its write-enable latches, polls for the end of the write and
/// reads the register back (ChipData): 1 when it holds the bits written; -1 when
/// no part acknowledges the first select (logged), the chip never acknowledges
/// again, or the register kept other bits (logged with the value asked and the
/// value read). BufferData keeps the value asked.
int Eeprom24xxxWriteProtect();

// Eeprom24Fxxx protect register.
/// Reads the protect register, logs " Protect Register : %02x" and takes its
/// block protect and PPEN into the settings; 1, or -1 when no part acknowledges
/// its select (logged) or the module stopped answering. Ends with the
/// programmer reset.
int Eeprom24FxxxReadProtect();
/// Writes the settings into the protect register, waits 10 ms and reads it
/// back; 1 when it holds them, -1 when it does not (logged with the value asked
/// and the value read), no part acknowledges its select (logged) or the module
/// stopped answering. Ends with the programmer reset.
int Eeprom24FxxxWriteProtect();

// Eeprom25xxx status register.
/// Reads the status register, logs " Status Register : %02x" and takes the
/// protection into the settings (bits 0-2 for SubVariant 2, else bits 2-3 and
/// WPEN in bit 7); 1, or -1 when the module stopped answering.
int Eeprom25xxxReadStatus();
/// Writes the settings into the status register (the value also in BufferData),
/// waits for the write and reads the register back: 1 when it holds the bits
/// written; -1 when the write-enable latch never showed in the status (no part
/// answers, logged), on the ready time-out, or when the register kept other
/// bits (logged).
int Eeprom25xxxWriteStatus();

// At17Cxxx RESET polarity, for its Variant 0 (sensed on a pin) and the others
// (four bytes at 20000h).
/// Check the identification, then read the polarity into At17CxxxResetPolarity;
/// 1, or -1 when the identification check fails.
int At17CxxxReadResetPolarity();
int At17CxxxReadResetPolarityBytes();
/// Check the identification, then program the opposite of At17CxxxResetPolarity;
/// 1, or -1 when the identification check fails or the chip does not answer.
int At17CxxxProgramResetPolarity();
int At17CxxxProgramResetPolarityBytes();

/// Row 31's option entry: shows TOptAt17Cxxx; returns 1 once the dialog closed.
int At17CxxxOption();
void ShowOptAt17Cxxx();

// Option entries of rows 13, 14 and 16: show the dialog and return the result of
// its last program command.
int Eeprom25xxxOption();
int Eeprom24FxxxOption();
int Eeprom24xxxOption();
/// Show TOpt25xxx and TOpt24xxx modally through the window interface.
void ShowOpt25xxx();
void ShowOpt24xxx();

} // namespace velora
