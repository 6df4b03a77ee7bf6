// SPDX-License-Identifier: GPL-3.0-or-later
//
// The demo library's devices as test parameters, for the tables that run one
// case per demo device: a device added to the library joins them by itself.
#pragma once

#include "core/config_options.h"
#include "device/library.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace velora::test {

struct DemoDevice {
    DeviceListEntry Entry;
    std::string Manufacturer;
    std::string Name;
    /// "<index>_<manufacturer>_<name>" with every character but letters and
    /// digits made '_': a case name gtest takes.
    std::string Label;
};

inline void PrintTo(const DemoDevice& d, std::ostream* os)
{
    *os << d.Manufacturer << " " << d.Name;
}

/// The devices of the lists `kinds` (KindEprom, ...) of the demo library, list
/// by list in library order. The program state is reset before and after.
inline std::vector<DemoDevice> DemoDevices(std::initializer_list<int> kinds)
{
    ResetProgramState();
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    for (const int kind : kinds)
        AppendDeviceList(kind, entries, 10000);
    CloseLibrary();
    std::vector<DemoDevice> devices;
    for (const DeviceListEntry& e : entries) {
        const char* text = reinterpret_cast<const char*>(e.data());
        DemoDevice d{e, text, text + e[EntryNameOffset], {}};
        d.Label = std::to_string(devices.size()) + "_" + d.Manufacturer + "_" + d.Name;
        for (char& c : d.Label)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        devices.push_back(std::move(d));
    }
    ResetProgramState();
    return devices;
}

inline std::string DemoDeviceCaseName(const ::testing::TestParamInfo<DemoDevice>& info)
{
    return info.param.Label;
}

} // namespace velora::test
