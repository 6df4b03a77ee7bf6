// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_socket.h"

#include "core/config_options.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/supply.h"
#include "sim/device_chips.h"
#include "sim/package_pins.h"

namespace velora {

// Asks for the family's chips first; only a count of zero with no gang size set goes on to a
// passive chip built from the package entry.
void ReseatSimulatedChip(sim::SimModule& module)
{
    if (sim::InsertChipsForDevice(module, Device, Config.GangSize) > 0 || Config.GangSize > 0)
        return;
    const PackageEntry& package = DevicePackage();
    // A package with exactly kPins pins still goes in; one pin more returns here.
    if (package.PinCount > sim::SimSocket::kPins)
        return;
    module.Socket().InsertCentred(
        std::make_unique<sim::PassiveChip>(package.PinCount, sim::PackagePinList(package.VccPins, package.PinCount),
                                           sim::PackagePinList(package.GndPins, package.PinCount)));
}

} // namespace velora
