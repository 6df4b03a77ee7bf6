// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the OTP microcontrollers with high-voltage mode entry (algorithms 160 to
// 165) share: the pulse rule. A byte gets programming pulses of PulseWidth, up
// to PulseCount - 1, each read back; after the match at pulse n one
// overprogramming pulse of n x OverProgramPulse (always multiplied). A pulse
// shorter than 50000 us is given with bit 3 of the member's pulse code set.
#pragma once

#include "buffer/step_state.h"
#include "device/device_record.h"

#include <algorithm>
#include <cstdint>

namespace velora {

inline constexpr int OtpHvLongPulseCode = 0x05;
inline constexpr int OtpHvShortPulseCode = 0x0D;
inline constexpr uint32_t OtpHvLongPulseUs = 50000;

/// The pulse code of a pulse of `width` us.
constexpr int OtpHvPulseCode(uint32_t width)
{
    return width < OtpHvLongPulseUs ? OtpHvShortPulseCode : OtpHvLongPulseCode;
}

/// Programs BufferData by `pulse(width)` and `read()` (which leaves the byte in
/// ChipData); FFh succeeds at once. Returns 1 or -1.
template <typename Pulse, typename Read>
int OtpHvProgramByte(Pulse&& pulse, Read&& read)
{
    if (Step.BufferData == 0xFF)
        return 1;
    for (int n = 1; n <= Device.PulseCount - 1; ++n) {
        pulse(static_cast<uint32_t>(Device.PulseWidth));
        read();
        if (Step.ChipData == Step.BufferData) {
            pulse(static_cast<uint32_t>(n) * static_cast<uint32_t>(std::max(Device.OverProgramPulse, 0)));
            return 1;
        }
    }
    return -1;
}

} // namespace velora
