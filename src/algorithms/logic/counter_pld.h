// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PLDs with an on-chip program/erase cycle counter: CounterPld16V8
// (algorithm 235, the model), CounterPld20V8 (236) and CounterPld22V10 (237).
// A word is addressed through serial command, column and row chains and moved
// through a data chain; the chip's information block holds the cycle counter
// and its limit.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>
#include <functional>

namespace velora {

/// One word of a member's read pass: its row, column, and the fuse of each data
/// bit (NoFuse where the bit carries none). The 16V8/20V8 fuses are chip-order
/// fuses of the native copy (NativeFuseOffset included).
struct CounterPldWord {
    int Kind;
    int Row;
    int Column;
    uint32_t Fuse[10];
};

/// Walks the words of a read pass of `algorithm` (235-237) in pass order.
void ForEachCounterPldWord(int algorithm, const std::function<void(const CounterPldWord&)>& visit);

extern const FamilyModule CounterPld16V8Family;
extern const FamilyModule CounterPld20V8Family;
extern const FamilyModule CounterPld22V10Family;

} // namespace velora
