// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writes small device libraries for tests: the directory (section n's offset and
// length at 8n + 2, little-endian) and the sections after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace velora::test {

inline void PutLe32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

/// Writes dir/vlr.dat holding `sections`; sections not given have offset and
/// length 0.
inline void WriteLibrary(const std::filesystem::path& dir, const std::map<int, std::vector<uint8_t>>& sections)
{
    const int entries = sections.empty() ? 0 : sections.rbegin()->first + 1;
    std::vector<uint8_t> file(2 + 8 * static_cast<size_t>(entries), 0);
    for (const auto& [n, bytes] : sections) {
        PutLe32(file, 2 + 8 * static_cast<size_t>(n), static_cast<uint32_t>(file.size()));
        PutLe32(file, 6 + 8 * static_cast<size_t>(n), static_cast<uint32_t>(bytes.size()));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    std::FILE* f = std::fopen((dir / "vlr.dat").c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

} // namespace velora::test
