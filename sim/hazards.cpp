// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/hazards.h"

#include <cstdio>

namespace velora::sim {

// The question mark answers only for a value outside the enumeration.
const char* HazardName(HazardKind kind)
{
    switch (kind) {
    case HazardKind::SupplyShort: return "supply short";
    case HazardKind::VppWithoutVcc: return "Vpp without Vcc";
    case HazardKind::Contention: return "contention";
    case HazardKind::OverVoltage: return "over-voltage";
    case HazardKind::MisplacedSupply: return "misplaced supply";
    }
    return "?";
}

// Opens a pass: Begin, then a Note for each condition that holds, then End. The marks are cleared
// so that End can tell which conditions were not seen again.
void HazardLog::Begin(uint64_t nowNs)
{
    nowNs_ = nowNs;
    // Only an active track can have been noted.
    if (active_ == 0)
        return;
    for (auto& kind : tracks_)
        for (Track& t : kind)
            t.noted = false;
}

// The first Note starts a track at the time of the pass; later ones keep that start. Pin numbers
// outside 0 to 48 are dropped.
void HazardLog::Note(HazardKind kind, int pin, int32_t mv)
{
    if (pin < 0 || pin > 48)
        return;
    Track& t = tracks_[static_cast<size_t>(kind)][static_cast<size_t>(pin)];
    t.noted = true;
    // The voltage is refreshed on each Note, so a record carries the latest one noted before it
    // was made, not the one at the start.
    t.mv = mv;
    if (!t.active) {
        ++active_;
        t.active = true;
        t.recorded = false;
        t.sinceNs = nowNs_;
    }
}

void HazardLog::RecordIfDue(HazardKind kind, int pin, Track& t, uint64_t nowNs)
{
    // Each unbroken stretch gives at most one record. With a minimum of 1000 ns, a condition that
    // began at 5000 is due from 6000 on. The time passed in must not precede the start, as the
    // unsigned difference would wrap.
    if (t.active && !t.recorded && nowNs - t.sinceNs >= minimumNs[static_cast<size_t>(kind)]) {
        t.recorded = true;
        records_.push_back({kind, pin, t.sinceNs, t.mv});
    }
}

int HazardLog::End()
{
    const size_t before = records_.size();
    for (int k = 0; k < kHazardKinds && active_ > 0; ++k) {
        for (int pin = 0; pin <= 48; ++pin) {
            Track& t = tracks_[static_cast<size_t>(k)][static_cast<size_t>(pin)];
            if (!t.active)
                continue;
            // This comes before the track is closed, so a condition that ended in this pass is
            // still recorded if it held long enough up to now.
            RecordIfDue(static_cast<HazardKind>(k), pin, t, nowNs_);
            if (!t.noted) {
                t.active = false;
                --active_;
            }
        }
    }
    return static_cast<int>(records_.size() - before);
}

const std::vector<Hazard>& HazardLog::Records(uint64_t nowNs)
{
    // A condition can reach its minimum time after the last pass, so active tracks are checked
    // against the caller's time. They stay active, and the recorded flag keeps End from adding
    // them again.
    for (int k = 0; k < kHazardKinds && active_ > 0; ++k)
        for (int pin = 0; pin <= 48; ++pin)
            RecordIfDue(static_cast<HazardKind>(k), pin, tracks_[static_cast<size_t>(k)][static_cast<size_t>(pin)],
                        nowNs);
    return records_;
}

void HazardLog::Clear()
{
    // A condition still holding stays recorded, so it is not recorded twice.
    records_.clear();
}

// Lists only what is already recorded; call Records first to take in conditions that have since
// become due. A start of 1500 ns at 12500 mV prints as 1.5 us and 12.50 V.
std::string HazardLog::Describe() const
{
    std::string text;
    for (const Hazard& h : records_) {
        char line[96];
        std::snprintf(line, sizeof line, "%s on socket pin %d at %.1f us (%.2f V)\n", HazardName(h.kind), h.pin,
                      static_cast<double>(h.startNs) / 1000.0, h.mv / 1000.0);
        text += line;
    }
    return text;
}

} // namespace velora::sim
