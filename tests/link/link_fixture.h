// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the link tests: a clean program state with the simulated module on
// the port, and a private library directory (empty until a test writes a library
// into it with WriteLibrary).
#pragma once

#include "core/config_options.h"
#include "core/log.h"
#include "device/library.h"
#include "link/detect.h"
#include "link/download.h"
#include "mklib/library_writer.h"
#include "sim/image_registry.h"
#include "support/program_fixture.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace velora::test {

class LinkTest : public ProgramTest {
protected:
    // The link's own tests set supplies and switches piece by piece and look at
    // what they leave.
    LinkTest()
    {
        Config.LibraryPath = library.Directory().string();
        expectIdleBoard = false;
    }

    /// Writes a library holding `sections` (section number to bytes).
    void WriteLibrary(const std::map<int, std::vector<uint8_t>>& sections)
    {
        mklib::LibraryWriter writer;
        std::string fault;
        for (const auto& [number, bytes] : sections)
            ASSERT_TRUE(writer.AddSection(number, bytes, &fault)) << fault;
        library.Install(writer);
    }

    /// A library whose section 47 is the pin image, with `extra` beside it.
    void WritePinLibrary(std::map<int, std::vector<uint8_t>> extra = {})
    {
        extra[PinConfigDownloadNumber] = sim::TaggedImage("pins");
        WriteLibrary(extra);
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

    TempLibrary library;
};

} // namespace velora::test
