// SPDX-License-Identifier: GPL-3.0-or-later
//
// The address pass the EPROM microcontroller modules share: the walk over
// ChipStart..ChipEnd with progress, the buffer index and the page moves, around
// the register work of each member. A pass returns 1 when the whole range was
// done and -1 at the first failure, a user break or a lost module; the member
// powers down after it either way. ChipData, BufferData and BufferIndex stay on
// a failing byte for the driver's failure report.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <cstdint>

namespace velora {

/// The Vcc of a power-up in 0.1 V: Vccp when programming, else the pass's level.
inline int Mcu51PassVcc(int mode)
{
    return mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
}

/// Members that write the high address byte only when it changes write it at the
/// first address of a pass and whenever the low byte is 00h.
inline bool Mcu51HighByteDue(uint32_t address, bool first)
{
    return first || (address & 0xFF) == 0;
}

inline bool Mcu51PassGoesOn(uint32_t address)
{
    return ReportProgressEvery(address) == 1 && !Link.LinkLost;
}

/// Program pass: for each address, BufferData is the window byte at BufferIndex;
/// programAt(address, first, pulse) writes what the member writes for the byte
/// and, when pulse is set (the byte is not FFh), programs it with its read-back,
/// returning false when it failed. BufferIndex then advances by `bufferStep`.
template <class ProgramAt>
int Mcu51ProgramPass(uint32_t bufferStep, ProgramAt&& programAt)
{
    bool first = true;
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        const auto address = static_cast<uint32_t>(a);
        // The index stays below the end of the spare bytes: the page is moved as
        // soon as it reaches the end of the page.
        if (!Mcu51PassGoesOn(address) || Step.BufferIndex >= kWindowMoveBytes)
            return -1;
        Step.BufferData = Buffer.BufferWindow[Step.BufferIndex];
        if (!programAt(address, first, Step.BufferData != 0xFF))
            return -1;
        first = false;
        Step.BufferIndex += bufferStep;
        if (BufferPageUsedUp() && NextBufferPage() != 1)
            return -1;
    }
    return 1;
}

/// Run pass: readAt(address, first) reads the byte into ChipData (and does what
/// the member does after a read); members with a table decode it; StepByte then
/// stores or checks it. A blank check never moves the page window.
template <class ReadAt>
int Mcu51RunPass(int mode, bool hasTable, ReadAt&& readAt)
{
    bool first = true;
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; ++a) {
        const auto address = static_cast<uint32_t>(a);
        if (!Mcu51PassGoesOn(address))
            return -1;
        readAt(address, first);
        first = false;
        if (hasTable)
            Step.ChipData = DecodeChipByte(Step.ChipData, address);
        if (StepByte(mode) != 1)
            return -1;
        if (mode != ModeBlankCheck && BufferPageUsedUp() && NextBufferPage() != 1)
            return -1;
    }
    return 1;
}

/// `n` programming pulses on the image's pulse line: register `reg` = `on` for
/// `widthUs`, then `off` and 10 us before the next.
inline void Mcu51PulseTrain(int reg, int on, int off, int n, uint32_t widthUs)
{
    for (int i = 0; i < n; ++i) {
        WriteReg(reg, on);
        Link.DelayPulseUsOp(widthUs);
        WriteReg(reg, off);
        Link.DelayUsOp(10);
    }
}

/// Up to `tries` calls of `tryOnce`, until one returns true.
template <class Try>
bool Mcu51Retry(int tries, Try&& tryOnce)
{
    for (int i = 0; i < tries; ++i)
        if (tryOnce())
            return true;
    return false;
}

} // namespace velora
