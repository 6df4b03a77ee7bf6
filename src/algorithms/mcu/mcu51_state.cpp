// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/mcu/mcu51_families.h"

namespace velora {

Mcu51State Mcu51;

} // namespace velora
