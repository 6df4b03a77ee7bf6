// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fixture of the chip-test tests: a clean program with the simulated module on
// the port, the work buffers allocated, and a library of the test's own holding
// the pin image and the RAM images.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "chiptest/chiptest_state.h"
#include "chiptest/lg_library.h"
#include "core/log.h"
#include "link/detect.h"
#include "mklib/library_writer.h"
#include "support/program_fixture.h"
#include "support/temp_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace velora::test {

/// The images of a chip-test library: section number and class.
inline const std::vector<std::pair<int, const char*>> kChipTestImages = {
    {47, "pins"},      {350, "sram8"},    {351, "dram1-16"}, {352, "dram1-18"},
    {353, "dram1-20"}, {354, "dram4-18"}, {355, "dram4-20"},
};

class ChipTestFixture : public ProgramTest {
protected:
    ChipTestFixture()
    {
        EXPECT_EQ(InitBuffers(), 1);
        InstallImages({});
    }
    ~ChipTestFixture() override { FreeBuffers(); }

    /// A library of the chip-test images and `extra` (number, class).
    void InstallImages(const std::vector<std::pair<int, const char*>>& extra)
    {
        mklib::LibraryWriter writer;
        std::string fault;
        for (const auto& [number, name] : kChipTestImages)
            EXPECT_TRUE(writer.AddImage(number, name, &fault)) << fault;
        for (const auto& [number, name] : extra)
            EXPECT_TRUE(writer.AddImage(number, name, &fault)) << fault;
        library.Install(writer);
    }

    /// Puts `vectors` (each n characters) into vector list `list`, ended by NUL.
    static void SetVectors(int list, std::initializer_list<std::string> vectors)
    {
        auto& bytes = Buffer.VectorBuffer[static_cast<size_t>(list)];
        std::fill(bytes.begin(), bytes.end(), uint8_t{0});
        size_t at = 0;
        for (const std::string& v : vectors) {
            std::copy(v.begin(), v.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            at += v.size();
        }
    }

    /// Writes `text` as lg.dat in the library directory.
    void WriteLgFile(const std::string& text) const
    {
        std::ofstream out(LgLibraryPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string ReadLgFile() const
    {
        std::ifstream in(LgLibraryPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool LogHas(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    /// The message boxes shown so far, then forgets them.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> shown;
        shown.swap(window.messages);
        return shown;
    }

    TempLibrary library;
};

} // namespace velora::test
