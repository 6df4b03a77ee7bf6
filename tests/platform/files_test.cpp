// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
    ASSERT_TRUE(out.Commit());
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
    EXPECT_FALSE(out.Commit());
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

TEST(SwapFile, ReadsBackWhatWasWrittenAndRefusesShortReads)
{
    std::string error;
    auto swap = CreateSwapFile(error);
    ASSERT_TRUE(swap) << error;
    const uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(swap->WriteAt(data, 4, 0x10000));
    uint8_t back[4] = {};
    ASSERT_TRUE(swap->ReadAt(back, 4, 0x10000));
    EXPECT_EQ(back[3], 4);
    EXPECT_FALSE(swap->ReadAt(back, 4, 0x10002)); // past the end
    EXPECT_GT(swap->FreeBytes(), 0u);
}

} // namespace
} // namespace velora
