// SPDX-License-Identifier: GPL-3.0-or-later
//
// The internal write cycle of an electrically erasable part: the time it keeps
// the part busy after the bus has handed over a write, and what that write
// changes. A part takes its cells and nonvolatile registers to the new values
// only by running the cycle to its end; a supply that leaves the part's window
// while the cycle runs cuts it, and the part comes back with what it held
// before. The models apply a write at once (their reads during the cycle are
// refused anyway) and keep how to take it back until the cycle has ended.
//
// Shared by the serial EEPROM models (two-wire, SPI, Microwire, pin-driven);
// each calls Keep before every change its write makes, Start when the cycle
// begins, and Cut when its supply leaves the window.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace velora::sim {

class WriteCycle {
public:
    /// Something the write about to start changes: `restore` puts its old value
    /// back should the cycle be cut.
    void Keep(std::function<void()> restore) { next_.push_back(std::move(restore)); }

    /// The cycle of the changes kept since the last one begins at `nowNs` and
    /// lasts `lengthNs`; `endless`: it never ends (a part that stays busy).
    void Start(uint64_t nowNs, uint64_t lengthNs, bool endless)
    {
        running_ = std::move(next_);
        next_.clear();
        endNs_ = endless ? std::numeric_limits<uint64_t>::max() : nowNs + lengthNs;
    }

    bool Busy(uint64_t nowNs) const { return nowNs < endNs_; }

    /// The supply left the part's window at `nowNs`: a cycle still running is cut,
    /// what its write changed goes back (last change first) and the part is idle.
    /// Returns whether a cycle was cut.
    bool Cut(uint64_t nowNs)
    {
        next_.clear();
        if (!Busy(nowNs)) {
            running_.clear();
            return false;
        }
        for (auto it = running_.rbegin(); it != running_.rend(); ++it)
            (*it)();
        running_.clear();
        endNs_ = 0;
        ++cut_;
        return true;
    }

    /// Cycles cut so far.
    int CutCount() const { return cut_; }

private:
    std::vector<std::function<void()>> next_;
    std::vector<std::function<void()>> running_;
    uint64_t endNs_ = 0;
    int cut_ = 0;
};

} // namespace velora::sim
