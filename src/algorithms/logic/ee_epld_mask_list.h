// SPDX-License-Identifier: GPL-3.0-or-later
//
// EeEpldMaskList (algorithm 253): the electrically erasable EPLD whose locations
// and masks are listed in a text block of the device library.
#pragma once

#include "algorithms/registry.h"

namespace velora {

extern const FamilyModule EeEpldMaskListFamily;

} // namespace velora
