// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pin_image.h"

#include "sim/sim_module.h"

namespace velora::sim {

void PinImage::Attach(SimModule& module)
{
    module_ = &module;
    for (int group = 0; group < 6; ++group)
        ApplyGroup(group);
    module_->Socket().Changed();
}

void PinImage::ApplyGroup(int group)
{
    SimSocket& socket = module_->Socket();
    for (int bit = 0; bit < 8; ++bit) {
        const int pin = 8 * group + bit + 1;
        const bool released = (release_[static_cast<size_t>(group)] >> bit) & 1;
        const bool high = (level_[static_cast<size_t>(group)] >> bit) & 1;
        socket.SetFpgaDrive(pin, released ? Drive::None : (high ? Drive::High : Drive::Low));
    }
}

void PinImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg > 11 || module_ == nullptr)
        return;
    const int group = reg / 2;
    auto& bits = (reg % 2 == 0) ? release_ : level_;
    if (bits[static_cast<size_t>(group)] == value)
        return;
    bits[static_cast<size_t>(group)] = value;
    ApplyGroup(group);
    module_->Socket().Changed();
}

uint8_t PinImage::Read(int reg)
{
    if (reg < 0 || reg > 5 || module_ == nullptr)
        return 0x00;
    const SimSocket& socket = module_->Socket();
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (socket.Level(8 * reg + bit + 1))
            value |= static_cast<uint8_t>(1u << bit);
    return value;
}

std::unique_ptr<SimImage> CreatePinImage(std::span<const uint8_t>)
{
    return std::make_unique<PinImage>();
}

namespace {

constexpr ImageClass kImageClasses[] = {{"pins", CreatePinImage}};

} // namespace

constexpr SimFamily PinImageFamily = {"pin-level image", kImageClasses, nullptr};

} // namespace velora::sim
