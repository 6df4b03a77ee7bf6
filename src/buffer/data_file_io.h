// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the data-file readers and writers share: random access to a file's bytes
// through a block cache (bytes past the end read as 0, so a scanner that runs off
// a truncated file sees NULs and stops instead of reading past a buffer), a
// buffered text writer that remembers a failed write, and the open, write and
// commit steps with their error texts. Readers and writers work on a ByteSource or
// ByteSink; the functions taking a file name open the file and call them.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velora {

/// Highest buffer address a data-file reader stores at. An address read from a
/// file can be anything; this keeps a small hostile file from growing the swap
/// file by gigabytes.
inline constexpr uint32_t kDataFileAddressLimit = 0x400000;

/// The last buffer address of the device's data a loaded file fills:
/// Config.BufferEnd. A load tells how many bytes it placed past it (they are kept,
/// but the device's operations, checksum and save leave them out). A family that
/// keeps words of its own past the range (ID locations, configuration words, with
/// a checksum or hex records of its own) has none: UINT64_MAX.
uint64_t DataFileRoomEnd();

/// A ByteSource read through a block cache.
class CachedSource {
public:
    explicit CachedSource(ByteSource& source);

    uint64_t Size() const { return size_; }
    /// The byte at `index`; 0 at and past the end, and after a read error. A
    /// block is read whole however few bytes each read of the source gives.
    uint8_t At(uint64_t index)
    {
        const uint64_t offset = index - blockStart_;
        if (index >= blockStart_ && offset < valid_)
            return cache_[static_cast<size_t>(offset)];
        return Load(index);
    }
    /// Little-endian 16- and 32-bit values at `index`.
    uint16_t U16(uint64_t index) { return static_cast<uint16_t>(At(index) | At(index + 1) << 8); }
    uint32_t U32(uint64_t index) { return U16(index) | uint32_t(U16(index + 2)) << 16; }
    /// True once a read of the source has failed.
    bool ReadFailed() const { return failed_; }

private:
    uint8_t Load(uint64_t index);

    ByteSource& source_;
    uint64_t size_;
    std::vector<uint8_t> cache_;
    uint64_t blockStart_ = 0;
    uint64_t valid_ = 0;
    bool failed_ = false;
};

/// Buffered output to a ByteSink. After the first failed write every later one is
/// dropped, and Flush reports the failure.
class TextSink {
public:
    static constexpr size_t kDefaultBuffer = 0x10000;

    explicit TextSink(ByteSink& sink, size_t bufferBytes = kDefaultBuffer);
    ~TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void Put(char c)
    {
        if (used_ == buffer_.size())
            Drain();
        buffer_[used_++] = c;
    }
    void Append(std::string_view text);
    void Append(const void* bytes, size_t n);
    /// Two upper-case hexadecimal digits of `value`.
    void Hex2(uint8_t value)
    {
        Put(kDigits[value >> 4]);
        Put(kDigits[value & 15]);
    }
    /// `digits` upper-case hexadecimal digits of `value` (more when it needs them).
    void Hex(uint64_t value, int digits);
    /// printf-style text of at most 255 characters.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Writes what is buffered; false when any write so far has failed.
    bool Flush();
    /// True once a write of the buffered bytes has failed.
    bool Failed() const { return failed_; }

    static constexpr char kDigits[] = "0123456789ABCDEF";

private:
    void Drain();

    ByteSink& sink_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

/// The progress bar of a file load or save: shows a position only when it
/// changes, so a loop may report after every record.
class FileProgress {
public:
    /// Shows done div (total div `scale` + 1).
    FileProgress(uint64_t total, uint64_t scale) : divisor_(total / scale + 1) {}
    void Show(uint64_t done);

private:
    uint64_t divisor_;
    int64_t shown_ = -1;
};

/// Logs the file a failure concerns and why: " <path>: <reason>", under the
/// program's own text of the failure.
void LogFileError(const std::string& path, const std::string& reason);
/// The same with the system's text of `errnoValue`.
void LogFileError(const std::string& path, int errnoValue);
/// Why a read of a file of `size` bytes got nothing more at `offset`: the file
/// ends there, shorter than when it was opened.
std::string FileEndsEarly(uint64_t offset, uint64_t size);

/// False, with "File is too large." (error 43) and a line giving the file's size
/// and `limit` (the most that `what` takes), when `source` holds more than
/// `limit` bytes. Readers that scan a file whole ask this before they read a
/// byte, so a file of gigabytes is refused at once rather than after minutes.
bool DataFileSizeAllowed(const ByteSource& source, uint64_t limit, const char* what);

/// Opens `name` for reading and hands it to `read` through ReadDataSource. A
/// file that cannot be opened gives "Unable to open." (error 38) and the file
/// with the system's reason, and -1.
int ReadDataFile(const std::string& name, const std::function<int(ByteSource&)>& read);
/// Hands `source`, the open file `name`, to `read`. When `read` fails after a
/// read of the source failed (an error, or the file ended before its length at
/// the open), the line after the reader's own names the file and the reason.
int ReadDataSource(const std::string& name, ByteSource& source, const std::function<int(ByteSource&)>& read);

/// Creates `name` whole or not at all: `write` fills a temporary file, which
/// replaces `name` only when `write` returned 1 and every byte reached the disk.
/// A file that cannot be created gives "Unable to open." (error 38), a failed
/// commit "Disk write failure." (error 49), each followed by the file and the
/// reason ("Write protected." or the system's); a `write` that fails (it has
/// said why) is followed by the file and "not written". All of them return -1.
/// The commit is that of CommitDataFile.
int WriteDataFile(const std::string& name, const std::function<int(ByteSink&)>& write);

/// Commits `out`, which writes the file `name`: 1 when the new file is in place,
/// with the file and NotOnDiskYet's reason in the log when its directory could
/// not be synced; -1 with "Disk write failure." (error 49), the file and the
/// reason when the old file is still there.
int CommitDataFile(OutputFile& out, const std::string& name);

/// What is said of a file that is in place but whose directory could not be
/// synced (CommitResult::NotSynced), with the system's `reason`.
std::string NotOnDiskYet(const std::string& reason);

/// Flushes `out`; on a failed write logs "Disk write failure." and returns -1.
int FinishOutput(TextSink& out);

} // namespace velora
