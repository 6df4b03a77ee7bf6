// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/family_facts.h"

#include <cstddef>

namespace velora {

// Answers fact lookups by algorithm number; a number outside the table gets one shared default
// object, so the reference stays valid.
FamilyFactsState FamilyFactsTable;

const FamilyFacts& FamilyFactsOf(int algorithm)
{
    static constexpr FamilyFacts kNone{};
    if (algorithm < 0 || algorithm >= AlgorithmTableRows)
        return kNone;
    return FamilyFactsTable.Rows[static_cast<size_t>(algorithm)];
}

} // namespace velora
