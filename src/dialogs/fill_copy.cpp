// SPDX-License-Identifier: GPL-3.0-or-later
//
// The copy's transfer file lives in a private directory made for it alone, not
// in the current directory: a fixed name there could be read by others, be a
// link planted by someone else, or collide with a user's own file.
#include "dialogs/fill_copy.h"

#include "buffer/data_buffer.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "platform/files.h"

namespace velora {

FillCopyState FillCopy;

namespace {

// The dialogs' values are 32-bit ints compared as the signed numbers they hold;
// the buffer services then refuse a range that is out of order as unsigned.
bool InOrder(int32_t start, int32_t end)
{
    if (end >= start)
        return true;
    Window().ShowMessage(kRangeOrderMessage, kRangeOrderCaption, MessageButtons::Ok);
    return false;
}

} // namespace

std::string FillCopyText(int32_t value)
{
    return FormatText("%X", static_cast<uint32_t>(value));
}

BufferDialogResult FillBufferRange(uint32_t start, uint32_t end, uint32_t data)
{
    FillCopy.FillStart = static_cast<int32_t>(start);
    FillCopy.FillEnd = static_cast<int32_t>(end);
    FillCopy.FillData = static_cast<int32_t>(data);
    if (!InOrder(FillCopy.FillStart, FillCopy.FillEnd))
        return BufferDialogResult::RangeOrder;
    return FillBuffer(start, end, static_cast<int>(data & 0xFF)) == 1 ? BufferDialogResult::Done
                                                                      : BufferDialogResult::Failed;
}

BufferDialogResult CopyBufferRange(uint32_t start, uint32_t end, uint32_t destination)
{
    FillCopy.CopyStart = static_cast<int32_t>(start);
    FillCopy.CopyEnd = static_cast<int32_t>(end);
    FillCopy.CopyDestination = static_cast<int32_t>(destination);
    if (!InOrder(FillCopy.CopyStart, FillCopy.CopyEnd))
        return BufferDialogResult::RangeOrder;

    PrivateTemporaryDirectory scratch;
    std::string error;
    if (!scratch.Create(error)) {
        PrintErrorMessage(ErrDiskWrite);
        LogMessage(" %s", error.c_str());
        return BufferDialogResult::Failed;
    }
    const std::string transfer = scratch.File(kCopyTransferFileName);
    if (SaveBinaryFile(start, end, transfer) != 1)
        return BufferDialogResult::Failed;
    return LoadBinaryFile(0, destination, transfer) == 1 ? BufferDialogResult::Done : BufferDialogResult::Failed;
}

} // namespace velora
