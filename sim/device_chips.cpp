// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_chips.h"

#include "sim/sim_family.h"
#include "sim/sim_module.h"

namespace velora::sim {

std::unique_ptr<SimChip> MakeChipForDevice(const DeviceRecord& device)
{
    // Order matters, as the first factory to return a chip wins. A family may have no factory, as
    // RamTestFamily does, and is passed over.
    for (const SimFamily* family : SimFamilies())
        if (family->makeChip)
            if (auto chip = family->makeChip(device))
                return chip;
    return nullptr;
}

int InsertChipsForDevice(SimModule& module, const DeviceRecord& device, int gangSize)
{
    SimGangAdapter& gang = module.Gang();
    // All sockets are emptied first, so chips of an earlier, larger gang do not linger.
    for (int s = 0; s < SimGangAdapter::kMaxSockets; ++s)
        gang.Insert(s, nullptr);
    module.Socket().Remove();
    if (gangSize <= 0) {
        gang.fitted = false;
        return module.Socket().InsertCentred(MakeChipForDevice(device)) ? 1 : 0;
    }
    gang.fitted = true;
    int placed = 0;
    // The bound is inclusive: a gangSize of 3 fills sockets 0 to 3.
    for (int s = 0; s <= gangSize && s < SimGangAdapter::kMaxSockets; ++s)
        if (gang.Insert(s, MakeChipForDevice(device)))
            ++placed;
    return placed;
}

} // namespace velora::sim
