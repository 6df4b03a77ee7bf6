// SPDX-License-Identifier: GPL-3.0-or-later
//
// The OTP microcontrollers with configuration rows (OtpMcu32k, algorithm 150, and
// OtpMcu64k, 151), the byte-wide EPROM and EEPROM microcontrollers (EpromMcu102,
// EpromMcu103, EpromMcu109, EeMcu170) and the OTP microcontrollers with
// high-voltage mode entry (OtpMcu160 for rows 160 and 161, OtpMcu162 to
// OtpMcu165), each reached byte by byte through a microcontroller image of the
// FPGA. Every entry powers the socket up at its start and down on every way out,
// and returns 1 or -1.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>

namespace velora {

extern const FamilyModule OtpMcu32kModule;
extern const FamilyModule OtpMcu64kModule;
extern const FamilyModule EpromMcu102Module;
extern const FamilyModule EpromMcu103Module;
extern const FamilyModule EpromMcu109Module;
extern const FamilyModule EeMcu170Module;
extern const FamilyModule OtpMcu160Module;
extern const FamilyModule OtpMcu162Module;
extern const FamilyModule OtpMcu163Module;
extern const FamilyModule OtpMcu164Module;
extern const FamilyModule OtpMcu165Module;

/// The buffer checksum of algorithm 150: the main array 0000h-7FFFh, and the
/// configuration bytes at 8140h-81BFh, 81D0h-81D3h and 81E0h-81E4h under their
/// masks, of the window's page 0. Sets Config.CheckSum and returns it.
uint32_t ChecksumOtpMcu32k();
/// The buffer checksum of algorithm 151: page 0 whole, then the configuration
/// bytes of page 1 under their masks (the buffer grows to two pages when it is
/// shorter); the window holds page 0 afterwards.
uint32_t ChecksumOtpMcu64k();

/// The per-byte step of 150 and 151: stores ChipData AND `mask` (read), checks
/// it against BlankValue (blank check) or BufferData under `mask` (program,
/// verify), or writes the compare line of the two under `mask`; then, except in ModeProgram and after a
/// failure, BufferIndex += 1. Returns 1 or -1.
int StepMaskedByte(int mode, int mask);

/// value = value XOR mask.
inline void ToggleBits(int32_t& value, int mask)
{
    value ^= mask;
}

} // namespace velora
