// SPDX-License-Identifier: GPL-3.0-or-later
//
// The types every family module, the step state and the algorithm table share:
// the run modes a Run entry is called with, the two entry-point types, and the
// number of rows an algorithm number may index (0 to AlgorithmTableRows - 1). The
// table itself and what an entry may count on are in shell/algorithm_table.h.
#pragma once

namespace velora {

enum RunModeValue : int {
    ModeBlankCheck = 0,
    ModeProgram = 1,
    ModeRead = 2,
    ModeVerify = 3,
    ModeCompare = 4,
    ModeEraseCheck = 6,
};

using RunEntry = int (*)(int mode);
using StepEntry = int (*)();

inline constexpr int AlgorithmTableRows = 305;

} // namespace velora
