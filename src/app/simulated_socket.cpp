// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_socket.h"

#include "core/config_options.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/insertion_test.h"
#include "link/supply.h"
#include "sim/device_chips.h"

#include <vector>

namespace velora {

namespace {

constexpr int kSocketPins = 48;

// The package pins of a pin list of the selected device's package.
std::vector<int> PackagePinList(const char* list)
{
    int pins[kSocketPins + 1] = {};
    int count = 0;
    ParsePackagePins(list, &count, pins, kSocketPins + 1);
    std::vector<int> packagePins;
    for (int i = 0; i < count; ++i)
        packagePins.push_back(pins[i] - PackagePinToSocket(0));
    return packagePins;
}

} // namespace

void ReseatSimulatedChip(sim::SimModule& module)
{
    if (sim::InsertChipsForDevice(module, Device, Config.GangSize) > 0 || Config.GangSize > 0)
        return;
    const PackageEntry& package = DevicePackage();
    if (package.PinCount > kSocketPins)
        return;
    module.Socket().InsertCentred(std::make_unique<sim::PassiveChip>(
        package.PinCount, PackagePinList(package.VccPins), PackagePinList(package.GndPins)));
}

} // namespace velora
