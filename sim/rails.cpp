// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/rails.h"

#include <algorithm>
#include <cstdlib>

namespace velora::sim {

namespace {
int32_t Output(const DacTransfer& t, int code)
{
    // The product is taken in 64 bits and divided last to keep the fraction of the gain: default
    // Vcc even at code 58 gives 5846 - 815 = 5031 mV.
    const int64_t mv = t.offsetMv + static_cast<int64_t>(code) * t.microvoltsPerStep / 1000;
    return static_cast<int32_t>(std::max<int64_t>(mv, 0));
}
} // namespace

int32_t SimRails::Millivolts(int channel) const
{
    return Output(transfer[channel & 3], codes_[channel & 3]);
}

int32_t SimRails::DedicatedMillivolts() const
{
    // Tests the code, not the output: a low code clamped to 0 V still gives the boost of 1000 mV.
    return codes_[RailVccEven] == 0 ? 0 : Millivolts(RailVccEven) + kDedicatedBoostMv;
}

uint8_t SimRails::CodeFor(int channel, int32_t mv) const
{
    const DacTransfer& t = transfer[channel & 3];
    int best = 0;
    // The strict comparison keeps the lowest code on a tie, so 0 mV gives code 0 even where
    // several codes clamp to 0.
    for (int code = 1; code <= 255; ++code)
        if (std::abs(Output(t, code) - mv) < std::abs(Output(t, best) - mv))
            best = code;
    return static_cast<uint8_t>(best);
}

std::array<uint8_t, 100> SimRails::Calibration() const
{
    std::array<uint8_t, 100> table{};
    for (int c = 0; c < 4; ++c)
        for (int volts = 1; volts <= 25; ++volts)
            table[static_cast<size_t>(c * 25 + volts - 1)] = CodeFor(c, volts * 1000);
    return table;
}

} // namespace velora::sim
