// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/chiptest/ram_test_family.h"

#include "sim/chiptest/ram_image.h"
#include "sim/chiptest/ram_registers.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name             factory
    {kSram8Class,       CreateSramImage},
    {kDram1Pins16Class, CreateDram1Pins16Image},
    {kDram1Pins18Class, CreateDram1Pins18Image},
    {kDram1Pins20Class, CreateDram1Pins20Image},
    {kDram4Pins18Class, CreateDram4Pins18Image},
    {kDram4Pins20Class, CreateDram4Pins20Image},
};
// clang-format on

} // namespace

constexpr SimFamily RamTestFamily = {"RAM test", kImageClasses, nullptr};

} // namespace velora::sim
