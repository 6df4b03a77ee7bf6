// SPDX-License-Identifier: GPL-3.0-or-later
//
// POSIX implementation. Every write loops over short writes and EINTR, so a
// false result always means the bytes did not all reach the file.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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
    explicit SwapFileStorage(int fd) : fd_(fd) {}
    ~SwapFileStorage() override { ::close(fd_); }

    bool WriteAt(const void* data, size_t n, uint64_t offset) override
    {
        return WriteAll(fd_, data, n, offset, true);
    }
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

private:
    int fd_;
};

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
    std::string name = (std::filesystem::path(TemporaryDirectory()) / "velora-swap-XXXXXX").string();
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a swap file in " + TemporaryDirectory() + ": " + std::strerror(errno);
        return nullptr;
    }
    ::unlink(name.c_str());
    return std::make_unique<SwapFileStorage>(fd);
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

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool OutputFile::Create(const std::string& path)
{
    Discard();
    path_ = path;
    std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    fd_ = fd;
    tempPath_ = temp;
    ::fchmod(fd_, NewFileMode(path));
    return true;
}

bool OutputFile::Write(const void* data, size_t n)
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    return WriteAll(fd_, data, n, 0, false);
}

bool OutputFile::Commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (ok && ::rename(tempPath_.c_str(), path_.c_str()) == 0) {
        tempPath_.clear();
        return true;
    }
    int saved = errno;
    Discard();
    errno = saved;
    return false;
}

} // namespace velora
