// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/boot_lockout_option.h"

#include "algorithms/memory/boot_block_flash.h"
#include "buffer/step_state.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"

namespace velora {

namespace {

bool ByteRow()
{
    return Device.AlgorithmNumber == AlgFlash49fxx;
}

} // namespace

void Opt49fxxReadStatus()
{
    if (ByteRow())
        Flash49fxxReadBootLock();
    else
        Flash49fxx16ReadBootLock();
    LogMessage((Step.ChipData & 0x01) ? "Boot block lockout enabled." : "Boot block lockout disabled.");
}

bool Opt49fxxActivateLockout()
{
    if (Window().ShowMessage(Opt49fxxWarning, Opt49fxxWarningCaption, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    if (ByteRow())
        Flash49fxxLockBootBlock();
    else
        Flash49fxx16LockBootBlock();
    LogMessage("Boot block lockout enabled.");
    return true;
}

} // namespace velora
