// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_library.h"

#include "device/library.h"
#include "shell/config_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace velora::test {

TempLibrary::TempLibrary()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velora-lib-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary directory";
    dir_ = pattern;
}

TempLibrary::~TempLibrary()
{
    CloseLibrary();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path TempLibrary::File() const
{
    return dir_ / LibraryFileName;
}

void TempLibrary::Install(const mklib::LibraryWriter& writer)
{
    const std::string fault = writer.Write(File());
    EXPECT_EQ(fault, "");
    Config.LibraryPath = dir_.string();
}

void TempLibrary::InstallBytes(const std::vector<uint8_t>& bytes)
{
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
    Config.LibraryPath = dir_.string();
}

} // namespace velora::test
