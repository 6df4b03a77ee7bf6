// SPDX-License-Identifier: GPL-3.0-or-later
#include "mklib/silicon_id_table.h"

#include "algorithms/logic/silicon_id_epld.h"

#include <algorithm>
#include <random>
#include <vector>

namespace velora::mklib {

namespace {

/// The words of one position that get fuses together: one listed word, or the
/// B words of a group position.
struct Unit {
    // Index of the unit's first word in the table.
    uint32_t Word;
    // Zero for a single word, where it is never multiplied by more than 0.
    uint32_t Step; // between the words of a group position
    int Size;
};

} // namespace

// Units are collected, shuffled and then numbered in turn. Shuffling units rather than fuse
// numbers is what keeps the fuses of a group position consecutive.
PositionTable MakeSiliconIdTable(int algorithm, int variant, uint32_t seed)
{
    const SiliconIdLayout* layout = SiliconIdEpldLayout(algorithm);
    if (layout == nullptr)
        return {0, {}, 0};
    const int section = SiliconIdSection(*layout, variant);
    std::mt19937 generator(seed + static_cast<uint32_t>(section));
    const auto noFuse = [&] {
        const uint32_t span = 65536u - layout->NoFuse;
        return static_cast<uint16_t>(generator() % 4 == 0 ? layout->NoFuse : layout->NoFuse + generator() % span);
    };
    // Drawn once per position, so a group position gets all of its fuses or none.
    const auto hasFuse = [&] { return generator() % 8 != 0; };

    std::vector<Unit> units;
    for (int k = 0; k < layout->Blocks; ++k) {
        for (const int line : layout->ListedLines)
            for (int slot = 0; slot < layout->ListedWidth; ++slot)
                if (hasFuse())
                    units.push_back({SiliconIdWordIndex(*layout, line, slot, k), 0, 1});
        for (const int base : layout->GroupBases)
            for (int j = 0; j < 16; ++j)
                if (hasFuse()) {
                    // The step is the distance between the same slot on two neighbouring lines. It
                    // is unsigned, and wraps back correctly even if the second index is the
                    // smaller.
                    const uint32_t word = SiliconIdWordIndex(*layout, base, j, k);
                    units.push_back({word, SiliconIdWordIndex(*layout, base + 1, j, k) - word, layout->GroupFuses});
                }
    }
    std::shuffle(units.begin(), units.end(), generator);

    std::vector<uint16_t> words(layout->BlockStride * static_cast<uint32_t>(layout->Blocks));
    for (uint16_t& w : words)
        w = noFuse();
    // Numbering starts after the regular array: with 7040 fuses per block, two blocks start at
    // 14080, and a first group of four takes 14080 to 14083.
    uint32_t fuse = kSiliconIdBlockFuses * static_cast<uint32_t>(layout->Blocks);
    for (const Unit& u : units)
        for (int g = 0; g < u.Size; ++g)
            words[u.Word + u.Step * static_cast<uint32_t>(g)] = static_cast<uint16_t>(fuse++);
    // The counter now stands one past the last number given, so the total includes the regular
    // array's fuses, which have no words here.
    return {section, std::move(words), fuse};
}

} // namespace velora::mklib
