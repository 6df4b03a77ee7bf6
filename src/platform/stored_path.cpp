// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stored_path.h"

#include <algorithm>
#include <string>

namespace velora {

std::filesystem::path JoinStoredPath(std::string_view directory, std::string_view name)
{
    std::string dir(directory);
    std::replace(dir.begin(), dir.end(), '\\', '/');
    if (dir.empty())
        return std::filesystem::path(name);
    return std::filesystem::path(dir) / std::filesystem::path(name);
}

} // namespace velora
