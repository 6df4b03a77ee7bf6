// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_file.h"

#include "platform/files.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velora {

namespace {

// Keeps settings between runs by turning an INI text into a map of sections and back. Load fills
// the map from a file, ReadInteger and WriteInteger work on the map alone, and Save prints it
// through Text and puts the result on disk. Values stay text in the map and are converted only
// when read, so a value that is not an integer survives a load and save, while comment lines do
// not. The path functions try the environment first and give an empty string when no absolute
// directory is found.
std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// An empty or relative HOME is passed over for the user database, since a path built on it would
// depend on the working directory.
std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // getpwuid_r puts the strings of the entry in this buffer, so pw_dir must be copied into the
    // returned string before the buffer goes.
    std::vector<char> scratch(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Makes every missing directory of `dir` with mode 0700.
bool MakeDirectories(const std::filesystem::path& dir, std::string& error)
{
    std::filesystem::path partial;
    for (const auto& part : dir) {
        partial /= part;
        // Each prefix is tried from the root down, so EEXIST is the usual answer for the upper
        // directories.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + partial.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    // EEXIST also comes back for a plain file of that name, so the finished path is checked to be
    // a directory.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir.string() + " is not a directory";
        return false;
    }
    return true;
}

} // namespace

std::string UserConfigDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : (std::filesystem::path(home) / ".config").string();
}

std::string FormSettingsPath()
{
    const std::string dir = UserConfigDirectory();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "velora" / "forms.ini").string();
}

bool SettingsFile::Load(const std::string& path, std::string& error)
{
    // Cleared before anything can fail, so no value of an earlier Load outlives a failed one.
    sections_.clear();
    oversized_ = false;
    InputFile file;
    if (!file.Open(path)) {
        if (errno == ENOENT)
            return true;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Checked before the buffer is allocated; a file of exactly 1048576 bytes still loads.
    if (file.Size() > static_cast<uint64_t>(kSettingsFileMaxBytes)) {
        oversized_ = true;
        error = path + " is too large for a settings file";
        return false;
    }
    std::string text(static_cast<size_t>(file.Size()), '\0');
    if (file.ReadAt(text.data(), text.size(), 0) != static_cast<long long>(text.size())) {
        error = "cannot read " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }

    // Values ahead of the first header go to the section with the empty name.
    std::string section;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        // A last line without a newline is still parsed: substr takes all that is left, and rest
        // becomes empty to end the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // One character cannot be both brackets, so the line has at least two and size() - 2
        // cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // The first equals sign splits the line: "a=b=c" stores "b=c" under "a". A repeated name
        // keeps its last value, and a repeated section adds to the earlier one.
        sections_[section][std::string(Trim(line.substr(0, equals)))] = std::string(Trim(line.substr(equals + 1)));
    }
    return true;
}

bool SettingsFile::Save(const std::string& path, std::string& error) const
{
    const std::string text = Text();
    // What Load would refuse is never written: the next start would lose it all.
    if (text.size() > static_cast<size_t>(kSettingsFileMaxBytes)) {
        error = path + " would be too large for a settings file";
        return false;
    }
    const std::filesystem::path target(path);
    if (target.has_parent_path() && !MakeDirectories(target.parent_path(), error))
        return false;
    OutputFile out;
    // A file in place whose directory could not be synced counts as written:
    // window positions are not worth a line at every move.
    if (!out.Create(path) || !out.Write(text.data(), text.size()) || out.Commit() == CommitResult::Failed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string SettingsFile::Text() const
{
    std::string text;
    for (const auto& [section, values] : sections_) {
        // The empty name sorts first in the map, so its values are written without a header and
        // Load puts them back in the same section.
        if (!section.empty() || !text.empty())
            text += "[" + section + "]\n";
        for (const auto& [name, value] : values)
            text += name + "=" + value + "\n";
        text += "\n";
    }
    return text;
}

void SettingsFile::KeepOnly(const std::string& section)
{
    // erase invalidates its iterator, so the loop goes on from the one it returns.
    for (auto it = sections_.begin(); it != sections_.end();)
        it = it->first == section ? std::next(it) : sections_.erase(it);
}

int SettingsFile::ReadInteger(const std::string& section, const std::string& name, int fallback) const
{
    const auto s = sections_.find(section);
    if (s == sections_.end())
        return fallback;
    const auto v = s->second.find(name);
    if (v == s->second.end())
        return fallback;
    const std::string& text = v->second;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number in int range: "-40" is read, while "12px", "+5", an empty
    // value and 99999999999 give the fallback.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return fallback;
    return value;
}

void SettingsFile::WriteInteger(const std::string& section, const std::string& name, int value)
{
    sections_[section][name] = std::to_string(value);
}

} // namespace velora
