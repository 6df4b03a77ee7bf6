// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/module_check.h"

#include "link/delay.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "platform/port_io.h"

namespace velora {

bool LinkUp()
{
    return !Link.LinkLost;
}

bool ModuleRegistersAnswer()
{
    if (Link.LinkLost)
        return false;
    if (!Link.ModuleFound)
        return true;
    if (ReadReg(RegControl) == NoAnswerValue) {
        MarkLinkLost(kNoAnswer);
        return false;
    }
    return true;
}

bool ModuleRegistersAnswerEvery()
{
    if (Link.LinkLost)
        return false;
    if (!Link.ModuleFound || PortAccesses() - Link.LastRegisterCheck < kModuleCheckInterval)
        return true;
    // Set first: the check reads a register itself.
    Link.LastRegisterCheck = PortAccesses();
    return ModuleRegistersAnswer();
}

bool ModuleTakesWrites()
{
    if (Link.LinkLost)
        return false;
    if (!Link.ModuleFound)
        return true;
    const uint64_t now = PortAccesses();
    if (now - Link.LastRegisterCheck < kWriteCheckInterval || now - Link.LastModuleCheck < kWriteCheckInterval)
        return true;
    Link.LastRegisterCheck = now;
    return ModuleRegistersAnswer();
}

bool CheckModuleAnswers()
{
    if (Link.LinkLost)
        return false;
    // Without a module found there is nothing to check: code that runs without
    // one waits on nothing and reads the idle port.
    if (!Link.ModuleFound)
        return true;
    Link.LastModuleCheck = PortAccesses();
    // Between waits the timer rests with its done bit set; a timer that stopped
    // answering shows it low. Before the first run has ended nothing is known.
    if (Link.TimerSeenIdle && (PortIn(StatusPort()) & StatusTimerDone) == 0) {
        MarkLinkLost(kTimerNeverRanOut);
        return false;
    }
    return ModuleRegistersAnswer();
}

bool CheckModuleAnswersEvery()
{
    if (Link.LinkLost)
        return false;
    if (!Link.ModuleFound)
        return true;
    if (PortAccesses() - Link.LastModuleCheck < kModuleCheckInterval)
        return true;
    return CheckModuleAnswers();
}

void ResetLinkWatch()
{
    Link.LinkLost = false;
    Link.ModuleFound = false;
    Link.TimerSeenIdle = false;
    Link.LastModuleCheck = PortAccesses();
    Link.LastRegisterCheck = Link.LastModuleCheck;
}

} // namespace velora
