// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/wide_epld_chips.h"

#include "sim/sim_module.h"

#include <algorithm>
#include <cstring>

namespace velora::sim {

namespace {

// Simulates EPLDs with words of 4, 10 or 12 bits, and the image that passes register accesses to
// them. Depending on the type, a pulse is opened and closed by a pin level seen in Sense or by a
// control register write; both ways go through StartPulse and EndPulse. EndPulse adds accepted
// pulses to per-cell counts, from which Word derives the data that Read returns. Blank cells read
// 1 and programmed cells 0. Sense also holds the pin voltages that addressing and pulse checks
// use, so it must see a level before that level can act.
constexpr int32_t kHighMv = 9000;  // a pin at a programming level
constexpr int32_t kWindowMv = 400; // the level counts within 0.4 V
constexpr int32_t kAddressWindowMv = 500; // the plane, column and enable pins act within 0.5 V of their level

using Reg = WideEpldRegisters;

// The 22V10 type: pulses on pin 25, words of their own with pin 17 high.
const WideEpldChipType k22V10 = {
    .name = "UvEpld22V10", .imageClass = kWideEpldClass, .bits = 10,
    .readRegister = Reg::kReadStrobe, .readValue = 0, .pulseValue = 1, .pulsePin = 25, .levelPin = 25,
    .enablePin = 0, .levelMv = 12500, .activeLowData = false, .planePin = 17, .planeMv = 10000,
    .planeRegister = false, .columnPin = 0, .columnLimit = 255, .securityBit = {5, 63, 1, 8},
    .highPins = {13, 17, 25}, .minPulseNs = 900'000,
};

// The 84-column type: as the 22V10 type, its columns above 63 behind pin 23.
const WideEpldChipType k84Col = {
    .name = "UvEpld84Col", .imageClass = kWideEpldClass, .bits = 10,
    .readRegister = Reg::kReadStrobe, .readValue = 0, .pulseValue = 1, .pulsePin = 25, .levelPin = 25,
    .enablePin = 0, .levelMv = 12500, .activeLowData = false, .planePin = 17, .planeMv = 10500,
    .planeRegister = false, .columnPin = 23, .columnLimit = 63, .securityBit = {3, 127, 0, 1},
    .highPins = {13, 17, 23, 25}, .minPulseNs = 900'000,
};

// The 172-column type: 12-bit words read with register 3 at 0, pulses on pin
// 24 with pin 25 at the programming level, two words per address (register 2),
// a plane of its own with pin 26 at a high voltage, columns above 127 behind
// pin 7 (pin 5 on an adapter).
const WideEpldChipType k172Col = {
    .name = "UvEpld172Col", .imageClass = kWideEpld12Class, .bits = 12,
    .readRegister = Reg::kReadStrobe12, .readValue = 0, .pulseValue = 1, .pulsePin = 24, .levelPin = 24,
    .enablePin = 25, .levelMv = 12500, .activeLowData = false, .planePin = 26, .planeMv = 12500,
    .planeRegister = true, .columnPin = 7, .columnLimit = 127, .securityBit = {8, 239, 3, 7},
    .highPins = {7, 24, 25, 26}, .minPulseNs = 90'000,
};

// The 280 type: 4-bit words read with register 2 at 5; a pulse is register 4
// at 9 with pin 15 at 13.0 V, the data active low.
const WideEpldChipType k280 = {
    .name = "UvEpld280", .imageClass = kEpld280Class, .bits = 4,
    .readRegister = Reg::kReadStrobe, .readValue = 5, .pulseValue = 9, .pulsePin = 0, .levelPin = 15,
    .enablePin = 0, .levelMv = 13000, .activeLowData = true, .planePin = 0, .planeMv = 0,
    .planeRegister = false, .columnPin = 0, .columnLimit = 255, .securityBit = {0x2F, 0x19, 0, 3},
    .highPins = {15}, .minPulseNs = 9'000'000,
};

} // namespace

// levelMv and minPulseNs start from the type but belong to the chip: EndPulse judges by them, and
// MakeWideEpld adjusts them for some variants without touching type_.
WideEpldChip::WideEpldChip(WideEpldChipType type, std::vector<int> vcc, std::vector<int> gnd)
    : SimChip(48, std::move(vcc), std::move(gnd)),
      levelMv(type.levelMv),
      minPulseNs(type.minPulseNs),
      type_(std::move(type))
{
}

int32_t WideEpldChip::MaxMillivolts(int packagePin) const
{
    return std::find(type_.highPins.begin(), type_.highPins.end(), packagePin) != type_.highPins.end() ? 13500 : 7000;
}

int32_t WideEpldChip::PinMv(int pin) const
{
    const auto it = pinMv_.find(pin);
    // A pin never sensed, which includes pin number 0 for "none", reads as 0 V.
    return it == pinMv_.end() ? 0 : it->second;
}

void WideEpldChip::Sense(const ChipView& view)
{
    // Taken before the new supply reading, so that the loss of power shows as a change within this
    // call.
    const bool wasPowered = Powered();
    vccMv_ = view.SupplyMillivolts();
    for (const int pin : {type_.pulsePin, type_.levelPin, type_.enablePin, type_.planePin, type_.columnPin})
        if (pin > 0)
            pinMv_[pin] = view.Millivolts(pin);
    if (wasPowered && !Powered() && std::get<0>(losesDataAtPowerDown) >= 0) {
        // The word loses its charge once it has been programmed.
        const auto it = counts_.find(losesDataAtPowerDown);
        // The knob stays armed until the word has taken a counted pulse. Clearing the row to -1
        // makes the loss happen once, so a word programmed again afterwards keeps its data.
        if (it != counts_.end()) {
            counts_.erase(it);
            std::get<0>(losesDataAtPowerDown) = -1;
        }
    }
    // For these types the control register only arms the pulse; the pin reaching 9.0 V starts it
    // and the pin falling below ends it. A register written while the pin is already high takes
    // effect at the next Sense.
    if (type_.pulsePin > 0) {
        const int32_t mv = PinMv(type_.pulsePin);
        if (!pulsing_ && mv >= kHighMv && regs_[Reg::kControl] == type_.pulseValue)
            StartPulse(view.NowNs());
        else if (pulsing_ && mv < kHighMv)
            EndPulse(view.NowNs());
    }
    // Runs after the start and end checks: the first sample of a pulse is included, but the
    // falling sample that ends it is not. Taking that one in would put the minimum below 9.0 V and
    // reject every pulse made by the pin.
    if (pulsing_) {
        pulseMinMv_ = std::min(pulseMinMv_, PinMv(type_.levelPin));
        // One sample with the enable pin off its level disqualifies the whole pulse.
        if (type_.enablePin > 0 && !AtAddressLevel(type_.enablePin))
            pulseEnabled_ = false;
    }
}

bool WideEpldChip::AtAddressLevel(int pin) const
{
    const int32_t mv = PinMv(pin);
    // The plane, column and enable pins share planeMv as their level; at 10000 the range is 9500
    // to 10500 mV.
    return mv >= type_.planeMv - kAddressWindowMv && mv <= type_.planeMv + kAddressWindowMv;
}

WideEpldChip::Address WideEpldChip::Addressed() const
{
    int column = regs_[Reg::kColumn];
    // With a limit of 63, column 70 becomes 70 & 63 = 6 unless the column pin is at its level.
    if (type_.columnPin > 0 && column > type_.columnLimit && !AtAddressLevel(type_.columnPin))
        column &= type_.columnLimit;
    // The pin gives bit 0 and the register bit 1, so plane 3, where the 172-column type has its
    // security bit, needs both.
    int plane = 0;
    if (type_.planePin > 0 && AtAddressLevel(type_.planePin))
        plane |= 1;
    if (type_.planeRegister && regs_[Reg::kPlane] == 1)
        plane |= 2;
    return {regs_[Reg::kRow], column, plane};
}

uint16_t WideEpldChip::Word(int row, int column, int plane) const
{
    // Bits above the word's width read as 1, which Blank relies on when it compares with 0xFFFF:
    // for 10 bits the mask is 0xFC00, for 4 bits 0xFFF0.
    const uint16_t unused = static_cast<uint16_t>(0xFFFFu << type_.bits);
    uint16_t word = 0xFFFF;
    const auto it = counts_.find({row, column, plane});
    if (it == counts_.end())
        return word;
    const auto need = wordPulsesNeeded.find({row, column, plane});
    const int needed = need == wordPulsesNeeded.end() ? pulsesNeeded : need->second;
    // A negative need means the word never programs, whatever its counts.
    if (needed < 0)
        return word;
    // The floor of 1 keeps a need of 0 from programming cells that had no pulse. With a need of 2
    // and counts of 2 and 1 on bits 0 and 1, the word is 0xFFFE.
    for (int k = 0; k < type_.bits; ++k)
        if (it->second[static_cast<size_t>(k)] >= std::max(needed, 1))
            word = static_cast<uint16_t>(word & ~(1u << k));
    return static_cast<uint16_t>(word | unused);
}

bool WideEpldChip::Blank() const
{
    // Entries alone do not make a chip non-blank, since cells short of their needed pulses still
    // read 1.
    for (const auto& [key, c] : counts_)
        if (Word(std::get<0>(key), std::get<1>(key), std::get<2>(key)) != 0xFFFF)
            return false;
    return !secured_;
}

void WideEpldChip::Write(int reg, uint8_t value, uint64_t nowNs)
{
    if (reg < 0 || reg >= static_cast<int>(regs_.size()))
        return;
    regs_[static_cast<size_t>(reg)] = value;
    // The type whose pulse is register 4 alone.
    if (type_.pulsePin == 0 && reg == Reg::kControl) {
        // Writing the pulse value again leaves a running pulse and its start time alone; another
        // value ends it.
        if (!pulsing_ && value == type_.pulseValue)
            StartPulse(nowNs);
        else if (pulsing_ && value != type_.pulseValue)
            EndPulse(nowNs);
    }
}

void WideEpldChip::StartPulse(uint64_t nowNs)
{
    pulsing_ = true;
    pulseStartNs_ = nowNs;
    // Starts from the last sensed level. When a register write opens the pulse, the level pin must
    // therefore have been raised and sensed already.
    pulseMinMv_ = PinMv(type_.levelPin);
    pulseEnabled_ = type_.enablePin == 0 || AtAddressLevel(type_.enablePin);
}

void WideEpldChip::EndPulse(uint64_t nowNs)
{
    pulsing_ = false;
    // The address is formed at the end of the pulse. Where a pin ends it, Sense has just refreshed
    // the plane and column pins, so they must still be at their level in the sample where the
    // pulse pin falls.
    const Address at = Addressed();
    const auto [row, column, plane] = at;
    const auto data = static_cast<uint16_t>(regs_[Reg::kDataLow] | regs_[Reg::kDataHigh] << 8);
    const uint64_t width = nowNs - pulseStartNs_;
    // At 12500 mV the lowest level sensed must lie within 12100 to 12900 mV; the width is measured
    // between the start and end times passed in.
    const bool counted = Powered() && pulseEnabled_ && width >= minPulseNs && pulseMinMv_ >= levelMv - kWindowMv &&
                         pulseMinMv_ <= levelMv + kWindowMv;
    // Logged whether or not it counts, so rejected pulses can be examined too.
    pulses_.push_back({row, column, plane, data, width, pulseMinMv_, counted});
    if (!counted)
        return;
    std::array<uint16_t, 16>& cells = counts_[at];
    for (int k = 0; k < type_.bits; ++k) {
        // With active-low data a 0 bit programs: 0x07 on the 4-bit type pulses bit 3 alone.
        // Otherwise each 1 bit programs.
        const bool programs = ((data >> k) & 1) != (type_.activeLowData ? 1 : 0);
        // The stuck cell is given without a plane, so it applies in every plane.
        if (!programs || (stuckCell[0] == row && stuckCell[1] == column && stuckCell[2] == k))
            continue;
        // Saturates, because a count wrapping to 0 would make a programmed cell read 1 again.
        if (cells[static_cast<size_t>(k)] < 0xFFFF)
            ++cells[static_cast<size_t>(k)];
    }
    const auto [sRow, sColumn, sPlane, sBit] = type_.securityBit;
    // Checks the bit through Word, so the chip becomes secured only when the cell has had its
    // needed pulses; pulses on other bits of that word do not secure it.
    if (at == Address{sRow, sColumn, sPlane} && !((Word(row, column, plane) >> sBit) & 1))
        secured_ = true;
}

uint8_t WideEpldChip::Read(int reg) const
{
    // Returns 0xFF, the same as a blank word, unless the type's read register holds its read value
    // and the chip is powered.
    if ((reg != Reg::kDataLow && reg != Reg::kDataHigh) || regs_[static_cast<size_t>(type_.readRegister)] !=
                                                                type_.readValue || !Powered())
        return 0xFF;
    const Address at = Addressed();
    uint16_t word = Word(std::get<0>(at), std::get<1>(at), std::get<2>(at));
    // A secured chip reads its array as all ones; the security word shows its bit.
    const auto [sRow, sColumn, sPlane, sBit] = type_.securityBit;
    if (secured_ && at != Address{sRow, sColumn, sPlane})
        word = 0xFFFF;
    // Unused high bits stay 1: on a 10-bit type with only bit 9 programmed the high byte is 0xFD.
    return static_cast<uint8_t>(reg == Reg::kDataLow ? word & 0xFF : word >> 8);
}

WideEpldChip* WideEpldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    // One chip class serves several image classes, so a chip answers only to the image its type
    // names. Names are compared by content, not by pointer.
    return chip != nullptr && std::strcmp(chip->Type().imageClass, className_) == 0 ? chip : nullptr;
}

void WideEpldImage::Write(int reg, uint8_t value)
{
    if (WideEpldChip* chip = WiredChip())
        chip->Write(reg, value, module_->Clock().NowNs());
}

uint8_t WideEpldImage::Read(int reg)
{
    const WideEpldChip* chip = WiredChip();
    // No matching chip gives 0x00, unlike a chip that is not being read, which gives 0xFF.
    return chip ? chip->Read(reg) : 0x00;
}

std::unique_ptr<SimImage> CreateWideEpldImage(std::span<const uint8_t>)
{
    return std::make_unique<WideEpldImage>(kWideEpldClass);
}

std::unique_ptr<SimImage> CreateWideEpld12Image(std::span<const uint8_t>)
{
    return std::make_unique<WideEpldImage>(kWideEpld12Class);
}

std::unique_ptr<SimImage> CreateEpld280Image(std::span<const uint8_t>)
{
    return std::make_unique<WideEpldImage>(kEpld280Class);
}

std::unique_ptr<WideEpldChip> MakeWideEpld(int algorithm, int variant, std::vector<int> vcc, std::vector<int> gnd,
                                           int adapterCode)
{
    switch (algorithm) {
    case 246: {
        auto chip = std::make_unique<WideEpldChip>(k22V10, std::move(vcc), std::move(gnd));
        // At 12.0 V the accepted range moves to 11.6-12.4 V.
        if (variant != 0)
            chip->levelMv = 12000;
        return chip;
    }
    case 244: {
        // Its Variant 0 chips need the 1000 us pulse, the others 100 us.
        auto chip = std::make_unique<WideEpldChip>(k84Col, std::move(vcc), std::move(gnd));
        if (variant != 0)
            chip->minPulseNs = 90'000;
        return chip;
    }
    case 245: {
        // Works on a copy, so the adapter's pins do not alter the shared table.
        WideEpldChipType type = k172Col;
        if (adapterCode != 0) {
            type.columnPin = 5;
            // The high-voltage list must follow the column pin: otherwise MaxMillivolts would
            // limit pin 5 to 7.0 V, although it needs about 12.5 V to select the upper columns.
            type.highPins = {5, 24, 25, 26};
        }
        return std::make_unique<WideEpldChip>(type, std::move(vcc), std::move(gnd));
    }
    case 280: return std::make_unique<WideEpldChip>(k280, std::move(vcc), std::move(gnd));
    default: return nullptr;
    }
}

} // namespace velora::sim
