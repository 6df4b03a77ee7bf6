// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/chiptest/ram_test_family.h"

#include "sim/chiptest/ram_image.h"

namespace velora::sim {

namespace {

// clang-format off
constexpr ImageClass kImageClasses[] = {
    // name       factory
    {"sram8",     CreateSramImage},
    {"dram1-16",  CreateDram1Pins16Image},
    {"dram1-18",  CreateDram1Pins18Image},
    {"dram1-20",  CreateDram1Pins20Image},
    {"dram4-18",  CreateDram4Pins18Image},
    {"dram4-20",  CreateDram4Pins20Image},
};
// clang-format on

} // namespace

constexpr SimFamily RamTestFamily = {"RAM test", kImageClasses, nullptr};

} // namespace velora::sim
