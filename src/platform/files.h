// SPDX-License-Identifier: GPL-3.0-or-later
//
// File access the data buffer needs from the system: the swap file behind the
// page window, free space on its file system, private scratch directories, data
// files opened for reading without the risk of blocking on a FIFO or reading a
// device node, and data files written whole or not at all (a temporary file
// beside the target, renamed over it only when every byte reached the disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace velora {

/// The random-access store behind the page window. The system's store is a
/// private temporary file whose content stays in memory while it is small (see
/// CreateSwapFile); tests wrap it to inject failures (a full disk, an I/O error
/// after some bytes).
class SwapStorage {
public:
    virtual ~SwapStorage() = default;
    /// Writes all `n` bytes at `offset`. False on any failure, errno telling why.
    virtual bool WriteAt(const void* data, size_t n, uint64_t offset) = 0;
    /// Reads exactly `n` bytes at `offset`. False on an error or a short read.
    virtual bool ReadAt(void* data, size_t n, uint64_t offset) = 0;
    /// Bytes still available to the program on the store's file system; 0 when
    /// they cannot be read.
    virtual uint64_t FreeBytes() = 0;
    /// Bytes `offset`..`offset`+`n`-1 where the store keeps them in memory, to be
    /// read and written in place; null when they must be moved with ReadAt and
    /// WriteAt (a store on disk, or a range beyond what it holds). Valid until the
    /// next WriteAt.
    virtual uint8_t* Resident(uint64_t /*offset*/, size_t /*n*/) { return nullptr; }
    /// The size up to which the store keeps its content in memory, so that it
    /// takes no room on the file system; 0 for a store whose content is on the
    /// file system.
    virtual uint64_t MemoryBytes() { return 0; }
    /// The directory of the store's file, for the messages that name it.
    virtual std::string Directory() const = 0;

    /// The bytes the file system must take for the content to grow from `size`
    /// to `newSize`: none while it stays in memory; all of it when it first
    /// outgrows the memory, since the content held moves to the file then.
    uint64_t DiskBytesNeeded(uint64_t size, uint64_t newSize);
};

/// The directory for temporary files: $TMPDIR when it names one, else /tmp.
std::string TemporaryDirectory();

/// Creates the swap file in the temporary directory, readable only by the user,
/// and unlinks it at once, so it disappears when closed or when the program dies.
/// Up to `residentBytes` of content (by default an eighth of the machine's memory,
/// at most 256 MB) are kept in memory and the file is written only when the
/// content outgrows them, once, with everything held so far: until then a full
/// temporary directory costs nothing. Null on failure, with the reason in
/// `error`.
std::unique_ptr<SwapStorage> CreateSwapFile(std::string& error);
std::unique_ptr<SwapStorage> CreateSwapFile(std::string& error, uint64_t residentBytes);

/// Free bytes available to the user on the file system holding `path`; 0 when
/// they cannot be read.
uint64_t FreeBytesAt(const std::string& path);

/// A directory of the program's own in the temporary directory, readable only by
/// the user, for files that must be reached by name but by nobody else (no other
/// user can read them, swap them for a link or guess their name). Removed with
/// everything in it when the object goes.
class PrivateTemporaryDirectory {
public:
    PrivateTemporaryDirectory() = default;
    PrivateTemporaryDirectory(const PrivateTemporaryDirectory&) = delete;
    PrivateTemporaryDirectory& operator=(const PrivateTemporaryDirectory&) = delete;
    ~PrivateTemporaryDirectory();

    /// False, with the reason in `error`, when no directory can be made.
    bool Create(std::string& error);
    /// `name` within the directory (empty before a successful Create).
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

/// What the data-file readers read: a file, or bytes in memory (tests feed the
/// readers broken input this way).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    /// Reads up to `n` bytes at `offset`; returns the count (0 at and past the
    /// end), -1 on an error.
    virtual long long ReadAt(void* data, size_t n, uint64_t offset) = 0;
};

/// What the data-file writers write to.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// False when not every byte could be written (a full disk, an I/O error).
    virtual bool Write(const void* data, size_t n) = 0;
};

/// Bytes in memory as a ByteSource; the bytes must outlive it.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    long long ReadAt(void* data, size_t n, uint64_t offset) override;

private:
    std::span<const uint8_t> bytes_;
};

/// A data file opened for reading. Only regular files are accepted: a FIFO would
/// block the program and a device node has no length.
class InputFile final : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    /// False when the file cannot be opened or is not a regular file.
    bool Open(const std::string& path);
    uint64_t Size() const override { return size_; }
    /// Reads up to `n` bytes at `offset`; returns the count, -1 on an error.
    long long ReadAt(void* data, size_t n, uint64_t offset) override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

/// What OutputFile::Commit achieved.
enum class CommitResult {
    /// The target is as it was and the temporary file is gone.
    Failed,
    /// The new file is in place and on the disk.
    Done,
    /// The new file is in place under the target's name and its bytes are on
    /// the disk, but its directory could not be synced: until the system writes
    /// the directory out, a crash may still bring the old file back.
    NotSynced,
};

/// A data file written whole or not at all. Bytes go to a temporary file in the
/// target's directory: an unnamed one where the system has them, so that a save
/// killed at any moment leaves nothing behind; Commit flushes it to the disk,
/// gives it a hidden name and at once renames it over the target, then syncs
/// the directory. Without a successful Commit the target is left as it was and
/// the temporary file is gone. Hidden temporaries of the same target that an
/// earlier save could not remove (it was killed between the two names) are
/// removed by the next Create.
///
/// A save to a symbolic link writes the file the link points to (the link
/// stays); an existing target that the user may not write, or that carries no
/// write permission at all, is not replaced ("Write protected.").
class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override;

    /// False when the temporary file cannot be created or the target may not be
    /// replaced; Error and ErrorText tell why.
    bool Create(const std::string& path);
    /// False when not every byte could be written (a full disk, an I/O error).
    bool Write(const void* data, size_t n) override;
    /// Failed when the data could not be flushed or the rename failed;
    /// NotSynced when only the sync of the directory after the rename failed.
    /// Error and ErrorText tell why in both.
    [[nodiscard]] CommitResult Commit();

    /// The errno of the last failure, 0 when none.
    int Error() const { return error_; }
    /// Why the last step failed: "Write protected." for a target that may not be
    /// written, else the system's text of Error().
    std::string ErrorText() const;
    /// The file the bytes go to: the path given, or the file a link there
    /// points to.
    const std::string& Target() const { return path_; }

    /// The hidden name prefix of this target's temporaries ("." name ".velora-").
    static std::string TemporaryPrefix(const std::string& fileName);

private:
    bool Fail(int error);
    void Discard();

    int fd_ = -1;
    int dirFd_ = -1;
    bool anonymous_ = false;
    bool writeProtected_ = false;
    int error_ = 0;
    std::string path_;
    std::string name_;
    std::string tempName_;
};

} // namespace velora
