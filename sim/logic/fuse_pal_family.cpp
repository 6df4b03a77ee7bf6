// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/fuse_pal_family.h"

#include "sim/logic/fuse_pal_chip.h"
#include "sim/logic/fuse_pal_image.h"

namespace velora::sim {

namespace {

// Registers the bipolar fuse-link parts with the simulator: one image class for the
// register-addressed modules and a chip maker that passes on MakeFusePalChip's null.
constexpr ImageClass kImageClasses[] = {
    {kRegPalClass, CreateRegPalImage},
};

std::unique_ptr<SimChip> MakeChip(const DeviceRecord& device)
{
    return MakeFusePalChip(device);
}

} // namespace

constexpr SimFamily FusePalFamily = {"bipolar fuse-link PALs", kImageClasses, MakeChip};

} // namespace velora::sim
