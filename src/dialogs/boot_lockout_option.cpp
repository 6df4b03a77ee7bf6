// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/boot_lockout_option.h"

#include "algorithms/memory/boot_block_flash.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "link/module_check.h"

#include <cstdint>

namespace velora {

namespace {

bool ByteRow()
{
    return Device.AlgorithmNumber == AlgFlash49fxx;
}

// Reads the lockout status into `status` with the row's own read; false when the
// module stopped answering (what it gave is then no reading of the part).
bool ReadLockStatus(int32_t* status)
{
    if (ByteRow())
        Flash49fxxReadBootLock();
    else
        Flash49fxx16ReadBootLock();
    *status = Step.ChipData;
    return LinkUp();
}

} // namespace

void Opt49fxxReadStatus()
{
    int32_t status = 0;
    if (!ReadLockStatus(&status)) {
        LogMessage("Read error!");
        return;
    }
    LogMessage((status & 0x01) ? "Boot block lockout enabled." : "Boot block lockout disabled.");
}

bool Opt49fxxActivateLockout()
{
    if (Window().ShowMessage(Opt49fxxWarning, Opt49fxxWarningCaption, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    if (ByteRow())
        Flash49fxxLockBootBlock();
    else
        Flash49fxx16LockBootBlock();
    // The part does not acknowledge the lockout: it is read back as Read reads
    // it, and only a status that reads active counts (an empty socket, a part
    // that did not take it and a lost module do not).
    int32_t status = 0;
    const bool read = LinkUp() && ReadLockStatus(&status);
    if (read && (status & 0x01)) {
        LogMessage("Boot block lockout enabled.");
        return true;
    }
    if (read)
        LogMessage(ByteRow() ? " Boot block lockout status read %02Xh, not active."
                             : " Boot block lockout status read %04Xh, not active.",
                   static_cast<unsigned>(status));
    LogMessage("Boot block lockout error!");
    return false;
}

} // namespace velora
