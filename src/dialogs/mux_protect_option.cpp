// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/mux_protect_option.h"

#include "algorithms/memory/mux_eeprom.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "device/device_record.h"

namespace velora {

namespace {

// Entry i names the 400h bytes that start at i * 400h, so entry 3 begins at 0C00h. The order must
// stay that of Xx8C64ProtectFlags, because box i is stored in and shown from flag i.
constexpr const char* const kCaptions[OptXx8C64Blocks] = {
    "Protect 0000h-03FFh", "Protect 0400h-07FFh", "Protect 0800h-0BFFh", "Protect 0C00h-0FFFh",
    "Protect 1000h-13FFh", "Protect 1400h-17FFh", "Protect 1800h-1BFFh", "Protect 1C00h-1FFFh",
};

void SetFlags(const OptXx8C64Checks& on)
{
    for (int i = 0; i < OptXx8C64Blocks; ++i)
        Xx8C64.Xx8C64ProtectFlags[i] = on[static_cast<size_t>(i)] ? 1 : 0;
}

} // namespace

std::span<const char* const> OptXx8C64BoxCaptions()
{
    return kCaptions;
}

OptXx8C64Checks OptXx8C64Shown()
{
    OptXx8C64Checks shown{};
    for (int i = 0; i < OptXx8C64Blocks; ++i)
        shown[static_cast<size_t>(i)] = Xx8C64.Xx8C64ProtectFlags[i] != 0;
    return shown;
}

void OptXx8C64StoreChecks(const OptXx8C64Checks& checked)
{
    SetFlags(checked);
}

void OptXx8C64SetAll()
{
    OptXx8C64Checks all;
    all.fill(true);
    SetFlags(all);
}

void OptXx8C64ResetAll()
{
    // The empty braces make an array of eight false values, so every flag becomes 0.
    SetFlags({});
}

void OptXx8C64Toggle(const OptXx8C64Checks& checked)
{
    // Works from the boxes passed in, not from the stored flags: a box just checked whose flag is
    // still 0 gives 0, not 1.
    OptXx8C64Checks inverted;
    for (size_t i = 0; i < inverted.size(); ++i)
        inverted[i] = !checked[i];
    SetFlags(inverted);
}

void OptXx8C64Write()
{
    // The write takes no boxes, so it uses only what SetFlags last stored. Of the results, 1 alone
    // counts as success.
    const int result = Device.AlgorithmNumber == AlgXx8C64A ? Xx8C64AWriteBlockProtect() : Xx8C64BWriteBlockProtect();
    // Nothing reads the register back: the line says what was sent, not that
    // the part holds it.
    if (result == 1)
        LogMessage("Block (Un)protect mask %02Xh sent to the device; it cannot be read back.", Xx8C64ProtectMask());
    else
        LogMessage("Block (Un)protection error!");
}

} // namespace velora
