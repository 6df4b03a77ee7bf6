// SPDX-License-Identifier: GPL-3.0-or-later
//
// Waits timed by the programmer's own timer: pulses, settle times, erase waits.
// The timer is programmed through the normal-bank registers 16, 17 and 19 and
// signals expiry on status bit 7. Families wait through the delay operations of
// `Link` (DelayUsOp, DelayMsOp, DelayPulseUsOp), which are these functions after a
// successful detection and do-nothing stubs otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace velora {

/// A timer run may take what it asked for plus an eighth of that plus this
/// margin before the module counts as lost: the module's timer and the host's
/// clock keep time well, and the margin covers the polls around the run.
inline constexpr uint64_t kTimerMarginUs = 2'000;

/// The longest a run of `expectedUs` may take.
constexpr uint64_t TimerRunBoundUs(uint64_t expectedUs)
{
    return expectedUs + expectedUs / 8 + kTimerMarginUs;
}

/// Programs the timer base: one count lasts a*b microseconds.
void SetTimerBase(int a, int b);

/// Waits about n microseconds in whole counts of 10 us (n/10 + 1 counts).
/// Relies on the resting base (1, 10).
void DelayUs(uint32_t n);

/// Waits n + 1 milliseconds; from n = 255 on in counts of 2 ms.
void DelayMs(uint32_t n);

/// Waits a pulse width in microseconds: up to 1000 through DelayUs, above in whole
/// milliseconds through DelayMs(n / 1000).
void DelayPulseUs(uint32_t n);

/// Polls the status register until the timer-done bit is set, for a run that
/// should last `expectedUs`. Returns false, with the link marked lost, when the
/// bit is not set within TimerRunBoundUs, or when the module stops answering
/// during a long run (checked every kModuleCheckInterval polls).
bool WaitReady(uint64_t expectedUs);

/// Marks the link lost, so that waits return at once and the pass in progress
/// ends with -1, forgets the loaded FPGA image, and logs "Programmer does not
/// answer: " with the reason, once: nothing when the link already is lost. The
/// next detection clears it.
void MarkLinkLost(const std::string& reason);

/// Installs the real delay services (after a successful detection) or the
/// do-nothing stubs (after a failed one).
void InstallDelayOperations(bool linked);

} // namespace velora
