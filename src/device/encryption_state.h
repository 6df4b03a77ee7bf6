// SPDX-License-Identifier: GPL-3.0-or-later
//
// The encryption and lock settings of the EPROM microcontrollers with encryption
// tables: the table itself and what the encryption dialog edits beside it, read by
// the family modules when they program, secure and decode. EncSize and PulseCount
// stay in the device record, because selecting a device sets them. None of these
// settings is stored in the configuration or project files. One instance,
// `Encryption`. The option entries of these families open the encryption dialog
// through the window interface.
#pragma once

#include <array>
#include <cstdint>

namespace velora {

inline constexpr int kEncTableBytes = 128;

constexpr std::array<uint8_t, kEncTableBytes> ErasedEncTable()
{
    std::array<uint8_t, kEncTableBytes> t{};
    t.fill(0xFF);
    return t;
}

enum SecModeValue : int32_t { SecLockBit1 = 0, SecLockBits12 = 1, SecLockBits123 = 2 };

struct EncryptionState {
    /// Byte i is programmed at table address i of the chip's encryption array.
    std::array<uint8_t, kEncTableBytes> EncTable = ErasedEncTable();
    /// 0 off, 1 on: the Run entries decode what they read through the table.
    int32_t EncMode = 0;
    /// Lock level of the Secure entries.
    int32_t SecMode = SecLockBits12;
    /// The option register of algorithm 100 and the configuration bytes 80h and
    /// 81h of algorithm 107, one byte each.
    int32_t OptionRegister = 0xFF;
    int32_t ConfigByte0 = 0xFF;
    int32_t ConfigByte1 = 0xFF;
    /// Result of the device routine the dialog's last Read or Program button ran.
    int32_t OptionRegisterResult = 1;
};

extern EncryptionState Encryption;

/// The table bytes in use: Device.EncSize, held within 1..128 so that no pass,
/// file or decode reaches past the table or divides by zero.
int UsedEncSize();

/// A byte read at device `address` as the program sees it: with EncMode on,
/// NOT(raw XOR EncTable[address mod EncSize]); otherwise the raw byte.
int32_t DecodeChipByte(int32_t raw, uint32_t address);

/// The form of the encryption dialog (WindowInterface::ShowOptionDialog).
inline constexpr const char* kEncryptionForm = "TEncryption1";
/// Opens the encryption dialog (dialogs/encryption_table.h) modally through the
/// window interface; returns 1.
int ShowEncryptionOptions();
/// The option entries of rows 100, 104, 173 and of row 107: the dialog, then
/// the result of the last device routine its buttons ran.
int EncryptionOption();
int Mcu51ConfigOption();

} // namespace velora
