// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/package_pins.h"

#include "device/device_record.h"
#include "device/device_tables.h"

#include <algorithm>

namespace velora::sim {

const PackageEntry* SocketPackage(const DeviceRecord& device)
{
    if (device.PackageIndex >= PackageTableRows)
        return nullptr;
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount < 1 || package.PinCount > kSocketPins || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxBusUnits)
        return nullptr;
    return &package;
}

std::vector<int> ListedPins(const char* list)
{
    std::vector<int> pins;
    int value = 0;
    bool digits = false;
    for (const char* s = list ? list : "";; ++s) {
        if (*s >= '0' && *s <= '9') {
            value = std::min(value * 10 + (*s - '0'), 1000);
            digits = true;
        } else if (*s == ',' || *s == '\0') {
            if (digits && value > 0)
                pins.push_back(value);
            value = 0;
            digits = false;
            if (*s == '\0')
                break;
        }
    }
    return pins;
}

int PackagePin(int pinCount, int socketPin)
{
    const int p = socketPin - (kSocketPins - pinCount) / 2;
    return p >= 1 && p <= pinCount ? p : 0;
}

std::vector<int> PackagePins(int pinCount, std::initializer_list<int> socketPins)
{
    std::vector<int> pins;
    for (const int s : socketPins)
        pins.push_back(PackagePin(pinCount, s));
    return pins;
}

} // namespace velora::sim
