// SPDX-License-Identifier: GPL-3.0-or-later
//
// The project dialog's logic and the project-file commands around it: the
// author and description a project file carries (ProjectAuthor and
// ProjectDescription, at most 100 and 400 bytes as the record stores them), and
// loading and saving a project through the configuration-file functions with the
// project flag.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora {

inline constexpr size_t ProjectAuthorBytes = 100;
inline constexpr size_t ProjectDescriptionBytes = 400;

/// `text` cut to at most `limit` bytes, never inside a UTF-8 character.
std::string CutToBytes(std::string_view text, size_t limit);

/// OK in the project dialog: the texts become ProjectAuthor and
/// ProjectDescription (cut to what the record holds; line breaks kept).
void TakeProjectTexts(std::string_view author, std::string_view description);

/// The description as the dialog shows it: line breaks of a file written on
/// Windows ("\r\n") become plain ones.
std::string ProjectDescriptionText();

/// SaveProjectFile and LoadProjectFile, which the project commands call, are in
/// shell/file_commands.h.

} // namespace velora
