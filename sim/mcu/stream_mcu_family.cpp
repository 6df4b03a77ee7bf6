// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/stream_mcu_family.h"

#include "sim/mcu/stream_mcu_chips.h"
#include "sim/mcu/stream_mcu_images.h"
#include "sim/mcu/stream_mcu_registers.h"
#include "sim/mcu/sync_serial_image.h"
#include "sim/mcu/sync_serial_registers.h"

namespace velora::sim {

namespace {

// Pairs each image class name with the function that builds its image, then bundles this table
// with a label and the blank-chip maker into one family object.
constexpr ImageClass kImageClasses[] = {
    {kCounterLoaderClass, CreateCounterLoaderImage},
    {kEeMorClass, CreateEeMorImage},
    {kSelfVerifyClass, CreateSelfVerifyImage},
    {kWordMcuClass, CreateWordMcuImage},
    {kSyncSerialClass, CreateSyncSerialImage},
};

} // namespace

// The header's extern declaration, seen first, gives this constant external linkage; without it
// the object would stay private to this translation unit.
constexpr SimFamily StreamMcuFamily = {"stream microcontrollers", kImageClasses, MakeStreamMcuChip};

} // namespace velora::sim
