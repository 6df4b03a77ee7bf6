// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/uv_epld_chips.h"

#include "sim/sim_module.h"

#include <algorithm>
#include <cstring>

namespace velora::sim {

namespace {

// Simulates EPROM-cell logic chips together with the register image that drives them. The image
// passes register accesses to the socketed chip, where strobe writes open and close a pulse, while
// Sense supplies the voltages that decide whether it counts. Counted pulses add up per cell in
// counts_, and Word works out the data from them at each read. Pulses and reads are judged by the
// last sensed voltages, so levels must be sensed before the register access that relies on them.
// MakeUvEpld supplies the pins, levels, signature and security word of a member.
constexpr int32_t kWindowMv = 300;    // a programming or read level counts within 0.3 V
constexpr int32_t kVccWindowMv = 500; // Vcc within 0.5 V of the level the chip needs
constexpr int kSignatureVcc = 50;     // the signature words answer at 5.0 V
constexpr int kAddressLevel = 137;    // the 254 type's pins 18 and 23 for the high row and column bits
constexpr int kAddressPinRow = 18;
constexpr int kAddressPinColumn = 23;

std::array<uint8_t, 11> Text(const char* text, uint8_t b8, uint8_t b9, uint8_t b10)
{
    std::array<uint8_t, 11> bytes{};
    // Copies exactly eight characters and no terminator, so the text must be at least that long.
    std::memcpy(bytes.data(), text, 8);
    bytes[8] = b8;
    bytes[9] = b9;
    bytes[10] = b10;
    return bytes;
}

std::array<uint8_t, 11> AllOnes()
{
    std::array<uint8_t, 11> bytes{};
    bytes.fill(0xFF);
    return bytes;
}

} // namespace

UvEpldChip::UvEpldChip(const UvEpldChipType& t, std::vector<int> vcc, std::vector<int> gnd)
    : SimChip(48, std::move(vcc), std::move(gnd)),
      type(t)
{
}

void UvEpldChip::Sense(const ChipView& view)
{
    vccMv_ = view.SupplyMillivolts();
    for (const int pin : {type_.readPin, type_.vppPin, kAddressPinRow, kAddressPinColumn})
        pinMv_[pin] = view.Millivolts(pin);
    // Keeps the lowest level seen during the pulse, so a dip spoils it even if the pin has
    // recovered by the end.
    if (pulsing_)
        pulseMinMv_ = std::min(pulseMinMv_, pinMv_[type_.vppPin]);
}

int32_t UvEpldChip::MaxMillivolts(int packagePin) const
{
    const bool high = packagePin == type_.readPin || packagePin == type_.vppPin ||
                      (type_.highAddressPins && (packagePin == kAddressPinRow || packagePin == kAddressPinColumn));
    // 14.8 V leaves room above 14.0 V, the highest level in the type table.
    return high ? 14800 : 7000;
}

bool UvEpldChip::At(int pin, int level) const
{
    const auto it = pinMv_.find(pin);
    // A pin not sensed yet counts as 0 V. Levels are in 0.1 V: 127 accepts 12400 to 13000 mV.
    const int32_t mv = it == pinMv_.end() ? 0 : it->second;
    return mv >= level * 100 - kWindowMv && mv <= level * 100 + kWindowMv;
}

bool UvEpldChip::VccWithin(int level) const
{
    return vccMv_ >= level * 100 - kVccWindowMv && vccMv_ <= level * 100 + kVccWindowMv;
}

std::pair<int, int> UvEpldChip::Address() const
{
    int row = regs_[UvEpldRegisters::kRow];
    int column = regs_[UvEpldRegisters::kColumn];
    // Without 13.7 V on the pins, row 9 becomes 9 & 7 = 1 and column 38 becomes 38 & 31 = 6, so
    // this type's security word {9, 38} needs both pins raised.
    if (type_.highAddressPins) {
        // The high row and column bits come on pins 18 and 23 at 13.7 V; a
        // logic level there addresses the low word.
        if (!At(kAddressPinRow, kAddressLevel))
            row &= 7;
        if (!At(kAddressPinColumn, kAddressLevel))
            column &= 31;
    }
    return {row, column};
}

uint8_t UvEpldChip::Word(int row, int column) const
{
    const auto it = counts_.find({row, column});
    // A word without a counted pulse has no entry and reads as blank, 0.
    if (it == counts_.end())
        return 0;
    const auto needed = wordPulsesNeeded.find({row, column});
    const int n = needed == wordPulsesNeeded.end() ? pulsesNeeded : needed->second;
    uint8_t word = 0;
    // The floor of 1 keeps a need of 0 from showing unpulsed cells as programmed; a negative need
    // leaves the word at 0. With n = 2 and counts of 2 and 1 on bits 0 and 1, the word is 0x01.
    for (int k = 0; k < 8; ++k)
        if (n >= 0 && it->second[static_cast<size_t>(k)] >= std::max(n, 1))
            word |= static_cast<uint8_t>(1 << k);
    return word;
}

bool UvEpldChip::Blank() const
{
    // Asks Word instead of testing for entries, because a word whose cells are still short of
    // their needed pulses has an entry but reads 0.
    for (const auto& [address, c] : counts_)
        if (Word(address.first, address.second) != 0)
            return false;
    return !secured_;
}

int UvEpldChip::PulsesAt(int row, int column) const
{
    // Goes by the pulse log, so pulses that did not count are included.
    return static_cast<int>(std::count_if(pulses_.begin(), pulses_.end(),
                                          [&](const Pulse& p) { return p.row == row && p.column == column; }));
}

void UvEpldChip::Write(int reg, uint8_t value, uint64_t nowNs)
{
    if (reg < 0 || reg >= static_cast<int>(regs_.size()))
        return;
    const uint8_t before = regs_[static_cast<size_t>(reg)];
    regs_[static_cast<size_t>(reg)] = value;
    if (reg != UvEpldRegisters::kStrobe)
        return;
    // Only the change to 2 starts a pulse; writing 2 again neither restarts it nor resets its
    // start time. The mode matters only here, so changing it later does not end the pulse.
    if (value == 2 && before != 2 && regs_[UvEpldRegisters::kMode] == 2) {
        pulsing_ = true;
        pulseStartNs_ = nowNs;
        const auto it = pinMv_.find(type_.vppPin);
        pulseMinMv_ = it == pinMv_.end() ? 0 : it->second;
    } else if (value != 2 && pulsing_) {
        EndPulse(nowNs);
    }
}

void UvEpldChip::EndPulse(uint64_t nowNs)
{
    pulsing_ = false;
    // Address and data are taken as the pulse ends, so the registers and the high address pins
    // must hold until the strobe leaves 2.
    const auto [row, column] = Address();
    const uint8_t data = regs_[UvEpldRegisters::kData];
    const uint64_t width = nowNs - pulseStartNs_;
    const int32_t level = type_.vppLevel * 100;
    const bool counted =
        VccWithin(type_.vccProgram) && width >= minPulseNs && pulseMinMv_ >= level - kWindowMv && pulseMinMv_ <= level + kWindowMv;
    // Logged before the check, so rejected pulses stay visible in Pulses() with their width and
    // level.
    pulses_.push_back({row, column, data, width, pulseMinMv_, counted});
    if (!counted)
        return;
    std::array<uint16_t, 8>& cells = counts_[{row, column}];
    for (int k = 0; k < 8; ++k) {
        if (!((data >> k) & 1))
            continue;
        if (stuckCell[0] == row && stuckCell[1] == column && stuckCell[2] == k)
            continue;
        uint16_t& c = cells[static_cast<size_t>(k)];
        // Stops at 0xFFFF; wrapping to 0 would turn a programmed cell blank again.
        if (c < 0xFFFF)
            ++c;
    }
    // The security word secures the chip once its bit holds.
    if (std::make_pair(row, column) == type_.securityWord && (Word(row, column) & type_.securityData))
        secured_ = true;
}

uint8_t UvEpldChip::Read(int reg) const
{
    if (reg != UvEpldRegisters::kRow || regs_[UvEpldRegisters::kMode] != 3 || vccMv_ < 4000)
        return 0;
    const auto [row, column] = Address();
    // The signature words, at their own level and Vcc.
    const bool signatureVcc = VccWithin(type_.signatureColumnLow == 0 ? type_.vccRead : kSignatureVcc);
    if (type_.signatureColumnLow == 0) {
        // Row 10 and column 47 survive Address() only with both high address pins at 13.7 V;
        // otherwise they fold to row 2 and column 15, an ordinary array word.
        if (row == 10 && column == 47)
            return At(type_.readPin, type_.readLevel) && signatureVcc && !secured_ ? type_.signature[0] : 0x00;
    } else {
        // The low column holds bytes 0-4 at rows 10-14 and the high column bytes 5-10 at rows
        // 10-15; for instance row 12 of the high column gives byte 7. A byte left at -1 means an
        // array word.
        int byte = -1;
        if (column == type_.signatureColumnLow && row >= 10 && row < 15)
            byte = row - 10;
        else if (column == type_.signatureColumnHigh && row >= 10 && row < 16)
            byte = row - 5;
        // Returns even when the level or Vcc is wrong, so a signature address never falls through
        // to the array cells.
        if (byte >= 0)
            return At(type_.readPin, type_.signatureLevel) && signatureVcc && !secured_
                       ? type_.signature[static_cast<size_t>(byte)]
                       : 0x00;
    }
    // The array reads at the read Vcc, or at the programming Vcc right after a pulse.
    if (!At(type_.readPin, type_.readLevel) || !(VccWithin(type_.vccRead) || VccWithin(type_.vccProgram)))
        return 0;
    // A secured chip reads its array as 0; the security word still shows its bit.
    if (secured_ && std::make_pair(row, column) != type_.securityWord)
        return 0;
    return Word(row, column);
}

// --- the image ---

UvEpldChip* UvEpldImage::WiredChip() const
{
    // Looked up on each access, so the image follows whatever chip the socket holds at that
    // moment.
    return module_ == nullptr ? nullptr : socketChip_(module_->Socket().Chip());
}

void UvEpldImage::Write(int reg, uint8_t value)
{
    if (UvEpldChip* chip = WiredChip())
        chip->Write(reg, value, module_->Clock().NowNs());
}

uint8_t UvEpldImage::Read(int reg)
{
    const UvEpldChip* chip = WiredChip();
    // Reads give 0x00 when there is no chip to answer.
    return chip ? chip->Read(reg) : 0x00;
}

std::unique_ptr<SimImage> CreateUvEpldImage(std::span<const uint8_t>)
{
    return std::make_unique<UvEpldImage>();
}

std::unique_ptr<UvEpldChip> MakeUvEpld(int algorithm, int signatureType, std::vector<int> vcc, std::vector<int> gnd)
{
    // Vcc by type (0.1 V): pulses at the first, reads at the second.
    UvEpldChipType t{};
    switch (algorithm) {
    case 254: t = {"UvEpld254", 15, 13, 137, 137, 137, {0x85}, 0, 0, {9, 38}, 0x80, true, 50, 50}; break;
    case 255:
        t = {"AlteraUvEpld255", 13,   25,    127, 127, 127, Text("ALTERA87", 0xF7, 0xEF, 0), 41, 105,
             {15, 104},         0x80, false, 60,  60};
        // Types 3 and 1 replace the whole entry because levels, security word and Vcc differ too,
        // while 2 and 4 change only the signature. Type 1 reads its array at 14.0 V and its
        // signature at 12.7 V; the windows, 13.7-14.3 V and 12.4-13.0 V, do not meet, so the read
        // pin must change level between them.
        if (signatureType == 3)
            t = {"AlteraUvEpld255", 13,   25,    100, 100, 100, Text("ALTERA95", 0xF3, 0xCF, 0), 41, 105,
                 {8, 45},           0x80, false, 60,  45};
        else if (signatureType == 2)
            t.signature = Text("ALTERA90", 0xFE, 0x7F, 0);
        else if (signatureType == 4)
            t.signature = AllOnes();
        else if (signatureType == 1)
            t = {"AlteraUvEpld255", 13,   25,    140, 127, 140, Text("ALTERA89", 0xFB, 0xDF, 0x0C), 41, 105,
                 {8, 45},           0x80, false, 50,  50};
        break;
    case 256:
        t = {"AlteraUvEpld256", 5, 25, 127, 127, 127, Text("ALTERA87", 0, 0, 0), 73, 201, {15, 200}, 0x80, false,
             60,                60};
        if (signatureType == 1)
            t = {"AlteraUvEpld256", 5, 25, 100, 100, 100, Text("ALTERA95", 0, 0, 0), 73, 201, {8, 77}, 0x80, false,
                 62,                62};
        break;
    case 257:
        t = {"AlteraUvEpld257", 8, 5, 127, 125, 127, Text("ALTERA88", 0xF7, 0xEF, 0), 89, 217, {47, 216}, 0x01, false,
             60,                60};
        // Type 2 reads its array at 4.5 V (4.0-5.0 V accepted) but its signature at 5.0 V (4.5-5.5
        // V), so only a Vcc from 4.5 to 5.0 V serves both. A signature type not listed keeps the
        // entry above.
        if (signatureType == 2)
            t = {"AlteraUvEpld257", 8,    5,     100, 100, 100, Text("ALTERA95", 0xF3, 0xDF, 0), 89, 217,
                 {40, 93},          0x01, false, 60,  45};
        else if (signatureType == 1)
            t = {"AlteraUvEpld257", 8,    5,     140, 125, 140, Text("ALTERA89", 0xFB, 0xDF, 0), 89, 217,
                 {40, 93},          0x01, false, 50,  50};
        break;
    default: return nullptr;
    }
    return std::make_unique<UvEpldChip>(t, std::move(vcc), std::move(gnd));
}

} // namespace velora::sim
