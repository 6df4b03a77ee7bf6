// SPDX-License-Identifier: GPL-3.0-or-later
//
// The configuration-file functions the project commands call:
// LoadConfiguration and SaveConfiguration (a file name and the project flag, 0
// configuration, 1 project), each returning 0 or an error code. They belong to
// the configuration-file unit (shell/config_file.h). Until that unit is part of
// the build, stand-ins (config_file_standin.cpp) refuse every call with
// "Not supported.", so nothing reports success that did not happen;
// VELORA_CONFIG_FILE_STAND_IN tells tests which of the two they run against.
#pragma once

#if __has_include("shell/config_file.h")
#include "shell/config_file.h"
#else
#define VELORA_CONFIG_FILE_STAND_IN 1

#include <string>

namespace velora {

int LoadConfiguration(const std::string& fileName, int project);
int SaveConfiguration(const std::string& fileName, int project);

} // namespace velora
#endif
