// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/memory/flash_command.h"

namespace velora {

FlashCommandState FlashCommand;

} // namespace velora
