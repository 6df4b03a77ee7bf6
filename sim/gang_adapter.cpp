// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/gang_adapter.h"

#include "sim/sim_module.h"

namespace velora::sim {

namespace {
constexpr int kDedicatedVcc = 28;
constexpr int kPowerLatch = 2;
constexpr int kSupplyFlags = 29;
constexpr int kSinglePassLatch = 7;
constexpr int kSocketPass = 30;
} // namespace

bool SimGangAdapter::Powered() const
{
    return fitted && module_.UpperLatch(kDedicatedVcc, kPowerLatch);
}

bool SimGangAdapter::SocketPassLit(int socket) const
{
    return socket >= 0 && socket < kMaxSockets && module_.UpperLatch(kSocketPass, socket);
}

bool SimGangAdapter::SinglePassLit() const
{
    return module_.UpperLatch(kSupplyFlags, kSinglePassLatch);
}

SimChip* SimGangAdapter::Insert(int socket, std::unique_ptr<SimChip> chip)
{
    if (socket < 0 || socket >= kMaxSockets)
        return nullptr;
    chips_[static_cast<size_t>(socket)] = std::move(chip);
    return chips_[static_cast<size_t>(socket)].get();
}

SimChip* SimGangAdapter::Chip(int socket) const
{
    return socket >= 0 && socket < kMaxSockets ? chips_[static_cast<size_t>(socket)].get() : nullptr;
}

} // namespace velora::sim
