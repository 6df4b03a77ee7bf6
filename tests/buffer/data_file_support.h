// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the data-file tests share: buffer contents in and out, random bytes from a
// fixed seed, sinks that collect or fail, and srec_cat (package srecord) as an
// independent reader and writer of the hex formats.
#pragma once

#include "buffer/buffer_state.h"
#include "buffer/data_buffer.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velora::test {

/// Raw generator output, so the bytes are the same on every standard library.
inline std::vector<uint8_t> RandomBytes(size_t n, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i += 8) {
        uint64_t x = random();
        for (size_t k = 0; k < 8 && i + k < n; ++k, x >>= 8)
            bytes[i + k] = static_cast<uint8_t>(x);
    }
    return bytes;
}

/// Copies `bytes` into the buffer from `start` on, growing it as needed.
inline void PutBufferBytes(uint32_t start, const std::vector<uint8_t>& bytes)
{
    ASSERT_FALSE(bytes.empty());
    size_t at = 0;
    ASSERT_EQ(ForEachBufferPiece(start, start + static_cast<uint32_t>(bytes.size() - 1),
                                 [&](uint8_t* piece, uint32_t n) {
                                     std::memcpy(piece, bytes.data() + at, n);
                                     at += n;
                                     return true;
                                 }),
              1);
}

/// Buffer bytes start .. start + n - 1.
inline std::vector<uint8_t> GetBufferBytes(uint32_t start, size_t n)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(n);
    EXPECT_EQ(ForEachBufferPiece(start, start + static_cast<uint32_t>(n - 1),
                                 [&](uint8_t* piece, uint32_t k) {
                                     bytes.insert(bytes.end(), piece, piece + k);
                                     return true;
                                 }),
              1);
    return bytes;
}

/// Collects what a writer writes.
class StringSink final : public ByteSink {
public:
    bool Write(const void* data, size_t n) override
    {
        text.append(static_cast<const char*>(data), n);
        return true;
    }
    std::string text;
};

/// Takes `budget` bytes, then fails as a full disk does.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(size_t budget) : budget_(budget) {}
    bool Write(const void* data, size_t n) override
    {
        (void)data;
        if (n > budget_) {
            errno = ENOSPC;
            return false;
        }
        budget_ -= n;
        return true;
    }

private:
    size_t budget_;
};

/// printf-style text of any length (FormatText stops at 99 characters).
inline std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

/// srec_cat's path, or empty when it is not installed.
inline std::string SrecCatPath()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, to - from)) / "srec_cat";
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        from = to + 1;
    }
    return {};
}

#define SKIP_WITHOUT_SREC_CAT()                                                                                        \
    do {                                                                                                               \
        if (::velora::test::SrecCatPath().empty())                                                                     \
            GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed: tools/deps.sh "                       \
                            "installs it";                                                                             \
    } while (0)

/// Runs srec_cat with `arguments` (paths made by the test, so no quoting is
/// needed); its warnings about missing start-address records go to /dev/null.
/// True when it exits with 0.
inline bool RunSrecCat(const std::string& arguments)
{
    const std::string command = SrecCatPath() + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace velora::test
