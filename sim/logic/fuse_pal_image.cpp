// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/fuse_pal_image.h"

#include "sim/logic/fuse_pal_chip.h"
#include "sim/sim_module.h"

namespace velora::sim {

// Passes address bytes to the chip in the socket and keeps what its strobe returned until the
// output registers are read. The chip is looked up anew at each use, and a null lookup leaves the
// image working alone.
RegisterFusePal* RegPalImage::Chip() const
{
    return module_ ? socketChip_(module_->Socket().Chip()) : nullptr;
}

void RegPalImage::Write(int reg, uint8_t value)
{
    using R = RegPalRegisters;
    switch (reg) {
    case R::kAddressA: a_ = value; break;
    case R::kAddressB: b_ = value; break;
    case R::kEnable: enable_ = value; return;
    case R::kStrobe:
        if (value != 0) {
            RegisterFusePal* chip = Chip();
            // With no chip found, both output registers read 0xFF.
            outputs_ = chip ? chip->Strobe(value) : 0xFFFF;
        }
        return;
    default: return;
    }
    // Only the address registers get here; the other byte goes along unchanged.
    if (RegisterFusePal* chip = Chip())
        chip->SetAddress(a_, b_);
}

uint8_t RegPalImage::Read(int reg)
{
    if (reg == RegPalRegisters::kOutputsLow)
        return static_cast<uint8_t>(outputs_ & 0xFF);
    if (reg == RegPalRegisters::kOutputsHigh)
        return static_cast<uint8_t>(outputs_ >> 8);
    return 0x00;
}

std::unique_ptr<SimImage> CreateRegPalImage(std::span<const uint8_t> image)
{
    (void)image;
    return std::make_unique<RegPalImage>();
}

} // namespace velora::sim
