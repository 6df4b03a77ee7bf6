// SPDX-License-Identifier: GPL-3.0-or-later
//
// Temporary stand-in: the device record, the library state and the package table
// until the device subsystem defines them in the core. Delete this file then.
// The package rows are only what the buffer tests need: tests look packages up by
// pin count, never by index.
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/library.h"

namespace velora {

DeviceRecord Device;
LibraryState Library;

// clang-format off
const PackageEntry PackageTable[PackageTableRows] = {
    {0, 20, 0, "20", "10"},
    {0, 24, 0, "24", "12"},
    {0, 28, 0, "28", "14"},
};
// clang-format on

} // namespace velora
