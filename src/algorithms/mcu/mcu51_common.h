// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the EPROM microcontroller modules share beyond the frame: the burst of
// programming pulses on an image's pulse line, and the decoding of a code byte
// read through the encryption array. Each member walks the range with the
// frame's passes and powers down through its power scope; a member that pulses
// a byte only when it is not FFh says so in its program pass.
#pragma once

#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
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

/// Secure on the members that show their lock bits only by what they do. Lock
/// bit 2 (the single lock bit of a part that has one) stops verification, so a
/// code byte that read as something other than FFh before the pulses reads FFh
/// once the bit has taken. Lock bit 1 only stops further programming and lock
/// bit 3 external execution: neither can be seen without writing the part.
struct Mcu51HiddenCodeProbe {
    bool found = false;
    uint32_t unit = 0; // the probe byte's place in the range

    /// Reads units 0 .. count-1 of the range with `readUnit(i)` (into ChipData,
    /// raw) until one reads other than FFh; found stays false on a blank range.
    template <typename Read>
    void Find(uint32_t count, Read&& readUnit)
    {
        for (uint32_t i = 0; i < count && !Link.LinkLost; ++i) {
            readUnit(i);
            if (Step.ChipData != 0xFF) {
                found = true;
                unit = i;
                return;
            }
        }
    }
};

/// The units of the range ChipStart .. ChipEnd.
inline uint32_t Mcu51RangeUnits()
{
    return Config.ChipEnd >= Config.ChipStart ? Config.ChipEnd - Config.ChipStart + 1 : 0;
}

/// The result of a Secure whose lock bits 1 .. `pulsed` got their pulses, of
/// which `shown` (0 for none) shows by hiding the code: `reread` reads the probe
/// byte again into ChipData. 1 when the shown bit took, -1 when the code still
/// reads out, 0 (nothing confirmed: no "ok") when the part could show nothing.
/// Every bit that cannot be checked is named in the log.
template <typename Read>
int Mcu51HiddenCodeResult(const Mcu51HiddenCodeProbe& probe, int pulsed, int shown, Read&& reread)
{
    const bool checkable = shown != 0 && probe.found;
    if (checkable) {
        reread();
        if (Step.ChipData != 0xFF) {
            LogMessage(" Lock bit %d did not take: the code still reads out.", shown);
            return -1;
        }
    }
    for (int bit = 1; bit <= pulsed; ++bit)
        if (!checkable || bit != shown)
            LogMessage(bit == shown ? " Lock bit %d: pulses applied, cannot be checked on a blank part."
                                    : " Lock bit %d: pulses applied, cannot be checked.",
                       bit);
    return checkable ? 1 : 0;
}

} // namespace velora
