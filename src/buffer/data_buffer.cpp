// SPDX-License-Identifier: GPL-3.0-or-later
//
// The swap file always ends 256 bytes past its last page: those bytes are where
// the last page's spare bytes go when its window is written back, so they are the
// first 256 bytes of the page that comes next. Growing the file therefore appends
// after them and keeps them, and a new page is read back from the file like any
// other, so a record that ran past the end of the last page is not lost.
//
// Growth is checked against the free space it needs before a byte is written
// (none while the store keeps the content in memory), and every write is
// checked: a full disk ends the operation with "Not enough disk space!" or "Disk
// write failure." in the log, followed by the swap file's directory and the
// reason, and never counts as success.
#include "buffer/data_buffer.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/data_file_io.h"
#include "buffer/hex_files.h"
#include "core/config_options.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/encryption_state.h"
#include "device/family_facts.h"
#include "device/library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace velora {

namespace {

constexpr uint32_t kLastPage = 0xFFFF; // addresses are 32 bits

uint64_t PageOffset(int64_t page)
{
    return static_cast<uint64_t>(page) * kPageBytes;
}

uint8_t FillByte()
{
    return static_cast<uint8_t>(Config.Fill & 0xFF);
}

void ShowMessageBox(const std::string& text)
{
    Window().ShowMessage(text, "", MessageButtons::Ok);
}

// A data file that cannot be opened: the log line and the box both name it, with
// the reason.
void ReportUnopenableFile(const std::string& name, const std::string& reason)
{
    LogFileError(name, reason);
    ShowMessageBox("Can't open file!\n" + name + ": " + reason);
}

// The swap file's directory and why it failed, under the failure's own line.
void LogSwapFileError(const std::string& reason)
{
    LogMessage(" Swap file in %s: %s", Buffer.SwapFile->Directory().c_str(), reason.c_str());
}

// A read or write of the swap file that failed, with the system's reason.
void ReportSwapFileError(int code)
{
    const int error = errno;
    PrintErrorMessage(code);
    LogSwapFileError(std::strerror(error));
}

bool WriteBackWindow()
{
    if (!Buffer.WindowChanged)
        return true;
    if (!Buffer.SwapFile->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, PageOffset(Buffer.CurrentPage))) {
        ReportSwapFileError(ErrDiskWrite);
        return false;
    }
    return true;
}

// What a range walk does with the pages it brings into the window.
enum class WindowUse {
    Writes,     // anything: every page is read in and written back
    Reads,      // only reads, and runs no other code: its pages need no write-back
    Overwrites, // sets every byte of each whole page it moves to: nothing to read
};

// Reads `page` into the window; for a page about to be overwritten whole only the
// spare bytes, which belong to the next page and go back with the window. On a
// failed read the page the window held (just written back) is read again; when
// that fails too the window holds no page.
bool LoadWindow(int32_t page, WindowUse use = WindowUse::Writes)
{
    const bool read = use == WindowUse::Overwrites
                          ? Buffer.SwapFile->ReadAt(Buffer.BufferWindow + kPageBytes, kSpareBytes, PageOffset(page + 1))
                          : Buffer.SwapFile->ReadAt(Buffer.BufferWindow, kWindowMoveBytes, PageOffset(page));
    if (read) {
        Buffer.CurrentPage = page;
        Buffer.WindowChanged = use != WindowUse::Reads;
        return true;
    }
    ReportSwapFileError(ErrDiskRead);
    if (Buffer.SwapFile->ReadAt(Buffer.BufferWindow, kWindowMoveBytes, PageOffset(Buffer.CurrentPage))) {
        Buffer.WindowChanged = true;
    } else {
        // Neither page could be read: the window holds bytes of no page. None of
        // them goes back to the file, and the next move reads its page afresh.
        Buffer.CurrentPage = kNoPage;
        Buffer.WindowChanged = false;
    }
    return false;
}

// Extends the swap file with Config.Fill pages up to and including `lastPage`.
int GrowSwapFile(int64_t lastPage)
{
    if (lastPage < Buffer.PageCount)
        return 1;
    const uint64_t fileEnd = PageOffset(Buffer.PageCount) + kSpareBytes;
    const uint64_t newEnd = PageOffset(lastPage + 1) + kSpareBytes;
    const uint64_t needed = Buffer.SwapFile->DiskBytesNeeded(fileEnd, newEnd);
    if (needed > 0) {
        const uint64_t free = GetDiskFreeBytes();
        if (free < needed) {
            LogMessage("Not enough disk space!");
            LogSwapFileError(FormatText("%llXh bytes needed, %llXh free", static_cast<unsigned long long>(needed),
                                        static_cast<unsigned long long>(free)));
            ShowMessageBox("Not enough disk space!");
            return -1;
        }
    }
    std::vector<uint8_t> fill(kPageBytes, FillByte());
    for (uint64_t at = fileEnd; at < newEnd;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(newEnd - at, kPageBytes));
        if (!Buffer.SwapFile->WriteAt(fill.data(), n, at)) {
            ReportSwapFileError(ErrDiskWrite);
            return -1;
        }
        at += n;
    }
    Buffer.PageCount = static_cast<int32_t>(lastPage + 1);
    return 1;
}

template <typename Piece>
int WalkInPlace(uint32_t start, uint32_t end, uint8_t* bytes, Piece piece)
{
    int result = 1;
    for (uint64_t address = start; address <= end;) {
        const auto n = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t(end) - address + 1, kPageBytes - (address & (kPageBytes - 1))));
        if (!piece(bytes + (address - start), n)) {
            result = -1;
            break;
        }
        address += n;
    }
    if (!LoadWindow(static_cast<int32_t>(end >> 16)))
        result = -1;
    return result;
}

bool RangeAccepted(uint32_t start, uint32_t end)
{
    if (start <= end)
        return true;
    PrintErrorMessage(ErrBufferAddressMismatch);
    return false;
}

// Walks buffer bytes start..end page by page (the buffer grown first to hold
// them), handing each piece in the window to `piece`, which returns false to stop.
// A walk that reads leaves the window marked as changed when it ends, since from
// then on anyone may write it.
//
// Where the store keeps the range in memory, a walk that only reads, or that
// overwrites what it walks, works on the store in place instead: the window is
// written back first, so that the store holds every byte, and afterwards it is
// loaded with the last page walked, where a walk through it would have left it.
template <typename Piece>
int WalkRange(uint32_t start, uint32_t end, WindowUse use, Piece piece)
{
    if (!Buffer.SwapFile || GrowSwapFile(end >> 16) != 1)
        return -1;
    const auto length = static_cast<size_t>(uint64_t(end) - start + 1);
    if (use != WindowUse::Writes && Buffer.SwapFile->Resident(start, length)) {
        if (!WriteBackWindow())
            return -1;
        // Asked again: the write-back may have moved what the store holds.
        if (uint8_t* bytes = Buffer.SwapFile->Resident(start, length))
            return WalkInPlace(start, end, bytes, piece);
    }
    uint64_t address = start;
    uint64_t remaining = uint64_t(end) - start + 1;
    int result = 1;
    while (remaining > 0) {
        const auto a = static_cast<uint32_t>(address);
        const uint32_t offset = a & (kPageBytes - 1);
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(remaining, kPageBytes - offset));
        const auto page = static_cast<int32_t>(a >> 16);
        if (page != Buffer.CurrentPage) {
            const WindowUse load = use == WindowUse::Overwrites && n < kPageBytes ? WindowUse::Writes : use;
            if (!WriteBackWindow() || !LoadWindow(page, load)) {
                result = -1;
                break;
            }
        }
        if (!piece(Buffer.BufferWindow + offset, n)) {
            result = -1;
            break;
        }
        address += n;
        remaining -= n;
    }
    Buffer.WindowChanged = true;
    return result;
}

} // namespace

int InitBuffers()
{
    return InitBuffers([](std::string& error) { return CreateSwapFile(error); });
}

int InitBuffers(const std::function<std::unique_ptr<SwapStorage>(std::string& error)>& createSwapFile)
{
    FreeBuffers();
    Buffer.CurrentPage = 0;
    Buffer.PageCount = 1;
    Buffer.WindowChanged = true;
    Buffer.WindowStorage = std::make_unique<uint16_t[]>((kWindowAllocBytes + 1) / 2);
    Buffer.BufferWindowWords = Buffer.WindowStorage.get();
    Buffer.BufferWindow = reinterpret_cast<uint8_t*>(Buffer.WindowStorage.get());
    std::memset(Buffer.BufferWindow, FillByte(), kWindowMoveBytes);

    Library.LibraryCache.assign(LibraryBlockSize + 1, 0);
    Library.LibraryCacheBlock = kNoCacheBlock;
    for (auto& list : Buffer.VectorBuffer)
        list.assign(kVectorBufferBytes, 0);
    Encryption.EncTable = ErasedEncTable();

    std::string error;
    Buffer.SwapFile = createSwapFile(error);
    if (!Buffer.SwapFile) {
        PrintErrorMessage(ErrSwapCreate);
        LogMessage(" %s", error.c_str());
        return -1;
    }
    if (!Buffer.SwapFile->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, 0)) {
        const int written = errno;
        PrintErrorMessage(ErrSwapCreate);
        LogSwapFileError(std::strerror(written));
        Buffer.SwapFile.reset();
        return -1;
    }
    return 1;
}

void FreeBuffers()
{
    Buffer.SwapFile.reset();
    Buffer.BufferWindow = nullptr;
    Buffer.BufferWindowWords = nullptr;
    Buffer.WindowStorage.reset();
    for (auto& list : Buffer.VectorBuffer)
        std::vector<uint8_t>().swap(list);
    std::vector<uint8_t>().swap(Library.LibraryCache);
    Library.LibraryCacheBlock = kNoCacheBlock;
    Buffer.CurrentPage = 0;
    Buffer.PageCount = 1;
}

int SwapToPage(uint32_t address, int extend)
{
    if (!Buffer.SwapFile) {
        ShowMessageBox("Can not swap");
        return -1;
    }
    const auto page = static_cast<int32_t>(address >> 16);
    if (page == Buffer.CurrentPage)
        return WriteBackWindow() ? 1 : -1;
    if (page < Buffer.PageCount)
        extend = 0;
    if (extend != 0) {
        if (GrowSwapFile(page) != 1)
            return -1;
    } else if (page > Buffer.PageCount - 1) {
        ShowMessageBox("Can not swap");
        return -1;
    }
    if (!WriteBackWindow() || !LoadWindow(page))
        return -1;
    return 1;
}

namespace {

// LoadBinaryFile, which also tells how many bytes it copied and, when asked
// (`hexFormat`), the hex format the file's text reads as (HexRecordFormat), judged
// on the file already open.
int CopyFileIntoBuffer(uint32_t fileOffset, uint32_t bufferStart, const std::string& name, uint64_t& copied,
                       const char** hexFormat = nullptr)
{
    copied = 0;
    InputFile file;
    if (!file.Open(name)) {
        ReportUnopenableFile(name, std::strerror(errno));
        return -1;
    }
    const uint64_t length = file.Size();
    if (length < fileOffset) {
        ShowMessageBox("Offset is begger then file size!");
        return -1;
    }
    if (!Buffer.SwapFile) {
        ShowMessageBox("Can not swap");
        return -1;
    }
    const uint64_t n = length - fileOffset;
    if (n == 0)
        return SwapToPage(0, 0);
    const uint64_t last = uint64_t(bufferStart) + n - 1;
    if (last >> 16 > kLastPage) {
        PrintErrorMessage(ErrFileTooLarge);
        return -1;
    }
    if (GrowSwapFile(static_cast<int64_t>(last >> 16)) != 1 || !WriteBackWindow())
        return -1;

    // The data goes straight into the swap file: read in place where the store
    // holds it in memory, else with the window as the transfer block. Page 0 is
    // read back into the window afterwards, whatever happened.
    Buffer.LoadChangedBuffer = true;
    int result = 1;
    for (uint64_t done = 0; done < n;) {
        const auto block = static_cast<size_t>(std::min<uint64_t>(n - done, kPageBytes));
        uint8_t* resident = Buffer.SwapFile->Resident(bufferStart + done, block);
        const long long got = file.ReadAt(resident ? resident : Buffer.BufferWindow, block, fileOffset + done);
        if (got != static_cast<long long>(block)) {
            const int error = errno;
            PrintErrorMessage(ErrDiskRead);
            LogFileError(name, got < 0 ? std::strerror(error) : FileEndsEarly(fileOffset + done + got, length));
            result = -1;
            break;
        }
        if (!resident && !Buffer.SwapFile->WriteAt(Buffer.BufferWindow, block, bufferStart + done)) {
            ReportSwapFileError(ErrDiskWrite);
            result = -1;
            break;
        }
        done += block;
    }
    if (!Buffer.SwapFile->ReadAt(Buffer.BufferWindow, kWindowMoveBytes, 0)) {
        ReportSwapFileError(ErrDiskRead);
        result = -1;
    }
    Buffer.CurrentPage = 0;
    Buffer.WindowChanged = true;
    if (result == 1) {
        copied = n;
        if (hexFormat)
            *hexFormat = HexRecordFormat(file);
    }
    return result;
}

// The records of the hex format `format` (a HexRecordFormat name): "Intel HEX
// records", but "Motorola S-records", whose name already says what they are.
std::string RecordsOf(std::string_view format)
{
    constexpr std::string_view kRecord = "record";
    return std::string(format) + (format.ends_with(kRecord) ? "s" : " records");
}

} // namespace

int LoadBinaryFile(uint32_t fileOffset, uint32_t bufferStart, const std::string& name)
{
    uint64_t copied = 0;
    return CopyFileIntoBuffer(fileOffset, bufferStart, name, copied);
}

int LoadBinary(const std::string& name, uint32_t fileOffset, uint32_t bufferStart)
{
    uint64_t copied = 0;
    const char* hexFormat = nullptr;
    const int result = CopyFileIntoBuffer(fileOffset, bufferStart, name, copied, &hexFormat);
    if (result != 1)
        return result;
    if (copied == 0) {
        if (fileOffset == 0)
            LogMessage(" The file is empty: nothing loaded.");
        else
            LogMessage(" The file ends at the offset %lXh: nothing loaded.", static_cast<unsigned long>(fileOffset));
        return result;
    }
    const uint64_t roomEnd = DataFileRoomEnd();
    if (bufferStart + copied - 1 > roomEnd) {
        // The bytes are kept, but what the device works on ends before them.
        const uint64_t room = bufferStart > roomEnd ? 0 : roomEnd - bufferStart + 1;
        LogMessage(" %llu byte(s) past the buffer end %llXh, from file offset %llXh.",
                   static_cast<unsigned long long>(copied - room), static_cast<unsigned long long>(roomEnd),
                   static_cast<unsigned long long>(fileOffset + room));
    }
    // Loaded byte for byte all the same: the type chosen says so.
    if (hexFormat)
        LogMessage(" The file reads as %s: open it with the type \"Hex File\" to load them.",
                   RecordsOf(hexFormat).c_str());
    return result;
}

int SaveBinaryFile(uint32_t start, uint32_t end, const std::string& name)
{
    if (!RangeAccepted(start, end))
        return -1;
    OutputFile out;
    if (!out.Create(name)) {
        ReportUnopenableFile(name, out.ErrorText());
        return -1;
    }
    bool written = true;
    const int result = WalkRange(start, end, WindowUse::Reads, [&](const uint8_t* bytes, uint32_t n) {
        written = out.Write(bytes, n);
        return written;
    });
    if (!written) {
        PrintErrorMessage(ErrDiskWrite);
        LogFileError(name, out.ErrorText());
        return -1;
    }
    if (result != 1) {
        // The buffer could not be read (a page move failed and has said why).
        LogFileError(name, "not written");
        return -1;
    }
    return CommitDataFile(out, name);
}

int SaveBinary(const std::string& name, uint32_t start, uint32_t end)
{
    return SaveBinaryFile(start, end, name);
}

int ForEachBufferPiece(uint32_t start, uint32_t end, const std::function<bool(uint8_t* bytes, uint32_t n)>& piece)
{
    if (!RangeAccepted(start, end))
        return -1;
    return WalkRange(start, end, WindowUse::Writes, piece);
}

bool StoreBufferByte(uint32_t address, uint8_t value)
{
    if (static_cast<int32_t>(address >> 16) != Buffer.CurrentPage && SwapToPage(address, 1) != 1)
        return false;
    Buffer.BufferWindow[address & (kPageBytes - 1)] = value;
    return true;
}

int FillBuffer(uint32_t start, uint32_t end, int value)
{
    if (!RangeAccepted(start, end))
        return -1;
    const auto v = static_cast<uint8_t>(value & 0xFF);
    return WalkRange(start, end, WindowUse::Overwrites, [v](uint8_t* bytes, uint32_t n) {
        std::memset(bytes, v, n);
        return true;
    });
}

uint32_t BufferChecksum(uint32_t start, uint32_t end)
{
    const auto own = FamilyFactsOf(Device.AlgorithmNumber).Checksum;
    return own ? own(start, end) : PlainBufferChecksum(start, end);
}

namespace {

// Hands buffer bytes start..end to `piece` as far as the swap file holds them:
// its pages, then the spare bytes after its last page, which are the first
// bytes of the next one. The rest of the range is the fill byte, which growth
// would write there; it is left to the caller, so that reading the buffer never
// grows the file (nor fails on a full disk). Returns the address after the last
// byte handed over, or -1 when a page cannot be read (the read has said why).
template <typename Piece>
int64_t WalkHeldBytes(uint32_t start, uint32_t end, Piece piece)
{
    const uint64_t pagesEnd = PageOffset(Buffer.PageCount);
    uint64_t at = start;
    if (at < pagesEnd) {
        const auto last = static_cast<uint32_t>(std::min<uint64_t>(end, pagesEnd - 1));
        if (WalkRange(start, last, WindowUse::Reads, piece) != 1)
            return -1;
        at = uint64_t(last) + 1;
    }
    if (at <= end && at < pagesEnd + kSpareBytes && Buffer.SwapFile) {
        if (!WriteBackWindow())
            return -1;
        uint8_t spare[kSpareBytes];
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(end, pagesEnd + kSpareBytes - 1) - at + 1);
        if (!Buffer.SwapFile->ReadAt(spare, n, at)) {
            ReportSwapFileError(ErrDiskRead);
            return -1;
        }
        piece(spare, n);
        at += n;
    }
    return static_cast<int64_t>(at);
}

} // namespace

uint32_t PlainBufferChecksum(uint32_t start, uint32_t end)
{
    if (Device.DeviceSize == 0)
        return Config.CheckSum;
    if (!RangeAccepted(start, end))
        return ChecksumNotComputed();
    SetChecksum(0);
    // The fill byte's sum is counted rather than written out first. A page that
    // cannot be read leaves a sum of part of the range, which is no checksum.
    const int64_t at = WalkHeldBytes(start, end, [](const uint8_t* bytes, uint32_t n) {
        AddToChecksum(bytes, n);
        return true;
    });
    if (at < 0)
        return ChecksumNotComputed();
    if (static_cast<uint64_t>(at) <= end)
        Config.CheckSum += static_cast<uint32_t>((uint64_t(end) - static_cast<uint64_t>(at) + 1) * FillByte());
    return Config.CheckSum;
}

bool CopyBufferBytes(uint32_t start, uint32_t end, uint8_t* out)
{
    if (!RangeAccepted(start, end))
        return false;
    uint8_t* next = out;
    const int64_t at = WalkHeldBytes(start, end, [&next](const uint8_t* bytes, uint32_t n) {
        next = std::copy(bytes, bytes + n, next);
        return true;
    });
    if (at < 0)
        return false;
    std::fill(next, out + (uint64_t(end) - start + 1), FillByte());
    return true;
}

uint32_t SetChecksum(uint32_t sum)
{
    Config.CheckSum = sum;
    Config.CheckSumKnown = true;
    return sum;
}

uint32_t ChecksumNotComputed()
{
    Config.CheckSumKnown = false;
    return Config.CheckSum;
}

std::string ChecksumText()
{
    return Config.CheckSumKnown ? FormatText("%04Xh", Config.CheckSum & 0xFFFF) : "Unknown";
}

uint64_t GetDiskFreeBytes()
{
    return Buffer.SwapFile ? Buffer.SwapFile->FreeBytes() : FreeBytesAt(TemporaryDirectory());
}

} // namespace velora
