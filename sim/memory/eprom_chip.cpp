// SPDX-License-Identifier: GPL-3.0-or-later
//
// A pulse is tracked as an episode: it starts when the program strobe, Vcc and
// the programming voltage all hold, and ends when any of them drops or the bus
// moves to another unit or other data. So a pulse whose Vpp is switched on
// after the strobe (or off before it) counts only for the time both held.
#include "sim/memory/eprom_chip.h"

#include <algorithm>
#include <cstdlib>

namespace velora::sim {

namespace {

// Models when a parallel EPROM programs, erases and answers reads, from pin voltages and virtual
// time. Sense stores the supply and high-voltage levels; HoldLines, or SensePins for a pin-wired
// chip, stores the unit, data and program line. Sense and HoldLines then call Update, which starts
// or ends pulses from that stored state. A pulse's width is judged only when it ends, so the cells
// stay unchanged until a later call sees the end. Reads use the same stored levels and are refused
// while a pulse runs.
constexpr int32_t kHighVoltageMv = 7500;
constexpr int32_t kSignalLimitMv = 7000;
constexpr int32_t kHighPinMarginMv = 1500;
constexpr int32_t kEraseLevelLimitMv = 14'600;
constexpr int32_t kVppReadMarginMv = 700;

} // namespace

// The base class reads the argument before traits_ moves from it; every later member must read
// traits_ instead. dataBitOfPin_ is indexed by package pin number, which starts at 1, hence the
// extra entry; -1 marks a pin without data.
EpromChip::EpromChip(EpromChipTraits traits)
    : BusChip(traits.pinCount, traits.vccPins, traits.gndPins),
      traits_(std::move(traits)),
      units_(std::max<uint32_t>(traits_.units, 1)),
      cells_(units_, static_cast<uint16_t>(traits_.erased & Mask())),
      given_(units_, 0),
      extraWord_(static_cast<uint16_t>(traits_.erased & Mask())),
      dataBitOfPin_(static_cast<size_t>(traits_.pinCount) + 1, -1)
{
    if (traits_.pins) {
        const auto& data = traits_.pins->data;
        for (size_t bit = 0; bit < data.size() && bit < 16; ++bit)
            if (data[bit] >= 1 && data[bit] <= traits_.pinCount)
                dataBitOfPin_[static_cast<size_t>(data[bit])] = static_cast<int8_t>(bit);
    }
}

// Stuck bits replace the cell's bits only under their mask: cell 0xA5 with mask 0x0F and value
// 0x0A reads as 0xA0 | 0x0A = 0xAA, while the cell keeps 0xA5.
uint16_t EpromChip::ReadValue(uint32_t unit) const
{
    const uint32_t u = Wrap(unit);
    uint16_t value = cells_.empty() ? 0 : cells_[u];
    if (const auto it = stuck_.find(u); it != stuck_.end())
        value = static_cast<uint16_t>((value & ~it->second.first) | (it->second.second & it->second.first));
    return value & Mask();
}

// Compares what reads give rather than the raw cells, so a bit stuck away from the erased level
// makes the chip not blank. The extra word is left out.
bool EpromChip::IsBlank() const
{
    for (uint32_t u = 0; u < units_; ++u)
        if (ReadValue(u) != (traits_.erased & Mask()))
            return false;
    return true;
}

void EpromChip::SetStuckBits(uint32_t unit, uint16_t mask, uint16_t value)
{
    stuck_[Wrap(unit)] = {static_cast<uint16_t>(mask & Mask()), value};
}

// With an erased level of 0xFF, cell 0xF0 and data 0x3C give 0x30; with an erased level of 0 they
// give 0xFC.
uint16_t EpromChip::Programmed(uint16_t cell, uint16_t data) const
{
    data &= Mask();
    return traits_.erased == 0 ? static_cast<uint16_t>(cell | data) : static_cast<uint16_t>(cell & data);
}

bool EpromChip::ExtraSelected() const
{
    return traits_.extraWordPin != 0 && extraMv_ > kHighVoltageMv;
}

bool EpromChip::EraseCondition() const
{
    auto inWindow = [this](int32_t mv) { return mv >= traits_.eraseMinMv && mv <= traits_.eraseMaxMv; };
    return busProgram_ && traits_.erasePin != 0 && vccMv_ >= traits_.vccProgramMinMv && inWindow(eraseMv_) &&
           inWindow(vppMv_);
}

// Erase wins where the two Vpp ranges overlap. With Vpp nominally 12'000 and an erase window of
// 11'500 to 12'500, a Vpp of 12'000 fits both, and the level on the erase pin decides.
bool EpromChip::ProgramCondition() const
{
    return busProgram_ && vccMv_ >= traits_.vccProgramMinMv &&
           std::abs(vppMv_ - traits_.vppMv) <= traits_.vppToleranceMv && !EraseCondition();
}

void EpromChip::HoldLines(uint64_t nowNs, const BusLines& lines)
{
    busUnit_ = Wrap(lines.address);
    busData_ = lines.data & Mask();
    // The part's own program lines (its data sheet's programming class).
    busProgram_ = traits_.pulseLines == EpromPulseLines::ChipEnableHigh ? lines.chipEnableHigh && lines.outputEnableHigh
                                                                        : lines.strobe;
    Update(nowNs);
}

bool EpromChip::VppReadable() const
{
    // Read with Vpp at Vcc (or below), in program-verify with Vpp at the
    // programming level, or (the erasable parts) in erase-verify at the erase
    // level; anything between leaves the outputs undefined.
    const bool eraseVerify = traits_.erasePin != 0 && vppMv_ >= traits_.eraseMinMv && vppMv_ <= traits_.eraseMaxMv;
    return traits_.vppPin == 0 || vppMv_ <= vccMv_ + kVppReadMarginMv ||
           std::abs(vppMv_ - traits_.vppMv) <= traits_.vppToleranceMv || eraseVerify;
}

// On false, *value is left untouched. The extra word bypasses stuck bits and marginal cells, which
// belong to the array.
bool EpromChip::ReadUnit(uint32_t unit, uint16_t* value) const
{
    if (vccMv_ < traits_.vccReadMinMv || pulseActive_ || eraseActive_ || !VppReadable())
        return false;
    uint16_t v = ExtraSelected() ? extraWord_ : ReadValue(unit);
    if (const auto it = marginal_.find(Wrap(unit)); it != marginal_.end() && vccMv_ < it->second && !ExtraSelected())
        v = traits_.erased;
    // Inverting comes last, so the complement also covers a marginal cell that has fallen back to
    // the erased level.
    if (traits_.marginPin != 0 && marginMv_ > kHighVoltageMv)
        v = static_cast<uint16_t>(~v);
    *value = v & Mask();
    return true;
}

void EpromChip::RecordRead(uint32_t unit) const
{
    if (recordReads)
        reads.push_back({Wrap(unit), vccMv_});
}

bool EpromChip::BusRead(uint32_t unit, uint16_t* value) const
{
    if (!ReadUnit(unit, value))
        return false;
    RecordRead(unit);
    return true;
}

void EpromChip::Update(uint64_t nowNs)
{
    const bool program = ProgramCondition();
    const bool extra = ExtraSelected();
    // Ending the old pulse before testing for a new one lets one call do both: when the data
    // changes under a steady strobe, the first pulse closes and the next opens at the same nowNs,
    // each with its own width.
    if (pulseActive_ && (!program || busUnit_ != pulseUnit_ || busData_ != pulseData_ || extra != pulseExtra_))
        FinishPulse(nowNs);
    if (program && !pulseActive_) {
        pulseActive_ = true;
        pulseStartNs_ = nowNs;
        pulseUnit_ = busUnit_;
        pulseData_ = busData_;
        pulseExtra_ = extra;
        // Unit, data, extra-word choice and Vcc are copied at the start because the bus fields
        // already hold the new values when FinishPulse runs.
        pulseVccMv_ = vccMv_;
    }
    const bool erase = EraseCondition();
    if (eraseActive_ && !erase)
        FinishErase(nowNs);
    if (erase && !eraseActive_) {
        eraseActive_ = true;
        eraseStartNs_ = nowNs;
    }
}

void EpromChip::FinishPulse(uint64_t nowNs)
{
    pulseActive_ = false;
    const uint64_t width = nowNs - pulseStartNs_;
    // With a minimum of 90'000 ns, a 100'000 ns pulse counts, and an 80'000 ns one only raises
    // shortPulses.
    const bool counted = width >= (pulseExtra_ ? traits_.extraWordMinPulseNs : traits_.minPulseNs);
    if (recordPulses)
        pulses.push_back({pulseUnit_, pulseStartNs_, width, counted, pulseExtra_, pulseVccMv_});
    if (!counted) {
        ++shortPulses;
        return;
    }
    ++countedPulses;
    if (pulseExtra_) {
        extraWord_ = Programmed(extraWord_, pulseData_);
        return;
    }
    uint8_t& given = given_[pulseUnit_];
    // Stops at 255, as wrapping to 0 would make a cell that has had enough pulses look
    // unprogrammed.
    if (given < 0xFF)
        ++given;
    const auto it = needed_.find(pulseUnit_);
    const int needed = it != needed_.end() ? it->second : pulsesNeeded;
    // Only a pulse that reaches the needed count writes, and with its own data: at three needed,
    // the first two leave the cell as it was.
    if (given >= needed)
        cells_[pulseUnit_] = Programmed(cells_[pulseUnit_], pulseData_);
}

void EpromChip::FinishErase(uint64_t nowNs)
{
    eraseActive_ = false;
    if (nowNs - eraseStartNs_ < traits_.eraseMinNs)
        return;
    ++countedErasePulses;
    if (++erasePulsesGiven_ >= erasePulsesNeeded)
        EraseAll();
}

void EpromChip::EraseAll()
{
    std::fill(cells_.begin(), cells_.end(), static_cast<uint16_t>(traits_.erased & Mask()));
    // Each unit has to earn its pulses again after an erase. Stuck bits, marginal cells and
    // per-unit pulse needs describe the part itself and stay.
    std::fill(given_.begin(), given_.end(), 0);
    extraWord_ = static_cast<uint16_t>(traits_.erased & Mask());
    erasePulsesGiven_ = 0;
}

void EpromChip::Sense(const ChipView& view)
{
    // A pin number of 0 means the part has no such pin; it reads as 0 mV and so stays below the
    // high-voltage thresholds.
    auto pinMv = [&view](int pin) { return pin != 0 ? view.Millivolts(pin) : 0; };
    vccMv_ = view.SupplyMillivolts();
    vppMv_ = pinMv(traits_.vppPin);
    eraseMv_ = pinMv(traits_.erasePin);
    marginMv_ = pinMv(traits_.marginPin);
    extraMv_ = pinMv(traits_.extraWordPin);
    // Has to run after vppMv_ and vccMv_ are set, which it uses, and before Update, which needs
    // the bus fields it fills.
    if (traits_.pins)
        SensePins(view);
    Update(view.NowNs());
}

void EpromChip::SensePins(const ChipView& view)
{
    const EpromPinWiring& w = *traits_.pins;
    auto level = [&view](int pin) { return pin != 0 && view.Level(pin); };
    bool selected = true;
    for (const int p : w.selectLow)
        selected = selected && !level(p);
    // Since level() gives false for pin 0, an absent pin passes the low test by itself but has to
    // be let through explicitly here.
    for (const int p : w.selectHigh)
        selected = selected && (p == 0 || level(p));
    uint32_t unit = 0;
    for (size_t i = 0; i < w.address.size(); ++i)
        if (level(w.address[i]))
            unit |= 1u << i;
    uint16_t data = 0;
    for (size_t i = 0; i < w.data.size(); ++i)
        if (level(w.data[i]))
            data = static_cast<uint16_t>(data | (1u << i));
    const bool programVoltage = vppMv_ > kHighVoltageMv;
    const bool programLow = w.programStrobe != 0 && !level(w.programStrobe);
    const bool readLow = w.readStrobe != 0 && !level(w.readStrobe);
    // One strobe for both: the programming voltage tells a pulse from a read.
    const bool sharedStrobe = w.readStrobe == w.programStrobe;
    // The security level: shown, or programmed, with Vpp on its pin.
    const bool securityMode = w.securityVppPin != 0 && view.Millivolts(w.securityVppPin) > kHighVoltageMv;
    showingSecurity_ = securityMode && readLow && vccMv_ >= traits_.vccReadMinMv;
    if (securityMode && !readLow && programVoltage && w.securityPin != 0 && !level(w.securityPin))
        secured = true;
    // Kept before reading_ is overwritten, so that a strobe held low over several Sense calls is
    // recorded as one read per address.
    const bool wasReading = reading_;
    reading_ = selected && readLow && vccMv_ >= traits_.vccReadMinMv && !(sharedStrobe && programVoltage) &&
               !securityMode;
    // A read cycle: the strobe going active, or the address moving under it.
    if (reading_ && (!wasReading || Wrap(unit) != readingUnit_))
        RecordRead(unit);
    readingUnit_ = Wrap(unit);
    busUnit_ = Wrap(unit);
    busData_ = data & Mask();
    busProgram_ = selected && programLow && (!sharedStrobe || programVoltage) && !securityMode;
}

ChipOutput EpromChip::Output(int packagePin) const
{
    if (showingSecurity_ && packagePin == traits_.pins->securityPin)
        return {secured ? Drive::Low : Drive::High, 0};
    if (!reading_ || packagePin < 1 || packagePin > traits_.pinCount)
        return {};
    const int bit = dataBitOfPin_[static_cast<size_t>(packagePin)];
    if (bit < 0)
        return {};
    uint16_t value = 0;
    // Uses ReadUnit, not BusRead, so that asking for each data pin's level adds nothing to the
    // read record.
    ReadUnit(busUnit_, &value);
    return {(value >> bit) & 1 ? Drive::High : Drive::Low, 0};
}

int32_t EpromChip::MaxMillivolts(int packagePin) const
{
    // Absent pins are stored as 0 in the traits, so pin 0 would otherwise match one of them and
    // get the high limit.
    if (packagePin == 0)
        return kSignalLimitMv;
    if (packagePin == traits_.vppPin || packagePin == traits_.erasePin || packagePin == traits_.marginPin ||
        packagePin == traits_.extraWordPin || (traits_.pins && packagePin == traits_.pins->securityVppPin)) {
        // A nominal 12'750 gives 14'250; on a part with an erase pin the limit rises to 14'600.
        const int32_t limit = traits_.vppMv + kHighPinMarginMv;
        return traits_.erasePin != 0 ? std::max(limit, kEraseLevelLimitMv) : limit;
    }
    return kSignalLimitMv;
}

} // namespace velora::sim
