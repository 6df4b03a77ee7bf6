// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_options.h"

namespace velora {

ConfigOptions Config;

} // namespace velora
