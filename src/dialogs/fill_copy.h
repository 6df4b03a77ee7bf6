// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the fill and copy dialogs of the HEX editor do with their three values,
// and the values they remember from one opening to the next (for the run only,
// never stored in the configuration). One instance, `FillCopy`.
#pragma once

#include <cstdint>
#include <string>

namespace velora {

struct FillCopyState {
    int32_t FillStart = 0;
    int32_t FillEnd = 0;
    int32_t FillData = 0;
    int32_t CopyStart = 0;
    int32_t CopyEnd = 0;
    int32_t CopyDestination = 0;
};

extern FillCopyState FillCopy;

/// Shown when the end of a range lies before its start.
inline constexpr const char* kRangeOrderMessage = "Buffer End must begger than Buffer Start.";
inline constexpr const char* kRangeOrderCaption = "Error";

/// Name of the copy's transfer file (in a private directory of its own).
inline constexpr const char* kCopyTransferFileName = "tmp.$$$";

enum class BufferDialogResult {
    Done,       ///< the range was handled; the dialog closes with OK
    RangeOrder, ///< end before start: message shown, nothing changed, dialog stays
    Failed,     ///< the buffer services refused (their own message says why)
};

/// A kept value as the dialogs show it ("%lX").
std::string FillCopyText(int32_t value);

/// Takes the three values into FillStart, FillEnd and FillData and, when the
/// range is in order, fills buffer bytes FillStart..FillEnd with FillData.
BufferDialogResult FillBufferRange(uint32_t start, uint32_t end, uint32_t data);

/// Takes the three values into CopyStart, CopyEnd and CopyDestination and, when
/// the range is in order, copies buffer bytes CopyStart..CopyEnd to
/// CopyDestination (growing the buffer as needed). The whole source goes through
/// a transfer file first, so overlapping ranges copy as they were; when that file
/// cannot be written whole the buffer is left untouched.
BufferDialogResult CopyBufferRange(uint32_t start, uint32_t end, uint32_t destination);

} // namespace velora
