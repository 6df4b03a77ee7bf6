// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/fuse_prom_chip.h"

#include <algorithm>
#include <bit>

namespace velora::sim {

namespace {

constexpr int32_t kHighVoltageMv = 7'500;
constexpr int32_t kSignalLimitMv = 7'000;

bool Within(int32_t mv, int32_t low, int32_t high)
{
    return mv >= low && mv <= high;
}

} // namespace

FusePromChip::FusePromChip(FusePromTraits traits)
    : SimChip(traits.pinCount, traits.vccPins, traits.gndPins),
      traits_(std::move(traits)),
      units_(1u << std::min<size_t>(traits_.address.size(), 20)),
      cells_(units_, Blank()),
      episodes_(8)
{
    traits_.readHigh.resize(traits_.control.size(), false);
}

uint8_t FusePromChip::ReadValue(uint32_t unit) const
{
    const uint32_t u = unit % units_;
    uint8_t value = cells_[u];
    if (const auto it = stuck_.find(u); it != stuck_.end())
        value = static_cast<uint8_t>((value & ~it->second.first) | (it->second.second & it->second.first));
    return value & Mask();
}

bool FusePromChip::IsBlank() const
{
    for (uint32_t u = 0; u < units_; ++u)
        if (ReadValue(u) != Blank())
            return false;
    return true;
}

void FusePromChip::SetStuckBits(uint32_t unit, uint8_t mask, uint8_t value)
{
    stuck_[unit % units_] = {static_cast<uint8_t>(mask & Mask()), value};
}

bool FusePromChip::Condition(const ChipView& view, int bit) const
{
    const FusePromTraits& t = traits_;
    if (t.control.empty())
        return false;
    const int32_t vcc = view.SupplyMillivolts();
    const int strobe = t.control[0];
    const int32_t strobeMv = view.Millivolts(strobe);
    const int32_t dataMv = view.Millivolts(t.data[static_cast<size_t>(bit)]);
    const bool vccOk = Within(vcc, t.programVccMinMv, t.programVccMaxMv);
    const bool programOk = Within(dataMv, t.programMinMv, t.programMaxMv);
    switch (t.kind) {
    case FuseKind::Amd:
    case FuseKind::Fujitsu: return vccOk && programOk && Within(strobeMv, t.strobeMinMv, t.strobeTopMv);
    case FuseKind::National: return vccOk && programOk && !view.Level(strobe);
    case FuseKind::Ti: {
        if (!vccOk || view.Level(strobe))
            return false;
        for (size_t i = 1; i < t.control.size(); ++i)
            if (view.Level(t.control[i]))
                return false;
        for (size_t b = 0; b < t.data.size(); ++b)
            if (view.Level(t.data[b]) != (static_cast<int>(b) != bit))
                return false;
        return true;
    }
    case FuseKind::Cmos: return bit == 0 && vccOk && Within(strobeMv, t.programMinMv, t.programMaxMv);
    case FuseKind::None: break;
    }
    return false;
}

void FusePromChip::Pulse(const Episode& e, int bit, uint64_t widthNs)
{
    if (widthNs < traits_.minPulseNs) {
        ++shortPulses;
        return;
    }
    ++countedPulses;
    pulseVccMinMv = std::min(pulseVccMinMv, e.vccMinMv);
    pulseVccMaxMv = std::max(pulseVccMaxMv, e.vccMaxMv);
    const uint32_t unit = e.unit;
    const uint8_t data = e.data;
    int& given = given_[unit * 8 + static_cast<uint32_t>(bit)];
    if (++given < pulsesNeeded)
        return;
    const uint8_t before = cells_[unit];
    if (traits_.kind == FuseKind::Cmos)
        cells_[unit] &= data;
    else
        cells_[unit] |= static_cast<uint8_t>(1u << bit);
    blownFuses += std::popcount(static_cast<uint8_t>(before ^ cells_[unit]));
}

void FusePromChip::Sense(const ChipView& view)
{
    const FusePromTraits& t = traits_;
    const uint64_t now = view.NowNs();
    const int32_t vcc = view.SupplyMillivolts();
    uint32_t unit = 0;
    for (size_t i = 0; i < t.address.size() && i < 20; ++i)
        if (view.Level(t.address[i]))
            unit |= 1u << i;
    uint8_t data = 0;
    for (size_t b = 0; b < t.data.size(); ++b)
        if (view.Level(t.data[b]))
            data = static_cast<uint8_t>(data | (1u << b));

    // A Ti part takes its program pattern only as the strobe falls onto it (its
    // outputs are still off then); it does not take its own outputs for one.
    const bool strobeHigh = !t.control.empty() && view.Level(t.control[0]);
    const bool arms = t.kind != FuseKind::Ti || strobeWasHigh_;
    strobeWasHigh_ = strobeHigh;
    bool programming = false;
    const int bits = t.kind == FuseKind::Cmos ? 1 : static_cast<int>(std::min<size_t>(t.data.size(), 8));
    for (int b = 0; b < bits; ++b) {
        Episode& e = episodes_[static_cast<size_t>(b)];
        const bool on = Condition(view, b) && (e.active || arms);
        programming = programming || on;
        if (e.active && (!on || unit != e.unit)) {
            e.active = false;
            Pulse(e, b, now - e.startNs);
        }
        if (on && !e.active)
            e = {true, now, unit, data, vcc, vcc};
        else if (on) {
            e.vccMinMv = std::min(e.vccMinMv, vcc);
            e.vccMaxMv = std::max(e.vccMaxMv, vcc);
        }
    }

    // A part under a programming condition keeps its outputs off.
    bool selected = !programming && Within(vcc, t.readVccMinMv, t.readVccMaxMv);
    for (size_t i = 0; i < t.control.size() && selected; ++i)
        selected = view.Level(t.control[i]) == t.readHigh[i] && view.Millivolts(t.control[i]) < kHighVoltageMv;
    for (const int pin : t.data)
        selected = selected && view.Millivolts(pin) < kHighVoltageMv;
    selected_ = selected;
    unit_ = unit;
    if (t.clockPin != 0) {
        const bool clock = view.Level(t.clockPin);
        if (clock && !clockWasHigh_)
            register_ = ReadValue(unit);
        clockWasHigh_ = clock;
    }
}

ChipOutput FusePromChip::Output(int packagePin) const
{
    if (!selected_)
        return {};
    for (size_t b = 0; b < traits_.data.size(); ++b)
        if (traits_.data[b] == packagePin)
            return {((traits_.clockPin != 0 ? register_ : ReadValue(unit_)) >> b) & 1 ? Drive::High : Drive::Low, 0};
    return {};
}

int32_t FusePromChip::MaxMillivolts(int packagePin) const
{
    if (packagePin == 0)
        return kSignalLimitMv;
    if (IsSupplyPin(packagePin))
        return std::max(traits_.vccMaxMv, kSignalLimitMv);
    if (std::find(traits_.data.begin(), traits_.data.end(), packagePin) != traits_.data.end())
        return traits_.dataMaxMv;
    if (!traits_.control.empty() && traits_.control[0] == packagePin)
        return traits_.strobeMaxMv;
    return kSignalLimitMv;
}

} // namespace velora::sim
