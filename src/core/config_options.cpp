// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/config_options.h"

namespace velora {

ConfigOptions Config;

} // namespace velora
