// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/logic/pld_word_common.h"

#include "algorithms/logic/pld_word_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "link/registers.h"

#include <algorithm>

namespace velora {

namespace {

using Reg = PldWordRegisters;

constexpr int kEnable = 4;
constexpr int kAddressMode = 6;
constexpr int kShiftMode = 5;
constexpr int kReadMode = 1;

} // namespace

bool TakeIdNibbleLevels(std::span<const IdNibbleLevels> table, int id, IdNibbleState& state)
{
    // Stored before the search, so an unlisted identification is kept too, while the levels and
    // erase values stay as they were.
    state.IdValue = id;
    for (const IdNibbleLevels& l : table) {
        if (l.Id == id) {
            state.PulseLevel = l.PulseLevel;
            state.ProgramLevel = l.ProgramLevel;
            state.ReadLevel = l.ReadLevel;
            state.EraseTime = l.EraseTime;
            state.EraseRepetitions = l.EraseRepetitions;
            return true;
        }
    }
    FailWithoutUnit(" Incorrect device ID");
    return false;
}

void WordPldClockBit(int bit)
{
    // A 1 writes 6, 7, 6, 4 and a 0 writes 4, 5, 4, 4: the data is stable around the clock in bit
    // 0, and bit 2 stays set throughout.
    const int data = bit ? 2 : 0;
    WriteReg(Reg::SerialLines, kEnable | data);
    WriteReg(Reg::SerialLines, kEnable | data | 1);
    WriteReg(Reg::SerialLines, kEnable | data);
    WriteReg(Reg::SerialLines, kEnable);
}

void WordPldClockBits(int count, int bit)
{
    for (int i = 0; i < count; ++i)
        WordPldClockBit(bit);
}

void WordPldSelectRow(int address)
{
    WriteReg(Reg::ModeLines, kAddressMode);
    // Six bits, lowest first: address 58 goes out as 0, 1, 0, 1, 1, 1.
    for (int bit = 0; bit < 6; ++bit)
        WordPldClockBit((address >> bit) & 1);
    // Leaves address mode, so the bits a caller clocks next are row data.
    WriteReg(Reg::ModeLines, kShiftMode);
}

void WordPldReadWord()
{
    Step.ChipData = ReadReg(Reg::WordLow) + 256 * ReadReg(Reg::WordHigh);
}

void WordPldStartRead()
{
    WriteReg(Reg::ModeLines, kReadMode);
}

int GroupReads(const WordGroupLayout& layout)
{
    // The longest group sets the number of reads; GroupReadFuse gives NoFuse for the shorter
    // groups once they run out.
    return *std::max_element(layout.GroupRows.begin(), layout.GroupRows.end());
}

bool IsReadMarker(const WordGroupLayout& layout, int s)
{
    return std::find(layout.ReadMarkers.begin(), layout.ReadMarkers.end(), s) != layout.ReadMarkers.end();
}

uint32_t GroupReadFuse(const WordGroupLayout& layout, int r, int g, int k)
{
    const auto kk = static_cast<size_t>(k);
    if (kk >= layout.GroupRows.size() || g >= layout.GroupRows[kk])
        return NoFuse;
    // For Pld52Row, row 3, read 2, bit 1 gives 6812 + 52 * 2 + 3 = 6919.
    return layout.FirstFuse[kk] + layout.Stride * static_cast<uint32_t>(g) + static_cast<uint32_t>(r);
}

uint32_t GroupProgramFuse(const WordGroupLayout& layout, int r, int s)
{
    // The first position shifted carries the highest term: with 150 positions and stride 52, row 3
    // has fuse 7751 at position 0 and fuse 3 at position 149.
    return layout.Stride * static_cast<uint32_t>(layout.Positions - 1 - s) + static_cast<uint32_t>(r);
}

int GroupedRowsRun(const GroupedRowsModule& m, int mode)
{
    const int groups = static_cast<int>(m.Layout.GroupRows.size());
    int result = 1;
    for (int r = 0; r < m.Order.Rows && result != -1; ++r) {
        const bool array = r < m.ArrayRows;
        m.SelectRow(m.RowAddress(r));
        for (int s = 0; s < m.Layout.Positions; ++s)
            WordPldClockBit(array && IsReadMarker(m.Layout, s));
        WordPldStartRead();
        for (int g = 0; g < m.Order.ReadUnits(r) && result != -1; ++g) {
            // One clock separates successive words either way; ClockAfterEachRead moves it behind
            // the read and so adds one after the last word.
            if (array && g != 0 && !m.ClockAfterEachRead)
                WordPldClockBit(0);
            WordPldReadWord();
            if (!array || m.ClockAfterEachRead)
                WordPldClockBit(0);
            for (int k = 0; k < groups; ++k) {
                const uint32_t fuse = m.Order.ReadFuse(r, g, k);
                if (fuse == NoFuse)
                    continue;
                result = CheckReadBit(fuse, k, static_cast<uint32_t>(Step.ChipData), mode);
                // Leaves only the bit loop; the -1 in result then ends the read and row loops.
                if (result == -1)
                    break;
            }
        }
    }
    return result;
}

void GroupedRowsProgram(const GroupedRowsModule& m, uint32_t (*positionFuse)(int row, int s, uint32_t* last),
                        void (*pulse)())
{
    // Lives across rows, so a positionFuse that uses it can carry a value from one call to the
    // next.
    uint32_t last = 0;
    for (int r = 0; r < m.Order.Rows; ++r) {
        m.SelectRow(m.RowAddress(r));
        for (int s = 0; s < m.Layout.Positions; ++s) {
            const uint32_t fuse = positionFuse(r, s, &last);
            if (fuse == NoFuse) {
                // A position without a fuse still takes its clock, or the bits of the row would
                // end up one place off.
                WordPldClockBit(0);
                continue;
            }
            ReportProgressUntested(fuse); // a break does not stop programming
            WordPldClockBit(GetBufferBit(fuse));
        }
        // Comes only after all positions of the row are shifted in, once per row, even if every
        // bit is 0.
        pulse();
    }
}

} // namespace velora
