// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the program learns that the module stopped answering. The register
// protocol has no acknowledgement, so a module whose cable was pulled, or that
// lost its power, is only seen in what it reads back: an empty port reads FFh in
// every register whatever its idle status pattern (7Fh or FFh), and a timer that
// no longer runs never raises its done bit. The checks here look for exactly
// that, cheaply enough to run where a pass already reports progress or moves a
// page, in register reads, waits and (less often) writes, and at the start and
// end of every step.
//
// Once the link is lost it stays lost until the next successful detection: every
// wait returns at once, every check fails, register reads return FFh and writes
// are not sent (the programmer's reset alone still is), the FPGA image counts as
// gone, and the operation in progress ends with -1 after one line in the log.
#pragma once

#include <cstdint>

namespace velora {

/// What an empty port, or a module that stopped answering, reads in every
/// register. The board never presents it in RegControl, whose bits 1-7 read 0.
inline constexpr int NoAnswerValue = 0xFF;

/// Port accesses between two checks made from a pass (progress reports, page
/// moves, polls of a long wait), about 10 ms at the port's speed; the start and
/// end of a step always check. Counted in accesses rather than time, the checks
/// fall on the same accesses whatever the backend.
inline constexpr uint64_t kModuleCheckInterval = 10'000;

/// Port accesses a run of register writes may go without a check, about 50 ms:
/// longer than kModuleCheckInterval, so that a pass that reads or waits meets
/// its checks there as it always did, while a long run of writes alone (a fuse
/// row clocked in, a bulk erase) still sees a lost module within 0.1 s.
inline constexpr uint64_t kWriteCheckInterval = 50'000;

/// The reasons a lost link is logged with (after "Programmer does not answer: ",
/// MarkLinkLost in link/delay.h).
inline constexpr const char* kTimerNeverRanOut = "its timer never ran out. Check the cable and power.";
inline constexpr const char* kNoAnswer = "the port reads as if no module were on it. Check the cable and power.";

/// True while the link has not been lost in this detection.
bool LinkUp();

/// The full check: RegControl must not read FFh, and once a timer run has been
/// seen to end the timer must be idle (done bit set), as it is between waits.
/// Marks the link lost and returns false when either fails. One status read and
/// one register read. Before a detection has found the module it checks nothing
/// and returns true.
bool CheckModuleAnswers();

/// CheckModuleAnswers at most every kModuleCheckInterval port accesses, true in
/// between; false at once after a loss.
bool CheckModuleAnswersEvery();

/// The register half of the check, for use while a timer run is in progress.
bool ModuleRegistersAnswer();

/// ModuleRegistersAnswer at most every kModuleCheckInterval port accesses, true
/// in between; false at once after a loss. ReadReg and WaitReady run it, so no
/// loop that polls the module can go past the interval without it. Only the
/// register half: a register may be read while a timer run is in progress.
bool ModuleRegistersAnswerEvery();

/// For WriteReg: ModuleRegistersAnswer once kWriteCheckInterval port accesses
/// have passed since the last check of either kind, true in between; false at
/// once after a loss, when a write has no module to take it.
bool ModuleTakesWrites();

/// Starts a fresh link session: not lost, no timer run seen yet, the next
/// periodic check due after one interval. Called by detection.
void ResetLinkWatch();

} // namespace velora
