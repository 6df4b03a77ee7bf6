// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/pal_type_state.h"

#include "core/window_interface.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "device/family_facts.h"

namespace velora {

PalTypeOptionState PalTypeOption;

// clang-format off
const char* const PalTypeNames16V8[PalTypeCount] = {
    "16V8", "10H8", "10L8", "10P8", "12H6", "12L6", "12P6", "14H4", "14L4", "14P4", "16H2",
    "16L2", "16P2", "16H8", "16L8", "16P8", "16R4", "16R6", "16R8", "16RP4", "16RP6", "16RP8",
};
const char* const PalTypeNames20V8[PalTypeCount] = {
    "20V8", "14H8", "14L8", "14P8", "16H6", "16L6", "16P6", "18H4", "18L4", "18P4", "20H2",
    "20L2", "20P2", "20H8", "20L8", "20P8", "20R4", "20R6", "20R8", "20RP4", "20RP6", "20RP8",
};

// PalFuseCount, PalRowLength. A type's count is its array (columns used times
// product terms used, as ConvertPalFuseMap reads them) plus the polarity fuses of
// the P types, which end the map. The 14x4 types have 28 x 16 array fuses and the
// 16x2 types 32 x 16: 448 / 452 and 512 / 514, not 560 / 564 and 736 / 738, which
// no map of these types has (a file saved with them carries fuses past the map).
const PalTypeSize PalTypeSizes16V8[PalTypeCount] = {
    {2194, 32}, { 320, 20}, { 320, 20}, { 328, 20}, { 384, 24}, { 384, 24}, { 390, 24}, { 448, 28},
    { 448, 28}, { 452, 28}, { 512, 32}, { 512, 32}, { 514, 32}, {2048, 32}, {2048, 32}, {2056, 32},
    {2048, 32}, {2048, 32}, {2048, 32}, {2056, 32}, {2056, 32}, {2056, 32},
};
const PalTypeSize PalTypeSizes20V8[PalTypeCount] = {
    {2706, 40}, { 560, 28}, { 560, 28}, { 568, 28}, { 640, 32}, { 640, 32}, { 646, 32}, { 720, 36},
    { 720, 36}, { 724, 36}, { 640, 40}, { 640, 40}, { 642, 40}, {2560, 40}, {2560, 40}, {2568, 40},
    {2560, 40}, {2560, 40}, {2560, 40}, {2568, 40}, {2568, 40}, {2568, 40},
};
// clang-format on

namespace {

int OpenWith(uint8_t sleepMode, int32_t list20V8)
{
    PalTypeOption.OptRalSleepMode = sleepMode;
    PalTypeOption.OptRalList20V8 = list20V8;
    ShowOptRal();
    return 0;
}

const PalTypeSize* SizesOfList(int list)
{
    return list ? PalTypeSizes20V8 : PalTypeSizes16V8;
}

bool InList(int index)
{
    return index >= 0 && index < PalTypeCount;
}

} // namespace

int PalType16V8Option()
{
    return OpenWith(0, 0);
}

int PalType16V8ZOption()
{
    return OpenWith(1, 0);
}

int PalType20V8Option()
{
    return OpenWith(0, 1);
}

void ShowOptRal()
{
    Window().ShowOptionDialog(kOptRalForm);
}

int PalTypeListOf(int algorithm)
{
    return FamilyFactsOf(algorithm).PalTypeList;
}

int PalDeviceSet()
{
    return PackagePinCount(Device.PackageIndex) == 20 ? 0 : 1;
}

void ReapplyPalEmulation()
{
    const int mode = PalTypeOption.PalEmulationMode;
    const int list = PalTypeListOf(Device.AlgorithmNumber);
    if (mode == 0 || list < 0 || Device.DeviceKind != KindPld)
        return;
    // The conversion takes its set from the package: 20 pins for the 16V8 list.
    if (!InList(mode) || list != PalDeviceSet()) {
        PalTypeOption.PalEmulationMode = 0;
        return;
    }
    const PalTypeSize& size = SizesOfList(list)[mode];
    Device.DeviceSize = static_cast<uint32_t>(size.PalFuseCount);
    Device.ProductTermSize = static_cast<uint32_t>(size.PalRowLength);
}

} // namespace velora
