// SPDX-License-Identifier: GPL-3.0-or-later
//
// The four supply DACs of the simulated board and the rails they set. Each
// channel turns its 8-bit code into a voltage through its own gain and offset, as
// a real DAC and amplifier do: about 0.1 V per step, the Vcc channels with an
// offset that makes code v + 8 come out near v tenths of a volt. The module
// carries the codes of every whole volt of each channel in its identification
// EEPROM (the calibration), built from this same transfer.
#pragma once

#include <array>
#include <cstdint>

namespace velora::sim {

/// DAC channels by their select value in RegControl bits 0-1 (program channels 1-4).
enum RailChannel : int { RailVppOdd = 0, RailVppEven = 1, RailVccOdd = 2, RailVccEven = 3 };

struct DacTransfer {
    int32_t offsetMv;          // output at code 0, before clamping at 0 V
    int32_t microvoltsPerStep; // gain
};

class SimRails {
public:
    // clang-format off
    static constexpr std::array<DacTransfer, 4> kDefaultTransfer = {{
        // offset   gain
        {-600,      104000}, // Vpp odd
        {-650,      105500}, // Vpp even
        {-790,       99000}, // Vcc odd
        {-815,      100800}, // Vcc even and the dedicated switches
    }};
    // clang-format on
    /// The dedicated Vcc switches are fed by a stage about a volt above the Vcc-even
    /// channel; it is off while that channel's code is 0.
    static constexpr int32_t kDedicatedBoostMv = 1000;

    void SetCode(int channel, uint8_t code) { codes_[channel & 3] = code; }
    uint8_t Code(int channel) const { return codes_[channel & 3]; }

    /// Output of a channel now.
    int32_t Millivolts(int channel) const;
    /// What a closed dedicated Vcc switch puts on its pin.
    int32_t DedicatedMillivolts() const;

    /// The code whose output lies nearest `mv` on a channel (0-255).
    uint8_t CodeFor(int channel, int32_t mv) const;
    /// The calibration the module carries: channel c's code for k volts (k = 1-25)
    /// at (c * 25) + k - 1.
    std::array<uint8_t, 100> Calibration() const;

    /// Knob: each channel's transfer.
    std::array<DacTransfer, 4> transfer = kDefaultTransfer;

private:
    std::array<uint8_t, 4> codes_{};
};

} // namespace velora::sim
