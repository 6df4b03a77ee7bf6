// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the configuration and file-command tests: a clean program with the
// simulated module on the port, allocated buffers, the built-in device and a
// private directory. The current directory and PATH are restored afterwards, as
// the library search reads both.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "mklib/library_writer.h"
#include "shell/config_file.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velora::test {

class ConfigTest : public ProgramTest {
protected:
    ConfigTest() : savedCwd_(std::filesystem::current_path())
    {
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
        InitBuffers();
        ApplyDefaultDevice();
        Log = LogState{};
        window.lines.clear();
    }
    ~ConfigTest() override
    {
        FreeBuffers();
        std::filesystem::current_path(savedCwd_);
        if (savedPath_)
            setenv("PATH", savedPath_->c_str(), 1);
        else
            unsetenv("PATH");
    }

    bool LogHas(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    static std::string Fixture(const char* name) { return std::string(VELORA_TEST_DATA) + "/config/" + name; }

    /// The device entry that the record bytes hold.
    static DeviceListEntry EntryOf(const std::vector<uint8_t>& record)
    {
        DeviceListEntry entry{};
        std::copy_n(record.begin() + RecordDeviceEntry, entry.size(), entry.begin());
        return entry;
    }

    /// The library the fixture records name, "C:\VL\", taken below `dir`,
    /// which becomes the current directory: it holds the built-in device and
    /// `devices` (by default the fixture's INTEL 2764, as the records hold it).
    /// Config.LibraryPath names it.
    void UseFixtureLibrary(std::vector<DeviceListEntry> devices = {})
    {
        if (devices.empty())
            devices.push_back(EntryOf(ReadFileBytes(Fixture("vlr.cfg"))));
        devices.push_back(DefaultDeviceEntry());
        mklib::LibraryWriter writer;
        std::string fault;
        for (const DeviceListEntry& entry : devices) {
            mklib::DeviceRow row;
            row.Kind = entry[EntryKindOffset];
            row.ManufacturerIndex = entry[EntryManufacturerOffset];
            row.Name = reinterpret_cast<const char*>(&entry[entry[EntryNameOffset]]);
            std::copy_n(entry.begin() + EntryParamSpareOffset, row.Params.size(), row.Params.begin());
            ASSERT_TRUE(writer.AddDevice(row, &fault)) << fault;
        }
        std::filesystem::current_path(dir.Path());
        std::filesystem::create_directories("C:/VL");
        ASSERT_EQ(writer.Write("C:/VL/vlr.dat"), "");
        Config.LibraryPath = "C:\\VL\\";
    }

    TempDir dir;

private:
    std::filesystem::path savedCwd_;
    std::optional<std::string> savedPath_;
};

} // namespace velora::test
