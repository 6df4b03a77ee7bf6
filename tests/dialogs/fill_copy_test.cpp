// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/fill_copy.h"

#include "dialogs/editor_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velora {
namespace {

// Tests filling and copying ranges of the device buffer, including ranges that are reversed,
// overlap or run past the buffer's end. SetUp writes the low byte of its own address to each of
// the first 200h bytes, so a moved byte tells where it came from. Copies go through a temporary
// transfer file, which the later tests check for leftovers and for failure.
class FillCopyTest : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        for (uint32_t a = 0; a < 0x200; ++a)
            SetByte(a, static_cast<uint8_t>(a));
    }
};

// Both ends belong to the range: 10h to 1Fh is sixteen bytes, and the neighbours on either side
// must keep their values.
TEST_F(FillCopyTest, FillSetsTheRangeAndRemembersTheValues)
{
    EXPECT_EQ(FillBufferRange(0x10, 0x1F, 0x55), BufferDialogResult::Done);
    EXPECT_EQ(BufferByte(0x0F), 0x0F);
    for (uint32_t a = 0x10; a <= 0x1F; ++a)
        EXPECT_EQ(BufferByte(a), 0x55) << a;
    EXPECT_EQ(BufferByte(0x20), 0x20);
    EXPECT_EQ(FillCopy.FillStart, 0x10);
    EXPECT_EQ(FillCopy.FillEnd, 0x1F);
    EXPECT_EQ(FillCopy.FillData, 0x55);
    EXPECT_EQ(FillCopyText(FillCopy.FillEnd), "1F");
}

TEST_F(FillCopyTest, ReversedRangesChangeNothing)
{
    EXPECT_EQ(FillBufferRange(0x20, 0x1F, 0x55), BufferDialogResult::RangeOrder);
    EXPECT_EQ(CopyBufferRange(0x20, 0x1F, 0x100), BufferDialogResult::RangeOrder);
    EXPECT_EQ(window.messages, (std::vector<std::string>(2, "Buffer End must begger than Buffer Start.")));
    EXPECT_EQ(BufferByte(0x1F), 0x1F);
    EXPECT_EQ(BufferByte(0x20), 0x20);
    EXPECT_EQ(BufferByte(0x100), 0x00);
    EXPECT_EQ(FillCopy.CopyStart, 0x20); // the values are kept for the next opening
}

// Source and target share 80h to FFh. A plain forward copy would read bytes it had already
// overwritten and leave 00 at 100h, where 80 belongs.
TEST_F(FillCopyTest, OverlappingCopyMovesTheFormerBytes)
{
    EXPECT_EQ(CopyBufferRange(0x00, 0xFF, 0x80), BufferDialogResult::Done);
    for (uint32_t a = 0; a < 0x80; ++a)
        EXPECT_EQ(BufferByte(a), a) << a;
    for (uint32_t a = 0x80; a < 0x180; ++a)
        EXPECT_EQ(BufferByte(a), static_cast<uint8_t>(a - 0x80)) << a;
    EXPECT_EQ(BufferByte(0x180), 0x80);

    // And downwards over itself.
    EXPECT_EQ(CopyBufferRange(0x100, 0x17F, 0xC0), BufferDialogResult::Done);
    for (uint32_t a = 0xC0; a < 0x140; ++a)
        EXPECT_EQ(BufferByte(a), static_cast<uint8_t>(a - 0xC0 + 0x80)) << a;
}

// The sixteen bytes straddle the page border at 20000h, eight on each side, so the buffer needs a
// third 64 KB page. The rest of that page reads as erased.
TEST_F(FillCopyTest, CopyBeyondTheEndGrowsTheBuffer)
{
    EXPECT_EQ(CopyBufferRange(0x00, 0x0F, 0x1FFF8), BufferDialogResult::Done);
    EXPECT_EQ(Buffer.PageCount, 3);
    EXPECT_EQ(BufferByte(0x1FFF8), 0x00);
    EXPECT_EQ(BufferByte(0x20007), 0x0F);
    EXPECT_EQ(BufferByte(0x20008), 0xFF);
}

TEST_F(FillCopyTest, TransferFileIsPrivateAndGoesAway)
{
    test::TempDir temp;
    const test::ScopedEnv tmpdir("TMPDIR", temp.Path().c_str());
    const auto cwd = std::filesystem::current_path();
    // The current directory and TMPDIR are the same empty directory, so one check covers both
    // places.
    std::filesystem::current_path(temp.Path());

    EXPECT_EQ(CopyBufferRange(0x00, 0x0F, 0x40), BufferDialogResult::Done);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path())); // nothing left, none in the current directory

    // Left before `temp` is destroyed at the end of the scope.
    std::filesystem::current_path(cwd);
}

TEST_F(FillCopyTest, FailedSaveLeavesTheBufferUntouched)
{
    // The source runs past the buffer, which cannot grow to hold it: the transfer
    // file is never complete and nothing is loaded.
    InstallFaultyStorage().freeBytes = 0;
    EXPECT_EQ(CopyBufferRange(0xFFF0, 0x1000F, 0x00), BufferDialogResult::Failed);
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Not enough disk space!"}));
    for (uint32_t a = 0; a < 0x20; ++a)
        EXPECT_EQ(BufferByte(a), a) << a;
}

} // namespace
} // namespace velora
