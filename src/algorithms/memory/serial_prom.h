// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROMs with separate data lines and the serial configuration and
// OTP PROMs:
//
//   MicrowireEeprom16  algorithm 10   Microwire, 16-bit words, through the shift
//                                     engine; eleven subtypes
//   SerialEeprom8      algorithm 17   address-first EEPROM with a ready pin, pin by pin
//   SerialNovram       algorithm 12   NOVRAM: RAM words, a store into its EEPROM
//   Xc17xxx            algorithm 30   OTP configuration PROM, units of 4 or 8 bytes
//   Xc17xxx32          algorithm 34   OTP configuration PROM, 32-bit words
//   SerialConfigProm   algorithm 32   OTP configuration PROM, 15-bit commands,
//                                     nine-byte identification
//   SerialOtpEprom     algorithm 33   OTP EPROM, 3-bit instructions, 32-bit units
//   BitSerialOtpProm   algorithm 35   OTP PROM burned bit by bit, pin by pin
//
// Rows 30 and 34 set the polarity of their RESET/OE pin through the RESET
// polarity dialog (src/dialogs/reset_polarity_option.h), which calls the
// polarity functions below; so does row 31's dialog with the At17Cxxx functions
// of serial_eeprom.h.
#pragma once

#include "algorithms/registry.h"

#include <array>

namespace velora {

extern const FamilyModule MicrowireEeprom16Module;
extern const FamilyModule SerialEeprom8Module;
extern const FamilyModule SerialNovramModule;
extern const FamilyModule Xc17xxxModule;
extern const FamilyModule Xc17xxx32Module;
extern const FamilyModule SerialConfigPromModule;
extern const FamilyModule SerialOtpEpromModule;
extern const FamilyModule BitSerialOtpPromModule;

/// The MicrowireEeprom16 subtypes, by MicrowireSubtype (the device's Variant).
inline constexpr int kMicrowireSubtypes = 11;
// clang-format off
inline constexpr std::array<int, kMicrowireSubtypes> MicrowireOpcodeBits  = { 2,  2,  2,  2,  4,  2,  4,  4, 4,  4,  2};
inline constexpr std::array<int, kMicrowireSubtypes> MicrowireAddressBits = { 6,  7,  8,  6,  7,  8,  8,  6, 4,  4, 10};
/// 0: a fixed wait of PulseWidth; 24: ready on register 9 bit 0; 27: on bit 2.
inline constexpr std::array<int, kMicrowireSubtypes> MicrowireReadyMode   = {24, 24, 24, 27, 27, 27, 27, 27, 0, 24, 24};
// clang-format on

/// SerialOtpEprom's programming: pulse width (us), tries, over-program factor,
/// and whether a failing over-program check fails the unit.
struct SerialOtpTimingValues {
    int PulseWidth;
    int Tries;
    int OverProgramFactor;
    int FailFlag;
};
inline constexpr SerialOtpTimingValues SerialOtpTiming = {100, 2, 0, 1};

/// The Xc17xxx clock positions (clock cycles after entering programming mode),
/// by Variant; a Variant past the table takes its last row.
struct Xc17xxxPositions {
    int Identification;
    int Polarity;
    int Identification32; ///< Xc17xxx32: identification and polarity bit
};
// clang-format off
inline constexpr std::array<Xc17xxxPositions, 4> Xc17xxxClockPositions = {{
    // identification  polarity  Xc17xxx32
    {  2056,            2048,     2056},  // Variant 0
    {  4600,            4104,     2056},  // Variant 1
    { 19791,           16384,     4104},  // Variant 2
    { 19791,           16384,     2056},  // other Variants
}};
// clang-format on
const Xc17xxxPositions& Xc17xxxPositionsOf(int variant);

/// Programs the RESET polarity active low: 1 when the polarity bit reads active
/// low afterwards, else -1 (also -1 when the identification fails).
int Xc17xxxProgramResetPolarity();
/// Programs the polarity word of an Xc17xxx32: 1, or -1 on a failed
/// identification.
int Xc17xxx32ProgramResetPolarity();

/// The option entries of rows 30 and 34: show the RESET polarity dialog and
/// return the result of its last polarity write (0 when none).
int Xc17xxxOption();
int Xc17xxx32Option();
void ShowOptXc17xxx();

/// The forms of the RESET polarity dialogs, as the window interface opens them.
inline constexpr const char* kOptXc17xxxForm = "TOptXc17xxx";

/// What the RESET polarity dialogs keep between their buttons and the option
/// entry: the result of the last polarity write (1 or -1, 0 before any).
struct SerialPromState {
    int LastPolarityResult = 0;
};
extern SerialPromState SerialProm;

} // namespace velora
