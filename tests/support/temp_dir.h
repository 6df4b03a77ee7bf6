// SPDX-License-Identifier: GPL-3.0-or-later
//
// A private directory for one test's files, removed with everything in it when
// the test ends. Test processes run in parallel, so each gets its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velora::test {

// Ties a uniquely named directory to an object's lifetime and moves whole files to and from disk
// as byte vectors. File only joins a name to the directory and creates nothing. The path it gives
// can go to WriteFileBytes, which replaces what was there, and then to ReadFileBytes.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velora-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so path_ is taken from pattern
        // only afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a test directory");
        path_ = pattern;
    }
    ~TempDir()
    {
        // With an error_code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened reads as empty, just like one of no bytes.
    if (!in)
        return {};
    // The stream was opened at its end, so its position is the file size; seekg must go back
    // before the read.
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

} // namespace velora::test
