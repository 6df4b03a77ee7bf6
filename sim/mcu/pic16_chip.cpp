// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/pic16_chip.h"

namespace velora::sim {

namespace {

// clang-format off
struct PersonalityRow {
    int algorithm;
    Pic16Personality personality;
};
// The part of the demo library: 40 pins, Vdd on pin 1, Vss on 10, MCLR on 32.
constexpr PersonalityRow kPersonalities[] = {
    // alg   name        pins Vdd Vss MCLR words  min pulse
    {113, {"PIC17C42",   40,  1,  10, 32,  0x800, 90'000}},
};
// clang-format on

constexpr int kClocksPerWord = 3;
// Clock rises swallowed after a read-back rise, before clocks count towards the next word again.
constexpr int kReadBackClocks = 2;

} // namespace

const Pic16Personality* Pic16PersonalityFor(int algorithm)
{
    for (const PersonalityRow& row : kPersonalities)
        if (row.algorithm == algorithm)
            return &row.personality;
    return nullptr;
}

Pic16CoreChip::Pic16CoreChip(const Pic16Personality& personality)
    : SimChip(personality.pinCount, {personality.vddPin}, {personality.vssPin}),
      p_(personality),
      program_(personality.programWords, kBlankWord),
      programCycles_(personality.programWords, 0)
{
}

// The mode is entered on the rise of MCLR, not on its level. If the bus does not hold the entry
// code at that moment, mclrUp_ is set anyway and MCLR or the supply must drop before another try.
void Pic16CoreChip::Sense(const ChipView& view)
{
    const uint64_t now = view.NowNs();
    supplyMv_ = view.SupplyMillivolts();
    mclrMv_ = view.Millivolts(p_.mclrPin);
    const bool powered = supplyMv_ >= kReadSupplyMinMv && supplyMv_ <= kSupplyMaxMv;
    const bool up = powered && mclrMv_ >= kEntryMinMv;
    if (up && !mclrUp_ && busDriven_ && (busIn_ >> 8) == kModeEntryHighByte) {
        programMode_ = true;
        latched_ = false;
        address_ = 0;
        counted3_ = 0;
        readBackLeft_ = 0;
        pulseOpen_ = false;
    } else if (!up) {
        // What was being programmed is lost with the mode.
        programMode_ = false;
        pulseOpen_ = false;
    }
    mclrUp_ = up;
    if (programMode_ && mclrMv_ > highestMclrMv_)
        highestMclrMv_ = mclrMv_;
    // Must follow the mode update, which PulseLevels() reads. levelsOkSinceNs_ moves only when the
    // levels turn good, so a dip and recovery seen here during a pulse leaves it later than the
    // pulse's start.
    const bool ok = PulseLevels();
    if (ok && !levelsOk_)
        levelsOkSinceNs_ = now;
    levelsOk_ = ok;
}

bool Pic16CoreChip::PulseLevels() const
{
    return programMode_ && supplyMv_ >= kProgramSupplyMinMv && supplyMv_ <= kProgramSupplyMaxMv &&
           mclrMv_ >= kVppMinMv && mclrMv_ <= kVppMaxMv;
}

int32_t Pic16CoreChip::MaxMillivolts(int packagePin) const
{
    return packagePin == p_.mclrPin ? kMclrRatingMv : 7000;
}

// The bus is only stored here; Sense, ClockRise and PulseBegin sample it, so it must be set before
// the event that uses it.
void Pic16CoreChip::DriveBus(bool driven, uint16_t value)
{
    busDriven_ = driven;
    busIn_ = value;
}

void Pic16CoreChip::ClockRise(bool latchLine)
{
    if (!programMode_)
        return;
    // The first clock with the bus driven loads the address and counts towards no word; undriven
    // clocks before it are ignored.
    if (!latched_) {
        if (busDriven_) {
            address_ = busIn_;
            latched_ = true;
        }
        return;
    }
    // This rise and the next two leave counted3_ alone, so from a count of 0 the address steps on
    // the sixth rise, against the third without a read-back.
    if (latchLine) {
        readBackLeft_ = kReadBackClocks;
        return;
    }
    if (readBackLeft_ > 0) {
        --readBackLeft_;
        return;
    }
    if (++counted3_ == kClocksPerWord) {
        counted3_ = 0;
        address_ = (address_ + 1) & 0xFFFF;
    }
}

uint16_t Pic16CoreChip::ReadBus() const
{
    return programMode_ && latched_ ? Word(address_) : 0x0000;
}

uint16_t Pic16CoreChip::Word(uint32_t address) const
{
    if (address < program_.size())
        return program_[address];
    if (address >= kConfigAddress && address < kConfigAddress + kConfigLocations)
        return config_;
    return 0x0000;
}

// Stores the value directly, so unlike a pulse it can turn 0 bits back to 1; addresses past the
// program memory are ignored.
void Pic16CoreChip::SetWord(uint32_t address, uint16_t value)
{
    if (address < program_.size())
        program_[address] = value;
}

uint32_t Pic16CoreChip::CyclesAt(uint32_t address) const
{
    if (address < programCycles_.size())
        return programCycles_[address];
    if (address >= kConfigAddress && address < kConfigAddress + kConfigLocations)
        return configCycles_[address - kConfigAddress];
    return 0;
}

void Pic16CoreChip::PulseBegin(uint64_t nowNs)
{
    if (!programMode_ || !latched_ || !busDriven_)
        return;
    pulseOpen_ = true;
    pulseStartNs_ = nowNs;
    // The data is captured at the start, so later bus changes do not alter what is programmed.
    pulseData_ = busIn_;
}

void Pic16CoreChip::PulseEnd(uint64_t nowNs)
{
    if (!pulseOpen_)
        return;
    pulseOpen_ = false;
    // The levels must have been good from the pulse's start to its end. With a 90,000 ns minimum,
    // 89,999 ns is refused. A refused pulse leaves cells and their cycle counts untouched.
    if (!levelsOk_ || levelsOkSinceNs_ > pulseStartNs_ || !PulseLevels() || nowNs < pulseStartNs_ + p_.minPulseNs) {
        ++refused_;
        return;
    }
    ++counted_;
    const auto needed = static_cast<uint32_t>(cyclesNeeded);
    if (address_ < program_.size()) {
        // Cycles add up per address, and the cell changes from pulse number cyclesNeeded on. The
        // AND only clears bits: F0F0h pulsed with 3333h gives 3030h. Stuck bits are ORed into the
        // data and so keep their value.
        if (++programCycles_[address_] >= needed) {
            const uint16_t stuck = address_ == stuckAddress ? stuckMask : 0;
            program_[address_] = static_cast<uint16_t>(program_[address_] & (pulseData_ | stuck));
        }
    } else if (address_ >= kConfigAddress && address_ < kConfigAddress + kConfigLocations) {
        // A configuration location is one bit, which the part takes from the low
        // byte of the bus: only a pulse with 00h there programs it.
        const uint32_t b = address_ - kConfigAddress;
        // The cycle counts even when the low byte is not 00h, because the increment comes first.
        // Location 2 clears bit 2 of config_.
        if (++configCycles_[b] >= needed && (pulseData_ & 0x00FF) == 0)
            config_ = static_cast<uint16_t>(config_ & ~(1u << b));
    }
}

} // namespace velora::sim
