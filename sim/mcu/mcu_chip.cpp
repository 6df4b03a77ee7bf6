// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/mcu_chip.h"

#include <algorithm>

namespace velora::sim {

namespace {

// clang-format off
// Flash personalities: write, signature addresses, supply minimum, write and
// erase windows of the Vpp pin and its rating, write and erase times, lock byte,
// option byte, inverted cells.
constexpr Mcu51Flash kAt89C5xFlash = {
    Mcu51Write::Strobed, {0x30, 0x31, 0x32}, 0, 11'400, 12'600, 11'400, 12'600, 13'000, 500'000, 9'000'000,
    false, false, false, 0, 0};
constexpr Mcu51Flash kAt89C5x20PinFlash = {
    Mcu51Write::Strobed, {0x00, 0x01, 0x02}, 0, 11'400, 12'600, 11'400, 12'600, 13'000, 500'000, 9'000'000,
    false, false, false, 0, 0};
// Programs and erases at a supply 0.6 V below 5 V (4.4 V, a window of 3.9-4.9 V:
// full 5 V is refused); erases at 14 V; its option byte takes four pulses.
constexpr Mcu51Flash kW78E5xFlash = {
    Mcu51Write::Pulsed, {0x00, 0x01, 0x02}, 3'900, 12'200, 13'300, 13'800, 14'600, 15'000, 0, 40'000'000,
    false, true, false, 4'900, 4};
// A byte write takes 300 us: more than a few polls, within the fifty 10 us polls
// the part's programming allows.
constexpr Mcu51Flash kPolledFlash = {
    Mcu51Write::Command, {0x30, 0x31, 0x32}, 0, 11'400, 12'600, 0, 0, 13'000, 300'000, 1'000'000'000,
    false, false, true, 0, 0};

struct PersonalityRow {
    int algorithm;
    Mcu51Personality personality;
};
// The parts of the demo library, by the algorithm of the module that programs
// them: 40-pin parts with EA/Vpp on pin 31 and Vcc on 40, and the 24-pin
// counter-addressed part with Vpp on pin 3.
constexpr PersonalityRow kPersonalities[] = {
    // alg   name              pins Vcc Gnd Vpp entry  code    table locks signature           option config min pulse  table sized by page
    {100, {"87C51",            40,  40, 20, 31, 29,   0x1000,  64,   3,   {0x89, 0x51, 0xFD}, true,  false, 90'000,    true}},
    {101, {"8751BH",           40,  40, 20, 31, 29,   0x1000,   0,   1,   {0x89, 0x31, 0xFF}, false, false, 90'000,    false}},
    {104, {"87C51 (T16)",      40,  40, 20, 31,  0,   0x1000,  16,   2,   {0x15, 0x51, 0xFF}, false, false, 90'000,    false}},
    {107, {"87C52X2",          40,  40, 20, 31, 30,   0x2000, 128,   3,   {0xDA, 0x52, 0x01}, false, true,  90'000,    false}},
    {173, {"87C751",           24,  24, 12,  3,  0,   0x0800,  32,   2,   {0x15, 0x75, 0x01}, false, false, 90'000,    true}},
    // The electrically erasable parts, with their flash personality last
    // (mcu51_flash.h): PSEN (29) low holds the AT89C5x-type 40-pin part in
    // programming mode; the 20-pin part has its RST/Vpp on pin 1 and an address
    // counter.
    {105, {"AT89C51",          40,  40, 20, 31, 29,   0x1000,   0,   3,   {0x1E, 0x51, 0xFF}, false, false,      0,    false, kAt89C5xFlash}},
    {106, {"AT89C2051",        20,  20, 10,  1,  0,   0x0800,   0,   2,   {0x1E, 0x21, 0xFF}, false, false,      0,    false, kAt89C5x20PinFlash}},
    {108, {"W78E52",           40,  40, 20, 31,  0,   0x2000,   0,   0,   {0xDA, 0x52, 0xFF}, false, false, 90'000,    false, kW78E5xFlash}},
    {118, {"89C54 (polled)",   40,  40, 20, 31,  0,   0x4000,   0,   0,   {0xBF, 0x54, 0xFF}, false, false,      0,    false, kPolledFlash}},
};
// clang-format on

} // namespace

const Mcu51Personality* Mcu51PersonalityFor(int algorithm)
{
    for (const PersonalityRow& row : kPersonalities)
        if (row.algorithm == algorithm)
            return &row.personality;
    return nullptr;
}

std::unique_ptr<Mcu51Chip> CreateMcu51Chip(int algorithm)
{
    const Mcu51Personality* p = Mcu51PersonalityFor(algorithm);
    return p ? std::make_unique<Mcu51Chip>(*p) : nullptr;
}

namespace {

// A part's supply or ground pins: the first, and the second where it has one.
std::vector<int> SupplyPins(uint8_t first, uint8_t second)
{
    if (second == 0)
        return {first};
    return {first, second};
}

} // namespace

Mcu51Chip::Mcu51Chip(const Mcu51Personality& personality)
    : SimChip(personality.pinCount, SupplyPins(personality.vccPin, personality.vccPin2),
              SupplyPins(personality.gndPin, personality.gndPin2)),
      signature(personality.signature),
      eraseNeededNs(personality.flash.eraseNs),
      writeNeededNs(personality.flash.writeNs),
      p_(personality),
      codeMask_(personality.codeBytes - 1),
      encMask_(personality.encBytes > 0 ? personality.encBytes - 1u : 0u),
      code_(personality.codeBytes, 0xFF),
      codePulses_(personality.codeBytes, 0),
      enc_(personality.encBytes, 0xFF),
      encPulses_(personality.encBytes, 0)
{
}

void Mcu51Chip::Sense(const ChipView& view)
{
    // A second supply or ground pin counts only tied to its rail by a switch.
    const bool secondPins =
        (p_.vccPin2 == 0 || view.Supplied(p_.vccPin2)) && (p_.gndPin2 == 0 || view.Grounded(p_.gndPin2));
    const int32_t supply = secondPins ? view.SupplyMillivolts() : 0;
    // Power-on reset: the address counter starts from 0.
    if (supplyMv_ < kReadSupplyMinMv && supply >= kReadSupplyMinMv)
        counter_ = 0;
    supplyMv_ = supply;
    entryLow_ = p_.entryPin == 0 || !view.Level(p_.entryPin);
    const int32_t vpp = view.Millivolts(p_.vppPin);
    const int32_t vppMin = p_.flash.writeVppMinMv ? p_.flash.writeVppMinMv : kVppMinMv;
    const int32_t vppMax = p_.flash.writeVppMaxMv ? p_.flash.writeVppMaxMv : kVppMaxMv;
    const bool ready =
        supply >= ProgramSupplyMinMv() && supply <= ProgramSupplyMaxMv() && entryLow_ && vpp >= vppMin && vpp <= vppMax;
    if (ready && !ready_)
        readySinceNs_ = view.NowNs();
    ready_ = ready;
    if (p_.flash.write != Mcu51Write::None)
        SenseFlash(view);
}

int32_t Mcu51Chip::MaxMillivolts(int packagePin) const
{
    if (packagePin != p_.vppPin || FiveVoltPart())
        return 7000;
    return p_.flash.vppRatingMv ? p_.flash.vppRatingMv : kVppRatingMv;
}

bool Mcu51Chip::Readable() const
{
    return supplyMv_ >= kReadSupplyMinMv && supplyMv_ <= kSupplyMaxMv && entryLow_;
}

uint8_t Mcu51Chip::ReadCode(uint32_t address) const
{
    if (!Readable())
        return 0xFF;
    lastReadMv_ = supplyMv_;
    if (p_.flash.optionByte && address == 0xFFFF)
        return option_;
    if (CodeHidden())
        return 0xFF;
    const uint8_t code = Code(address);
    if (enc_.empty())
        return code;
    return static_cast<uint8_t>(~(code ^ enc_[address & encMask_]));
}

uint8_t Mcu51Chip::ReadEncTable(uint32_t index) const
{
    if (!Readable() || Locked(2) || enc_.empty())
        return 0xFF;
    return enc_[index & encMask_];
}

uint8_t Mcu51Chip::ReadSignature(uint8_t address) const
{
    if (!Readable())
        return 0xFF;
    for (size_t i = 0; i < signature.size(); ++i)
        if (address == p_.flash.signatureAt[i])
            return p_.flash.optionByte && CodeHidden() ? 0xFF : signature[i];
    switch (address) {
    case 0xFC: return p_.optionRegister ? option_ : 0xFF;
    case 0x80:
    case 0x81: return p_.configBytes ? config_[address & 1] : 0xFF;
    default: return 0xFF;
    }
}

uint8_t Mcu51Chip::LockState() const
{
    return Readable() ? locks_ : 0xFF;
}

bool Mcu51Chip::Charged(uint16_t& pulses) const
{
    if (pulses < UINT16_MAX)
        ++pulses;
    return pulses >= pulsesNeeded;
}

void Mcu51Chip::Pulse(Mcu51Target target, uint32_t address, uint8_t data, uint64_t startNs, uint64_t endNs)
{
    if (!ready_ || readySinceNs_ > startNs || endNs < startNs + p_.minPulseNs) {
        ++refused_;
        return;
    }
    ++counted_;
    switch (target) {
    case Mcu51Target::Code: {
        const uint32_t i = address & codeMask_;
        const uint8_t stuck = i == (stuckAddress & codeMask_) ? stuckMask : 0;
        if (!CodeLocked() && Charged(codePulses_[i]))
            code_[i] &= data | stuck;
        break;
    }
    case Mcu51Target::EncTable:
        if (!enc_.empty() && !Locked(1) && Charged(encPulses_[address & encMask_]))
            enc_[address & encMask_] &= data;
        break;
    case Mcu51Target::LockBit1:
    case Mcu51Target::LockBit2:
    case Mcu51Target::LockBit3: {
        const int bit = static_cast<int>(target) - static_cast<int>(Mcu51Target::LockBit1) + 1;
        if (bit <= p_.lockBits && Charged(lockPulses_[static_cast<size_t>(bit - 1)]))
            locks_ |= static_cast<uint8_t>(1u << (bit - 1));
        break;
    }
    case Mcu51Target::OptionRegister:
        // An option byte has a lock bit of its own and stays programmable; it
        // takes its data only after the pulses it needs.
        if (p_.flash.optionByte ? Charged(optionPulses_) && optionPulses_ >= p_.flash.optionPulses
                                : p_.optionRegister && !Locked(1) && Charged(optionPulses_))
            option_ &= data;
        break;
    case Mcu51Target::ConfigByte:
        if (p_.configBytes && !Locked(1) && (address & 0xFE) == 0x80 && Charged(configPulses_[address & 1]))
            config_[address & 1] &= data;
        break;
    case Mcu51Target::LockByte: break;
    }
}

void Mcu51Chip::Secure(int level)
{
    for (int bit = 1; bit <= std::min<int>(level, p_.lockBits); ++bit)
        locks_ |= static_cast<uint8_t>(1u << (bit - 1));
    if (p_.flash.optionByte && level > 0)
        option_ &= 0xFE;
}

} // namespace velora::sim
