// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/epld_chips.h"

#include "sim/logic/pld_byte_registers.h"
#include "sim/sim_module.h"

#include <algorithm>
#include <cstring>

namespace velora::sim {

namespace {

using R = EpldRegisters;

constexpr int32_t kRampMv = 9500;
constexpr int32_t kCycleMv = 13500; // the 251 type's high-voltage cycle
constexpr int32_t kCycleWindowMv = 500;
constexpr uint32_t kSecurityLocation251 = 0x5EB; // programs without the cycle
constexpr int kCodeProgram = 12;
constexpr int kCodeRead = 13;

struct IdCell {
    uint32_t address;
    uint16_t value;
};

// The identification of each type's first table row, with the bits outside the
// compared mask erased.
// clang-format off
constexpr IdCell kFiveIdCells[] = {{0x462, 0xFF4}, {0x463, 0xFFC}, {0x464, 0xFF9}, {0x468, 0xFF0}};
constexpr IdCell kThreeIdCells[] = {{0x7C7, 0xFC4}, {0x7C6, 0xF0A}};
// The row is the variant and the column the location index k, shared with the address lists below.
// Each value lies inside its variant's mask, so it can be ORed into an erased cell.
constexpr uint16_t kWideManufacturer[4][4] = {
    {0x0C, 0x0C, 0x04, 0x04}, {0x30, 0x30, 0x10, 0x10}, {0x30, 0x30, 0x10, 0x10}, {0x30, 0x30, 0x10, 0x10}};
constexpr uint16_t kWideManufacturerMask[4] = {0x0F, 0x3C, 0x3C, 0x3C};
constexpr uint16_t kWideProduct[4][4] = {
    {0x0E, 0x0E, 0x00, 0x00}, {0x30, 0x30, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04}, {0x00, 0x00, 0x04, 0x04}};
constexpr uint32_t kWideManufacturerAt[4] = {0x463, 0x4E3, 0x462, 0x4E2};
constexpr uint32_t kWideProductAt[4] = {0x464, 0x4E4, 0x468, 0x4E8};
// clang-format on

} // namespace

// The cell array spans every address two 8-bit registers can form, so the register paths index it
// unmasked. `pins` also picks the wiring class EpldImage matches, so it stands for the socket
// position, which can differ from the package.
EpldChip::EpldChip(const char* name, int pins, std::vector<int> vcc, std::vector<int> gnd, int vppPin, Entry entry,
                   bool twelveBit, EpldErasable erasable)
    : SimChip(pins, std::move(vcc), std::move(gnd)),
      name_(name),
      wiring_(pins == 44 ? kEpld44Class : kEpld48Class),
      vppPin_(vppPin),
      entry_(entry),
      twelveBit_(twelveBit),
      cells_(0x10000, 0xFFF),
      counts_(0x10000, 0),
      erasable_(std::move(erasable))
{
}

// 14.5 V leaves room above the 14.0 V top of the high-voltage cycle window.
int32_t EpldChip::MaxMillivolts(int packagePin) const
{
    return packagePin == vppPin_ ? 14500 : 7000;
}

bool EpldChip::ProgramMode() const
{
    return mode_ == kCodeProgram;
}

// A level test, not an edge: Update compares it with pulseOn_ to find where a pulse starts and
// ends. Leaving the voltage window in either direction ends the pulse, as does losing power or the
// mode.
bool EpldChip::PulseCondition() const
{
    const uint8_t engine = regs_[R::kEngine];
    return Powered() && ProgramMode() && (engine & 1) && !(engine & 2) && vppMv_ >= programMinMv &&
           vppMv_ <= programMaxMv;
}

// Runs after each change of voltages or registers, so either can start or end a pulse. The order
// matters: power and ramp settle the mode, and the erase and pulse tests then use that new mode.
void EpldChip::Update(uint64_t nowNs)
{
    const int modeBefore = mode_;
    if (!Powered()) {
        // Only a loss of power or of a required ground disarms the chip; lowering the programming
        // pin after the ramp keeps both the ramp and the mode.
        rampSeen_ = false;
        mode_ = 0;
    } else if (vppMv_ >= kRampMv) {
        rampSeen_ = true;
    }
    // Nothing clears cycled_, so one cycle in the 13.0 to 14.0 V window lasts through later
    // power-downs.
    if (Powered() && vppMv_ >= kCycleMv - kCycleWindowMv && vppMv_ <= kCycleMv + kCycleWindowMv)
        cycled_ = true;
    if (rampSeen_ && Powered()) {
        if (entry_ == Entry::Code) {
            const uint8_t take = erasable_.on ? 8 : 4;
            // The code is latched: with the strobe low, or with code 0, the previous mode stays.
            // This lets later writes reuse register 4 without dropping the mode.
            if ((regs_[R::kStrobes] & take) && regs_[R::kModeCode] != 0)
                mode_ = regs_[R::kModeCode];
        } else {
            // Without a strobe the mode follows register 2 on every update, so any nonzero value
            // means read.
            mode_ = regs_[R::kModeCode] == 0 ? kCodeProgram : kCodeRead;
        }
    }
    if (ProgramMode() && modeBefore != kCodeProgram)
        ++programEntries_;
    if (erasable_.on) {
        // Erase shares code 13 with reading and is told apart by the strobes. Their bit 1, set
        // here, is the one that stops Driving, so the chip puts out no data during an erase.
        const bool erase = Powered() && mode_ == kCodeRead && (regs_[R::kStrobes] & 7) == 6 && vppMv_ >= eraseMinMv;
        if (erase && !eraseOn_) {
            eraseOn_ = true;
            eraseStartNs_ = nowNs;
        } else if (!erase && eraseOn_) {
            eraseOn_ = false;
            // The pulse is judged when it ends, whatever ended it, power loss included. A short
            // one adds to neither counter; erases_ is the running total, erasePulses_ the progress
            // towards the next blanking.
            if (nowNs - eraseStartNs_ >= minEraseNs && !eraseNeverBlanks) {
                ++erases_;
                ++erasePulses_;
            }
            // The test for more than zero keeps a too-short pulse from blanking the chip when
            // erasesNeeded is 0.
            if (erasePulses_ > 0 && erasePulses_ >= erasesNeeded) {
                erasePulses_ = 0;
                // The identification must be saved before the fill and put back afterwards, or the
                // erase would turn it into 1s.
                std::vector<uint16_t> kept;
                for (uint32_t a : erasable_.kept)
                    kept.push_back(cells_[a & 0xFFFF]);
                std::fill(cells_.begin(), cells_.end(), uint16_t{0xFFF});
                for (size_t k = 0; k < kept.size(); ++k)
                    cells_[erasable_.kept[k] & 0xFFFF] = kept[k];
            }
        }
    }
    const bool pulse = PulseCondition();
    if (pulse && !pulseOn_) {
        pulseOn_ = true;
        pulseStartNs_ = nowNs;
    } else if (!pulse && pulseOn_) {
        pulseOn_ = false;
        // Address and data are taken as they stand when the pulse ends, not when it starts.
        // Changing the address during a pulse therefore moves the whole pulse to the new location.
        const uint32_t address = regs_[R::kAddressLow] | (uint32_t{regs_[R::kAddressHigh]} << 8);
        if (nowNs - pulseStartNs_ < minPulseNs ||
            (needsHighVoltageCycle && !cycled_ && address != kSecurityLocation251))
            return;
        // On an 8-bit type the upper four data bits are forced to 1 so the AND below leaves those
        // cell bits alone: data 5Ah becomes F5Ah, and a cell of FFFh becomes F5Ah.
        const uint16_t data =
            static_cast<uint16_t>(regs_[R::kData] | (twelveBit_ ? (regs_[R::kDataHigh] & 0x0F) << 8 : 0xF00));
        ++pulses_;
        // Pulses are counted per location whatever their data; with pulsesNeeded at 3, the first
        // two leave the cell unchanged and the third programs it.
        if (++counts_[address] < pulsesNeeded)
            return;
        uint16_t programmed = static_cast<uint16_t>(cells_[address] & data);
        // Restores the stuck bit's old value rather than forcing a 1, so a bit that SetCell made 0
        // stays 0.
        if (static_cast<int>(address) == stuckBit.first)
            programmed |= static_cast<uint16_t>(cells_[address] & (1 << stuckBit.second));
        cells_[address] = programmed;
    }
}

// All voltages and the ground state must be refreshed before Update, because Powered() and the
// level tests read these members.
void EpldChip::Sense(const ChipView& view)
{
    vccMv_ = view.SupplyMillivolts();
    vppMv_ = view.Millivolts(vppPin_);
    groundsTied_ = std::all_of(extraGroundPins.begin(), extraGroundPins.end(),
                               [&view](int p) { return view.Grounded(p); });
    // Powered up: every Vcc pin switched to a rail (a pin held up only by the
    // bias does not count).
    const bool switchedOn =
        std::all_of(VccPins().begin(), VccPins().end(), [&view](int p) { return view.Supplied(p); });
    // Counts rising edges only. This feeds the PowerUps() counter and does not gate the chip,
    // which goes by the measured supply.
    if (switchedOn && !switchedOn_)
        ++powerUps_;
    switchedOn_ = switchedOn;
    Update(view.NowNs());
}

// Copies the full register set, so `regs` must hold at least 13 bytes.
void EpldChip::Registers(const uint8_t* regs, uint64_t nowNs)
{
    std::memcpy(regs_, regs, sizeof regs_);
    Update(nowNs);
}

// Any latched mode will do, so a location can be verified in program mode once the pin is back at
// a read level. Register 5 bit 1 must be set here and clear in PulseCondition, so the chip cannot
// drive and program at once.
bool EpldChip::Driving() const
{
    return Powered() && mode_ != 0 && (regs_[R::kEngine] & 2) && !(regs_[R::kStrobes] & 2) && vppMv_ >= readMinMv &&
           vppMv_ <= readMaxMv;
}

// An undriven bus gives 00h, which cannot be mistaken for a blank FFh.
uint8_t EpldChip::DataLow() const
{
    if (!Driving())
        return 0x00;
    const uint32_t address = regs_[R::kAddressLow] | (uint32_t{regs_[R::kAddressHigh]} << 8);
    return static_cast<uint8_t>(cells_[address] & 0xFF);
}

uint8_t EpldChip::DataHigh() const
{
    if (!twelveBit_ || !Driving())
        return 0x00;
    const uint32_t address = regs_[R::kAddressLow] | (uint32_t{regs_[R::kAddressHigh]} << 8);
    return static_cast<uint8_t>((cells_[address] >> 8) & 0x0F);
}

std::unique_ptr<EpldChip> MakeEpld(int algorithm, int variant, int pins)
{
    // The 44-pin PLCC (Vcc on 3, 15, 23, 35, ground on 10, 22, 30, 42) and the
    // 48-pin position (Vcc on 48, ground on 24).
    const auto make = [](const char* name, int pins, int vppPin, EpldChip::Entry entry, bool twelve) {
        return pins == 44 ? std::make_unique<EpldChip>(name, 44, std::vector<int>{3, 15, 23, 35},
                                                       std::vector<int>{10, 22, 30, 42}, vppPin, entry, twelve)
                          : std::make_unique<EpldChip>(name, 48, std::vector<int>{48}, std::vector<int>{24}, vppPin,
                                                       entry, twelve);
    };
    std::unique_ptr<EpldChip> chip;
    switch (algorithm) {
    case 250: {
        // The variant indexes the four-row tables below, so it has to be checked first.
        if (variant < 0 || variant > 3)
            return nullptr;
        // The 250 type sits in the 48-pin position (Vcc on socket pin 48, ground
        // on 24) in both packages; the 44-pin package takes the programming
        // voltage on socket pin 43, the other on pin 1.
        chip = make("EPLD250", 48, pins == 44 ? 43 : 1, EpldChip::Entry::Code, variant == 3);
        // Pins the type needs on ground besides pin 24: pin 17 on the type of
        // Variant 0, pins 30-33 on that of Variant 2, and in the 44-pin package
        // pins 7, 8, 18, 29, 41, 42 and 45.
        if (variant == 0)
            chip->extraGroundPins = {17};
        if (variant == 2)
            chip->extraGroundPins = {30, 31, 32, 33};
        if (pins == 44)
            chip->extraGroundPins.insert(chip->extraGroundPins.end(), {7, 8, 18, 29, 41, 42, 45});
        const uint16_t erased = variant == 3 ? 0xFFF : 0xFF;
        for (int k = 0; k < 4; ++k) {
            // Bits outside the mask stay erased. For variant 0 at k = 0, FFh without 0Fh is F0h,
            // and ORing in 0Ch stores FCh; for variant 3, FC3h with 30h stores FF3h.
            const uint16_t mask = kWideManufacturerMask[variant];
            chip->SetCell(kWideManufacturerAt[k],
                          static_cast<uint16_t>((erased & ~mask) | kWideManufacturer[variant][k]));
            chip->SetCell(kWideProductAt[k], static_cast<uint16_t>((erased & ~mask) | kWideProduct[variant][k]));
        }
        return chip;
    }
    case 251:
        chip = make("EPLD251", 44, 1, EpldChip::Entry::Code, false);
        chip->needsHighVoltageCycle = true;
        chip->readMaxMv = 7400; // reads at 5.9 V, verifies at 6.9 V
        for (const IdCell& c : kFiveIdCells)
            chip->SetCell(c.address, c.value);
        return chip;
    case 252:
        chip = make("EPLD252", 48, 1, EpldChip::Entry::RampOnly, false);
        chip->readMaxMv = 7400; // reads at 6.0 V, verifies at 6.9 V
        for (const IdCell& c : kThreeIdCells)
            chip->SetCell(c.address, c.value);
        return chip;
    case 253: {
        // The 253 type in its 44-pin PLCC (the programming voltage on package pin
        // 41, socket pin 43) or the 48-pin position; manufacturer code C9h and
        // product code 22h in bits 7-6 of their locations, kept by an erase.
        EpldErasable erasable{true, {0x28E, 0x24E, 0x20E, 0x1CE, 0x18E, 0x14E, 0x10E, 0xCE}};
        // The constructor gets its own copy of `erasable`, because the kept list is used again
        // below to place the codes.
        chip = pins == 44 ? std::make_unique<EpldChip>("EPLD253", 44, std::vector<int>{3, 15, 23, 35},
                                                       std::vector<int>{10, 22, 30, 42}, 41, EpldChip::Entry::Code,
                                                       false, erasable)
                          : std::make_unique<EpldChip>("EPLD253", 48, std::vector<int>{48}, std::vector<int>{24}, 1,
                                                       EpldChip::Entry::Code, false, erasable);
        // In the 44-pin package it needs its package pins 5, 6, 16, 17, 27, 39,
        // 40 and 43 (socket pins 7, 8, 18, 19, 29, 41, 42, 45) on ground.
        if (pins == 44)
            chip->extraGroundPins = {5, 6, 16, 17, 27, 39, 40, 43};
        chip->programMinMv = 10500;
        chip->programMaxMv = 12500;
        chip->readMinMv = 3000; // blank-checks at 3.5 V, reads at 6.6 V
        chip->readMaxMv = 7500;
        // Paired by index with the kept locations, lowest two code bits first. The first four hold
        // 01, 10, 00, 11, which read from the last back give 11001001, or C9h; the other four hold
        // 10, 00, 10, 00, giving 22h.
        const uint16_t ids[8] = {0x7F, 0xBF, 0x3F, 0xFF, 0xBF, 0x3F, 0xBF, 0x3F};
        for (size_t k = 0; k < 8; ++k)
            chip->SetCell(erasable.kept[k], static_cast<uint16_t>(0xF00 | ids[k]));
        return chip;
    }
    default: return nullptr;
    }
}

EpldChip* EpldImage::WiredChip() const
{
    if (module_ == nullptr)
        return nullptr;
    auto* chip = socketChip_(module_->Socket().Chip());
    // Compares the text of the class names, so a chip wired for the other position is treated as
    // no chip. The 250 type is built with 48 pins in both packages and so answers only to the
    // 48-pin image.
    return chip && std::strcmp(chip->Wiring(), className_) == 0 ? chip : nullptr;
}

void EpldImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg >= static_cast<int>(sizeof regs_))
        return;
    // The value is kept even with no matching chip in the socket; a chip fitted later receives all
    // the registers at the next write.
    regs_[reg] = value;
    if (EpldChip* chip = WiredChip())
        chip->Registers(regs_, module_->Clock().NowNs());
}

// Only the two data registers read back; the others, and an empty or mismatched socket, give 00h.
uint8_t EpldImage::Read(int reg)
{
    const EpldChip* chip = WiredChip();
    if (chip == nullptr)
        return 0x00;
    if (reg == R::kData)
        return chip->DataLow();
    if (reg == R::kDataHigh)
        return chip->DataHigh();
    return 0x00;
}

// The image bytes are ignored: EpldImage supplies the behaviour, and the class name decides which
// chips it reaches.
std::unique_ptr<SimImage> CreateEpld44Image(std::span<const uint8_t>)
{
    return std::make_unique<EpldImage>(kEpld44Class);
}

std::unique_ptr<SimImage> CreateEpld48Image(std::span<const uint8_t>)
{
    return std::make_unique<EpldImage>(kEpld48Class);
}

} // namespace velora::sim
