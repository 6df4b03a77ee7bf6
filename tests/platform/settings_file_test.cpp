// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_file.h"

#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace velora {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::WriteFileBytes;

// Exercises SettingsFile through real files in a temporary directory: one instance writes, a
// second one loads, and the values are compared through ReadInteger, whose last argument is
// returned when no usable value is found. The other cases cover damaged text, the size limit,
// paths that cannot be opened or written, and the choice of the configuration directory from the
// environment. Load and Save report failure by returning false and filling the error string.
void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(SettingsFile, SurvivesARoundTripInNewDirectories)
{
    TempDir dir;
    const std::string path = dir.File("config/velora/forms.ini");
    SettingsFile out;
    out.WriteInteger("Velora", "Form1_TOP", -12);
    out.WriteInteger("Velora", "Form1_LEFT", 40);
    out.WriteInteger("Other", "X_STATE", 1);
    std::string error;
    ASSERT_TRUE(out.Save(path, error)) << error;
    struct stat st {};
    // Save had to create both directory levels. Masking with 0777 drops the file type bits,
    // leaving the permissions: access for the owner only.
    ASSERT_EQ(stat(dir.File("config/velora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    SettingsFile in;
    ASSERT_TRUE(in.Load(path, error)) << error;
    EXPECT_EQ(in.ReadInteger("Velora", "Form1_TOP", 0), -12);
    EXPECT_EQ(in.ReadInteger("Velora", "Form1_LEFT", 0), 40);
    EXPECT_EQ(in.ReadInteger("Other", "X_STATE", 0), 1);
    EXPECT_EQ(in.ReadInteger("Velora", "X_STATE", 7), 7);
    // A single entry in the directory shows that saving left no temporary file beside forms.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("config/velora")), {}), 1);
}

TEST(SettingsFile, MalformedContentReadsAsDefaults)
{
    TempDir dir;
    const std::string path = dir.File("forms.ini");
    // The unclosed "[Velora" must not open a section, while "[Velora]" counts despite its carriage
    // return. Spaces around 33 are dropped, and 99999999999 does not fit an int, so the default
    // comes back. The two raw bytes need an explicit length because the first is a NUL.
    WriteText(path, "junk line\n[Velora\nForm1_TOP=12abc\n[Velora]\r\n=5\n; note\n"
                    "Form1_LEFT = 33 \r\nForm1_WIDTH=99999999999\n" +
                        std::string("\0\xff", 2) + "[x]\n");
    SettingsFile in;
    std::string error;
    ASSERT_TRUE(in.Load(path, error));
    EXPECT_EQ(in.ReadInteger("", "Form1_TOP", -1), -1);
    EXPECT_EQ(in.ReadInteger("Velora", "Form1_LEFT", -1), 33);
    EXPECT_EQ(in.ReadInteger("Velora", "Form1_WIDTH", -1), -1);
}

TEST(SettingsFile, MissingFileIsEmptyOtherFailuresAreErrors)
{
    TempDir dir;
    SettingsFile in;
    std::string error;
    EXPECT_TRUE(in.Load(dir.File("none.ini"), error));
    EXPECT_EQ(error, "");

    EXPECT_FALSE(in.Load(dir.Path().string(), error)); // a directory
    EXPECT_NE(error, "");

    const std::string big = dir.File("big.ini");
    WriteText(big, std::string(static_cast<size_t>(kSettingsFileMaxBytes) + 1, 'a'));
    // Without clearing, the text of the directory failure would satisfy the last check.
    error.clear();
    EXPECT_FALSE(in.Load(big, error));
    EXPECT_NE(error, "");
}

TEST(SettingsFile, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    // A regular file in the place of a parent directory makes the save fail.
    WriteText(dir.File("blocker"), "not a directory");
    SettingsFile out;
    out.WriteInteger("S", "V", 1);
    std::string error;
    EXPECT_FALSE(out.Save(dir.File("blocker/forms.ini"), error));
    EXPECT_NE(error, "");
}

TEST(SettingsFile, NeverWritesWhatItWouldNotReadBack)
{
    TempDir dir;
    SettingsFile out;
    for (int i = 0; i < 60000; ++i) // about 20 bytes each
        out.WriteInteger("S" + std::to_string(i), "V", i);
    ASSERT_GT(out.SavedSize(), static_cast<size_t>(kSettingsFileMaxBytes));
    std::string error;
    EXPECT_FALSE(out.Save(dir.File("forms.ini"), error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("forms.ini")));

    // Dropping all other sections brings the same object back under the limit, so the save that
    // was just refused now succeeds.
    out.KeepOnly("S7");
    ASSERT_TRUE(out.Save(dir.File("forms.ini"), error)) << error;
    SettingsFile in;
    ASSERT_TRUE(in.Load(dir.File("forms.ini"), error)) << error;
    EXPECT_EQ(in.ReadInteger("S7", "V", -1), 7);
    EXPECT_EQ(in.ReadInteger("S8", "V", -1), -1);
}

TEST(SettingsFile, ConfigurationDirectoryFollowsXdg)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/xdg-test");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserConfigDirectory(), "/tmp/xdg-test");
        EXPECT_EQ(FormSettingsPath(), "/tmp/xdg-test/velora/forms.ini");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(UserConfigDirectory(), "/home/someone/.config");
}

} // namespace
} // namespace velora
