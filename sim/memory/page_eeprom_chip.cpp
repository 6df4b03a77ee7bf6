// SPDX-License-Identifier: GPL-3.0-or-later
//
// Time is kept lazily: every access first brings the part up to its time
// (Update), ending a page load whose window has passed and a write cycle whose
// time is over. A command sequence that breaks off was data after all: its
// cycles are taken as data writes, as the part would have latched them.
#include "sim/memory/page_eeprom_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

constexpr uint32_t kCommandMask = 0x7FFF;
constexpr uint32_t kFirst = 0x5555;
constexpr uint32_t kSecond = 0x2AAA;
constexpr uint8_t kLockoutOff = 0xFE;
constexpr uint8_t kLockoutOn = 0xFF;
// The upper status byte sits at the part's last address less 13 (...FFF2h).
constexpr uint32_t kUpperStatusBack = 13;

} // namespace

PageEepromChip::PageEepromChip(PageEepromTraits traits)
    : BusChip(traits.pinCount, traits.vccPins, traits.gndPins),
      traits_(std::move(traits)),
      units_(std::max<uint32_t>(traits_.units, 1)),
      cells_(units_, Mask()),
      protected_(traits_.sdp && traits_.protectedAtStart)
{
    traits_.pageUnits = std::max<uint32_t>(traits_.pageUnits, 1);
}

uint16_t PageEepromChip::ReadValue(uint32_t unit) const
{
    const uint32_t u = Wrap(unit);
    uint16_t value = cells_[u];
    if (const auto it = stuck_.find(u); it != stuck_.end())
        value = static_cast<uint16_t>((value & ~it->second.first) | (it->second.second & it->second.first));
    return value & Mask();
}

bool PageEepromChip::IsBlank() const
{
    for (uint32_t u = 0; u < units_; ++u)
        if (ReadValue(u) != Mask())
            return false;
    return true;
}

void PageEepromChip::SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value)
{
    stuck_[Wrap(unit)] = {static_cast<uint16_t>(mask & Mask()), value};
}

bool PageEepromChip::InBootBlock(uint32_t unit) const
{
    const uint32_t n = traits_.bootBlockUnits;
    if (n == 0)
        return false;
    return (lowerLocked_ && unit < n) || (upperLocked_ && unit + n >= units_);
}

void PageEepromChip::Update(uint64_t nowNs)
{
    if (loading_ && nowNs >= lastWriteNs_ + traits_.loadWindowNs)
        CommitLoad(lastWriteNs_ + traits_.loadWindowNs);
    if ((writing_ || erasing_) && !neverReady_ && nowNs >= busyUntilNs_)
        FinishWrite();
}

void PageEepromChip::CommitLoad(uint64_t atNs)
{
    loading_ = false;
    writing_ = true;
    busyUntilNs_ = atNs + traits_.writeNs;
    neverReady_ = neverReady;
    if (armed_) {
        protected_ = true;
        armed_ = false;
    }
}

void PageEepromChip::FinishWrite()
{
    if (writing_) {
        for (const auto& [unit, data] : page_)
            if (!InBootBlock(unit))
                cells_[unit] = data;
        page_.clear();
        ++pagesWritten;
    }
    if (erasing_) {
        for (uint32_t u = 0; u < units_; ++u)
            if (!InBootBlock(u))
                cells_[u] = Mask();
        ++chipErases;
    }
    writing_ = erasing_ = false;
}

void PageEepromChip::DataWrite(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (protected_ && !armed_ && !loading_) {
        ++refusedWrites;
        return;
    }
    const uint32_t unit = Wrap(address);
    if (!loading_) {
        loading_ = true;
        pageBase_ = unit - unit % traits_.pageUnits;
        page_.clear();
    }
    // The page is latched from the load's first byte; the address bits below
    // the page size pick the byte within it.
    page_[Wrap(pageBase_ + unit % traits_.pageUnits)] = data;
    lastWriteNs_ = nowNs;
    lastData_ = data;
}

void PageEepromChip::Replay(uint64_t nowNs)
{
    const auto cycles = pending_;
    pending_.clear();
    position_ = 0;
    for (const auto& [address, data] : cycles)
        DataWrite(nowNs, address, data);
}

bool PageEepromChip::Command(uint64_t nowNs, uint32_t address, uint16_t data)
{
    const uint32_t a = address & kCommandMask;
    const auto d = static_cast<uint8_t>(data);
    auto next = [&](int position) {
        pending_.push_back({address, data});
        position_ = position;
        return true;
    };
    auto done = [&] {
        pending_.clear();
        position_ = 0;
        return true;
    };
    auto broken = [&] {
        Replay(nowNs);
        return false;
    };
    switch (position_) {
    case 0:
        if (a == kFirst && d == 0xAA) {
            pending_.clear();
            return next(1);
        }
        return false;
    case 1:
    case 4: return a == kSecond && d == 0x55 ? next(position_ + 1) : broken();
    case 3: return a == kFirst && d == 0xAA ? next(4) : broken();
    case 2:
        if (a != kFirst)
            return broken();
        switch (d) {
        case 0xA0: armed_ = traits_.sdp; return done();
        case 0x80: return next(3);
        case 0x90: idMode_ = true; return done();
        case 0xF0: idMode_ = false; return done();
        default: return broken();
        }
    case 5:
        if (a != kFirst)
            return broken();
        switch (d) {
        case 0x20: protected_ = false; return done();
        case 0x10:
            erasing_ = true;
            lastData_ = Mask();
            busyUntilNs_ = nowNs + traits_.eraseNs;
            return done();
        case 0x40: return next(6);
        case 0x60: return done();
        default: return broken();
        }
    default: {
        // The cycle after a lockout command says which block.
        const uint32_t unit = Wrap(address);
        if (traits_.bootBlockUnits != 0) {
            if (unit == 0 && d == 0x00)
                lowerLocked_ = true;
            else if (unit == units_ - 1 && d == 0xFF)
                upperLocked_ = true;
            else if (a == kSecond && d == 0xAA)
                lowerLocked_ = upperLocked_ = false;
        }
        return done();
    }
    }
}

void PageEepromChip::WriteCycle(uint64_t nowNs, uint32_t address, uint16_t data)
{
    if (!Powered())
        return;
    data &= Mask();
    if (recordWrites)
        writes.push_back({address, data, nowNs});
    Update(nowNs);
    if (Busy(nowNs))
        return;
    if (traits_.writeNs == 0) {
        cells_[Wrap(address)] = data;
        return;
    }
    if (!loading_ && Command(nowNs, address, data))
        return;
    DataWrite(nowNs, address, data);
}

bool PageEepromChip::ReadCycle(uint64_t nowNs, uint32_t address, uint16_t* value)
{
    if (!Powered())
        return false;
    Update(nowNs);
    if (loading_)
        CommitLoad(nowNs);
    if (Busy(nowNs)) {
        toggle_ = !toggle_;
        const uint16_t pollMask = traits_.width > 8 ? 0x8080 : 0x80;
        const uint16_t toggleBits = traits_.width > 8 ? 0x4040 : 0x40;
        uint16_t v = static_cast<uint16_t>((~lastData_ & pollMask) | (lastData_ & ~(pollMask | toggleBits)));
        if (toggle_)
            v |= toggleBits;
        *value = v & Mask();
        return true;
    }
    const uint32_t unit = Wrap(address);
    if (idMode_) {
        uint16_t v = Mask();
        if (unit == 0)
            v = traits_.manufacturerCode;
        else if (unit == 1)
            v = traits_.deviceCode;
        else if (unit == 2)
            v = lowerLocked_ ? kLockoutOn : kLockoutOff;
        else if (unit + kUpperStatusBack + 1 == units_)
            v = upperLocked_ ? kLockoutOn : kLockoutOff;
        *value = v & Mask();
        return true;
    }
    *value = ReadValue(unit);
    return true;
}

void PageEepromChip::Sense(const ChipView& view)
{
    vccMv_ = view.SupplyMillivolts();
    signalHighMv_ = view.SignalHighMillivolts();
    if (!Powered()) {
        // Without its supply the part forgets the load, the write under way and
        // any command sequence; its cells and its protection stay.
        loading_ = writing_ = erasing_ = neverReady_ = armed_ = idMode_ = false;
        page_.clear();
        pending_.clear();
        position_ = 0;
        busyUntilNs_ = 0;
        return;
    }
    Update(view.NowNs());
}

} // namespace velora::sim
