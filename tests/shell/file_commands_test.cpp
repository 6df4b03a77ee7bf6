// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_commands.h"

#include "shell/config_fixture.h"
#include "shell/data_file_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velora {
namespace {

using test::ConfigTest;
using test::ReadFileBytes;
using test::WriteFileBytes;

TEST(DataFileFilters, TheFirstFileTypeThatHoldsChoosesTheFilters)
{
    EXPECT_EQ(DataFileFiltersFor(0), nullptr);
    EXPECT_STREQ(DataFileFiltersFor(0x01)->Open, "Binary File(*.*)||Hex File(*.hex,*.prg,*.s0)|*.hex;*.prg;*.s0");
    EXPECT_STREQ(DataFileFiltersFor(0x21)->Save,
                 "Binary File(*.*)||Intel Hex File(*.hex)|*.hex|Motorola Hex File(*.s0)|*.s0|"
                 "Tektronix Hex File(*.hex)|*.hex|Asc File(*.asc)|*.asc");
    EXPECT_STREQ(DataFileFiltersFor(0x60)->Open, "Jed File(*.jed)|*.jed");
    EXPECT_STREQ(DataFileFiltersFor(0x40)->Save, "Pof File(*.pof)|*.pof");
    EXPECT_STREQ(DataFileFiltersFor(0x80)->Open, "Prg File(*.prg)|*.prg");
}

TEST(DataFileFilters, BecomeDialogNameFilters)
{
    EXPECT_EQ(DialogNameFilters(DataFileFiltersFor(0x1F)->Open),
              (std::vector<std::string>{"Binary File(*.*) (*)", "Hex File(*.hex,*.prg,*.s0) (*.hex *.prg *.s0)"}));
    EXPECT_EQ(DialogNameFilters(ProjectFileFilter), std::vector<std::string>{"Project File(*.prj) (*.prj)"});
    EXPECT_TRUE(DialogNameFilters("").empty());
    EXPECT_EQ(DialogNameFilters("Odd"), std::vector<std::string>{"Odd (*)"});
}

class FileCommandsTest : public ConfigTest {};

TEST_F(FileCommandsTest, LoadThroughTheBinaryFilterTakesAHexFileAsBytes)
{
    const std::string name = dir.File("data.hex");
    WriteFileBytes(name, {':', '0', '0'});
    ASSERT_EQ(LoadDataFile(name, 1), 1);
    EXPECT_EQ(Buffer.BufferWindow[0], ':');
    EXPECT_EQ(Buffer.BufferWindow[1], '0');
    EXPECT_EQ(Config.LoadFileName, name);
    EXPECT_EQ(Config.LoadFileFormat, FormatBinary);
    const uint32_t sum = ':' + '0' + '0' + (0x4000u - 3) * 0xFF;
    EXPECT_EQ(Config.CheckSum, sum);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"File Loading...",
                                                      FormatText("File load success! (Checksum:%04Xh)", sum & 0xFFFF)}));
    EXPECT_EQ(window.infoRefreshes, 1);
}

TEST_F(FileCommandsTest, AFailedLoadKeepsTheLastFile)
{
    Config.LoadFileName = "before.bin";
    EXPECT_NE(LoadDataFile(dir.File("missing.bin"), 1), 1);
    EXPECT_EQ(Config.LoadFileName, "before.bin");
    EXPECT_FALSE(LogHas("File load success! (Checksum:3FC0h)"));
    EXPECT_EQ(window.infoRefreshes, 0);
}

TEST_F(FileCommandsTest, FormatsNotBuiltAreRefused)
{
    if (DataFileFormatsLinked)
        GTEST_SKIP() << "every data-file format is built";
    const std::string name = dir.File("data.hex");
    WriteFileBytes(name, {':'});
    EXPECT_EQ(LoadDataFile(name, 2), -1);
    EXPECT_TRUE(LogHas("Not supported."));
    Device.FileTypeFlags = 0x20;
    EXPECT_EQ(SaveDataFile(dir.File("out.jed"), 1), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.jed")));
}

TEST_F(FileCommandsTest, SaveThroughTheBinaryFilterWritesTheSaveRange)
{
    Buffer.BufferWindow[0] = 0x12;
    Buffer.BufferWindow[1] = 0x34;
    Config.SaveBufferStart = 0;
    Config.SaveBufferEnd = 1;
    const std::string name = dir.File("out.bin");
    window.progress = 50;
    ASSERT_EQ(SaveDataFile(name, 1), 1);
    EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(Config.SaveFileName, name);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"File Saving...", "File save success!"}));
    EXPECT_EQ(window.progress, 0);

    // A filter beyond the list writes nothing.
    EXPECT_EQ(SaveDataFile(dir.File("none.bin"), 6), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.bin")));
}

TEST_F(FileCommandsTest, ProjectsAreSavedAndLoadedWithTheirTexts)
{
    Config.ProjectAuthor = "Ann";
    Config.ProjectDescription = "first\r\nsecond";
    Config.GangSize = 0;
    Config.VerifyAfterRead = 1;
    const std::string name = dir.File("job.prj");
    ASSERT_EQ(SaveProjectFile(name), 0);
    EXPECT_TRUE(LogHas("Project file saved!"));

    Config.ProjectAuthor.clear();
    Config.VerifyAfterRead = 0;
    Log = LogState{};
    ASSERT_EQ(LoadProjectFile(name), 0);
    EXPECT_EQ(Config.VerifyAfterRead, 1);
    EXPECT_TRUE(LogHas("Author : Ann"));
    EXPECT_TRUE(LogHas("Discription : first\r\nsecond"));
    EXPECT_TRUE(LogHas("Project file loaded!"));
}

TEST_F(FileCommandsTest, RefusedProjectsAndUnwritableOnesAreReported)
{
    EXPECT_EQ(LoadProjectFile(Fixture("vlr.cfg")), ErrIllegalConfig);
    EXPECT_TRUE(LogHas("Illegal Project File!"));
    EXPECT_FALSE(LogHas("Project file loaded!"));

    EXPECT_EQ(SaveProjectFile(dir.File("no/such/dir.prj")), SystemErrorCode(ENOENT));
    EXPECT_FALSE(LogHas("Project file saved!"));
    EXPECT_TRUE(LogHas(ErrorText(SystemErrorCode(ENOENT))));
}

} // namespace
} // namespace velora
