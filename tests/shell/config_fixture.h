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
#include "shell/config_file.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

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

    TempDir dir;

private:
    std::filesystem::path savedCwd_;
    std::optional<std::string> savedPath_;
};

} // namespace velora::test
