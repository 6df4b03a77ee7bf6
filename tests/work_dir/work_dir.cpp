// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every test program works in a private directory of its own, made when it
// starts and removed when it ends: files a test writes where the program writes
// them (the compare report, a configuration in the directory the program was
// started from) land there, never in the source tree or the directory the
// tests were started from.
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateWorkDirectory {
public:
    PrivateWorkDirectory()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "velora-work-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a private working directory\n");
            std::exit(2);
        }
        path_ = pattern;
        std::filesystem::current_path(path_, ec);
        if (ec) {
            std::fprintf(stderr, "cannot enter %s\n", path_.c_str());
            std::exit(2);
        }
    }
    ~PrivateWorkDirectory()
    {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
        std::filesystem::remove_all(path_, ec);
    }
    PrivateWorkDirectory(const PrivateWorkDirectory&) = delete;
    PrivateWorkDirectory& operator=(const PrivateWorkDirectory&) = delete;

private:
    std::filesystem::path path_;
};

const PrivateWorkDirectory kWorkDirectory;

} // namespace
