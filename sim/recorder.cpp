// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/recorder.h"

namespace velora::sim {

std::vector<Event> Recorder::OfKind(EventKind kind) const
{
    // Matches are copied in recording order; without any, the result is empty.
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

} // namespace velora::sim
