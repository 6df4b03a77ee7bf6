// SPDX-License-Identifier: GPL-3.0-or-later
//
// The state a programmer module must be left in after every operation: every
// supply switch of the 48 socket pins open and every supply DAC at 0 V. A Vpp
// switch left closed at the 5 V rest level is a power-down step missed as surely
// as one left at 12 V, though no hazard shows it.
#pragma once

#include "sim/sim_module.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::test {

inline ::testing::AssertionResult BoardIdle(const sim::SimModule& module)
{
    std::string why;
    for (int pin = 1; pin <= 48; ++pin) {
        const sim::PinSwitches s = module.Switches(pin);
        if (!s.Any())
            continue;
        why += " pin " + std::to_string(pin) + ":";
        if (s.vpp)
            why += " Vpp";
        if (s.routedVpp)
            why += " routed-Vpp";
        if (s.vcc)
            why += " Vcc";
        if (s.dedicatedVcc)
            why += " dedicated-Vcc";
        if (s.ground)
            why += " ground";
        if (s.flagGround)
            why += " flag-ground";
    }
    for (int channel = 0; channel < 4; ++channel) {
        const int32_t mv = module.Rails().Millivolts(channel);
        if (mv != 0)
            why += " DAC " + std::to_string(channel) + " at " + std::to_string(mv) + " mV";
    }
    if (why.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "board not idle:" << why;
}

} // namespace velora::test
