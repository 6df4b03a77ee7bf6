// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_chips.h"

#include "sim/eprom_chip.h"
#include "sim/sim_module.h"

#include <span>

namespace velora::sim {

namespace {

// clang-format off
constexpr DeviceChipFactory kDeviceChipFactories[] = {
    MakeEpromChip, // EPROM pulse programming: algorithms 0, 3, 4, 65, 66, 301, 302
};
// clang-format on

} // namespace

std::unique_ptr<SimChip> MakeChipForDevice(const DeviceRecord& device)
{
    for (const DeviceChipFactory make : kDeviceChipFactories)
        if (auto chip = make(device))
            return chip;
    return nullptr;
}

int InsertChipsForDevice(SimModule& module, const DeviceRecord& device, int gangSize)
{
    SimGangAdapter& gang = module.Gang();
    for (int s = 0; s < SimGangAdapter::kMaxSockets; ++s)
        gang.Insert(s, nullptr);
    module.Socket().Remove();
    if (gangSize <= 0) {
        gang.fitted = false;
        return module.Socket().InsertCentred(MakeChipForDevice(device)) ? 1 : 0;
    }
    gang.fitted = true;
    int placed = 0;
    for (int s = 0; s <= gangSize && s < SimGangAdapter::kMaxSockets; ++s)
        if (gang.Insert(s, MakeChipForDevice(device)))
            ++placed;
    return placed;
}

} // namespace velora::sim
