// SPDX-License-Identifier: GPL-3.0-or-later
//
// The per-user settings store: a small INI-style text file of sections with
// integer values, kept under the user's configuration directory. It takes the
// place of the registry values the windows keep between runs.
//
// The file is read whole and written whole: Save writes a temporary file beside
// it and renames it over the old one, so a crash or a full disk never leaves half
// a file. Reading accepts any content: lines that are not a section header or a
// "name=value" pair are skipped, values that are not integers read as the
// caller's default, and an oversized file is refused as a whole.
#pragma once

#include <map>
#include <string>

namespace velora {

/// The user's configuration directory: $XDG_CONFIG_HOME when it is an absolute
/// path, else ~/.config (the home directory from $HOME or the user database).
/// Empty when neither can be found.
std::string UserConfigDirectory();

/// The file that keeps the window positions: velora/forms.ini in the user's
/// configuration directory (empty when that is unknown).
std::string FormSettingsPath();

/// Largest settings file read; a bigger one is not ours.
inline constexpr long long kSettingsFileMaxBytes = 1 << 20;

class SettingsFile {
public:
    /// Reads `path`. A missing file is an empty store and no error; a file that
    /// cannot be read or is too large gives false with the reason in `error`, and
    /// the store stays empty.
    bool Load(const std::string& path, std::string& error);
    /// Whether the last Load refused its file for its size.
    bool Oversized() const { return oversized_; }
    /// Writes every section to `path`, creating the directories it needs (mode
    /// 0700, as the configuration directory should be). False, with the reason in
    /// `error`, when the file could not be written whole or would be larger than
    /// Load reads; the old file then stays.
    bool Save(const std::string& path, std::string& error) const;
    /// The size of the file Save would write.
    size_t SavedSize() const { return Text().size(); }
    /// Drops every section but `section`.
    void KeepOnly(const std::string& section);

    /// The integer `name` of `section`, or `fallback` when it is missing or not a
    /// decimal integer.
    int ReadInteger(const std::string& section, const std::string& name, int fallback) const;
    void WriteInteger(const std::string& section, const std::string& name, int value);

private:
    std::string Text() const;

    bool oversized_ = false;
    // Ordered, so the file comes out the same way each time.
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

} // namespace velora
