// SPDX-License-Identifier: GPL-3.0-or-later
//
// Finding the programmer module: its identification EEPROM (a Microwire serial
// EEPROM of 16-bit words behind RegControl) holds a fixed signature, the serial
// number, the hardware revision, a checksum and the calibration of the four
// supply DACs. Detection reads it on the configured port, searches the candidate
// ports when nothing answers there, checks the checksum, points the voltage
// functions at the calibration and installs the delay operations.
#pragma once

#include <array>
#include <cstdint>

namespace velora {

// Layout of ModuleIdImage (byte offsets).
inline constexpr int IdSignature = 0; // 4 bytes, ModuleSignature
inline constexpr int IdSerialNo = 4;  // 6 characters
inline constexpr int IdSerialNoLength = 6;
inline constexpr int IdHwRev = 11; // 4 characters
inline constexpr int IdHwRevLength = 4;
inline constexpr int IdCheckSum = 24;      // 4 hex digits: 16-bit sum of the other 124 bytes
inline constexpr int CalibrationData = 28; // 4 channels x 25 codes, channel c's code for k V at (c-1)*25 + k-1
inline constexpr int CalibrationCodesPerChannel = 25;

/// Bytes 0-3 of every module's identification EEPROM. The first byte is neither
/// 00h nor FFh, so an empty port (whose status lines read all ones) or a shorted
/// data line ends the read after one word.
inline constexpr std::array<uint8_t, 4> ModuleSignature = {0xA5, 0x5A, 0xC3, 0x3C};

/// What DetectProgrammer logs when it finds no module.
enum DetectMessageMode : int {
    DetectQuiet = 0,             ///< nothing: the caller prints its own message
    DetectStartUp = 1,           ///< "Can not find the Velora programming module."
    DetectCommunicationError = 2 ///< "Can not be executed with Communication Error!"
};

/// Finds and identifies the module. Returns 1 when it answers with the signature,
/// a valid calibration and a timer that runs out (the real delay operations are
/// then installed), else -1: the identification image is all "X", no
/// calibration is in use and every delay returns at once. A module that stops
/// answering during the read is not searched for on the other ports and is no
/// calibration fault. Either way the FPGA image counts as not loaded afterwards
/// (the module may have been switched off since the last detection) and the
/// module is reset.
int DetectProgrammer(int msgMode);

/// Resets the module and reads its EEPROM on the current BasePort, first with 6
/// address bits, then with 10. Returns 1 when bytes 0-3 are the signature.
int CheckModuleSignature();

/// Reads the 64 words with address bits highBit..0 into ModuleIdImage. Returns -1
/// as soon as byte 0 is not the signature's first byte, and (with the link
/// marked lost) when the module stops answering during the read.
int ReadModuleEeprom(int highBit);

/// 1 when bytes 24-27 hold the sum of the other 124 bytes as 4 hex digits (either case).
int VerifyIdChecksum();

/// Points CalibrationTablePtr at the image's calibration and checks the checksum;
/// logs "Calibration required!" and returns -1 when it does not match.
int CheckCalibration();

/// For a device that may sit on the gang adapter: GangAdapter = register 1 bits
/// 0-1 (with the device's image loaded), and returns it; for any other device
/// returns 0 and leaves GangAdapter as it was.
int SenseGangAdapter();

// Identification EEPROM lines, driven through RegControl.
void SetIdEepromLine(int mask, int on);
void ClockIdEeprom();
/// Sends bits 2..0 of value (start bit and opcode).
void SendIdEepromOpcode(int value);
/// Sends bits highBit..0 of value, then leaves data-in low.
void SendIdEepromAddress(int value, int highBit);

} // namespace velora
