// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_socket.h"

#include "device/device_tables.h"
#include "link/insertion_test.h"
#include "link/supply.h"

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

std::unique_ptr<sim::SimChip> MakeBlankChip(const DeviceRecord& device)
{
    // The simulated device families' chip factory is wired in here.
    (void)device;
    return nullptr;
}

void ReseatSimulatedChip(sim::SimModule& module)
{
    module.Socket().Remove();
    std::unique_ptr<sim::SimChip> chip = MakeBlankChip(Device);
    if (!chip) {
        const PackageEntry& package = DevicePackage();
        if (package.PinCount > kSocketPins)
            return;
        chip = std::make_unique<sim::PassiveChip>(package.PinCount, PackagePinList(package.VccPins),
                                                  PackagePinList(package.GndPins));
    }
    if (chip)
        module.Socket().InsertCentred(std::move(chip));
}

} // namespace velora
