// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/chiptest_state.h"

namespace velora {

ChipTestState ChipTest;

} // namespace velora
