// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/project_dialog.h"

#include "core/config_options.h"
#include "core/log.h"
#include "shell/file_commands.h"
#include "shell/program_state.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velora {
namespace {

// Checks how project texts are cut, shown, saved and loaded, through the globals Config and Log.
// The fixture resets the program state before and after each test, because the functions under
// test take no state object and their results are read back from those globals.
class ProjectDialogTest : public ::testing::Test {
protected:
    ProjectDialogTest() { ResetProgramState(); }
    ~ProjectDialogTest() override { ResetProgramState(); }

    bool Logged(const std::string& line) const
    {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }

    test::FakeWindow window;
};

TEST_F(ProjectDialogTest, TextsAreCutToWhatTheRecordHolds)
{
    TakeProjectTexts(std::string(120, 'a'), "line one\nline two");
    EXPECT_EQ(Config.ProjectAuthor, std::string(100, 'a'));
    EXPECT_EQ(Config.ProjectDescription, "line one\nline two");

    // Never half a character: "é" is two bytes.
    const std::string accents = std::string(99, 'x') + "\xC3\xA9";
    // The text is 99 + 2 = 101 bytes, so a cut at 100 would fall between 0xC3 and 0xA9. The whole
    // character goes and 99 bytes remain; at 101 it fits.
    EXPECT_EQ(CutToBytes(accents, 100), std::string(99, 'x'));
    EXPECT_EQ(CutToBytes(accents, 101), accents);
    TakeProjectTexts("", std::string(500, 'd'));
    EXPECT_EQ(Config.ProjectDescription.size(), 400u);
}

TEST_F(ProjectDialogTest, WindowsLineBreaksShowAsPlainOnes)
{
    Config.ProjectDescription = "first\r\nsecond\rthird";
    EXPECT_EQ(ProjectDescriptionText(), "first\nsecond\rthird");
}

TEST_F(ProjectDialogTest, SaveAndLoadReportWhatHappened)
{
    test::TempDir dir;
    const std::string file = dir.File("job.prj");
    TakeProjectTexts("Ann", "two\nlines");
    const int saved = SaveProjectFile(file);
    ASSERT_EQ(saved, 0);
    EXPECT_TRUE(Logged("Project file saved!"));
    // Both texts are overwritten in memory, so the values expected after the load can only have
    // come from the file.
    TakeProjectTexts("Someone else", "");
    ASSERT_EQ(LoadProjectFile(file), 0);
    EXPECT_EQ(Config.ProjectAuthor, "Ann");
    EXPECT_EQ(Config.ProjectDescription, "two\nlines");
    EXPECT_TRUE(Logged("Author : Ann"));
    EXPECT_TRUE(Logged("Project file loaded!"));
}

TEST_F(ProjectDialogTest, MissingProjectIsIllegal)
{
    test::TempDir dir;
    // Nothing has been written to the new directory, so the load must fail on a missing file.
    EXPECT_NE(LoadProjectFile(dir.File("none.prj")), 0);
    EXPECT_TRUE(Logged("Illegal Project File!"));
    EXPECT_FALSE(Logged("Project file loaded!"));
}

} // namespace
} // namespace velora
