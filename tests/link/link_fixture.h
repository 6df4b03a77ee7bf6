// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the link tests: a clean program state with the simulated module on
// the port, a fresh device record, and a private directory for the device library
// that a test writes with WriteLibrary.
#pragma once

#include "device/device_record.h"
#include "device/library.h"
#include "link/detect.h"
#include "link/download.h"
#include "shell/config_options.h"
#include "shell/log.h"
#include "sim/image_registry.h"
#include "support/program_fixture.h"
#include "library_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velora::test {

class LinkTest : public ProgramTest {
protected:
    LinkTest()
    {
        Device = DeviceRecord{};
        std::string pattern = (std::filesystem::temp_directory_path() / "velora-link-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            libraryDir = pattern;
        Config.LibraryPath = libraryDir.string();
    }
    ~LinkTest() override
    {
        CloseLibrary();
        Device = DeviceRecord{};
        std::error_code ignored;
        std::filesystem::remove_all(libraryDir, ignored);
    }

    /// A library whose section 47 is the pin image and `extra` the rest.
    void WritePinLibrary(std::map<int, std::vector<uint8_t>> extra = {})
    {
        extra[PinConfigDownloadNumber] = sim::TaggedImage("pins");
        WriteLibrary(libraryDir, extra);
    }

    /// Detects the module (which must succeed) and loads the pin image.
    void DetectWithPinImage()
    {
        WritePinLibrary();
        ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
        ASSERT_EQ(DownloadConfiguration(PinConfigDownloadNumber), 1);
        ASSERT_STREQ(module.ImageClassName(), "pins");
        ResetProgrammer();
    }

    bool LogHas(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    std::filesystem::path libraryDir;
};

} // namespace velora::test
