// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stand-ins for the configuration-file functions while their unit is not part of
// the build (config_file_adapter.h); with the unit present this file is empty.
#include "shell/config_file_adapter.h"

#ifdef VELORA_CONFIG_FILE_STAND_IN

#include "shell/log.h"

namespace velora {

int LoadConfiguration(const std::string& fileName, int project)
{
    (void)fileName, (void)project;
    return ErrNotSupported;
}

int SaveConfiguration(const std::string& fileName, int project)
{
    (void)fileName, (void)project;
    return ErrNotSupported;
}

} // namespace velora

#endif
