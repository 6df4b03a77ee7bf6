// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/protect_option.h"

#include "algorithms/memory/page_eeprom.h"
#include "device/device_record.h"

#include <iterator>

namespace velora {

// Copies the globals once, so later changes to them do not alter the open dialog. A mode outside
// ProtectItems becomes -1: with two items, 0 and 1 are kept and 2 gives -1.
ProtectDialog::ProtectDialog()
    : protectIndex_(PageEeprom.DataProtectionMode >= 0 &&
                            PageEeprom.DataProtectionMode < static_cast<int>(std::size(ProtectItems))
                        ? PageEeprom.DataProtectionMode
                        : -1),
      subVariant_(Device.SubVariant)
{
}

// The range check keeps an invalid index out of the global that the constructor reads next time.
void ProtectDialog::Ok(int index)
{
    if (index >= 0 && index < static_cast<int>(std::size(ProtectItems)))
        PageEeprom.DataProtectionMode = index;
}

void ProtectDialog::ReadBootStatus()
{
    Eeprom28xxxShowBootStatus();
}

// The status is shown after the write, whatever its outcome, so the log reflects the request's
// effect.
void ProtectDialog::LockLower()
{
    Eeprom28xxxWriteBootLockout(BootLockoutLower);
    Eeprom28xxxShowBootStatus();
}

void ProtectDialog::LockUpper()
{
    Eeprom28xxxWriteBootLockout(BootLockoutUpper);
    Eeprom28xxxShowBootStatus();
}

void ProtectDialog::Unlock()
{
    Eeprom28xxxWriteBootLockout(BootUnlock);
    Eeprom28xxxShowBootStatus();
}

} // namespace velora
