// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/logic/ic_test_family.h"

#include "sim/logic/logic_chips.h"

namespace velora::sim {

namespace {

// Makes the logic ICs by socket name. One maker serves the whole table, and any name but the three
// gates gives the flip-flop, so a further table entry needs its own branch.
std::unique_ptr<SimChip> MakeLogicIc(std::string_view name)
{
    if (name == "7400")
        return Make7400();
    if (name == "7402")
        return Make7402();
    if (name == "7408")
        return Make7408();
    return std::make_unique<OctalFlipFlop>();
}

constexpr SocketChip kSocketChips[] = {
    {"7400", MakeLogicIc},
    {"7402", MakeLogicIc},
    {"7408", MakeLogicIc},
    {"74574", MakeLogicIc},
};

} // namespace

constexpr SimFamily IcTestFamily = {"IC test", {}, nullptr, kSocketChips};

} // namespace velora::sim
