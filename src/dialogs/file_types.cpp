// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/file_types.h"

#include <algorithm>

namespace velora {

namespace {

// Translates between the program's "caption|patterns" filter text and the name filters of the file
// dialog. DialogNameFilters builds each entry with the patterns in a last group after " (", and
// the other functions rely on that shape, searching from the right because captions may hold
// parentheses too. List order matters, since indexes are 1-based positions in it and 0 means no
// match.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// What the dialog shows of a name filter when it hides the patterns: the text
// before the pattern group, which DialogNameFilters puts last.
std::string_view ShownText(std::string_view nameFilter)
{
    const size_t group = nameFilter.rfind(" (");
    return Trimmed(nameFilter.substr(0, group));
}

} // namespace

std::vector<std::string> DialogNameFilters(std::string_view filter)
{
    std::vector<std::string> parts;
    if (filter.empty())
        return parts;
    while (true) {
        const size_t bar = filter.find('|');
        parts.emplace_back(filter.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<std::string> filters;
    // Parts pair up as caption and patterns: "Hex|*.hex;*.prg" becomes "Hex (*.hex *.prg)". A last
    // caption without patterns gets "*".
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string patterns = i + 1 < parts.size() ? parts[i + 1] : std::string();
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        filters.push_back(parts[i] + " (" + (patterns.empty() ? "*" : patterns) + ")");
    }
    return filters;
}

std::string NameFilterExtension(std::string_view nameFilter)
{
    const size_t group = nameFilter.rfind(" (");
    if (group == std::string_view::npos || nameFilter.back() != ')')
        return {};
    // The 3 removed covers " (" and ")": in "A (*.hex *.prg)" the group starts at 1 and 15 - 1 - 3
    // = 11 characters remain.
    std::string_view pattern = nameFilter.substr(group + 2, nameFilter.size() - group - 3);
    pattern = pattern.substr(0, pattern.find(' '));
    if (!pattern.starts_with("*.") || pattern.size() < 3)
        return {};
    pattern.remove_prefix(2);
    if (pattern.find_first_of("*?[.") != std::string_view::npos)
        return {};
    return std::string(pattern);
}

int ReportedFilterIndex(const std::vector<std::string>& nameFilters, std::string_view reported)
{
    const auto index = [&](auto matches) {
        const auto found = std::find_if(nameFilters.begin(), nameFilters.end(), matches);
        return found == nameFilters.end() ? 0 : static_cast<int>(found - nameFilters.begin()) + 1;
    };
    // The whole filter is tried first, because two types may share a caption and differ only in
    // patterns.
    if (const int whole = index([&](const std::string& f) { return f == reported; }))
        return whole;
    const std::string_view shown = Trimmed(reported);
    return shown.empty() ? 0 : index([&](const std::string& f) { return ShownText(f) == shown; });
}

} // namespace velora
