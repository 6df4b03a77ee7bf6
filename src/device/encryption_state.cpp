// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/encryption_state.h"

#include "core/window_interface.h"
#include "device/device_record.h"

#include <algorithm>

namespace velora {

// Keeps the encryption settings that the dialog edits, and undoes the table's coding on bytes read
// from a chip.
EncryptionState Encryption;

int UsedEncSize()
{
    return std::clamp(Device.EncSize, 1, kEncTableBytes);
}

int32_t DecodeChipByte(int32_t raw, uint32_t address)
{
    if (Encryption.EncMode != 1)
        return raw;
    const uint8_t key = Encryption.EncTable[address % static_cast<uint32_t>(UsedEncSize())];
    // The mask clears the high bits NOT sets: raw 5Ah with key FFh gives 5Ah, so an erased table
    // changes nothing.
    return ~(raw ^ key) & 0xFF;
}

int ShowEncryptionOptions()
{
    Window().ShowOptionDialog(kEncryptionForm);
    return 1;
}

int EncryptionOption()
{
    ShowEncryptionOptions();
    return Encryption.OptionRegisterResult;
}

int Mcu51ConfigOption()
{
    ShowEncryptionOptions();
    return Encryption.OptionRegisterResult;
}

} // namespace velora
