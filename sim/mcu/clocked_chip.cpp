// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/clocked_chip.h"

#include "device/device_record.h"
#include "device/device_tables.h"

#include <algorithm>
#include <bit>

namespace velora::sim {

namespace {

// Simulates a microcontroller reached solely through runs of clocks, each run acting by its
// function code and its clock count. Sense keeps the latest supply and Vpp levels, and Run tests
// those stored levels, so Sense must see a voltage change before the run that depends on it.
// Address, data and latch persist between runs, which lets one run set up the next.
constexpr int kPins = 40;
constexpr int32_t kVppMinMv = 12'000;
constexpr int32_t kVppMaxMv = 13'600;
constexpr uint32_t kMaxCodeBytes = 0x2000; // 13 address bits
constexpr size_t kMaxLatchedLog = 1u << 20;
constexpr uint8_t kFunctionAddress = 0x00;
constexpr uint8_t kFunctionData = 0x08;
constexpr uint8_t kFunctionRead = 0x0D;
constexpr uint8_t kFunctionProgram = 0x0E;
constexpr int kModeNormal = 6;
constexpr int kModeSecureWrite = 4;
constexpr int kModeSecureCheck = 5;
constexpr uint8_t kNotSecured = 0x20;

} // namespace

std::unique_ptr<SimChip> MakeClockedChip(const DeviceRecord& device)
{
    if (device.AlgorithmNumber != 171 || PackagePinCount(device.PackageIndex) != kPins || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxCodeBytes)
        return nullptr;
    // Rounding up to a power of two lets the constructor use codeBytes - 1 as the address mask: a
    // size of 1800h gives 2000h cells and the mask 1FFFh.
    return std::make_unique<ClockedChip>(std::bit_ceil(device.DeviceSize));
}

ClockedChip::ClockedChip(uint32_t codeBytes)
    : SimChip(kPins, {40}, {20}),
      mask_(codeBytes - 1),
      cells_(codeBytes, 0xFF),
      cellClocks_(codeBytes, 0)
{
}

void ClockedChip::Sense(const ChipView& view)
{
    const int32_t supply = view.SupplyMillivolts();
    // Only the mode is forgotten here. Between 3.0 and 4.5 V the mode is kept, though Run answers
    // FFh and does nothing.
    if (supply < 3'000)
        mode_ = -1; // the mode is taken again after power-on
    supplyMv_ = supply;
    vppMv_ = view.Millivolts(kVppPin);
}

int32_t ClockedChip::MaxMillivolts(int packagePin) const
{
    return packagePin == kVppPin ? 14'000 : 7'000;
}

uint8_t ClockedChip::Run(uint8_t function, int clocks, uint8_t shiftIn)
{
    if (!Powered())
        return 0xFF;
    if (mode_ < 0) {
        mode_ = function;
        return shiftIn;
    }
    // A change of function drops a half-sent pair, so an address or data byte broken off in the
    // middle starts again from its first run.
    if (function != lastFunction_)
        phase_ = 0;
    lastFunction_ = function;
    switch (function) {
    case kFunctionAddress:
        if (clocks == 8) {
            if (phase_ == 0) {
                first_ = shiftIn;
                phase_ = 1;
            } else {
                // For example, 12h then 07h gives 240h | 07h = 247h, cut to the memory size by the
                // mask.
                address_ = (static_cast<uint32_t>(first_) << 5 | (shiftIn & 0x1Fu)) & mask_;
                phase_ = 0;
            }
        }
        return shiftIn;
    case kFunctionData:
        if (clocks == 8) {
            if (phase_ == 0) {
                first_ = shiftIn & 0x0F;
                phase_ = 1;
            } else {
                data_ = static_cast<uint8_t>(first_ << 4 | (shiftIn & 0x0F));
                phase_ = 0;
            }
        } else if (clocks == 16) {
            latched_ = data_;
            if (latchedLog_.size() < kMaxLatchedLog)
                latchedLog_.push_back(latched_);
        }
        return shiftIn;
    case kFunctionProgram: {
        if (vppMv_ < kVppMinMv || vppMv_ > kVppMaxMv)
            return shiftIn;
        ++bursts_;
        uint32_t& count = mode_ == kModeSecureWrite ? securityClocks_ : cellClocks_[address_];
        // Clocks add up over bursts and are not cleared, so with 3600 needed, the third burst of
        // 1200 programs the cell. The 64-bit sum stops at UINT32_MAX instead of wrapping back
        // below the threshold.
        count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{count} + static_cast<uint32_t>(clocks), UINT32_MAX));
        if (count < programClocksNeeded)
            return shiftIn;
        if (mode_ == kModeSecureWrite)
            secured = true;
        else if (mode_ == kModeNormal)
            cells_[address_] &= latched_ | (address_ == (stuckAddress & mask_) ? stuckMask : 0);
        return shiftIn;
    }
    case kFunctionRead:
        if (mode_ == kModeSecureCheck)
            return clocks == 24 ? (secured ? 0x00 : kNotSecured) : 0x00;
        if (clocks == 37)
            return cells_[address_] >> 4;
        if (clocks == 8)
            return cells_[address_] & 0x0F;
        return 0x00;
    default: return shiftIn;
    }
}

} // namespace velora::sim
