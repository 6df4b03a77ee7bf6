// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/pic_family.h"

#include "sim/mcu/mcu_images.h"
#include "sim/mcu/pic_chip.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name         factory
    {"pic-serial",  CreatePicSerialImage},
};
// clang-format on

} // namespace

constexpr SimFamily PicSerialFamily = {"serially programmed PICs", kImageClasses, MakePicChip};

} // namespace velora::sim
