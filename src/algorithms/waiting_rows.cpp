// SPDX-License-Identifier: GPL-3.0-or-later
//
// Rows still waiting for their family. The lower layers already treat these
// algorithms apart (a checksum of their own, a JEDEC user field, fuses a check
// skips, the PAL-type list of their option dialog), so their facts stand here,
// by algorithm number, until the family arrives. A family that arrives takes its
// rows' facts into its own descriptor (with its real routines in place of the
// stand-ins) and deletes its lines here; a test fails while a registered family
// still has a line.
#include "algorithms/registry.h"

namespace velora {

namespace {

// clang-format off
constexpr WaitingRow kWaitingRows[] = {
    // Rows 262 and 263 are empty, but a device of theirs loads the user field.
    {262, {.JedecUserFieldStart = 0}},
    {263, {.JedecUserFieldStart = 36864}},
};
// clang-format on

} // namespace

std::span<const WaitingRow> WaitingRows()
{
    return kWaitingRows;
}

} // namespace velora
