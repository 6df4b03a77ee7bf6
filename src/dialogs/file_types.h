// SPDX-License-Identifier: GPL-3.0-or-later
//
// The types a file dialog offers, as the program writes them ("caption|patterns|
// caption|patterns...", patterns separated by ";"), and how the toolkit's dialog
// names them: each type is shown by its caption alone, and the type the user left
// selected is found again from whatever text the dialog reports for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora {

/// How a file dialog is set up.
struct FileDialogSpec {
    std::string Title;
    /// "caption|patterns|caption|patterns..."; empty for none.
    std::string Filter;
    /// 1-based index of the filter shown first.
    int FilterIndex = 1;
    /// Appended to a typed name without one; empty for none.
    std::string DefaultExtension;
};

struct ChosenFile {
    std::string Path;
    /// 1-based index of the filter the user left selected.
    int FilterIndex = 1;
};

/// The entries of a "caption|patterns|..." filter as file-dialog name filters
/// "caption (pattern pattern)": the caption's own parentheses stay, the patterns
/// follow in a group of their own; an empty pattern list stands for every file.
std::vector<std::string> DialogNameFilters(std::string_view filter);

/// The extension of the files a name filter (from DialogNameFilters) lists, from
/// its first pattern: "hex" for "Intel Hex File(*.hex) (*.hex)"; empty when the
/// pattern names no single extension (every file, "*", "*.*").
std::string NameFilterExtension(std::string_view nameFilter);

/// The 1-based index of the name filter (from DialogNameFilters) that the dialog
/// reports as selected: the dialog gives either the name filter whole or the text
/// it shows for it, the caption without the pattern group. 0 when none matches.
int ReportedFilterIndex(const std::vector<std::string>& nameFilters, std::string_view reported);

} // namespace velora
