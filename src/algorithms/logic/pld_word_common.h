// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the ID-nibble and 52-row modules share (Pld22V10IdNibble, the model;
// Pld20RA10IdNibble; Pld52Row): the shape of their private state and of their
// identification tables, the serial line with the chip enable held high, the
// row select with the address shifted in bit 0 first, the 16-bit word read on
// registers 9 and 10, and the output-group layout by which the 22V10 and 52-row
// modules read a row one product term per group at a time. Each module keeps its
// own tables, state and entries in its own file.
#pragma once

#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/pld_fuse_order.h"

#include <cstdint>
#include <span>

namespace velora {

/// What an identification value selects (levels in 0.1 V, the erase time in
/// DelayMsOp units).
struct IdNibbleLevels {
    uint8_t Id;
    int16_t PulseLevel;
    int16_t ProgramLevel;
    int16_t ReadLevel;
    int16_t EraseTime;        // 0 where the module's erase has none of its own
    int16_t EraseRepetitions; // likewise
};

/// The private state of one module: the identification and what it selected.
struct IdNibbleState {
    int32_t IdValue = 0;
    int32_t PulseLevel = 0;
    int32_t ProgramLevel = 0;
    int32_t ReadLevel = 0;
    int32_t EraseTime = 0;
    int32_t EraseRepetitions = 0;
};

/// Takes the levels of `id` from `table` into `state`; false (and " Incorrect
/// device ID" in the log) when the table has no row for it.
bool TakeIdNibbleLevels(std::span<const IdNibbleLevels> table, int id, IdNibbleState& state);

/// One bit through the serial line with the chip enable (bit 2) held high: a 1
/// writes register 1 = 6, 7, 6, 4, a 0 writes 4, 5, 4, 4.
void WordPldClockBit(int bit);
/// `count` clocks of `bit`.
void WordPldClockBits(int count, int bit);
/// Register 0 = 6, the six address bits with bit 0 first, register 0 = 5.
void WordPldSelectRow(int address);
/// ChipData = register 9 + 256 * register 10.
void WordPldReadWord();
/// Register 0 = 1: the selected, filled row to the outputs.
void WordPldStartRead();

/// The output groups of a row read one product term per group at a time: group
/// k holds GroupRows[k] product terms, the g-th of them in array row r at fuse
/// FirstFuse[k] + Stride * g + r; shift position s carries product term
/// Positions - 1 - s.
struct WordGroupLayout {
    int Positions;
    uint32_t Stride;
    std::span<const uint16_t> FirstFuse;
    std::span<const uint8_t> GroupRows;
    /// The last shift position of each group: the marker shifted in to read it.
    std::span<const uint8_t> ReadMarkers;
};

/// Words read from an array row: as many as the largest group has product terms.
int GroupReads(const WordGroupLayout& layout);
/// Whether shift position s carries a read marker.
bool IsReadMarker(const WordGroupLayout& layout, int s);
/// The fuse of bit k of the g-th word of array row r; NoFuse once group k has
/// given all its product terms.
uint32_t GroupReadFuse(const WordGroupLayout& layout, int r, int g, int k);
/// The fuse shift position s of array row r carries when programming.
uint32_t GroupProgramFuse(const WordGroupLayout& layout, int r, int s);

/// A module whose rows are read one product term per group at a time, as the
/// model's: its layout, its fuse order (rows, words per row, the fuse of each
/// bit), where its array rows end, how it addresses and selects a row.
struct GroupedRowsModule {
    const WordGroupLayout& Layout;
    const PldFuseOrder& Order;
    int ArrayRows;
    int (*RowAddress)(int row);
    void (*SelectRow)(int address);
    /// Every word read is followed by a clock; otherwise (the model) a clock
    /// comes before every word of an array row but the first, and after the one
    /// word of an architecture row.
    bool ClockAfterEachRead;
};

/// The read-type pass over every row: the row selected, the array rows' read
/// markers (the other rows' zeros) shifted in, reading switched on, and each bit
/// of each word through CheckReadBit. Returns the last result; -1 ends it.
int GroupedRowsRun(const GroupedRowsModule& m, int mode);
/// Programs every row: the row selected, the fuse of each position
/// (`positionFuse`, which may carry the fuse sent last in `last`; a 0 for a
/// position without one) clocked in after its progress report, whose result a
/// break does not stop, then `pulse`.
void GroupedRowsProgram(const GroupedRowsModule& m, uint32_t (*positionFuse)(int row, int s, uint32_t* last),
                        void (*pulse)());

} // namespace velora
