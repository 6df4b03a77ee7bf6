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

/// Longest a single timer run may take before the module counts as lost. The
/// longest run the program starts is 255 counts of 2 ms, so this is generous.
inline constexpr uint64_t kTimerRunBoundUs = 2'000'000;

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

/// Polls the status register until the timer-done bit is set. Returns false, marks
/// the link lost and logs once when the module does not answer within the bound.
bool WaitReady();

/// Marks the link lost, so that waits return at once and the pass in progress
/// ends with -1, and logs "Programmer does not answer: " with the reason, once:
/// nothing when the link already is lost. The next successful detection clears it.
void MarkLinkLost(const std::string& reason);

/// Installs the real delay services (after a successful detection) or the
/// do-nothing stubs (after a failed one).
void InstallDelayOperations(bool linked);

} // namespace velora
