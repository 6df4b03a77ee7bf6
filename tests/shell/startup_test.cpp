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

// Checks the command line parser, the message for a missing display and the place of the
// configuration file. The parser tests work on local option objects, while the start-up tests
// change the environment, the current directory and the program state of the whole process. Those
// changes have to be undone before the next test, by ScopedEnv for variables and by explicit calls
// for the rest.
TEST(ProgramOptionsTest, TakesItsOwnOptionsAndLeavesTheToolkitsAlone)
{
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions(
        {"-platform", "offscreen", "--port=ppdev", "--library=build", "--config-dir=/tmp/c"}, o, error));
    EXPECT_EQ(o.Port, "ppdev");
    EXPECT_EQ(o.Library, "build");
    EXPECT_EQ(o.ConfigDirectory, "/tmp/c");
    EXPECT_FALSE(o.Help);
    ASSERT_TRUE(ParseProgramOptions({"--help"}, o, error));
    EXPECT_TRUE(o.Help);
}

TEST(ProgramOptionsTest, RefusesWhatItDoesNotKnow)
{
    // Covers unknown values, empty values, a misspelt name, a missing value and an unknown option.
    // 7401 is refused because the chip list passed below lacks it.
    for (const char* bad : {"--port=parallel", "--port=", "--library=", "--libary=x", "--port", "--verbose",
                            "--sim-speed=fast", "--sim-speed=", "--sim-socket=7401", "--sim-socket="}) {
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions({bad}, o, error, {"7400", "6116"})) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ProgramOptionsTest, TheSimulatedSocketAndSpeed)
{
    const std::vector<std::string> chips = {"7400", "6116"};
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({}, o, error, chips));
    EXPECT_EQ(o.SimSocket, "");
    EXPECT_FALSE(o.SimRealSpeed);
    for (const char* socket : {"device", "empty", "7400", "6116"}) {
        ASSERT_TRUE(ParseProgramOptions({std::string("--sim-socket=") + socket}, o, error, chips)) << error;
        EXPECT_EQ(o.SimSocket, socket);
    }
    ASSERT_TRUE(ParseProgramOptions({"--sim-speed=real"}, o, error, chips));
    EXPECT_TRUE(o.SimRealSpeed);
    // The same object still holds true from the line before, so the option must actively set the
    // flag back.
    ASSERT_TRUE(ParseProgramOptions({"--sim-speed=virtual"}, o, error, chips));
    EXPECT_FALSE(o.SimRealSpeed);

    // A name the simulator does not have lists those it has.
    EXPECT_FALSE(ParseProgramOptions({"--sim-socket=74LS00"}, o, error, chips));
    EXPECT_NE(error.find("device, empty or one of 7400, 6116"), std::string::npos) << error;
    EXPECT_NE(ProgramUsage(chips).find("7400, 6116"), std::string::npos);
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied into a string, as the pointer from getenv may not survive the
        // setenv below.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable was not set, which differs from set but empty, so it is
    // removed again.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StartUpTest, NoDisplayGivesAMessageUnlessAPlatformIsChosen)
{
    // All three variables are cleared so that the desktop running the test cannot affect the
    // result.
    ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_NE(MissingDisplayMessage({}).find("no display"), std::string::npos);
    EXPECT_EQ(MissingDisplayMessage({"-platform", "offscreen"}), "");
    {
        ScopedEnv x("DISPLAY", ":0");
        EXPECT_EQ(MissingDisplayMessage({}), "");
    }
    // DISPLAY is unset again once the block above ends, so this check rests on the platform
    // variable alone. Destruction in reverse order undoes this guard before the first one on the
    // same variable.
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
    // Moving away after recording shows that the path does not follow the current directory.
    std::filesystem::current_path(later.Path());
    EXPECT_EQ(ConfigFilePath(), std::filesystem::canonical(start.Path()) / "vlr.cfg");

    std::filesystem::current_path(later.Path());
    RecordProgramDirectory("sub");
    // Only the parent goes through canonical, which resolves links but fails on a path that does
    // not exist.
    EXPECT_EQ(ConfigFilePath(), std::filesystem::canonical(later.Path()) / "sub" / "vlr.cfg");
    // Leaves the temporary directory before the TempDir destructors run.
    std::filesystem::current_path(saved);
    ResetProgramState();
}

} // namespace
} // namespace velora
