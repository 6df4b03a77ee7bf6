// SPDX-License-Identifier: GPL-3.0-or-later
//
// POSIX implementation. Every write loops over short writes and EINTR, so a
// false result always means the bytes did not all reach the file.
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace velora {

namespace {

bool WriteAll(int fd, const void* data, size_t n, uint64_t offset, bool positioned)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t w = positioned ? ::pwrite(fd, p, n, static_cast<off_t>(offset)) : ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return true;
}

long long ReadSome(int fd, void* data, size_t n, uint64_t offset)
{
    auto* p = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long long>(done);
}

uint64_t FreeBytesOf(const struct statvfs& s)
{
    return static_cast<uint64_t>(s.f_bavail) * static_cast<uint64_t>(s.f_frsize);
}

class SwapFileStorage final : public SwapStorage {
public:
    SwapFileStorage(int fd, std::string directory) : fd_(fd), directory_(std::move(directory)) {}
    ~SwapFileStorage() override { ::close(fd_); }

    bool WriteAt(const void* data, size_t n, uint64_t offset) override { return WriteAll(fd_, data, n, offset, true); }
    bool ReadAt(void* data, size_t n, uint64_t offset) override
    {
        long long r = ReadSome(fd_, data, n, offset);
        if (r >= 0 && static_cast<size_t>(r) != n)
            errno = EIO;
        return r >= 0 && static_cast<size_t>(r) == n;
    }
    uint64_t FreeBytes() override
    {
        struct statvfs s {};
        return ::fstatvfs(fd_, &s) == 0 ? FreeBytesOf(s) : 0;
    }
    std::string Directory() const override { return directory_; }

private:
    int fd_;
    std::string directory_;
};

// The swap file with its content in memory while that fits in `capacity` bytes:
// a buffer of a few megabytes then moves its page window with memcpy, and the
// range walks (fill, checksum, save) work on it in place, at the speed of memory
// rather than of the file system's page cache. The first write that reaches past
// `capacity` copies everything held into the file and hands over to it. The
// memory is reserved untouched, so a small buffer costs only what it holds.
class ResidentSwapStorage final : public SwapStorage {
public:
    ResidentSwapStorage(int fd, std::string directory, uint64_t capacity)
        : file_(fd, std::move(directory)),
          capacity_(static_cast<size_t>(capacity))
    {
        void* p =
            ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        memory_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    ~ResidentSwapStorage() override { Release(); }

    bool WriteAt(const void* data, size_t n, uint64_t offset) override
    {
        if (memory_ && (offset > capacity_ || n > capacity_ - offset) && !HandOver())
            return false;
        if (!memory_)
            return file_.WriteAt(data, n, offset);
        std::memcpy(memory_ + offset, data, n);
        size_ = std::max<uint64_t>(size_, offset + n);
        return true;
    }
    bool ReadAt(void* data, size_t n, uint64_t offset) override
    {
        if (!memory_)
            return file_.ReadAt(data, n, offset);
        if (offset > size_ || n > size_ - offset) {
            errno = EIO;
            return false;
        }
        std::memcpy(data, memory_ + offset, n);
        return true;
    }
    uint64_t FreeBytes() override { return file_.FreeBytes(); }
    uint8_t* Resident(uint64_t offset, size_t n) override
    {
        return memory_ && offset <= size_ && n <= size_ - offset ? memory_ + offset : nullptr;
    }
    uint64_t MemoryBytes() override { return memory_ ? capacity_ : 0; }
    std::string Directory() const override { return file_.Directory(); }

private:
    // Writes the content held into the file and lets the memory go; on a failed
    // write the memory stays the store and nothing is lost.
    bool HandOver()
    {
        if (size_ > 0 && !file_.WriteAt(memory_, static_cast<size_t>(size_), 0))
            return false;
        Release();
        return true;
    }
    void Release()
    {
        if (memory_)
            ::munmap(memory_, capacity_);
        memory_ = nullptr;
    }

    SwapFileStorage file_;
    size_t capacity_;
    uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
};

uint64_t DefaultResidentBytes()
{
    constexpr uint64_t kMost = 256ull << 20;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::min(kMost, static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 8);
}

// The mode a new data file gets: that of the file it replaces, else what the
// user's umask allows of rw-rw-rw-.
mode_t NewFileMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

uint64_t SwapStorage::DiskBytesNeeded(uint64_t size, uint64_t newSize)
{
    const uint64_t memory = MemoryBytes();
    if (newSize <= memory)
        return 0;
    if (memory > 0)
        return newSize;
    return newSize > size ? newSize - size : 0;
}

std::string TemporaryDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir && *dir) {
        struct stat st {};
        if (::stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
            return dir;
    }
    return "/tmp";
}

std::unique_ptr<SwapStorage> CreateSwapFile(std::string& error)
{
    return CreateSwapFile(error, DefaultResidentBytes());
}

std::unique_ptr<SwapStorage> CreateSwapFile(std::string& error, uint64_t residentBytes)
{
    const std::string directory = TemporaryDirectory();
    std::string name = (std::filesystem::path(directory) / "velora-swap-XXXXXX").string();
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a swap file in " + directory + ": " + std::strerror(errno);
        return nullptr;
    }
    ::unlink(name.c_str());
    if (residentBytes > 0)
        return std::make_unique<ResidentSwapStorage>(fd, directory, residentBytes);
    return std::make_unique<SwapFileStorage>(fd, directory);
}

uint64_t FreeBytesAt(const std::string& path)
{
    struct statvfs s {};
    return ::statvfs(path.c_str(), &s) == 0 ? FreeBytesOf(s) : 0;
}

PrivateTemporaryDirectory::~PrivateTemporaryDirectory()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

bool PrivateTemporaryDirectory::Create(std::string& error)
{
    std::string name = (std::filesystem::path(TemporaryDirectory()) / "velora-XXXXXX").string();
    // mkdtemp makes the directory with mode 0700 whatever the umask.
    if (!::mkdtemp(name.data())) {
        error = "cannot create a private directory in " + TemporaryDirectory() + ": " + std::strerror(errno);
        return false;
    }
    path_ = name;
    return true;
}

std::string PrivateTemporaryDirectory::File(const std::string& name) const
{
    return path_.empty() ? std::string() : (std::filesystem::path(path_) / name).string();
}

long long MemorySource::ReadAt(void* data, size_t n, uint64_t offset)
{
    if (offset >= bytes_.size())
        return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
    std::memcpy(data, bytes_.data() + offset, count);
    return static_cast<long long>(count);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InputFile::Open(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    size_ = 0;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; it is refused below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EINVAL;
        return false;
    }
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

long long InputFile::ReadAt(void* data, size_t n, uint64_t offset)
{
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    return ReadSome(fd_, data, n, offset);
}

namespace {

constexpr int kMaxLinkHops = 40;
constexpr char kTemporaryMarker[] = ".velora-";
constexpr int kTemporaryRandomChars = 6;

// The file a save to `path` writes: following a symbolic link (and a link to a
// link) to the file it names, which need not exist yet. False with errno set
// when a link cannot be read or the chain is too long.
bool ResolveLinks(const std::string& path, std::string& out)
{
    namespace fs = std::filesystem;
    fs::path p(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = p.string();
            return true;
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<size_t>(n));
        const fs::path target(link);
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

bool IsTemporaryOf(const std::string& entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + kTemporaryRandomChars || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// A temporary written to within this many seconds may belong to a save that
// another instance of the program is making in the same directory right now
// (between naming its file and the rename): it is left to that save.
constexpr time_t kStaleTemporaryAgeSeconds = 600;

// Removes the hidden temporaries of `name` in the directory that an earlier
// save left (it was killed after naming its file): regular files of the user's
// own, named as this program names them, not written to for ten minutes.
void RemoveStaleTemporaries(int dirFd, const std::string& name)
{
    const time_t now = ::time(nullptr);
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string prefix = OutputFile::TemporaryPrefix(name);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTemporaryOf(e->d_name, prefix))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime >= kStaleTemporaryAgeSeconds)
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

std::string RandomTemporaryName(const std::string& name)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out = OutputFile::TemporaryPrefix(name);
    uint64_t seed = 0;
    if (std::FILE* urandom = std::fopen("/dev/urandom", "rb")) {
        if (std::fread(&seed, sizeof seed, 1, urandom) != 1)
            seed = 0;
        std::fclose(urandom);
    }
    seed ^= static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(std::clock());
    for (int i = 0; i < kTemporaryRandomChars; ++i, seed /= 62)
        out += kChars[seed % 62];
    return out;
}

} // namespace

std::string OutputFile::TemporaryPrefix(const std::string& fileName)
{
    return "." + fileName + kTemporaryMarker;
}

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::Fail(int error)
{
    error_ = error;
    Discard();
    errno = error;
    return false;
}

std::string OutputFile::ErrorText() const
{
    if (writeProtected_)
        return "Write protected.";
    return error_ != 0 ? std::strerror(error_) : std::string();
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty() && dirFd_ >= 0)
        ::unlinkat(dirFd_, tempName_.c_str(), 0);
    tempName_.clear();
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    anonymous_ = false;
}

bool OutputFile::Create(const std::string& path)
{
    Discard();
    error_ = 0;
    writeProtected_ = false;
    if (!ResolveLinks(path, path_))
        return Fail(errno);
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        // Only a regular file is replaced: a device node or a FIFO is not a data file.
        if (!S_ISREG(st.st_mode))
            return Fail(EINVAL);
        // A file the user may not write stays as it is, even where the directory
        // would let a rename replace it; so does one without any write bit,
        // which even the superuser should not overwrite unasked.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path_.c_str(), W_OK) != 0) {
            writeProtected_ = true;
            return Fail(EACCES);
        }
    }
    const std::filesystem::path target(path_);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    name_ = target.filename().string();
    dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        return Fail(errno);
    RemoveStaleTemporaries(dirFd_, name_);

    // An unnamed file, given a name only when it is complete; it needs /proc to
    // be linked in by an unprivileged user.
    fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::access("/proc/self/fd", X_OK) == 0) {
        anonymous_ = true;
    } else {
        // Not to be had here (an old kernel, a file system without them, no
        // /proc): a named one, which says why when it cannot be made either.
        if (fd_ >= 0)
            ::close(fd_);
        std::string temp = (dir / (TemporaryPrefix(name_) + "XXXXXX")).string();
        fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd_ < 0)
            return Fail(errno);
        tempName_ = std::filesystem::path(temp).filename().string();
    }
    ::fchmod(fd_, NewFileMode(path_));
    return true;
}

bool OutputFile::Write(const void* data, size_t n)
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (!WriteAll(fd_, data, n, 0, false)) {
        error_ = errno;
        return false;
    }
    return true;
}

CommitResult OutputFile::Commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return CommitResult::Failed;
    }
    if (::fsync(fd_) != 0) {
        Fail(errno);
        return CommitResult::Failed;
    }
    if (anonymous_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; tempName_.empty(); ++attempt) {
            const std::string name = RandomTemporaryName(name_);
            if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                tempName_ = name;
            } else if (errno != EEXIST || attempt >= 100) {
                Fail(errno);
                return CommitResult::Failed;
            }
        }
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || ::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
        Fail(errno);
        return CommitResult::Failed;
    }
    tempName_.clear();
    // The new name is on the disk only once the directory is; the file is in
    // place either way, and the old one gone.
    const bool synced = ::fsync(dirFd_) == 0;
    const int error = errno;
    Discard();
    if (!synced) {
        error_ = error;
        errno = error;
        return CommitResult::NotSynced;
    }
    return CommitResult::Done;
}

} // namespace velora
