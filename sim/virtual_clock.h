// SPDX-License-Identifier: GPL-3.0-or-later
//
// Virtual time of the simulated programmer. Every port access costs about a
// microsecond, as on real hardware, and the module's timer runs out in this time,
// so tests run fast and still see pulse widths and waits as the chip would.
#pragma once

#include <cstdint>

namespace velora::sim {

class VirtualClock {
public:
    uint64_t NowNs() const { return nowNs_; }
    uint64_t NowUs() const { return nowNs_ / 1000; }
    void Advance(uint64_t ns) { nowNs_ += ns; }

private:
    uint64_t nowNs_ = 0;
};

} // namespace velora::sim
