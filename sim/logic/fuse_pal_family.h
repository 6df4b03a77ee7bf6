// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bipolar fuse-link PALs on the simulator: the image class of the
// register-addressed modules (fuse_pal_image.h; the pin-bus modules work through
// the module's own image "pins") and a blank chip of each module's parts
// (fuse_pal_chip.h).
#pragma once

#include "sim/sim_family.h"

namespace velora::sim {

extern const SimFamily FusePalFamily;

} // namespace velora::sim
