// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/wide_epld_chips.h"

#include "sim/sim_module.h"

#include <algorithm>

namespace velora::sim {

namespace {

constexpr int kPulsePin = 25;
constexpr int kKindPin = 17;
constexpr int kColumnPin = 23;
constexpr int kPowerUpPin = 13;
constexpr int32_t kHighMv = 9000;  // a pin at a programming level
constexpr int32_t kWindowMv = 400; // the level counts within 0.4 V
constexpr int32_t kLogicHighMv = 2400;

} // namespace

WideEpldChip::WideEpldChip(const char* name, bool columnPin, std::array<int, 3> securityBit, std::vector<int> vcc,
                           std::vector<int> gnd)
    : SimChip(48, std::move(vcc), std::move(gnd)),
      name_(name),
      columnPin_(columnPin),
      securityBit_(securityBit)
{
}

int32_t WideEpldChip::MaxMillivolts(int packagePin) const
{
    const bool high = packagePin == kPulsePin || packagePin == kKindPin || packagePin == kPowerUpPin ||
                      (columnPin_ && packagePin == kColumnPin);
    return high ? 13500 : 7000;
}

void WideEpldChip::Sense(const ChipView& view)
{
    vccMv_ = view.SupplyMillivolts();
    pin17Mv_ = view.Millivolts(kKindPin);
    pin23Mv_ = view.Millivolts(kColumnPin);
    const int32_t mv = view.Millivolts(kPulsePin);
    if (!pulsing_ && mv >= kHighMv && regs_[WideEpldRegisters::kControl] == 1) {
        pulsing_ = true;
        pulseStartNs_ = view.NowNs();
        pulseMinMv_ = mv;
    } else if (pulsing_ && mv < kHighMv) {
        EndPulse(view.NowNs());
    } else if (pulsing_) {
        pulseMinMv_ = std::min(pulseMinMv_, mv);
    }
}

WideEpldChip::Key WideEpldChip::Address() const
{
    int column = regs_[WideEpldRegisters::kColumn];
    if (columnPin_ && column > 63 && pin23Mv_ < kLogicHighMv)
        column &= 63;
    return {regs_[WideEpldRegisters::kRow], column, pin17Mv_ >= kLogicHighMv};
}

uint16_t WideEpldChip::Word(int row, int column, bool kindPin) const
{
    const auto it = counts_.find({row, column, kindPin});
    uint16_t word = 0xFFFF;
    if (it == counts_.end() || pulsesNeeded < 0)
        return word;
    for (int k = 0; k < 16; ++k)
        if (it->second[static_cast<size_t>(k)] >= std::max(pulsesNeeded, 1))
            word = static_cast<uint16_t>(word & ~(1u << k));
    return word;
}

bool WideEpldChip::Blank() const
{
    for (const auto& [key, c] : counts_)
        if (Word(std::get<0>(key), std::get<1>(key), std::get<2>(key)) != 0xFFFF)
            return false;
    return !secured_;
}

void WideEpldChip::Write(int reg, uint8_t value)
{
    if (reg >= 0 && reg < static_cast<int>(regs_.size()))
        regs_[static_cast<size_t>(reg)] = value;
}

void WideEpldChip::EndPulse(uint64_t nowNs)
{
    pulsing_ = false;
    const auto [row, column, kindPin] = Address();
    const auto data =
        static_cast<uint16_t>(regs_[WideEpldRegisters::kDataLow] | regs_[WideEpldRegisters::kDataHigh] << 8);
    const uint64_t width = nowNs - pulseStartNs_;
    const bool counted = vccMv_ >= 4000 && width >= minPulseNs && pulseMinMv_ >= levelMv - kWindowMv &&
                         pulseMinMv_ <= levelMv + kWindowMv;
    pulses_.push_back({row, column, data, width, pulseMinMv_, counted});
    if (!counted)
        return;
    std::array<uint16_t, 16>& cells = counts_[{row, column, kindPin}];
    for (int k = 0; k < 16; ++k) {
        if (!((data >> k) & 1) || (stuckCell[0] == row && stuckCell[1] == column && stuckCell[2] == k))
            continue;
        if (cells[static_cast<size_t>(k)] < 0xFFFF)
            ++cells[static_cast<size_t>(k)];
    }
    const auto [sRow, sColumn, sBit] = securityBit_;
    if (row == sRow && column == sColumn && !((Word(row, column, kindPin) >> sBit) & 1))
        secured_ = true;
}

uint8_t WideEpldChip::Read(int reg) const
{
    if ((reg != WideEpldRegisters::kDataLow && reg != WideEpldRegisters::kDataHigh) ||
        regs_[WideEpldRegisters::kReadStrobe] != 0 || vccMv_ < 4000)
        return 0xFF;
    const auto [row, column, kindPin] = Address();
    uint16_t word = Word(row, column, kindPin);
    // A secured chip reads its array as all ones; the security word shows its bit.
    if (secured_ && !(row == securityBit_[0] && column == securityBit_[1]))
        word = 0xFFFF;
    return static_cast<uint8_t>(reg == WideEpldRegisters::kDataLow ? word & 0xFF : word >> 8);
}

WideEpldChip* WideEpldImage::WiredChip() const
{
    return module_ == nullptr ? nullptr : dynamic_cast<WideEpldChip*>(module_->Socket().Chip());
}

void WideEpldImage::Write(int reg, uint8_t value)
{
    if (WideEpldChip* chip = WiredChip())
        chip->Write(reg, value);
}

uint8_t WideEpldImage::Read(int reg)
{
    const WideEpldChip* chip = WiredChip();
    return chip ? chip->Read(reg) : 0x00;
}

std::unique_ptr<SimImage> CreateWideEpldImage(std::span<const uint8_t>)
{
    return std::make_unique<WideEpldImage>();
}

std::unique_ptr<WideEpldChip> MakeWideEpld(int algorithm, int variant, std::vector<int> vcc, std::vector<int> gnd)
{
    if (algorithm == 246) {
        auto chip = std::make_unique<WideEpldChip>("UvEpld22V10", false, std::array<int, 3>{5, 63, 8}, std::move(vcc),
                                                   std::move(gnd));
        if (variant != 0)
            chip->levelMv = 12000;
        return chip;
    }
    if (algorithm == 244)
        return std::make_unique<WideEpldChip>("UvEpld84Col", true, std::array<int, 3>{3, 127, 1}, std::move(vcc),
                                              std::move(gnd));
    return nullptr;
}

} // namespace velora::sim
