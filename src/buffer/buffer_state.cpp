// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/buffer_state.h"

namespace velora {

BufferState Buffer;

} // namespace velora
