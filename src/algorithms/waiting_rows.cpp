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
#include "buffer/data_buffer.h"

namespace velora {

namespace {

// Until their families bring their own checksums, the plain sum stands in; the
// stand-in still marks the checksum as the family's, so an editor recomputes it
// over the whole range rather than byte by byte.
constexpr auto kChecksumStandIn = PlainBufferChecksum;

// clang-format off
constexpr WaitingRow kWaitingRows[] = {
    // OtpMcu32k (150), OtpMcu64k (151): ChecksumOtpMcu32k, ChecksumOtpMcu64k.
    {150, {.Checksum = kChecksumStandIn}},
    {151, {.Checksum = kChecksumStandIn}},
    // EpldWide (250), EpldFiveId (251), EpldThreeId (252): ComputeEpldChecksum.
    {250, {.Checksum = kChecksumStandIn}},
    {251, {.Checksum = kChecksumStandIn}},
    {252, {.Checksum = kChecksumStandIn}},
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
