// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/step_state.h"

namespace velora {

StepState Step;

} // namespace velora
