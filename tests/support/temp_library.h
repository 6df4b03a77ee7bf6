// SPDX-License-Identifier: GPL-3.0-or-later
//
// A device library of a test's own: a fresh temporary directory that
// Config.LibraryPath points at, holding the "vlr.dat" a LibraryWriter built (or
// raw bytes, for damaged files). The directory goes away with the object.
#pragma once

#include "device/device_record.h"
#include "mklib/library_writer.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace velora::test {

using DeviceFields = std::vector<std::pair<const char*, uint32_t>>;

/// A device of a device list: the manufacturer by its table text, the parameter
/// fields by name (the test fails on an unknown name or value). Fields not given
/// take what every device has: an algorithm of its kind (0, 219, 100, 300 for
/// EPROM, PLD, MICRO, PROM), read and verify Vcc 5.0 V, and for the kinds other
/// than PLD a word width of 8 and a size of 2000h.
mklib::DeviceRow MakeDeviceRow(int kind, const char* manufacturer, const char* name, const DeviceFields& fields = {});

/// The entry the device list makes of a library row (the test fails on a refused
/// row).
DeviceListEntry MakeDeviceEntry(const mklib::DeviceRow& row);

class TempLibrary {
public:
    TempLibrary();
    ~TempLibrary();
    TempLibrary(const TempLibrary&) = delete;
    TempLibrary& operator=(const TempLibrary&) = delete;

    const std::filesystem::path& Directory() const { return dir_; }
    std::filesystem::path File() const;

    /// Writes the writer's library as vlr.dat (the test fails on an error) and
    /// points Config.LibraryPath at the directory.
    void Install(const mklib::LibraryWriter& writer);
    /// Writes `bytes` as vlr.dat and points Config.LibraryPath at the directory.
    void InstallBytes(const std::vector<uint8_t>& bytes);
    /// Install with a library of these devices (the test fails on a refused row).
    void InstallDevices(const std::vector<mklib::DeviceRow>& rows);

private:
    std::filesystem::path dir_;
};

} // namespace velora::test
