// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/gang_adapter.h"

#include "link/registers.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {
constexpr int kPowerLatch = 2;      // of RegDedicatedVcc: the dedicated Vcc of socket pin 44
constexpr int kSinglePassLatch = 7; // of RegSupplyFlags
} // namespace

bool SimGangAdapter::Powered() const
{
    return fitted && module_.UpperLatch(RegDedicatedVcc, kPowerLatch);
}

bool SimGangAdapter::SocketPassLit(int socket) const
{
    return socket >= 0 && socket < kMaxSockets && module_.UpperLatch(RegSocketPass, socket);
}

bool SimGangAdapter::SinglePassLit() const
{
    return module_.UpperLatch(RegSupplyFlags, kSinglePassLatch);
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
