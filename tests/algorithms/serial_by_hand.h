// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a module did to the simulated programmer during an operation, for the
// tests that hold a module's facts and a chip model's copy of them against the
// values written out from the parts: the values written to each register, and
// the levels a socket pin took.
#pragma once

#include "sim/recorder.h"
#include "sim/sim_module.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace velora::test {

/// The values the module wrote to each lower-bank register during `work`.
inline std::map<uint32_t, std::set<uint32_t>> RegisterWrites(sim::SimModule& module, const std::function<void()>& work)
{
    module.Record().Clear();
    module.Record().Enable(sim::EventKind::RegisterWrite);
    work();
    module.Record().Enable(sim::EventKind::RegisterWrite, false);
    std::map<uint32_t, std::set<uint32_t>> values;
    for (const sim::Event& e : module.Record().OfKind(sim::EventKind::RegisterWrite))
        if (e.c == 0)
            values[e.a].insert(e.b);
    module.Record().Clear();
    return values;
}

/// Calls `sample` before every port access of `work`.
inline void SampleAtEveryAccess(sim::SimModule& module, const std::function<void()>& sample,
                                const std::function<void()>& work)
{
    module.AtAccess = [&module, &sample] {
        sample();
        module.CallAtAccess = module.Accesses() + 1;
    };
    module.CallAtAccess = module.Accesses() + 1;
    work();
    module.CallAtAccess = 0;
    module.AtAccess = nullptr;
}

/// The highest level socket pin `pin` reached during `work`.
inline int32_t PeakMillivolts(sim::SimModule& module, int pin, const std::function<void()>& work)
{
    int32_t peak = 0;
    SampleAtEveryAccess(
        module, [&] { peak = std::max(peak, module.Socket().Millivolts(pin)); }, work);
    return peak;
}

} // namespace velora::test
