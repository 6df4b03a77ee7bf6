// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include "shell/program_state.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velora {
namespace {

TEST(ProgramOptionsTest, TakesItsOwnOptionsAndLeavesTheToolkitsAlone)
{
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({"-platform", "offscreen", "--port=ppdev", "--library=build", "--config-dir=/tmp/c"},
                                    o, error));
    EXPECT_EQ(o.Port, "ppdev");
    EXPECT_EQ(o.Library, "build");
    EXPECT_EQ(o.ConfigDirectory, "/tmp/c");
    EXPECT_FALSE(o.Help);
    ASSERT_TRUE(ParseProgramOptions({"--help"}, o, error));
    EXPECT_TRUE(o.Help);
}

TEST(ProgramOptionsTest, RefusesWhatItDoesNotKnow)
{
    for (const char* bad : {"--port=parallel", "--port=", "--library=", "--libary=x", "--port", "--verbose"}) {
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions({bad}, o, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StartUpTest, NoDisplayGivesAMessageUnlessAPlatformIsChosen)
{
    ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_NE(MissingDisplayMessage({}).find("no display"), std::string::npos);
    EXPECT_EQ(MissingDisplayMessage({"-platform", "offscreen"}), "");
    {
        ScopedEnv x("DISPLAY", ":0");
        EXPECT_EQ(MissingDisplayMessage({}), "");
    }
    ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(MissingDisplayMessage({}), "");
}

TEST(StartUpTest, TheConfigurationStaysInTheDirectoryRecordedAtStartUp)
{
    ResetProgramState();
    const std::filesystem::path saved = std::filesystem::current_path();
    test::TempDir start;
    test::TempDir later;
    std::filesystem::current_path(start.Path());
    RecordProgramDirectory("");
    std::filesystem::current_path(later.Path());
    EXPECT_EQ(ConfigFilePath(), std::filesystem::canonical(start.Path()) / "vlr.cfg");

    std::filesystem::current_path(later.Path());
    RecordProgramDirectory("sub");
    EXPECT_EQ(ConfigFilePath(), std::filesystem::canonical(later.Path()) / "sub" / "vlr.cfg");
    std::filesystem::current_path(saved);
    ResetProgramState();
}

} // namespace
} // namespace velora
