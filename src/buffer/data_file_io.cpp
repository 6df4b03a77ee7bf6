// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/data_file_io.h"

#include "buffer/step_handlers.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/family_facts.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velora {

namespace {

// Carries data files between disk and the readers and writers that parse or format them. Loads go
// from an opened file through a recorder that remembers the first failed read, then usually
// through a block cache, into the caller's function. Saves collect text in a buffer, pass it to an
// output file and commit that file last. Failures are sticky in both the cache and the text
// buffer, so callers may run on and check once at the end, but they must check before they report
// success.
constexpr size_t kCacheBlock = 0x10000;

} // namespace

uint64_t DataFileRoomEnd()
{
    const FamilyFacts& facts = FamilyFactsOf(Device.AlgorithmNumber);
    // With UINT64_MAX as the last address, no loaded byte can count as lying past the range.
    if (facts.Checksum || facts.HexRecords)
        return UINT64_MAX;
    return Config.BufferEnd;
}

CachedSource::CachedSource(ByteSource& source) : source_(source), size_(source.Size()), cache_(kCacheBlock)
{
}

uint8_t CachedSource::Load(uint64_t index)
{
    if (index >= size_ || failed_)
        return 0;
    // Index 0x12345 gives block start 0x10000; in a file of 0x12400 bytes only 0x2400 bytes are
    // then wanted. The index is below the size here, so at least one byte is wanted.
    blockStart_ = index - index % kCacheBlock;
    const auto wanted = static_cast<size_t>(std::min<uint64_t>(kCacheBlock, size_ - blockStart_));
    // A read may give fewer bytes than asked (a file on a network or FUSE file
    // system does): the block is read on until it is whole.
    for (size_t got = 0; got < wanted;) {
        const long long n = source_.ReadAt(cache_.data() + got, wanted - got, blockStart_ + got);
        if (n <= 0) {
            // A read error, or the file shrank since it was opened: the rest
            // reads as 0 and the reader reports the failure when it is done.
            failed_ = true;
            // The cache may now hold a mix of two blocks under the new start. With no valid bytes,
            // At() comes back to Load, which returns 0 without touching the source again.
            valid_ = 0;
            return 0;
        }
        // The clamp keeps the count within the block even if a source reports more than was asked.
        got += std::min(static_cast<size_t>(n), wanted - got);
    }
    valid_ = wanted;
    return cache_[static_cast<size_t>(index - blockStart_)];
}

// At least one byte of room is needed: with an empty buffer Put would write outside it and Append
// would never advance.
TextSink::TextSink(ByteSink& sink, size_t bufferBytes) : sink_(sink), buffer_(std::max<size_t>(bufferBytes, 1))
{
}

void TextSink::Drain()
{
    if (used_ > 0 && !failed_)
        failed_ = !sink_.Write(buffer_.data(), used_);
    // Emptied even after a failure, so that Put and Append find room again; the bytes are dropped.
    used_ = 0;
}

void TextSink::Append(std::string_view text)
{
    Append(text.data(), text.size());
}

void TextSink::Append(const void* bytes, size_t n)
{
    const auto* p = static_cast<const char*>(bytes);
    while (n > 0) {
        if (used_ == buffer_.size())
            Drain();
        // With 10 bytes of buffer and 8 used, 5 new bytes go in as 2, a drain, then 3.
        const size_t k = std::min(n, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, p, k);
        used_ += k;
        p += k;
        n -= k;
    }
}

void TextSink::Hex(uint64_t value, int digits)
{
    char text[16];
    int n = 0;
    // Digits come out lowest first and are put in reverse: 0x1A3 with 5 digits collects 3, A, 1,
    // 0, 0 and writes 001A3. The body runs once even for 0, which gives one digit.
    do {
        text[n++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0 && n < 16);
    while (n < digits && n < 16)
        text[n++] = '0';
    while (n > 0)
        Put(text[--n]);
}

void TextSink::Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the untruncated length, so a text of 300 characters must be cut to the 255
    // that were stored. A negative result adds nothing.
    if (n > 0)
        Append(text, std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
}

bool TextSink::Flush()
{
    Drain();
    return !failed_;
}

void FileProgress::Show(uint64_t done)
{
    // For a total of 1000 and a scale of 100 the divisor is 11, so the end shows 90; rounding the
    // divisor up keeps the position within the scale.
    const auto position = static_cast<int64_t>(done / divisor_);
    if (position != shown_) {
        shown_ = position;
        SetProgressBar(static_cast<int>(position));
    }
}

void LogFileError(const std::string& path, const std::string& reason)
{
    // The path may come from a file (the configuration's data file name).
    LogMessage(" %s: %s", Shown(path).c_str(), reason.c_str());
}

void LogFileError(const std::string& path, int errnoValue)
{
    LogFileError(path, std::strerror(errnoValue));
}

std::string FileEndsEarly(uint64_t offset, uint64_t size)
{
    return FormatText("the file ends at %llu of its %llu bytes", static_cast<unsigned long long>(offset),
                      static_cast<unsigned long long>(size));
}

bool DataFileSizeAllowed(const ByteSource& source, uint64_t limit, const char* what)
{
    if (source.Size() <= limit)
        return true;
    PrintErrorMessage(ErrFileTooLarge);
    // The shift rounds down to whole megabytes, so a limit of 0x180000 is shown as 1 MB.
    LogMessage(" The file has %llu bytes; %s has at most %llu (%llu MB).",
               static_cast<unsigned long long>(source.Size()), what, static_cast<unsigned long long>(limit),
               static_cast<unsigned long long>(limit >> 20));
    return false;
}

namespace {

// The source of a data file, keeping why its first read failed for the line
// that names the file: the system's reason, or a file that ends before the
// length it had when it was opened.
class ReadFailureRecorder final : public ByteSource {
public:
    explicit ReadFailureRecorder(ByteSource& source) : source_(source) {}
    uint64_t Size() const override { return source_.Size(); }
    long long ReadAt(void* data, size_t n, uint64_t offset) override
    {
        const long long got = source_.ReadAt(data, n, offset);
        // Later reads may fail for other reasons, so only the first one is kept.
        if (failure_.empty()) {
            // errno is taken before any other call can change it. Zero bytes at or past the end is
            // a normal end, not a failure.
            if (got < 0)
                failure_ = std::strerror(errno);
            else if (got == 0 && n > 0 && offset < Size())
                failure_ = FileEndsEarly(offset, Size());
        }
        return got;
    }
    const std::string& Failure() const { return failure_; }

private:
    ByteSource& source_;
    std::string failure_;
};

} // namespace

int ReadDataSource(const std::string& name, ByteSource& source, const std::function<int(ByteSource&)>& read)
{
    ReadFailureRecorder recorder(source);
    const int result = read(recorder);
    // A reader that rejects the contents with no failed read gets no extra line here.
    if (result != 1 && !recorder.Failure().empty())
        LogFileError(name, recorder.Failure());
    return result;
}

int ReadDataFile(const std::string& name, const std::function<int(ByteSource&)>& read)
{
    InputFile file;
    if (!file.Open(name)) {
        // Saved first, since printing the message may change errno.
        const int error = errno;
        PrintErrorMessage(ErrUnableToOpen);
        LogFileError(name, error);
        return -1;
    }
    return ReadDataSource(name, file, read);
}

int WriteDataFile(const std::string& name, const std::function<int(ByteSink&)>& write)
{
    OutputFile out;
    if (!out.Create(name)) {
        PrintErrorMessage(ErrUnableToOpen);
        LogFileError(name, out.ErrorText());
        return -1;
    }
    if (write(out) != 1) {
        LogFileError(name, out.Error() != 0 ? out.ErrorText() : "not written");
        return -1;
    }
    return CommitDataFile(out, name);
}

int CommitDataFile(OutputFile& out, const std::string& name)
{
    const CommitResult commit = out.Commit();
    if (commit == CommitResult::Failed) {
        PrintErrorMessage(ErrDiskWrite);
        LogFileError(name, out.ErrorText());
        return -1;
    }
    // The new file has replaced the old one, whatever the disk makes of it.
    if (commit == CommitResult::NotSynced)
        LogFileError(name, NotOnDiskYet(out.ErrorText()));
    return 1;
}

std::string NotOnDiskYet(const std::string& reason)
{
    return "written, but it may not be on the disk yet: " + reason;
}

int FinishOutput(TextSink& out)
{
    if (out.Flush())
        return 1;
    PrintErrorMessage(ErrDiskWrite);
    return -1;
}

} // namespace velora
