// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "support/directory_sync_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velora {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

size_t Entries(const TempDir& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST(OutputFile, ReplacesTheTargetOnlyOnCommit)
{
    TempDir dir;
    const std::string target = dir.File("data.bin");
    WriteFileBytes(target, {1, 2, 3});
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    {
        OutputFile out;
        ASSERT_TRUE(out.Create(target));
        ASSERT_TRUE(out.Write("\x09\x08", 2));
        // Dropped without Commit: the old file stays, the temporary one goes.
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Entries(dir), 1u);

    OutputFile out;
    ASSERT_TRUE(out.Create(target));
    ASSERT_TRUE(out.Write("\x09\x08", 2));
    ASSERT_EQ(out.Commit(), CommitResult::Done);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(Entries(dir), 1u);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file's permissions are kept
}

TEST(OutputFile, CannotCreateInAMissingDirectory)
{
    TempDir dir;
    OutputFile out;
    EXPECT_FALSE(out.Create(dir.File("missing/data.bin")));
    EXPECT_FALSE(out.Write("x", 1));
    EXPECT_EQ(out.Commit(), CommitResult::Failed);
}

// While a save writes, nothing is beside the target: the bytes go to an unnamed
// file, named only for the moment of the rename.
TEST(OutputFile, WritesToAnUnnamedFileUntilTheCommit)
{
    TempDir dir;
    const std::string target = dir.File("data.bin");
    WriteFileBytes(target, {1});
    OutputFile out;
    ASSERT_TRUE(out.Create(target));
    ASSERT_TRUE(out.Write("\x02", 1));
    EXPECT_EQ(Entries(dir), 1u);
    ASSERT_EQ(out.Commit(), CommitResult::Done);
    EXPECT_EQ(Entries(dir), 1u);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{2}));
}

// A save killed at any moment leaves the old file whole, or the new one whole
// once the rename is done, and no other file beside it: neither during the
// write nor from a save killed between naming its file and the rename, whose
// hidden file a later save removes once it is old.
TEST(OutputFile, ASaveKilledAtAnyMomentLeavesOneWholeFile)
{
    TempDir dir;
    const std::string target = dir.File("image.bin");
    const std::vector<uint8_t> old(1000, 0x11);
    constexpr size_t kBlock = 0x10000;
    constexpr int kBlocks = 256; // 16 MB, so that the kills fall during the write
    for (const int delayUs : {0, 200, 1000, 3000, 10000, 30000, 100000, -1}) {
        WriteFileBytes(target, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile out;
            const std::vector<uint8_t> block(kBlock, 0x22);
            bool ok = out.Create(target);
            for (int i = 0; ok && i < kBlocks; ++i)
                ok = out.Write(block.data(), block.size());
            _exit(ok && out.Commit() == CommitResult::Done ? 0 : 1);
        }
        if (delayUs >= 0) {
            usleep(static_cast<useconds_t>(delayUs));
            kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::vector<uint8_t> now = ReadFileBytes(target);
        if (now != old) {
            ASSERT_EQ(now.size(), kBlock * kBlocks) << "after " << delayUs << " us";
            EXPECT_TRUE(std::all_of(now.begin(), now.end(), [](uint8_t b) { return b == 0x22; }));
        }
        EXPECT_EQ(Entries(dir), 1u) << "after " << delayUs << " us";
        if (delayUs < 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }

    // What a save killed between naming its file and the rename leaves goes
    // with the next save of the same target; other files stay, and so does a
    // fresh one, which may be another instance's save in progress.
    const std::string stale = dir.File(OutputFile::TemporaryPrefix("image.bin") + "a1B2c3");
    const std::string fresh = dir.File(OutputFile::TemporaryPrefix("image.bin") + "d4E5f6");
    const std::string other = dir.File(OutputFile::TemporaryPrefix("other.bin") + "a1B2c3");
    for (const auto& f : {stale, fresh, other})
        WriteFileBytes(f, {9});
    for (const auto& f : {stale, other})
        std::filesystem::last_write_time(f, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    OutputFile out;
    ASSERT_TRUE(out.Create(target));
    ASSERT_EQ(out.Commit(), CommitResult::Done);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// When only the directory cannot be synced after the rename, the new file is
// in place and the old one gone: the commit says so, and why.
TEST(OutputFile, ADirectoryThatCannotBeSyncedLeavesTheNewFileInPlace)
{
    TempDir dir;
    const std::string target = dir.File("data.bin");
    WriteFileBytes(target, {1, 2, 3});
    OutputFile out;
    ASSERT_TRUE(out.Create(target));
    ASSERT_TRUE(out.Write("\x09\x08", 2));
    const test::DirectorySyncFault fault(EIO);
    EXPECT_EQ(out.Commit(), CommitResult::NotSynced);
    EXPECT_EQ(test::DirectorySyncFault::Refused(), 1);
    EXPECT_EQ(out.Error(), EIO);
    EXPECT_EQ(out.ErrorText(), std::strerror(EIO));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(Entries(dir), 1u);
}

// A target the user may not write, or one without any write permission (which
// even the superuser does not overwrite unasked), stays as it is, even though
// the directory would let a rename replace it.
TEST(OutputFile, AWriteProtectedTargetIsNotReplaced)
{
    TempDir dir;
    const std::string target = dir.File("locked.bin");
    WriteFileBytes(target, {1, 2});
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    OutputFile out;
    EXPECT_FALSE(out.Create(target));
    EXPECT_EQ(out.Error(), EACCES);
    EXPECT_EQ(out.ErrorText(), "Write protected.");
    EXPECT_EQ(out.Commit(), CommitResult::Failed);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Entries(dir), 1u);

    // Nor is a directory or anything but a regular file.
    EXPECT_FALSE(out.Create(dir.Path().string()));
    EXPECT_EQ(out.Error(), EISDIR);
    EXPECT_NE(out.ErrorText(), "");
}

// A save to a symbolic link writes the file it points to, however the link
// names it, and keeps the link; a chain of links that never ends is refused.
TEST(OutputFile, ASaveToASymbolicLinkWritesTheFileItPointsTo)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    const std::string file = dir.File("real/data.bin");
    WriteFileBytes(file, {1});
    struct Link {
        const char* name;
        std::string to;
    };
    for (const Link& link : {Link{"absolute", file}, Link{"relative", "real/data.bin"}, Link{"chained", "absolute"},
                             Link{"dangling", "real/new.bin"}}) {
        const std::string path = dir.File(link.name);
        std::filesystem::create_symlink(link.to, path);
        OutputFile out;
        ASSERT_TRUE(out.Create(path)) << link.name;
        ASSERT_TRUE(out.Write(link.name, 3));
        ASSERT_EQ(out.Commit(), CommitResult::Done) << link.name;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << link.name;
        const std::string written = link.to == "real/new.bin" ? dir.File("real/new.bin") : file;
        const std::vector<uint8_t> bytes = ReadFileBytes(written);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(link.name, 3)) << link.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "real"), {}), 2);

    std::filesystem::create_symlink("loop2", dir.File("loop1"));
    std::filesystem::create_symlink("loop1", dir.File("loop2"));
    OutputFile out;
    EXPECT_FALSE(out.Create(dir.File("loop1")));
    EXPECT_EQ(out.Error(), ELOOP);
}

TEST(InputFile, AcceptsOnlyRegularFiles)
{
    TempDir dir;
    WriteFileBytes(dir.File("data.bin"), {1, 2, 3, 4, 5});
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);

    InputFile in;
    EXPECT_FALSE(in.Open(dir.Path().string()));
    EXPECT_FALSE(in.Open(dir.File("fifo")));
    EXPECT_FALSE(in.Open(dir.File("missing")));
    ASSERT_TRUE(in.Open(dir.File("data.bin")));
    EXPECT_EQ(in.Size(), 5u);
    uint8_t bytes[8] = {};
    EXPECT_EQ(in.ReadAt(bytes, sizeof bytes, 3), 2); // short at the end
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[1], 5);
}

// The same behaviour with the content in memory and with the file alone.
TEST(SwapFile, ReadsBackWhatWasWrittenAndRefusesShortReads)
{
    for (const uint64_t resident : {uint64_t(1) << 20, uint64_t(0)}) {
        SCOPED_TRACE(resident);
        std::string error;
        auto swap = CreateSwapFile(error, resident);
        ASSERT_TRUE(swap) << error;
        const uint8_t data[4] = {1, 2, 3, 4};
        ASSERT_TRUE(swap->WriteAt(data, 4, 0x10000));
        uint8_t back[4] = {};
        ASSERT_TRUE(swap->ReadAt(back, 4, 0x10000));
        EXPECT_EQ(back[3], 4);
        ASSERT_TRUE(swap->ReadAt(back, 4, 0xFFFE)); // the hole before reads as zeros
        EXPECT_EQ(back[1], 0);
        EXPECT_EQ(back[2], 1);
        EXPECT_FALSE(swap->ReadAt(back, 4, 0x10002)); // past the end
        EXPECT_EQ(swap->Resident(0x10000, 5), nullptr);
        EXPECT_EQ(swap->Resident(0x10000, 4) != nullptr, resident > 0);
        EXPECT_GT(swap->FreeBytes(), 0u);
    }
}

// A store whose content outgrows its memory hands everything over to the file.
TEST(SwapFile, ContentThatOutgrowsItsMemoryMovesToTheFile)
{
    std::string error;
    auto swap = CreateSwapFile(error, 0x20000);
    ASSERT_TRUE(swap) << error;
    std::vector<uint8_t> first(0x20000), second(0x100);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<uint8_t>(i * 3 + (i >> 8));
    std::fill(second.begin(), second.end(), 0xA5);
    ASSERT_TRUE(swap->WriteAt(first.data(), first.size(), 0));
    ASSERT_NE(swap->Resident(0, first.size()), nullptr);
    ASSERT_TRUE(swap->WriteAt(second.data(), second.size(), first.size()));
    EXPECT_EQ(swap->Resident(0, 1), nullptr);

    std::vector<uint8_t> back(first.size() + second.size());
    ASSERT_TRUE(swap->ReadAt(back.data(), back.size(), 0));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), back.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), back.begin() + first.size()));
}

} // namespace
} // namespace velora
