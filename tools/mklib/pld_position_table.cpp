// SPDX-License-Identifier: GPL-3.0-or-later
#include "mklib/pld_position_table.h"

#include "algorithms/logic/lib_map_pld.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

namespace velora::mklib {

namespace {

constexpr int kNoFuseBand = 5; // positions without a fuse at the end of every row (84-row table)
constexpr int kNoFuseBand46 = 4;

// Compares the address LibMapRowAddress gives for the row, not the row index itself. The row count
// tells the two layouts apart.
bool IsSecurityCell(const LibMapLayout& layout, int row, int position)
{
    return layout.Rows == 84 ? LibMapRowAddress(layout, row) == 124 && position == 254
                             : LibMapRowAddress(layout, row) == 59 && position == 0;
}

} // namespace

// Every random draw comes from one generator, so the order of the steps is part of the result:
// moving the shuffle or the filling changes the table made from the same seed.
PositionTable MakePositionTable(int section, uint32_t seed)
{
    const LibMapLayout* layout = section == 207   ? &LibMapPld84Layout()
                                 : section == 209 ? &LibMapPld46Layout()
                                                  : nullptr;
    if (layout == nullptr)
        return {section, {}, 0};
    // Adding the section number gives the two tables different sequences from one seed.
    std::mt19937 generator(seed + static_cast<uint32_t>(section));
    const int band = layout->Rows == 84 ? kNoFuseBand : kNoFuseBand46;
    // About a quarter of the draws give NoFuse itself and the rest spread from NoFuse up to 65535;
    // the span keeps the sum within 16 bits.
    const auto noFuse = [&] {
        const uint32_t span = 65536u - layout->NoFuse;
        return static_cast<uint16_t>(generator() % 4 == 0 ? layout->NoFuse : layout->NoFuse + generator() % span);
    };

    std::vector<uint16_t> words(layout->Words);
    std::vector<uint32_t> cells;
    for (int r = 0; r < layout->Rows; ++r)
        for (int p = 0; p < layout->Positions; ++p)
            if (p < layout->Positions - band && !IsSecurityCell(*layout, r, p))
                cells.push_back(LibMapWordIndex(*layout, r, p));
    // The numbers 0 to cells - 1 are shuffled, so each cell gets a different fuse and none is left
    // out.
    std::vector<uint16_t> fuses(cells.size());
    std::iota(fuses.begin(), fuses.end(), uint16_t{0});
    std::shuffle(fuses.begin(), fuses.end(), generator);

    // Every word is filled first and the cells are overwritten after, which leaves no-fuse values
    // in the words that belong to no cell.
    for (uint16_t& w : words)
        w = noFuse();
    for (size_t i = 0; i < cells.size(); ++i)
        words[cells[i]] = fuses[i];
    return {section, std::move(words), static_cast<uint32_t>(cells.size())};
}

std::vector<uint8_t> PositionTableBytes(const PositionTable& table)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(table.Words.size() * 2);
    for (const uint16_t w : table.Words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// A line ends after 32 bytes or after the last byte, and a full last line still gets a single line
// feed. An empty table gives the block line followed directly by "end".
std::string PositionTableBlock(const PositionTable& table)
{
    std::string text = "block " + std::to_string(table.Section) + " hex\n";
    const std::vector<uint8_t> bytes = PositionTableBytes(table);
    char hex[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
        text += (i % 32 == 31 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return text + "end\n";
}

} // namespace velora::mklib
