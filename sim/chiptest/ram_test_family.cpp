// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/chiptest/ram_test_family.h"

#include "sim/chiptest/dram_chip.h"
#include "sim/chiptest/ram_image.h"
#include "sim/chiptest/ram_registers.h"
#include "sim/chiptest/sram_chip.h"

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

// The RAMs of the test's list, by the names of their types.
std::unique_ptr<SimChip> MakeRam(std::string_view name)
{
    if (FindSramType(name))
        return MakeSram(name);
    return MakeDram(name);
}

constexpr SocketChip kSocketChips[] = {
    {"6116", MakeRam},  {"6264", MakeRam},  {"62256", MakeRam},  {"628128", MakeRam},
    {"4164", MakeRam},  {"41256", MakeRam}, {"41000", MakeRam},  {"44000", MakeRam},
    {"41416", MakeRam}, {"41464", MakeRam}, {"414256", MakeRam},
};

} // namespace

constexpr SimFamily RamTestFamily = {"RAM test", kImageClasses, nullptr, kSocketChips};

} // namespace velora::sim
