// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/flash_mcu_options.h"

#include "algorithms/mcu/flash_mcu.h"
#include "core/algorithm_numbers.h"
#include "core/log.h"
#include "device/device_record.h"

namespace velora {

namespace {

// Passes option selections between the dialogs' controls and the shared FlashMcuSettings record.
// Opening hands out the stored values as item indexes; closing or a change brings indexes back
// through Chosen, which stores only those within the item list. Reading and programming go through
// device routines that take no arguments, and their result is kept in the same record, where 1 is
// logged as success and any other value as an error.
FlashMcuOptions& Options()
{
    return FlashMcuSettings;
}

/// The selection `index` of a control with `count` items, or `previous` when the
/// control has none.
int32_t Chosen(int index, size_t count, int32_t previous)
{
    // With two items, index 1 is taken, while -1 and 2 both give back `previous`.
    return index >= 0 && static_cast<size_t>(index) < count ? index : previous;
}

int ItemCountForRow()
{
    return Device.AlgorithmNumber == AlgAt89C5x ? 3 : 2;
}

// The row is looked up again on each call, so the device selected at closing time decides which
// setting is written.
int32_t& ProtectOfRow()
{
    return Device.AlgorithmNumber == AlgAt89C5x ? Options().At89C5xProtect : Options().At89C5x20PinProtect;
}

} // namespace

OptAt89C5xView OptAt89C5xOpen()
{
    const int count = ItemCountForRow();
    const int32_t protect = ProtectOfRow();
    // A stored value outside the items is shown as no selection but not corrected: 2 with two
    // items gives -1, and closing with -1 leaves the 2 stored.
    return {count, protect >= 0 && protect < count ? protect : -1};
}

void OptAt89C5xClose(int selected)
{
    int32_t& protect = ProtectOfRow();
    protect = Chosen(selected, static_cast<size_t>(ItemCountForRow()), protect);
}

At90sFuseLabels At90sFuseLabelsFor(uint8_t variant)
{
    if (variant == 0)
        return {"&SPEN Fuse", "&FSTR Fuse"};
    return {"&SPI Fuse", "&RCEN Fuse"};
}

At90sOptionValues ShowAt90sFuseValues()
{
    return {Options().SpenFuse, Options().FstrFuse, Options().At90sSecMode};
}

void At90sOptionChange(const At90sOptionValues& v)
{
    FlashMcuOptions& o = Options();
    o.SpenFuse = Chosen(v.Spen, FuseItems.size(), o.SpenFuse);
    o.FstrFuse = Chosen(v.Fstr, FuseItems.size(), o.FstrFuse);
    o.At90sSecMode = Chosen(v.SecMode, At90sSecModeItems.size(), o.At90sSecMode);
}

void At90sOptionRead()
{
    Options().At90sOptionResult = At90sReadFuses();
    LogMessage(Options().At90sOptionResult == 1 ? "Option Fuse Read Ok!" : "Option Fuse Read Error!");
}

void At90sOptionProgram()
{
    Options().At90sOptionResult = At90sProgramFuses();
    LogMessage(Options().At90sOptionResult == 1 ? "Option Fuse Program Ok!" : "Option Fuse Program Error!");
}

W78E5xOptionValues ShowW78E5xOptionValues()
{
    return {Options().LockBit, Options().MovExec};
}

void W78E5xOptionChange(const W78E5xOptionValues& v)
{
    FlashMcuOptions& o = Options();
    o.LockBit = Chosen(v.LockBit, W78E5xOptionItems.size(), o.LockBit);
    o.MovExec = Chosen(v.MovExec, W78E5xOptionItems.size(), o.MovExec);
}

void W78E5xOptionProgram()
{
    Options().W78E5xOptionResult = W78E5xProgramOptionBits();
    LogMessage(Options().W78E5xOptionResult == 1 ? "Option Bits Program Ok!" : "Option Bits Program Error!");
}

} // namespace velora
