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

/// Writes the project file `fileName` (SaveConfiguration with the project flag).
/// Logs "Project file saved!" on success and the error text otherwise; returns
/// SaveConfiguration's code.
int SaveProjectFile(const std::string& fileName);

/// Reads the project file `fileName` (LoadConfiguration with the project flag).
/// Logs "Illegal Project File!" on failure; on success "Author : %s",
/// "Discription : %s" and "Project file loaded!", and redraws the information
/// panel. Returns LoadConfiguration's code; on 0 the main window goes on to
/// enable the device's commands and select the buffer editor.
int LoadProjectFile(const std::string& fileName);

} // namespace velora
