// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the EPROM microcontroller modules share beyond the frame: the burst of
// programming pulses on an image's pulse line, and the decoding of a code byte
// read through the encryption array. Each member walks the range with the
// frame's passes and powers down through its power scope; a member that pulses
// a byte only when it is not FFh says so in its program pass.
#pragma once

#include "buffer/step_state.h"
#include "device/encryption_state.h"
#include "link/link_state.h"
#include "link/registers.h"

#include <cstdint>

namespace velora {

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

/// The code byte in ChipData as read at `address`, turned back through the
/// encryption table the chip applies on reading.
inline void Mcu51DecodeChipData(uint32_t address)
{
    Step.ChipData = DecodeChipByte(Step.ChipData, address);
}

} // namespace velora
