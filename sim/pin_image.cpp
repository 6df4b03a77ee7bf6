// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pin_image.h"

#include "sim/sim_module.h"

namespace velora::sim {

namespace {

using R = PinImageRegisters;

// The socket pin of bit `bit` of pin group `group`.
constexpr int SocketPin(int group, int bit)
{
    // Socket pins count from 1, so group 5, bit 7 is 8 * 5 + 7 + 1 = 48.
    return R::kPinsPerGroup * group + bit + 1;
}

constexpr ImageClass kImageClasses[] = {{kPinsClass, CreatePinImage}};

} // namespace

void PinImage::Attach(SimModule& module)
{
    // Stored first, because ApplyGroup reaches the socket through it. Changed follows once all six
    // groups are set, so the socket is told of one change, not six.
    module_ = &module;
    for (int group = 0; group < R::kGroups; ++group)
        ApplyGroup(group);
    module_->Socket().Changed();
}

// Only sets the drives; the caller must call Changed afterwards for the socket to settle.
void PinImage::ApplyGroup(int group)
{
    SimSocket& socket = module_->Socket();
    for (int bit = 0; bit < R::kPinsPerGroup; ++bit) {
        const bool released = (release_[static_cast<size_t>(group)] >> bit) & 1;
        const bool high = (level_[static_cast<size_t>(group)] >> bit) & 1;
        socket.SetFpgaDrive(SocketPin(group, bit), released ? Drive::None : (high ? Drive::High : Drive::Low));
    }
}

void PinImage::Write(int reg, uint8_t value)
{
    if (reg < R::Release(0) || reg > R::Level(R::kGroups - 1) || module_ == nullptr)
        return;
    const int group = reg / 2;
    // Even registers hold release bits, odd ones levels: register 5 is group 2's levels, for
    // socket pins 17 to 24.
    auto& bits = reg == R::Release(group) ? release_ : level_;
    // Rewriting the same value returns before Changed, so it causes no new settling.
    if (bits[static_cast<size_t>(group)] == value)
        return;
    bits[static_cast<size_t>(group)] = value;
    ApplyGroup(group);
    module_->Socket().Changed();
}

uint8_t PinImage::Read(int reg)
{
    if (reg < R::PinLevels(0) || reg > R::PinLevels(R::kGroups - 1) || module_ == nullptr)
        return 0x00;
    const int group = reg - R::PinLevels(0);
    SimSocket& socket = module_->Socket();
    // Such a chip's outputs can move with no register write in between, so the socket is settled
    // again before its levels are sampled.
    if (socket.Chip() && socket.Chip()->OutputsFollowTime())
        socket.Changed();
    uint8_t value = 0;
    for (int bit = 0; bit < R::kPinsPerGroup; ++bit)
        if (socket.Level(SocketPin(group, bit)))
            value |= static_cast<uint8_t>(1u << bit);
    return value;
}

std::unique_ptr<SimImage> CreatePinImage(std::span<const uint8_t>)
{
    return std::make_unique<PinImage>();
}

constexpr SimFamily PinImageFamily = {"pin-level image", kImageClasses, nullptr};

} // namespace velora::sim
