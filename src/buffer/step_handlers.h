// SPDX-License-Identifier: GPL-3.0-or-later
//
// The per-unit step handlers that byte- and word-wide families call for every
// unit they read, the page advance inside a step, the compare line, the progress
// report (where a user break is noticed and window events are let through) and
// the status-bar helpers.
//
// Calling pattern of a byte-wide family, per device address from ChipStart to
// ChipEnd: ReportProgressEvery (stop on anything but 1); read the unit into
// Step.ChipData (or program it); StepByte (stop on -1); when BufferPageUsedUp()
// and another unit follows, NextBufferPage or NextBufferPageIf (mode). The page
// test is "reached or passed": a split mode or an odd buffer start can step over
// the exact end of the page. After the range's last unit the window stays: no
// unit needs the next page, and growing the buffer for it could fail.
#pragma once

#include "buffer/step_state.h"

#include <cstdint>

namespace velora {

/// The buffer side of a step's start: sets the step globals from the split mode,
/// the device and Config.ChipStart/BufferStart, moves the window to the page that
/// holds BufferStart (growing the buffer when needed) and resets the progress
/// display. BufferIndex starts at BufferStart's place within that page (a byte
/// address, halved for word devices) plus SplitOffset, so the pass takes its data
/// from BufferStart on. Returns the result of the page move; when it fails the
/// step is refused (Step.Refused), since the window holds another page.
int BeginBufferStep();

/// Refuses the entry's work: logs the formatted line that says why (a leading
/// blank, as the families' own lines have) and sets Step.Refused, so that the
/// driver reports the step as refused, not as a failed unit. Call it before
/// anything is switched on, and return its result from the entry.
/// \returns -1, the entry's result.
int RefuseStep(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Fails the entry's step for a reason that names no unit (a part that does not
/// answer, an identification that does not match, a secured part): logs the
/// formatted line that says why and sets Step.NoUnitFailure, so that the driver
/// writes no failure report of a chip and a buffer address nobody compared. The
/// step still fails and the device counts as failed. Call it where the entry
/// gives up, before or after powering down, and return its result.
/// \returns -1, the entry's result.
int FailWithoutUnit(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The end of a pass whose page window could not be moved on (the page move has
/// said why): the pass failed on no unit, as FailWithoutUnit, and the unit it
/// had reached was never judged. Sets Step.PageNotMoved too, since the pass of
/// every other gang socket needs the same page. \returns -1, the entry's result.
int PageMoveFailed();

/// Handles the byte unit at BufferIndex, with ChipData set by the family: store it
/// (read), compare it with BlankValue, ErasedValue or the buffer, or write its
/// compare line. Returns -1 on a mismatch, leaving BufferIndex on the unit.
int StepByte(int mode);
/// The same for a 16-bit unit of BufferWindowWords, byte-swapped against the
/// device when Config.ByteSwap is set. Modes 1 and 6 return 1 without a check and
/// without advancing: word families check their programmed units themselves.
int StepWord(int mode);

/// Appends the compare line of the current unit to Step.CompareFile when
/// BufferData and ChipData differ. Returns 1, or -1 (with "Disk write failure."
/// in the log) when the line could not be written.
int WriteCompareLine();
/// The compare handler of families with their own step handlers.
int WriteCompareStep();

/// True once BufferIndex has reached or passed the end of the page.
inline bool BufferPageUsedUp()
{
    return Step.BufferIndex >= Step.WindowUnits;
}

/// Moves the window to the next page (growing the buffer when needed) and keeps
/// BufferIndex on the same unit within it. -1 when the window cannot be moved
/// (the page move has said why; "Cannot create swap area." past the last page of
/// the address space), which fails the pass on no unit (PageMoveFailed), and
/// when the module stopped answering (checked here at most every
/// kModuleCheckInterval port accesses).
int NextBufferPage();
/// NextBufferPage when `flag` is not 0 (families pass their mode, so a blank
/// check never moves the window), else 1.
int NextBufferPageIf(int flag);
/// Where NextBufferPageIf (`flag`) would move on after the range's last unit:
/// the window stays, since no unit needs the next page (and growing the buffer
/// for it could fail on a full disk). The lost-module check of the move still
/// runs, so the pass meets it as one that goes on does. 1, or -1 when the
/// module stopped answering.
int KeepBufferPageIf(int flag);

/// What ReportProgress returns once the module stopped answering.
inline constexpr int ProgressLinkLost = -1;

/// 1 to go on, 3 while Step.UserBreak is set (noting `address` as the one the
/// pass stops at, Step.BreakSeen and BreakAddress, at the step's first break
/// only), ProgressLinkLost once the module stopped answering (checked here at
/// most every kModuleCheckInterval port accesses). Shows the percentage done
/// when it rises, and lets pending window events through (at most every 20 ms),
/// which is when the break controls can set the flag.
int ReportProgress(uint32_t address);
/// ReportProgress for a pass that a break does not stop (it does not test the
/// answer): the same display and events, but a break notes nothing, since the
/// pass goes on past it. A unit the pass then fails on is reported as the
/// failure it is, not as the user's stop; the break stops the next pass that
/// tests its report.
void ReportProgressUntested(uint32_t address);
/// ReportProgress at every ProgressInterval-th address, 1 between them.
int ReportProgressEvery(uint32_t address);

void ResetProgress();
void SetProgressBar(int position);
/// Shows "%d.%d sec" of `tenths` in status panel 1.
void ShowElapsedTime(int tenths);
/// Shows done × 100 / total percent and `done`; a total of 0 shows 100%.
int ShowTestProgress(uint32_t done, uint32_t total);
void ClearStatusBar();

} // namespace velora
