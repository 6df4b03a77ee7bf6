// SPDX-License-Identifier: GPL-3.0-or-later
//
// Directories stored in configuration and project files may have been written on
// Windows: backslash separators, often a trailing one. They are joined with file
// names here, so every reader of a stored directory accepts both forms.
#pragma once

#include <filesystem>
#include <string_view>

namespace velora {

/// `directory` (backslashes taken as separators; empty for the current
/// directory) joined with the file `name`.
std::filesystem::path JoinStoredPath(std::string_view directory, std::string_view name);

} // namespace velora
