// SPDX-License-Identifier: GPL-3.0-or-later
//
// The socket as a chip model sees it, set by the test: pin voltages by package
// pin (0 V where none is set), the supply, the line drivers' high and the
// virtual time. Tests of a chip
// model on its own call its Sense with this view after each change.
#pragma once

#include "sim/sim_chip.h"

#include <cstdint>
#include <map>

namespace velora::test {

class FakeChipView : public sim::ChipView {
public:
    int32_t Millivolts(int pin) const override
    {
        const auto it = mv.find(pin);
        return it == mv.end() ? 0 : it->second;
    }
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return vcc; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return now; }
    int32_t SignalHighMillivolts() const override { return signalHigh; }

    /// The supply switched off at `atNs` and on again to its level, `chip`
    /// sensing each: the time is then `atNs`.
    void PowerCycle(sim::SimChip& chip, uint64_t atNs)
    {
        now = atNs;
        const int32_t on = vcc;
        vcc = 0;
        chip.Sense(*this);
        vcc = on;
        chip.Sense(*this);
    }

    /// Package pin voltages; a pin not named is at 0 V.
    std::map<int, int32_t> mv;
    int32_t vcc = 5000;
    uint64_t now = 0;
    /// The level of the programmer's highs on the chip's lines (the line
    /// drivers' range).
    int32_t signalHigh = 5000;
};

} // namespace velora::test
