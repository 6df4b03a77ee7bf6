// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a family module registers (its tag and its entries), and the list of the
// product's family modules (registry.cpp). The algorithm table
// (shell/algorithm_table.h) gives each of its rows the entries of the module that
// the row names.
#pragma once

#include "core/entry_types.h"

#include <span>

namespace velora {

/// What a family module registers: its tag and its entries. Rows of the table
/// that name the tag get the entries their slot letters ask for.
struct FamilyModule {
    const char* Tag;
    RunEntry Run;
    StepEntry Program;
    StepEntry Erase;
    StepEntry Secure;
    /// The option entry's name as the row list gives it, and the entry.
    const char* OptionName;
    StepEntry Option;
    /// The encryption-table programmer, for the rows whose encryption step calls
    /// one; not a slot of the table.
    StepEntry ProgramEncryption = nullptr;
};

/// The product's family modules (src/algorithms/registry.cpp).
std::span<const FamilyModule* const> RegisteredFamilies();

} // namespace velora
