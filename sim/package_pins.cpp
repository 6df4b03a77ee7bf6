// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/package_pins.h"

#include "device/device_record.h"
#include "device/device_tables.h"
#include "sim/socket.h"

#include <algorithm>

namespace velora::sim {

const PackageEntry* SocketPackage(const DeviceRecord& device)
{
    if (device.PackageIndex >= PackageTableRows)
        return nullptr;
    // The subscript comes only after the row test, since an index past the table would read
    // outside it.
    const PackageEntry& package = PackageTable[device.PackageIndex];
    if (package.PinCount < 1 || package.PinCount > SimSocket::kPins || device.DeviceSize == 0 ||
        device.DeviceSize > kMaxBusUnits)
        return nullptr;
    return &package;
}

std::vector<int> PackagePinList(const char* list, int pinCount)
{
    // Digits saturate at a value no package has, so a long run cannot overflow.
    constexpr int kSaturated = 1000;
    std::vector<int> pins;
    int value = 0;
    bool digits = false;
    // A null list is walked as an empty string. The terminator takes the comma's path before the
    // loop ends, so the last entry is stored too.
    for (const char* s = list ? list : "";; ++s) {
        if (*s >= '0' && *s <= '9') {
            // "28" builds up as 2, then 28; "99999" stops at 1000 and then fails the pin-count
            // test.
            value = std::min(value * 10 + (*s - '0'), kSaturated);
            digits = true;
        } else if (*s == ',' || *s == '\0') {
            if (digits && value >= 1 && value <= pinCount)
                pins.push_back(value);
            value = 0;
            digits = false;
            if (*s == '\0')
                break;
        }
    }
    return pins;
}

int CentredPackagePin(int pinCount, int socketPin)
{
    // A 28-pin part leaves (48 - 28) / 2 = 10 socket pins free below it, so socket pin 11 is
    // package pin 1 and 38 is 28.
    const int p = socketPin - (SimSocket::kPins - pinCount) / 2;
    return p >= 1 && p <= pinCount ? p : 0;
}

} // namespace velora::sim
