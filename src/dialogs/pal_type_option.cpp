// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pal_type_option.h"

#include "device/device_record.h"

namespace velora {

// The list starts at 8, so 108 ends it at 116, just above the group at 120; 162 runs to 170,
// through the group's place.
constexpr int kListHeightWithGroup = 108;
constexpr int kListHeightAlone = 162;

namespace {

bool InList(int index)
{
    return index >= 0 && index < PalTypeCount;
}

} // namespace

OptRalView OptRalOpen()
{
    const bool sleep = PalTypeOption.OptRalSleepMode == 1;
    const int mode = PalTypeOption.PalEmulationMode;
    // A stored mode outside the list opens with nothing selected.
    return {sleep, sleep ? kListHeightWithGroup : kListHeightAlone,
            PalTypeOption.OptRalList20V8 ? std::span<const char* const>(PalTypeNames20V8)
                                         : std::span<const char* const>(PalTypeNames16V8),
            InList(mode) ? mode : -1};
}

void OptRalAccept(int selected)
{
    if (!InList(selected))
        return;
    // The flag that chose the names also chooses the sizes, so an index means the same PAL type in
    // both tables.
    const PalTypeSize& size = (PalTypeOption.OptRalList20V8 ? PalTypeSizes20V8 : PalTypeSizes16V8)[selected];
    PalTypeOption.PalEmulationMode = selected;
    Device.DeviceSize = static_cast<uint32_t>(size.PalFuseCount);
    Device.ProductTermSize = static_cast<uint32_t>(size.PalRowLength);
}

} // namespace velora
