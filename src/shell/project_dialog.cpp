// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/project_dialog.h"

#include "core/config_options.h"
#include "core/log.h"

namespace velora {

// Cuts the project texts to their byte limits on the way into Config, and removes Windows line
// ends on the way out to the dialog without changing the stored text.
std::string CutToBytes(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    // text[n] is the first byte left out. With "aé" (61 C3 A9) and limit 2 it is A9, so n drops to
    // 1 and "a" remains.
    size_t n = limit;
    // Back over continuation bytes (10xxxxxx) to the start of the character cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

void TakeProjectTexts(std::string_view author, std::string_view description)
{
    Config.ProjectAuthor = CutToBytes(author, ProjectAuthorBytes);
    Config.ProjectDescription = CutToBytes(description, ProjectDescriptionBytes);
}

std::string ProjectDescriptionText()
{
    std::string text;
    const std::string& stored = Config.ProjectDescription;
    for (size_t i = 0; i < stored.size(); ++i)
        if (!(stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n'))
            text += stored[i];
    return text;
}

} // namespace velora
