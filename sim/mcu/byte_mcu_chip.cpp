// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/byte_mcu_chip.h"

#include "device/device_record.h"
#include "device/device_tables.h"

#include <algorithm>
#include <bit>

namespace velora::sim {

namespace {

// Simulates byte-wide microcontroller memories whose reads, program pulses and erases depend on
// voltage windows at their pins. A table row chosen by algorithm and variant gives each part its
// pins, windows and timings. Sense stores pin levels and SetBus stores the bus state; both then
// run Update, which finds where a pulse or erase starts and stops and hands its end to EndPulse or
// EndErase. Those two change the code and security bytes only if the width was long enough. Drives
// tells whether the part answers a read, and Read gives the byte.
struct PersonalityRow {
    int firstAlgorithm;
    int lastAlgorithm;
    int variant; // -1 any, 0 Variant 0, 1 any other
    ByteMcuPersonality personality;
};

constexpr uint64_t kUs = 1000;
constexpr uint64_t kMs = 1000 * kUs;

// clang-format off
// 40-pin parts, Vcc on pin 40 and ground on pin 20; package pin p sits at socket
// pin p + 4. The windows in mV: a mode pin raised, the programming voltage.
constexpr PinWindow kVpp(uint8_t pin) { return {pin, 12'000, 13'600}; }
constexpr PinWindow kHigh(uint8_t pin) { return {pin, 17'000, 23'600}; }
constexpr PinWindow kEntry(uint8_t pin) { return {pin, 11'000, 12'100}; }

// On algorithm 170 one pin carries both jobs: programming ends at 13,400 mV and erasing starts at
// 13,500, so no level does both, while the read window spans the two. A row that is not strobed,
// such as 102, gets its pulse from the pin levels alone.
constexpr PersonalityRow kPersonalities[] = {
    // algorithms  Variant  name                 pins Vcc Gnd erased read pins                      program pins                                  strobed min pulse  counter security  erase pin                 erase    rating  mode settle
    {102, 102, -1, {"MCU102 mux EPROM",  40,  40, 20, 0x00, {kHigh(7)},                   {kHigh(7), kVpp(26), kHigh(25)},            false,  90 * kUs, false,  0, 0,    {},                       0,       24'500,         0}},
    {103, 103, -1, {"MCU103 mux EPROM",  40,  40, 20, 0x00, {PinWindow{7, 11'500, 13'600}}, {PinWindow{7, 11'500, 13'600}, kVpp(26)}, true,   90 * kUs, false, 27, 0x1F, {},                       0,       14'000,         0}},
    {109, 109, -1, {"MCU109 EPROM",      40,  40, 20, 0xFF, {PinWindow{5, 4'500, 13'600}},  {kVpp(5)},                                true,  900 * kUs, false,  0, 0,    {},                       0,       14'000,         0}},
    {170, 170, -1, {"MCU170 EEPROM",     40,  40, 20, 0xFF, {PinWindow{31, 11'000, 14'600}}, {PinWindow{31, 11'000, 13'400}},         true,   90 * kUs, false,  0, 0,    {31, 13'500, 14'600},      50 * kMs, 15'000,         0}},
    {160, 161, -1, {"MCU160 OTP",        40,  40, 20, 0xFF, {kVpp(21)},                   {kVpp(21)},                                 true,   90 * kUs, true,   0, 0,    {},                       0,       14'000,         0}},
    {162, 162,  0, {"MCU162 OTP",        40,  40, 20, 0xFF, {kEntry(18)},                 {kEntry(18), kVpp(19)},                     true,   90 * kUs, false,  0, 0,    {},                       0,       14'000,         0}},
    {162, 162,  1, {"MCU162 OTP (B)",    40,  40, 20, 0xFF, {kEntry(17)},                 {kEntry(17), kVpp(18)},                     true,   90 * kUs, false,  0, 0,    {},                       0,       14'000,         0}},
    {163, 163, -1, {"MCU163 OTP",        40,  40, 20, 0xFF, {kVpp(12)},                   {kVpp(30), kVpp(12)},                       true,   90 * kUs, false,  0, 0,    {},                       0,       14'000,         0}},
    {164, 164,  0, {"MCU164 OTP",        40,  40, 20, 0xFF, {kVpp(18)},                   {kVpp(19)},                                 true,   90 * kUs, false,  0, 0,    {},                       0,       14'000, 90 * kMs}},
    {164, 164,  1, {"MCU164 OTP (B)",    40,  40, 20, 0xFF, {kVpp(17)},                   {kVpp(18)},                                 true,   90 * kUs, false,  0, 0,    {},                       0,       14'000, 90 * kMs}},
    {165, 165, -1, {"MCU165 OTP",        40,  40, 20, 0xFF, {kVpp(12)},                   {kVpp(30)},                                 true,   90 * kUs, false,  0, 0,    {},                       0,       14'000,         0}},
};
// clang-format on

constexpr uint32_t kMaxCodeBytes = 0x10000;
// The value 170's security byte takes when written; an erased one reads FFh.
constexpr uint8_t kSecuredValue = 0x08;
constexpr int32_t kHighVoltageMv = 7500;

} // namespace

const ByteMcuPersonality* ByteMcuPersonalityFor(int algorithm, int variant)
{
    // The variant is compared only as zero or not zero: variant 3 of algorithm 162 fails the row
    // marked 0 (false == true is false) and takes the row marked 1.
    for (const PersonalityRow& row : kPersonalities)
        if (algorithm >= row.firstAlgorithm && algorithm <= row.lastAlgorithm &&
            (row.variant < 0 || (row.variant == 0) == (variant == 0)))
            return &row.personality;
    return nullptr;
}

std::unique_ptr<SimChip> MakeByteMcuChip(const DeviceRecord& device)
{
    const ByteMcuPersonality* p = ByteMcuPersonalityFor(device.AlgorithmNumber, device.Variant);
    if (!p || PackagePinCount(device.PackageIndex) != p->pinCount || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxCodeBytes)
        return nullptr;
    // Addresses wrap with a mask, so the size is rounded up to a power of two: 1800h becomes
    // 2000h. The checks above keep 0 out and limit the result to 10000h.
    return std::make_unique<ByteMcuChip>(*p, std::bit_ceil(device.DeviceSize));
}

ByteMcuChip::ByteMcuChip(const ByteMcuPersonality& personality, uint32_t codeBytes)
    : SimChip(personality.pinCount, {personality.vccPin}, {personality.gndPin}),
      eraseNeededNs(personality.eraseNs),
      p_(personality),
      codeMask_(codeBytes - 1),
      code_(codeBytes, personality.erased),
      codePulses_(codeBytes, 0),
      security_(personality.erasePin.pin ? 0xFF : personality.erased)
{
}

bool ByteMcuChip::Holds(const PinWindow& w) const
{
    // A window with pin 0 names no pin and counts as held, so it cannot block the all_of checks.
    if (w.pin == 0 || w.pin >= pinMv_.size())
        return true;
    const int32_t mv = pinMv_[w.pin];
    return mv >= w.minMv && mv <= w.maxMv;
}

bool ByteMcuChip::ProgramPinsHold() const
{
    return std::all_of(p_.programPins.begin(), p_.programPins.end(), [this](const PinWindow& w) { return Holds(w); });
}

void ByteMcuChip::Sense(const ChipView& view)
{
    const int32_t supply = view.SupplyMillivolts();
    // Both supply edges in this method compare with supplyMv_ from the previous call, so it must
    // not be overwritten before the second check. Update comes last because it needs the new
    // levels.
    if (supplyMv_ < kReadSupplyMinMv && supply >= kReadSupplyMinMv)
        counter_ = 0; // power-on clears the address counter
    bool highVoltage = false;
    for (int pin = 1; pin <= PinCount() && pin < static_cast<int>(pinMv_.size()); ++pin) {
        const int32_t mv = view.Millivolts(pin);
        pinMv_[static_cast<size_t>(pin)] = mv;
        peakMv_[static_cast<size_t>(pin)] = std::max(peakMv_[static_cast<size_t>(pin)], mv);
        highVoltage = highVoltage || mv > kHighVoltageMv;
    }
    // Counts each time the supply falls below the read minimum while some pin is above 7.5 V.
    if (supplyMv_ >= kReadSupplyMinMv && supply < kReadSupplyMinMv && highVoltage)
        ++supplyLostUnderHv_;
    supplyMv_ = supply;
    Update(view.NowNs());
}

int32_t ByteMcuChip::MaxMillivolts(int packagePin) const
{
    // Without the test for 0, an unused window would match a query for pin 0.
    const auto listed = [packagePin](const PinWindow& w) { return w.pin != 0 && w.pin == packagePin; };
    if (std::any_of(p_.readPins.begin(), p_.readPins.end(), listed) ||
        std::any_of(p_.programPins.begin(), p_.programPins.end(), listed) || listed(p_.erasePin))
        return p_.ratingMv;
    return 7000;
}

void ByteMcuChip::SetBus(const ByteMcuBus& bus, uint64_t nowNs)
{
    bus_ = bus;
    Update(nowNs);
}

bool ByteMcuChip::ReadPinsHold() const
{
    return std::all_of(p_.readPins.begin(), p_.readPins.end(), [this](const PinWindow& w) { return Holds(w); });
}

void ByteMcuChip::Update(uint64_t nowNs)
{
    const bool readHolds = ReadPinsHold();
    // The time is taken only when the windows begin to hold; retaking it on each call would keep
    // restarting the settling time.
    if (readHolds && !readHeld_)
        readHeldSinceNs_ = nowNs;
    readHeld_ = readHolds;
    const bool programHolds = ProgramPinsHold();
    if (programHolds && !programHeld_)
        programHeldSinceNs_ = nowNs;
    programHeld_ = programHolds;
    const bool powered = supplyMv_ >= kProgramSupplyMinMv && supplyMv_ <= kSupplyMaxMv;
    // A pulse that starts before the mode pins settled is not one; once started
    // it lasts while the pins hold.
    const bool pulse = powered && programHolds && (!p_.strobed || bus_.strobe) &&
                       (pulsing_ || Settled(programHeldSinceNs_, nowNs));
    // The width counts from the first Update that finds every condition true, so it is only as
    // fine as the calls to Sense and SetBus.
    if (pulse && !pulsing_) {
        pulsing_ = true;
        pulseStartNs_ = nowNs;
    }
    // When the pulse ends, bus_ already holds the new state, so the data and target to program are
    // kept from the last Update inside the pulse.
    if (pulse)
        pulseBus_ = bus_; // the data and address as the pulse ends
    if (!pulse && pulsing_) {
        pulsing_ = false;
        EndPulse(nowNs);
    }
    // The erase needs both the pin window and the bus request, and losing either one, or the
    // supply, ends it.
    const bool erase = powered && p_.erasePin.pin && Holds(p_.erasePin) && bus_.erase;
    if (erase && !erasing_) {
        erasing_ = true;
        eraseStartNs_ = nowNs;
    }
    if (!erase && erasing_) {
        erasing_ = false;
        EndErase(nowNs);
    }
}

bool ByteMcuChip::InSecurityLocation() const
{
    // On algorithm 103 this means pin 27 below 800 mV and address 1Fh. A security pin of 0 means
    // the part has no such location.
    return p_.securityPin && pinMv_[p_.securityPin] < 800 && bus_.address == p_.securityAddress;
}

uint32_t ByteMcuChip::CellAddress() const
{
    // A part with a counter ignores the bus address. The mask wraps both sources into the code
    // array.
    return (p_.counter ? counter_ : bus_.address) & codeMask_;
}

void ByteMcuChip::EndPulse(uint64_t nowNs)
{
    const uint64_t width = nowNs - pulseStartNs_;
    // Recorded before the width check, so pulses that turn out too short are listed as well. The
    // list stops growing at its limit, but programming goes on.
    if (pulses_.size() < kMaxRecordedPulses)
        pulses_.push_back({CellAddress(), static_cast<uint32_t>(width / kUs), pulseBus_.code});
    if (width < p_.minPulseNs) {
        ++refused_;
        return;
    }
    const auto charged = [this](uint16_t& n) {
        // The count stops at its maximum instead of wrapping to 0, which would make a programmed
        // cell look short of pulses again.
        if (n < UINT16_MAX)
            ++n;
        // With pulsesNeeded at 3, two pulses leave the cell alone and the third moves it, using
        // the third pulse's data.
        return n >= pulsesNeeded;
    };
    // A part erased to 00h gains ones: data A5h with stuck bit 01h gives A4h. One erased to FFh
    // loses them: A5h with stuck bit 02h leaves A7h.
    const auto move = [this](uint8_t& cell, uint8_t data, uint8_t stuck) {
        // Cells move away from the erased level only.
        if (p_.erased == 0x00)
            cell |= data & static_cast<uint8_t>(~stuck);
        else
            cell &= data | stuck;
    };
    // Security is handled before the check that blocks code writes, so a secured part still takes
    // security pulses.
    if (InSecurityLocation() || pulseBus_.target == ByteMcuTarget::Security) {
        if (charged(securityPulses_))
            move(security_, pulseBus_.data, 0);
        return;
    }
    // Only a part with an erase pin refuses code pulses once secured.
    if (pulseBus_.target != ByteMcuTarget::Code || (p_.erasePin.pin && Secured()))
        return;
    const uint32_t a = CellAddress();
    if (charged(codePulses_[a]))
        move(code_[a], pulseBus_.data, a == (stuckAddress & codeMask_) ? stuckMask : 0);
}

void ByteMcuChip::EndErase(uint64_t nowNs)
{
    if (nowNs - eraseStartNs_ < eraseNeededNs)
        return;
    // Any erase that lasted long enough counts as a step, even if the target matches neither
    // branch. The array and the security byte are cleared by separate steps, so after an array
    // erase alone a secured part stays secured.
    ++eraseSteps_;
    if (bus_.target == ByteMcuTarget::EraseArray) {
        std::fill(code_.begin(), code_.end(), p_.erased);
        // The pulse counts go back to 0 with the cells; otherwise an erased byte would program on
        // its first pulse whatever pulsesNeeded says.
        std::fill(codePulses_.begin(), codePulses_.end(), 0);
    } else if (bus_.target == ByteMcuTarget::EraseSecurity) {
        security_ = 0xFF;
        securityPulses_ = 0;
    }
}

bool ByteMcuChip::Drives(uint64_t nowNs) const
{
    if (supplyMv_ < kReadSupplyMinMv || supplyMv_ > kSupplyMaxMv)
        return false;
    // Either set of windows will do, since on some parts, such as 165, reading and programming use
    // different pins. The settling time is checked against nowNs, so the answer can change without
    // a new Update.
    return (readHeld_ && Settled(readHeldSinceNs_, nowNs)) || (programHeld_ && Settled(programHeldSinceNs_, nowNs));
}

uint8_t ByteMcuChip::Read() const
{
    // Read does not check supply or pin windows itself; Drives covers those. It only notes the
    // supply it was read at.
    lastReadMv_ = supplyMv_;
    if (InSecurityLocation())
        return security_;
    // A written security byte hides the code of the EEPROM part.
    if (p_.erasePin.pin && Secured())
        return 0x00;
    return code_[CellAddress()];
}

bool ByteMcuChip::Secured() const
{
    // The unsecured value is FFh on a part with an erase pin, otherwise the erased level, and any
    // other value counts as secured.
    return security_ != (p_.erasePin.pin ? 0xFF : p_.erased);
}

void ByteMcuChip::Secure()
{
    // Sets the byte directly, with no pulse, width check or count.
    security_ = p_.erasePin.pin ? kSecuredValue : 0xFF;
}

} // namespace velora::sim
