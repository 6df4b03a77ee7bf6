// SPDX-License-Identifier: GPL-3.0-or-later
//
// The step globals: what one step of an operation (blank check, read, verify,
// program, compare, erase check) shares between the operation driver, the device
// family and the step handlers. BeginBufferStep sets them at the start of every
// step; SocketResult, UserBreak and OperationNumber are set once per operation
// by the driver. One instance, `Step`.
#pragma once

#include "core/entry_types.h" // RunModeValue: how a handler treats a unit

#include <array>
#include <cstdint>

namespace velora {

class TextSink;

inline constexpr int kMaxSockets = 8;

struct StepState {
    int32_t ErrorFlag = 0;
    int32_t BlankValue = 0xFF; // 1 for a PLD
    int32_t BlankWordValue = 0xFFFF;
    int32_t ErasedValue = 0;
    int32_t ReportEachFuse = 1;
    int32_t StepPageCount = 0; // pages advanced by NextBufferPage in this step
    int32_t SplitOffset = 0;
    int32_t AddressStep = 1; // buffer units per device unit
    int32_t SocketIndex = 0;
    std::array<int32_t, kMaxSockets> SocketResult{1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t BufferIndex = 0; // bytes, or 16-bit units for word devices
    uint32_t FailAddress = 0;
    uint32_t WindowUnits = 0x10000; // 8000h for word devices
    int32_t ChipData = 0;
    int32_t BufferData = 0;
    int32_t StepVcc = 0; // 0.1 V
    int32_t ProgressInterval = 256;
    int32_t ProgressPercent = 0;
    int32_t ProgressTick = 0;
    /// The reports a PLD's pass makes from 0 to 100%, for a family whose units
    /// are not the DeviceSize fuses (the locations of a list): the progress
    /// report then shows the share of them reported. 0: one report per fuse of
    /// DeviceSize. Cleared by every step's start.
    uint32_t ProgressUnits = 0;
    /// Set by the window's break controls; the progress report returns 3 while set.
    int32_t UserBreak = 0;
    /// Counts the operations the driver has started (each start adds 1). A family
    /// that says a note once per operation, not in each of its steps and
    /// sockets, keeps the number of the operation it said it in.
    uint32_t OperationNumber = 0;
    /// Set by the progress report when it first answers a break to a pass that
    /// stops at it: the pass was at device address BreakAddress (a fuse number
    /// for a PLD) and stops there (a pass that goes on through a break notes
    /// nothing; later breaks of the step keep the first place). Cleared with
    /// UserBreak when an operation starts, and at every step's start.
    bool BreakSeen = false;
    uint32_t BreakAddress = 0;
    /// Set by RefuseStep (buffer/step_handlers.h): the entry refused the work it
    /// was asked for (a chip range or a device record it cannot serve) and said
    /// why, rather than failing on a unit. The driver then prints the refusal and
    /// the operation's error line, and no failure report. Also set at a step's
    /// start when the page window cannot be moved to BufferStart's page, and by
    /// an entry whose own page move fails before its pass: the page move has
    /// said why. Cleared by every step's start.
    bool Refused = false;
    /// Set by FailWithoutUnit and PageMoveFailed (buffer/step_handlers.h): the
    /// entry failed for a reason that names no unit and said why; the driver then
    /// writes no failure report. Cleared by every step's start.
    bool NoUnitFailure = false;
    /// Set by PageMoveFailed (buffer/step_handlers.h): the pass ended because
    /// its page window could not be moved on, and the page move has said why (a
    /// box, for a full disk). Every socket's pass needs the same page, so the
    /// driver ends a step that runs once per socket there. Cleared by every
    /// step's start.
    bool PageNotMoved = false;

    /// The data-compare report while the compare step runs (opened and closed by
    /// the driver); the compare handlers append their lines to it.
    TextSink* CompareFile = nullptr;
    /// Host time before which the progress report does not let window events
    /// through again; 0 lets the next report through at once.
    uint64_t EventsDueUs = 0;
};

extern StepState Step;

} // namespace velora
