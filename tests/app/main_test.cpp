// SPDX-License-Identifier: GPL-3.0-or-later
//
// The velora program itself, started as a user would start it, where a test can
// only watch it from outside: how it ends without a display it can open, and
// what it says when its configuration cannot be written at exit.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velora {
namespace {

struct Finished {
    int status = -1; // exit code; 128 + n for signal n; -1 not finished in time
    std::string errors;
};

// How the program is started beyond its arguments and environment.
struct Launch {
    // The file-size limit: writes beyond it fail (EFBIG) as on a full disk.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Sends SIGTERM once the program has come up (its close handlers are in
    // place), as a logout would.
    bool closeWhenUp = false;
};

// True once `pid` catches SIGTERM: the program then has come up to its loop.
bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Runs the program with `args` and only the environment variables `env` (and
// PATH), and collects what it writes to stderr.
Finished RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const Launch& launch = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    std::vector<std::string> argStrings{VELORA_PROGRAM};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = env;
    if (const char* path = std::getenv("PATH"))
        envStrings.push_back(std::string("PATH=") + path);
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (launch.fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN); // stays ignored across execve
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = launch.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (launch.closeWhenUp) {
        const auto upBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!CatchesSigterm(pid) && std::chrono::steady_clock::now() < upBy)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, SIGTERM);
    }
    Finished result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(ProgramWithoutDisplay, SaysWhyAndEndsWithOne)
{
    // A display number no server listens on.
    const char* unreachable = ":4711";
    if (std::filesystem::exists("/tmp/.X11-unix/X4711"))
        GTEST_SKIP() << "a display server listens on " << unreachable;
    test::TempDir config;
    struct Case {
        const char* label;
        std::vector<std::string> env;
        const char* says;
    };
    const Case cases[] = {
        {"no display set", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display naming no server",
         {std::string("DISPLAY=") + unreachable},
         "the display could not be opened (DISPLAY=:4711)"},
        {"a platform that cannot start",
         {"QT_QPA_PLATFORM=xcb"},
         "the display could not be opened (QT_QPA_PLATFORM=xcb)"},
    };
    for (const Case& c : cases) {
        const Finished run = RunProgram({"--config-dir=" + config.Path().string()}, c.env);
        EXPECT_EQ(run.status, 1) << c.label << ":\n" << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.label << ":\n" << run.errors;
        EXPECT_NE(run.errors.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << c.label;
        EXPECT_EQ(run.errors.find("Reinstalling"), std::string::npos) << c.label << ":\n" << run.errors;
        EXPECT_FALSE(std::filesystem::exists(config.Path() / "vlr.cfg")) << c.label;
    }
}

// The disk is full when the program ends: the configuration is not written, and
// the message says why the save failed as well as that it did.
TEST(ProgramAtExit, AConfigurationThatCannotBeWrittenIsReportedWithTheReason)
{
    test::TempDir config;
    test::TempDir home;
    const Finished run = RunProgram(
        {"--port=sim", "--library=" VELORA_DEMO_LIBRARY_DIR, "--config-dir=" + config.Path().string()},
        {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + home.Path().string()},
        Launch{.fileSizeLimit = 1024, .closeWhenUp = true});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string file = (std::filesystem::canonical(config.Path()) / "vlr.cfg").string();
    EXPECT_NE(run.errors.find("velora: " + file + " not written: Disk write failure. (" + std::strerror(EFBIG) + ")\n"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace velora
