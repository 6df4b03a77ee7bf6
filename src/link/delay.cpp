// SPDX-License-Identifier: GPL-3.0-or-later
//
// The timer's count register holds 8 bits, so a wait longer than 255 counts is
// served as several runs that add up to the asked length; a wait that fits keeps
// the single write of the count register.
#include "link/delay.h"

#include "core/log.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "platform/port_io.h"

#include <algorithm>

namespace velora {

namespace {

constexpr int kMaxCount = 255;

// Writes the count register (which starts the timer) and waits for it.
bool RunTimer(int count)
{
    WriteReg(RegTimerCount, count);
    return WaitReady(static_cast<uint64_t>(count) * Link.TimerCountUs);
}

// Serves `counts` timer counts as runs of at most 255.
void RunCounts(uint64_t counts)
{
    while (counts > 0 && !Link.LinkLost) {
        const int run = static_cast<int>(std::min<uint64_t>(counts, kMaxCount));
        if (!RunTimer(run))
            return;
        counts -= static_cast<uint64_t>(run);
    }
}

} // namespace

void NoLinkDelayMs(uint32_t)
{
}
void NoLinkDelayPulse(uint32_t)
{
}
void NoLinkDelayUs(uint32_t)
{
}

void SetTimerBase(int a, int b)
{
    static constexpr int kPrescaleMultiplier[3] = {16, 8, 4};
    const int d = kPrescaleMultiplier[EffectiveClockSelect()];
    WriteReg(RegTimerPrescale, d * a - 1);
    WriteReg(RegTimerScale, b);
    Link.TimerCountUs = static_cast<uint32_t>(a * b);
}

bool WaitReady(uint64_t expectedUs)
{
    // A port whose every line floats high shows the timer done at once: a loop of
    // short waits meets the register check here.
    if (!ModuleRegistersAnswerEvery())
        return false;
    PortIo& port = CurrentPort();
    const uint16_t status = StatusPort();
    const uint64_t start = port.NowUs();
    const uint64_t bound = TimerRunBoundUs(expectedUs);
    uint32_t nextCheck = kModuleCheckInterval;
    // The clock is read only every 256 polls: a poll is one port read, and the
    // bound only has to catch a module that will never answer. The polls up to
    // the next multiple of 256 go to the port as one run.
    constexpr uint32_t kPollsPerLook = 256;
    for (uint32_t polls = 0;;) {
        const PollResult run = PortPoll(status, StatusTimerDone, kPollsPerLook - polls % kPollsPerLook);
        polls += run.Reads;
        if (run.Last & StatusTimerDone) {
            Link.TimerSeenIdle = true;
            return true;
        }
        // The other status lines changed: the run ended early.
        if (polls % kPollsPerLook != 0)
            continue;
        // Given up once the run's time is over on the port's clock and as many
        // polls as it had microseconds were made: a poll takes at least that long
        // on a port, and a port slower than its clock (one that serves a
        // simulated module) is not taken for a timer that stopped.
        const uint64_t now = port.NowUs();
        if (now - start > bound && polls > bound) {
            // One more look: the program itself may have been held up between
            // its last poll and the clock.
            if (PortIn(status) & StatusTimerDone) {
                Link.TimerSeenIdle = true;
                return true;
            }
            MarkLinkLost(kTimerNeverRanOut);
            return false;
        }
        // A long run is no reason to miss a pulled cable: the registers answer
        // while the timer runs.
        if (polls >= nextCheck) {
            if (!ModuleRegistersAnswer())
                return false;
            nextCheck = polls + kModuleCheckInterval;
        }
    }
}

void MarkLinkLost(const std::string& reason)
{
    if (Link.LinkLost)
        return;
    Link.LinkLost = true;
    // The module may come back switched off and on: its image is loaded again.
    Link.CurrentDownloadNumber = kNoDownload;
    LogMessage("Programmer does not answer: %s", reason.c_str());
}

void DelayUs(uint32_t n)
{
    RunCounts(static_cast<uint64_t>(n) / 10 + 1);
}

void DelayMs(uint32_t n)
{
    const uint64_t m = static_cast<uint64_t>(n) + 1;
    if (m < 256) {
        SetTimerBase(10, 100);
        RunCounts(m);
    } else {
        SetTimerBase(10, 200);
        RunCounts(m / 2);
    }
    SetTimerBase(1, 10);
}

void DelayPulseUs(uint32_t n)
{
    if (n <= 1000)
        DelayUs(n);
    else
        DelayMs(n / 1000);
}

void InstallDelayOperations(bool linked)
{
    Link.DelayMsOp = linked ? DelayMs : NoLinkDelayMs;
    Link.DelayPulseUsOp = linked ? DelayPulseUs : NoLinkDelayPulse;
    Link.DelayUsOp = linked ? DelayUs : NoLinkDelayUs;
}

} // namespace velora
