// SPDX-License-Identifier: GPL-3.0-or-later
//
// Includes run downward only. This test reads every #include "..." line of the
// sources under src/ and sim/, takes the first path component of the included
// header as its folder (a header named without a folder is the including file's
// own folder), and fails on every folder-to-folder edge the table below does not
// allow, naming the file, the line and the edge. A new top-level folder must be
// given its row in the table before it can include or be included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace velora {
namespace {

namespace fs = std::filesystem;

// The layers from the bottom: core < platform < device < link < buffer <
// algorithms < (dialogs, chiptest) < shell < app. A folder may include the
// folders of its row. sim/, the simulated programmer, stands beside the program:
// it may include any src/ folder below app, but no window (*_form.h).
struct FolderRow {
    const char* Folder;
    std::set<std::string> MayInclude;
};

// clang-format off
const FolderRow kAllowedEdges[] = {
    {"core",       {}},
    {"platform",   {"core"}},
    {"device",     {"core", "platform"}},
    {"link",       {"core", "platform", "device"}},
    {"buffer",     {"core", "platform", "device", "link"}},
    {"algorithms", {"core", "platform", "device", "link", "buffer"}},
    {"dialogs",    {"core", "platform", "device", "link", "buffer", "algorithms"}},
    {"chiptest",   {"core", "platform", "device", "link", "buffer", "algorithms"}},
    {"shell",      {"core", "platform", "device", "link", "buffer", "algorithms", "dialogs", "chiptest"}},
    {"app",        {"core", "platform", "device", "link", "buffer", "algorithms", "dialogs", "chiptest", "shell", "sim"}},
    {"sim",        {"core", "platform", "device", "link", "buffer", "algorithms", "dialogs", "chiptest", "shell"}},
};

// Single includes that run upward today, each with the reason it is not yet
// turned around. The test fails when one of them is gone, so the list only
// shrinks.
struct KnownUpwardInclude {
    const char* File;
    const char* Header;
};
// None today; an entry names the file and the header it includes.
constexpr std::array<KnownUpwardInclude, 0> kKnownUpward{};
// clang-format on

const FolderRow* FindRow(const std::string& folder)
{
    for (const FolderRow& row : kAllowedEdges)
        if (folder == row.Folder)
            return &row;
    return nullptr;
}

struct Include {
    std::string File; // relative to the source tree, e.g. "src/link/detect.cpp"
    int Line;
    std::string Header; // as written between the quotes
};

// The folder of a file: src/<folder>/..., or the top folder (sim) outside src/.
std::string FolderOfFile(const std::string& file)
{
    const fs::path path(file);
    auto part = path.begin();
    if (part == path.end())
        return {};
    if (*part != "src")
        return part->string();
    ++part;
    if (part == path.end() || std::next(part) == path.end())
        return {}; // a file directly under src/ belongs to no folder
    return part->string();
}

std::vector<Include> ReadIncludes(const fs::path& root, const std::vector<std::string>& trees)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const std::string& tree : trees) {
        const fs::path top = root / tree;
        if (!fs::is_directory(top)) {
            ADD_FAILURE() << top << " is not a directory";
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            int line = 0;
            std::smatch m;
            while (std::getline(in, text)) {
                ++line;
                if (std::regex_search(text, m, kInclude))
                    includes.push_back({file, line, m[1].str()});
            }
        }
    }
    std::sort(includes.begin(), includes.end(),
              [](const Include& a, const Include& b) { return a.File != b.File ? a.File < b.File : a.Line < b.Line; });
    return includes;
}

bool IsKnownUpward(const Include& inc)
{
    return std::any_of(std::begin(kKnownUpward), std::end(kKnownUpward),
                       [&](const KnownUpwardInclude& k) { return inc.File == k.File && inc.Header == k.Header; });
}

// The includes that break the table, one message each ("file:line: ..."), and
// the known upward includes that were met.
struct GraphCheck {
    std::vector<std::string> Faults;
    std::set<std::string> KnownSeen;
};

GraphCheck CheckIncludes(const std::vector<Include>& includes)
{
    GraphCheck check;
    for (const Include& inc : includes) {
        const std::string from = FolderOfFile(inc.File);
        const auto slash = inc.Header.find('/');
        const std::string to = slash == std::string::npos ? from : inc.Header.substr(0, slash);
        const std::string where = inc.File + ":" + std::to_string(inc.Line) + ": ";
        const FolderRow* row = FindRow(from);
        if (!row) {
            check.Faults.push_back(where + "folder \"" + from + "\" has no row in the allowed-edge table");
            continue;
        }
        if (from == "sim" && fs::path(inc.Header).stem().string().ends_with("_form")) {
            check.Faults.push_back(where + "the simulator includes the window header \"" + inc.Header + "\"");
            continue;
        }
        if (to == from)
            continue;
        if (!FindRow(to)) {
            check.Faults.push_back(where + "\"" + inc.Header + "\" is in folder \"" + to +
                                   "\", which has no row in the allowed-edge table");
            continue;
        }
        if (row->MayInclude.count(to))
            continue;
        if (IsKnownUpward(inc)) {
            check.KnownSeen.insert(inc.File + " " + inc.Header);
            continue;
        }
        check.Faults.push_back(where + "edge " + from + " -> " + to + " (\"" + inc.Header +
                               "\") is not in the allowed-edge table");
    }
    return check;
}

TEST(IncludeGraph, EveryIncludeOfTheSourceTreeRunsDownward)
{
    const fs::path root{VELORA_SOURCE_DIR};
    const std::vector<Include> includes = ReadIncludes(root, {"src", "sim"});
    // A wrong root would pass vacuously.
    ASSERT_GT(includes.size(), 500u) << "too few include lines under " << root;

    const GraphCheck check = CheckIncludes(includes);
    for (const std::string& fault : check.Faults)
        ADD_FAILURE() << fault;
    for (const KnownUpwardInclude& k : kKnownUpward)
        EXPECT_TRUE(check.KnownSeen.count(std::string(k.File) + " " + k.Header))
            << k.File << " no longer includes " << k.Header << ": take it off the known upward includes";
}

struct EdgeCase {
    const char* Name;
    Include Inc;
    bool Fault;
};

// clang-format off
const EdgeCase kEdgeCases[] = {
    {"DownwardIsAllowed",           {"src/link/detect.cpp", 3, "device/device_record.h"},    false},
    {"SameFolderIsAllowed",         {"src/shell/main_form.cpp", 3, "shell/log_view.h"},     false},
    {"BareNameIsTheOwnFolder",      {"src/app/main.cpp", 3, "program.h"},                   false},
    {"SubfolderIsItsParent",        {"src/algorithms/mcu/x.cpp", 3, "algorithms/logic/y.h"}, false},
    {"SimulatorIncludesTheLink",    {"sim/board.cpp", 3, "link/registers.h"},               false},
    {"CoreIncludesNothingAbove",    {"src/core/log.cpp", 3, "shell/startup.h"},             true},
    {"DeviceIncludesDialogs",       {"src/device/device_record.cpp", 3, "dialogs/x.h"},     true},
    {"SiblingWindowFolders",        {"src/dialogs/x.cpp", 3, "chiptest/y.h"},               true},
    {"KnownUpwardOnlyInItsFile",    {"src/link/supply.cpp", 3, "shell/algorithm_table.h"},  true},
    {"UnknownTargetFolder",         {"src/buffer/x.cpp", 3, "extra/y.h"},                   true},
    {"UnknownSourceFolder",         {"src/extra/x.cpp", 3, "core/log.h"},                   true},
    {"FileDirectlyUnderSrc",        {"src/x.cpp", 3, "core/log.h"},                         true},
    {"SimulatorIncludesTheProgram", {"sim/board.cpp", 3, "app/program.h"},                  true},
    {"SimulatorIncludesAWindow",    {"sim/board.cpp", 3, "shell/main_form.h"},              true},
};
// clang-format on

class IncludeGraphEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(IncludeGraphEdge, IsJudgedByTheTable)
{
    const EdgeCase& c = GetParam();
    const GraphCheck check = CheckIncludes({c.Inc});
    ASSERT_EQ(!check.Faults.empty(), c.Fault) << (check.Faults.empty() ? "" : check.Faults.front());
    // A fault names the file and the line.
    if (c.Fault) {
        EXPECT_EQ(check.Faults.front().rfind(c.Inc.File + ":3: ", 0), 0u) << check.Faults.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeGraphEdge, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace
} // namespace velora
