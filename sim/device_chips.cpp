// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_chips.h"

#include "device/device_record.h"
#include "sim/eprom_chip.h"
#include "sim/flash_chips.h"
#include "sim/pld_chips.h"
#include "sim/mcu_chip.h"
#include "sim/sim_module.h"

#include <span>

namespace velora::sim {

namespace {

// A blank serial-row PLD for the GAL-type and ID-byte families.
std::unique_ptr<SimChip> MakePldChip(const DeviceRecord& device)
{
    return MakePldChipFor(device.AlgorithmNumber);
}

// clang-format off
constexpr DeviceChipFactory kDeviceChipFactories[] = {
    MakeEpromChip, // EPROM pulse programming: algorithms 0, 3, 4, 65, 66, 301, 302
    MakePldChip,   // GAL-type and ID-byte PLDs: algorithms 207, 208, 219-227, 231
    MakeMcu51Chip, // EPROM microcontrollers with encryption tables: 100, 101, 104, 107, 173
    MakeFlashChip, // command-set Flash: 2, 6, 7, 19, 21, 25, 26, 28, 29, 50, 51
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
