// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/buffer_helpers.h"
#include "buffer_fixture.h"
#include "device/encryption_state.h"
#include "device/family_facts.h"
#include "device/library.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace velora {
namespace {

using test::BufferTest;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A byte pattern that differs from page to page, so a page read from the wrong
// place shows.
uint8_t PatternByte(uint64_t i)
{
    return static_cast<uint8_t>(i * 7 + (i >> 16) * 13 + 1);
}

std::vector<uint8_t> Pattern(size_t n, uint64_t from = 0)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = PatternByte(from + i);
    return bytes;
}

TEST_F(BufferTest, StartUpFillsTheWindowAndAllocatesTheWorkBuffers)
{
    FreeBuffers();
    Config.Fill = 0xA5;
    ASSERT_EQ(InitBuffers(), 1);
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Buffer.PageCount, 1);
    EXPECT_TRUE(
        std::all_of(Buffer.BufferWindow, Buffer.BufferWindow + kWindowMoveBytes, [](uint8_t b) { return b == 0xA5; }));
    EXPECT_EQ(Buffer.BufferWindowWords[0x7FFF], 0xA5A5);
    EXPECT_EQ(Library.LibraryCache.size(), 10001u);
    for (const auto& list : Buffer.VectorBuffer) {
        EXPECT_EQ(list.size(), 0x10001u);
        EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](uint8_t b) { return b == 0; }));
    }
    EXPECT_TRUE(
        std::all_of(Encryption.EncTable.begin(), Encryption.EncTable.end(), [](uint8_t b) { return b == 0xFF; }));

    // Page 0 is in the swap file: a trip to page 1 and back brings it back.
    Buffer.BufferWindow[5] = 0x12;
    ASSERT_EQ(SwapToPage(0x10000, 1), 1);
    EXPECT_EQ(BufferByte(5), 0x12);
    EXPECT_EQ(BufferByte(6), 0xA5);
}

TEST_F(BufferTest, MovingBeyondTheSwapFileNeedsExtend)
{
    EXPECT_EQ(SwapToPage(0x12345, 0), -1);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Can not swap"});
    EXPECT_EQ(Buffer.CurrentPage, 0);

    Buffer.BufferWindow[0] = 0x42;
    EXPECT_EQ(SwapToPage(0x12345, 1), 1);
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_EQ(Buffer.CurrentPage, 1);
    EXPECT_TRUE(
        std::all_of(Buffer.BufferWindow, Buffer.BufferWindow + kWindowMoveBytes, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(BufferByte(0), 0x42);
}

TEST_F(BufferTest, GrowingKeepsThePagesInBetween)
{
    ASSERT_EQ(SwapToPage(0x20000, 1), 1);
    ASSERT_EQ(FillBuffer(0x10000, 0x2FFFF, 0x33), 1);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    ASSERT_EQ(Buffer.PageCount, 3);

    ASSERT_EQ(SwapToPage(0x50000, 1), 1);
    EXPECT_EQ(Buffer.PageCount, 6);
    EXPECT_EQ(Buffer.CurrentPage, 5);
    for (uint32_t page : {1u, 2u})
        EXPECT_EQ(BufferByte(page << 16 | 0x1234), 0x33) << "page " << page;
    for (uint32_t page : {3u, 4u, 5u})
        EXPECT_EQ(BufferByte(page << 16 | 0x1234), 0xFF) << "page " << page;
}

TEST_F(BufferTest, SpareBytesReachTheNextPage)
{
    ASSERT_EQ(FillBuffer(0, 0x1FFFF, 0x00), 1);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    // Loaded with page 0, the spare bytes hold the start of page 1.
    EXPECT_EQ(Buffer.BufferWindow[0x10000], 0x00);
    Buffer.BufferWindow[0x10000] = 0x77;
    Buffer.BufferWindow[0x100FF] = 0x78;
    ASSERT_EQ(SwapToPage(0x10000, 0), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0x77);
    EXPECT_EQ(Buffer.BufferWindow[0xFF], 0x78);
    EXPECT_EQ(Buffer.BufferWindow[0x100], 0x00);
}

TEST_F(BufferTest, SpareBytesOfTheLastPageSurviveGrowth)
{
    // A record that runs past the end of the last page lands in the page that
    // the next move creates.
    Buffer.BufferWindow[0xFFFF] = 0x10;
    Buffer.BufferWindow[0x10000] = 0x11;
    Buffer.BufferWindow[0x10001] = 0x12;
    ASSERT_EQ(SwapToPage(0x10000, 1), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0x11);
    EXPECT_EQ(Buffer.BufferWindow[1], 0x12);
    EXPECT_EQ(Buffer.BufferWindow[2], 0xFF);
    EXPECT_EQ(BufferByte(0xFFFF), 0x10);
}

TEST_F(BufferTest, FillAcrossAPageEndSetsBothPieces)
{
    ASSERT_EQ(FillBuffer(0xFFF0, 0x1000F, 0x00), 1);
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_EQ(BufferByte(0xFFEF), 0xFF);
    EXPECT_EQ(BufferByte(0xFFF0), 0x00);
    EXPECT_EQ(BufferByte(0xFFFF), 0x00);
    EXPECT_EQ(BufferByte(0x10000), 0x00);
    EXPECT_EQ(BufferByte(0x1000F), 0x00);
    EXPECT_EQ(BufferByte(0x10010), 0xFF);
}

TEST_F(BufferTest, RangeWithinOnePageTouchesOnlyThatPage)
{
    Buffer.BufferWindow[0x2345] = 0x01;
    ASSERT_EQ(FillBuffer(0x12340, 0x12350, 0x00), 1);
    EXPECT_EQ(Buffer.CurrentPage, 1); // the fill's last page stays in the window
    EXPECT_EQ(Buffer.BufferWindow[0x233F], 0xFF);
    EXPECT_EQ(Buffer.BufferWindow[0x2340], 0x00);
    EXPECT_EQ(Buffer.BufferWindow[0x2350], 0x00);
    EXPECT_EQ(Buffer.BufferWindow[0x2351], 0xFF);
    EXPECT_EQ(BufferByte(0x2345), 0x01);

    EXPECT_EQ(BufferChecksum(0x12340, 0x12350), 0u);
    EXPECT_EQ(BufferChecksum(0x1233F, 0x12351), 0x1FEu);
}

TEST_F(BufferTest, ChecksumIsThePlainSum)
{
    EXPECT_EQ(BufferChecksum(0, 15), 0xFF0u);
    EXPECT_EQ(Config.CheckSum, 0xFF0u);

    // A device of size 0 keeps the last checksum.
    Device.DeviceSize = 0;
    Buffer.BufferWindow[0] = 0;
    EXPECT_EQ(BufferChecksum(0, 15), 0xFF0u);

    // A device whose family has a checksum of its own gets that one, not the
    // plain sum.
    Device.DeviceSize = 0x1000;
    Device.AlgorithmNumber = 150;
    const auto own = FamilyFactsOf(Device.AlgorithmNumber).Checksum;
    ASSERT_NE(own, nullptr);
    const uint32_t sum = BufferChecksum(0, 15);
    EXPECT_NE(sum, 0xEF1u);
    EXPECT_EQ(sum, own(0, 15));
}

TEST_F(BufferTest, ReversedRangesAreRefused)
{
    TempDir dir;
    Config.CheckSum = 0x1234;
    EXPECT_EQ(FillBuffer(0x20, 0x1F, 0x00), -1);
    EXPECT_EQ(BufferChecksum(0x20, 0x1F), 0x1234u);
    EXPECT_EQ(SaveBinaryFile(0x20, 0x1F, dir.File("out.bin")), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), "Buffer address mismatching."), 3);
    EXPECT_EQ(Buffer.BufferWindow[0x1F], 0xFF);
    EXPECT_EQ(Buffer.BufferWindow[0x20], 0xFF);
}

TEST_F(BufferTest, SixteenMegabytesRoundTripPageByPage)
{
    constexpr uint32_t kBytes = 16u << 20;
    TempDir dir;
    const std::vector<uint8_t> data = Pattern(kBytes);
    WriteFileBytes(dir.File("in.bin"), data);

    ASSERT_EQ(FillBuffer(0, kBytes - 1, 0x5A), 1);
    ASSERT_EQ(Buffer.PageCount, 256);
    EXPECT_EQ(BufferChecksum(0, kBytes - 1), 0x5Au * kBytes);

    ASSERT_EQ(LoadBinary(dir.File("in.bin"), 0, 0), 1);
    EXPECT_EQ(Buffer.PageCount, 256);
    EXPECT_EQ(Buffer.CurrentPage, 0);

    for (uint32_t page = 0; page < 256; ++page) {
        ASSERT_EQ(SwapToPage(page << 16, 0), 1);
        ASSERT_EQ(std::memcmp(Buffer.BufferWindow, data.data() + (page << 16), kPageBytes), 0) << "page " << page;
        // The spare bytes hold the start of the next page; past the last page,
        // the fresh bytes the growth wrote.
        const uint8_t* spare = Buffer.BufferWindow + kPageBytes;
        if (page < 255)
            ASSERT_EQ(std::memcmp(spare, data.data() + ((page + 1) << 16), kSpareBytes), 0) << "page " << page;
        else
            EXPECT_TRUE(std::all_of(spare, spare + kSpareBytes, [](uint8_t b) { return b == 0xFF; }));
    }

    const uint32_t sum = std::accumulate(data.begin(), data.end(), 0u);
    EXPECT_EQ(BufferChecksum(0, kBytes - 1), sum);

    ASSERT_EQ(SaveBinary(dir.File("out.bin"), 0, kBytes - 1), 1);
    EXPECT_TRUE(ReadFileBytes(dir.File("out.bin")) == data);
    EXPECT_EQ(Buffer.PageCount, 256);
}

// The page window moves only what a walk needs: a walk that only reads writes no
// page back, a fill of whole pages reads none in, and neither loses a byte that
// was written into the window directly.
TEST_F(BufferTest, WalksMoveOnlyThePagesTheyMust)
{
    constexpr uint32_t kPages = 16;
    constexpr uint32_t kBytes = kPages << 16;
    TempDir dir;
    ASSERT_EQ(FillBuffer(0, kBytes + kPageBytes - 1, 0x11), 1); // and one page after
    ASSERT_EQ(FillBuffer(kBytes, kBytes + kSpareBytes - 1, 0x66), 1);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    Buffer.BufferWindow[5] = 0x22; // an edit in the window, not yet written back
    test::FaultyStorage& swap = InstallFaultyStorage();

    // Reading walks write back only the page that held the edit.
    const uint32_t sum = 0x11u * kBytes + 0x22 - 0x11;
    EXPECT_EQ(BufferChecksum(0, kBytes - 1), sum);
    EXPECT_EQ(swap.bytesWritten, kWindowMoveBytes);
    ASSERT_EQ(SaveBinaryFile(0, kBytes - 1, dir.File("out.bin")), 1);
    EXPECT_EQ(BufferChecksum(0, kBytes - 1), sum);
    EXPECT_LE(swap.bytesWritten, 3 * kWindowMoveBytes);
    EXPECT_EQ(ReadFileBytes(dir.File("out.bin"))[5], 0x22);

    // Once the walk is over the window is anyone's to write.
    Buffer.BufferWindow[7] = 0x33;
    const int32_t held = Buffer.CurrentPage;
    EXPECT_EQ(BufferByte(0), 0x11);
    EXPECT_EQ(BufferByte((uint32_t(held) << 16) + 7), 0x33);

    // A fill of whole pages reads of each only its spare bytes, and keeps the
    // start of the page after it.
    swap.bytesRead = 0;
    ASSERT_EQ(SwapToPage(0, 0), 1);
    ASSERT_EQ(FillBuffer(0x10000, kBytes - 1, 0x44), 1);
    EXPECT_LE(swap.bytesRead, kWindowMoveBytes + kPages * kSpareBytes);
    EXPECT_EQ(BufferByte(0xFFFF), 0x11);
    EXPECT_EQ(BufferByte(0x10000), 0x44);
    EXPECT_EQ(BufferByte(kBytes - 1), 0x44);
    EXPECT_EQ(BufferByte(kBytes), 0x66);
    EXPECT_EQ(BufferByte(kBytes + kSpareBytes - 1), 0x66);
    // A piece that is not a whole page is read in first.
    ASSERT_EQ(FillBuffer(0x20010, 0x3000F, 0x55), 1);
    EXPECT_EQ(BufferByte(0x2000F), 0x44);
    EXPECT_EQ(BufferByte(0x30010), 0x44);
    EXPECT_EQ(BufferChecksum(0x20000, 0x3FFFF), 0x44u * 0x20 + 0x55u * 0x10000 + 0x44u * (0x10000 - 0x20));
}

// Fill, checksum, save and load give the same bytes whether the swap store keeps
// its content in memory (walked in place) or in the file alone (walked through
// the window), with edits in the window and in its spare bytes not yet written
// back.
TEST_F(BufferTest, WalksAgreeOnAStoreInMemoryAndOnAFile)
{
    TempDir dir;
    const std::vector<uint8_t> data = Pattern(0x18000);
    WriteFileBytes(dir.File("in.bin"), data);
    for (const uint64_t resident : {uint64_t(64) << 20, uint64_t(0)}) {
        SCOPED_TRACE(resident);
        FreeBuffers();
        ASSERT_EQ(InitBuffers(), 1);
        std::string error;
        Buffer.SwapFile = CreateSwapFile(error, resident);
        ASSERT_TRUE(Buffer.SwapFile) << error;
        ASSERT_TRUE(Buffer.SwapFile->WriteAt(Buffer.BufferWindow, kWindowMoveBytes, 0));

        ASSERT_EQ(FillBuffer(0, 0x3FFFF, 0x10), 1);
        EXPECT_EQ(Buffer.CurrentPage, 3);
        ASSERT_EQ(SwapToPage(0x10000, 0), 1);
        Buffer.BufferWindow[0x20] = 0x30;              // page 1
        Buffer.BufferWindow[kPageBytes + 0x40] = 0x50; // page 2, through the spare bytes
        EXPECT_EQ(BufferChecksum(0x10000, 0x2FFFF), 0x10u * 0x20000 - 2 * 0x10 + 0x30 + 0x50);
        EXPECT_EQ(Buffer.CurrentPage, 2);

        ASSERT_EQ(FillBuffer(0x20000, 0x2FFFF, 0x60), 1);
        EXPECT_EQ(BufferByte(0x10020), 0x30);
        EXPECT_EQ(BufferByte(0x20040), 0x60);
        ASSERT_EQ(SwapToPage(0x10000, 0), 1);
        EXPECT_EQ(Buffer.BufferWindow[kPageBytes + 0x40], 0x60); // the spare bytes follow

        ASSERT_EQ(LoadBinary(dir.File("in.bin"), 0, 0x8000), 1);
        ASSERT_EQ(SaveBinary(dir.File("out.bin"), 0x8000, 0x1FFFF), 1);
        EXPECT_TRUE(ReadFileBytes(dir.File("out.bin")) == data);
        EXPECT_EQ(BufferByte(0x7FFF), 0x10);
        EXPECT_EQ(BufferByte(0x20000), 0x60);
    }
}

TEST_F(BufferTest, LoadPlacesTheFileTailAtTheBufferStart)
{
    TempDir dir;
    WriteFileBytes(dir.File("in.bin"), Pattern(0x18010));
    // From file offset 10h, 18000h bytes at buffer 8000h: the last byte is 1FFFFh,
    // so the buffer grows to exactly two pages.
    ASSERT_EQ(LoadBinaryFile(0x10, 0x8000, dir.File("in.bin")), 1);
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Buffer.BufferWindow[0x7FFF], 0xFF);
    EXPECT_EQ(Buffer.BufferWindow[0x8000], PatternByte(0x10));
    EXPECT_EQ(BufferByte(0x1FFFF), PatternByte(0x1800F));
}

TEST_F(BufferTest, LoadRefusesWhatItCannotRead)
{
    TempDir dir;
    WriteFileBytes(dir.File("four.bin"), {1, 2, 3, 4});
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);

    EXPECT_EQ(LoadBinaryFile(0, 0, dir.File("missing.bin")), -1);
    EXPECT_EQ(LoadBinaryFile(0, 0, dir.Path().string()), -1);
    EXPECT_EQ(LoadBinaryFile(0, 0, dir.File("fifo")), -1); // refused, not waited on
    EXPECT_EQ(LoadBinaryFile(5, 0, dir.File("four.bin")), -1);
    // The box names the file and the reason, as the log does.
    const std::string invalid = std::strerror(EINVAL);
    EXPECT_EQ(window.messages, (std::vector<std::string>{
                                   "Can't open file!\n" + dir.File("missing.bin") + ": " + std::strerror(ENOENT),
                                   "Can't open file!\n" + dir.Path().string() + ": " + invalid,
                                   "Can't open file!\n" + dir.File("fifo") + ": " + invalid,
                                   "Offset is begger then file size!",
                               }));

    // An offset at the end of the file loads nothing, successfully.
    EXPECT_EQ(LoadBinaryFile(4, 0, dir.File("four.bin")), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0xFF);
    EXPECT_EQ(LoadBinaryFile(3, 0, dir.File("four.bin")), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 4);
    EXPECT_EQ(Buffer.PageCount, 1);
}

// A file that reads shorter than its size (a pseudo or network file system, a
// file cut while it is read) fails the load with the file and where it ended.
TEST_F(BufferTest, AFileThatReadsShortIsALoadErrorNamingItAndWhereItEnds)
{
    const std::string name = "/sys/devices/system/cpu/online";
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(name, ec);
    std::ifstream in(name, std::ios::binary);
    const auto readable = static_cast<size_t>(
        std::distance(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (ec || size <= readable)
        GTEST_SKIP() << name << " does not read shorter than its size here";
    EXPECT_EQ(LoadBinaryFile(0, 0, name), -1);
    EXPECT_EQ(std::vector<std::string>(Log.Lines.begin(), Log.Lines.end()),
              (std::vector<std::string>{"Disk read failure.", FormatText(" %s: the file ends at %zu of its %ju bytes",
                                                                          name.c_str(), readable, size)}));
}

TEST_F(BufferTest, LoadRefusesAFileThatDoesNotFitOnTheDisk)
{
    TempDir dir;
    WriteFileBytes(dir.File("big.bin"), Pattern(0x30000));
    auto& storage = InstallFaultyStorage();
    storage.freeBytes = 0x10000; // room for one more page, the file needs two

    EXPECT_EQ(LoadBinaryFile(0, 0, dir.File("big.bin")), -1);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Not enough disk space!"});
    EXPECT_EQ(storage.bytesWritten, 0u);
    EXPECT_EQ(Buffer.PageCount, 1);
    EXPECT_EQ(Buffer.BufferWindow[0], 0xFF);

    // A buffer address past 4 GB is no place for the file either.
    EXPECT_EQ(LoadBinaryFile(0, 0xFFFFFF00, dir.File("big.bin")), -1);
    EXPECT_TRUE(LogHas("File is too large."));
}

TEST_F(BufferTest, GrowthChecksTheSpaceItNeeds)
{
    auto& storage = InstallFaultyStorage();
    // Two more pages need 20000h bytes: one byte less is refused ...
    storage.freeBytes = 0x1FFFF;
    EXPECT_EQ(FillBuffer(0, 0x2FFFF, 0x00), -1);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Not enough disk space!"});
    EXPECT_EQ(Buffer.PageCount, 1);
    // ... and exactly that is enough, well below the old fixed 1 MB.
    storage.freeBytes = 0x20000;
    EXPECT_EQ(FillBuffer(0, 0x2FFFF, 0x00), 1);
    EXPECT_EQ(Buffer.PageCount, 3);
}

TEST_F(BufferTest, AFullDiskIsAnErrorNeverASuccess)
{
    auto& storage = InstallFaultyStorage();
    Buffer.BufferWindow[0] = 0x42;
    storage.writeBudget = 0;

    // The window cannot be written back: it keeps its page, with its data. The
    // log names the swap file's directory and the reason.
    EXPECT_EQ(SwapToPage(0x10000, 1), -1);
    EXPECT_EQ(Log.Lines, (std::deque<std::string>{"Disk write failure.", " Swap file in " + TemporaryDirectory() +
                                                                             ": " + std::strerror(ENOSPC)}));
    EXPECT_EQ(Buffer.CurrentPage, 0);
    EXPECT_EQ(Buffer.BufferWindow[0], 0x42);

    // Growth that runs out of disk half-way does not count the pages.
    Log = LogState{};
    storage.writeBudget = 0x18000;
    EXPECT_EQ(FillBuffer(0, 0x3FFFF, 0x00), -1);
    EXPECT_TRUE(LogHas("Disk write failure."));
    EXPECT_LT(Buffer.PageCount, 4);

    // With room again, everything comes right.
    storage.writeBudget = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(FillBuffer(0, 0x3FFFF, 0x00), 1);
    EXPECT_EQ(Buffer.PageCount, 4);
    EXPECT_EQ(BufferByte(0x3FFFF), 0x00);
}

// A disk that fails the read of the new page and the read of the page the window
// held leaves the window with bytes of no page: they are never written back over
// a page, and the next move reads its page afresh.
TEST_F(BufferTest, AWindowThatCouldNotBeReadBackHoldsNoPage)
{
    ASSERT_EQ(FillBuffer(0, 0x1FFFF, 0x11), 1);
    ASSERT_EQ(SwapToPage(0, 0), 1);
    auto& storage = InstallFaultyStorage();
    storage.readsFail = true;
    EXPECT_EQ(SwapToPage(0x10000, 0), -1);
    EXPECT_TRUE(LogHas("Disk read failure."));

    storage.readsFail = false;
    EXPECT_EQ(BufferByte(0x10000), 0x11);
    EXPECT_EQ(BufferByte(0x0000), 0x11);
    EXPECT_EQ(BufferByte(0xFFFF), 0x11);
    EXPECT_EQ(PlainBufferChecksum(0, 0x1FFFF), 0x20000u * 0x11);
}

TEST_F(BufferTest, SaveWritesTheRangeAndGrowsIntoFill)
{
    TempDir dir;
    Buffer.BufferWindow[0xFFFE] = 0x01;
    Buffer.BufferWindow[0xFFFF] = 0x02;
    ASSERT_EQ(SaveBinaryFile(0xFFFE, 0x10001, dir.File("out.bin")), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), (std::vector<uint8_t>{0x01, 0x02, 0xFF, 0xFF}));
    EXPECT_EQ(Buffer.PageCount, 2);
    EXPECT_TRUE(window.messages.empty());

    EXPECT_EQ(SaveBinaryFile(0, 1, dir.File("no/such/dir.bin")), -1);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Can't open file!\n" + dir.File("no/such/dir.bin") + ": " +
                                                        std::strerror(ENOENT)});
}

TEST_F(BufferTest, SaveThatCannotBeWrittenWholeLeavesTheOldFile)
{
    TempDir dir;
    const std::string target = dir.File("out.bin");
    WriteFileBytes(target, {9, 9, 9});

    // The file size limit makes the kernel refuse the write, as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 0x1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = SaveBinaryFile(0, 0x7FFF, target);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, -1);
    EXPECT_TRUE(LogHas("Disk write failure."));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left";
}

TEST_F(BufferTest, SwapFileIsPrivateAndAlreadyUnlinked)
{
    TempDir dir;
    FreeBuffers();
    setenv("TMPDIR", dir.Path().c_str(), 1);
    const int result = InitBuffers();
    unsetenv("TMPDIR");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
    EXPECT_GT(GetDiskFreeBytes(), 0u);
}

// A swap file that is made but does not take page 0 (a temporary directory with
// no room left, whose store keeps nothing in memory) is as good as none: the
// start-up fails, and says where the swap file is and why it failed.
TEST_F(BufferTest, ASwapFileThatCannotBeWrittenAtStartUpIsNamedWithItsDirectoryAndReason)
{
    FreeBuffers();
    Log = LogState{};
    const int result = InitBuffers([](std::string& error) -> std::unique_ptr<SwapStorage> {
        auto storage = std::make_unique<test::FaultyStorage>(CreateSwapFile(error, 0));
        storage->writeBudget = 0;
        return storage;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Log.Lines, (std::deque<std::string>{"Cannot create swap area.", " Swap file in " + TemporaryDirectory() +
                                                                                  ": " + std::strerror(ENOSPC)}));
    EXPECT_EQ(Buffer.SwapFile, nullptr);
    ASSERT_EQ(InitBuffers(), 1); // as the fixture left it
}

TEST(BufferHelpers, ParseHexText)
{
    EXPECT_EQ(ParseHexText("1A2b"), 0x1A2Bu);
    EXPECT_EQ(ParseHexText("0000FFFF"), 0xFFFFu);
    EXPECT_EQ(ParseHexText("000"), 0u);
    EXPECT_EQ(ParseHexText(""), 0u);
    EXPECT_EQ(ParseHexText("123456789"), 0x23456789u); // the last eight digits
}

TEST(BufferHelpers, FindCharIndexCountsFromOneAndStopsAtNul)
{
    EXPECT_EQ(FindCharIndex("abc", 'a'), 1);
    EXPECT_EQ(FindCharIndex("abc", 'c'), 3);
    EXPECT_EQ(FindCharIndex("abc", 'x'), 0);
    EXPECT_EQ(FindCharIndex(std::string_view("ab\0c", 4), 'c'), 0);
}

TEST(BufferHelpers, SwapBytesKeepsSixteenBits)
{
    int32_t x = 0x3412;
    SwapBytes(x);
    EXPECT_EQ(x, 0x1234);
    x = 0x12345678;
    SwapBytes(x);
    EXPECT_EQ(x, 0x7856);
}

TEST(BufferHelpers, AddToChecksumIsTheWrappingByteSum)
{
    Config.CheckSum = 0xFFFFFFFF;
    const uint8_t two[] = {1, 2};
    AddToChecksum(two, 2);
    EXPECT_EQ(Config.CheckSum, 2u);

    // Every length and alignment around the eight- and 64-byte blocks, and long
    // runs of FFh that would overflow narrower lanes.
    std::vector<uint8_t> bytes(5016, 0xFF); // room for the longest run from the last start
    for (size_t i = 0; i < 64; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37);
    for (size_t start : {0u, 1u, 3u, 7u, 15u})
        for (size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 63u, 64u, 65u, 127u, 129u, 1024u, 1031u, 4990u}) {
            Config.CheckSum = 5;
            AddToChecksum(bytes.data() + start, n);
            EXPECT_EQ(Config.CheckSum, std::accumulate(bytes.begin() + start, bytes.begin() + start + n, 5u))
                << "start " << start << " length " << n;
        }
    Config = ConfigOptions{};
}

} // namespace
} // namespace velora
