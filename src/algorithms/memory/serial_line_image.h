// SPDX-License-Identifier: GPL-3.0-or-later
//
// The line image of the serial OTP modules (cfgprom and otp33 images): the
// modules keep the last value written to register 0 and set or clear single
// lines of it.
#pragma once

#include "algorithms/memory/serial_prom_registers.h"
#include "link/registers.h"

#include <cstdint>

namespace velora {

/// The kind of a line pulse that sets the line, then clears it; every other
/// kind clears it, then sets it.
inline constexpr int kPulseHighLow = 3;

class SerialLineImage {
public:
    /// Writes `value` as the whole image.
    void Reset(int value = 0)
    {
        lines_ = value & 0xFF;
        WriteReg(LineImageRegisters::Lines, lines_);
    }
    void Set(int line, bool high)
    {
        lines_ = high ? (lines_ | line) : (lines_ & ~line);
        WriteReg(LineImageRegisters::Lines, lines_);
    }
    void Pulse(int line, int kind)
    {
        Set(line, kind == kPulseHighLow);
        Set(line, kind != kPulseHighLow);
    }

private:
    int lines_ = 0;
};

} // namespace velora
