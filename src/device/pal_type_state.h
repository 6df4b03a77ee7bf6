// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PAL type a 16V8- or 20V8-type PLD shall emulate, one of 22, as the PAL-type
// option dialog TOptRal (dialogs/pal_type_option.h) chooses it. The choice
// (PalEmulationMode) steers ConvertPalFuseMap, and it sets the device's fuse count
// and fuses per row to the PAL type's, so JEDEC files, the bit editor and the
// progress follow the type. Device selection applies the type again. The option
// entries open the dialog through the window interface.
#pragma once

#include <cstdint>

namespace velora {

inline constexpr int PalTypeCount = 22;
/// The form the PAL-type option entries open (WindowInterface::ShowOptionDialog).
inline constexpr const char* kOptRalForm = "TOptRal";

struct PalTypeSize {
    int32_t PalFuseCount; // the PAL type's JEDEC fuse count
    int32_t PalRowLength; // fuses per product term
};

extern const char* const PalTypeNames16V8[PalTypeCount];
extern const char* const PalTypeNames20V8[PalTypeCount];
extern const PalTypeSize PalTypeSizes16V8[PalTypeCount];
extern const PalTypeSize PalTypeSizes20V8[PalTypeCount];

struct PalTypeOptionState {
    /// The dialog shows its "Sleep Mode" group.
    uint8_t OptRalSleepMode = 0;
    /// The dialog lists the 20V8 types.
    int32_t OptRalList20V8 = 0;
    /// 0: a GAL-type device programmed as itself; 1-21: the simple PAL type it
    /// emulates (index into the type list of the PAL-type option dialog).
    int32_t PalEmulationMode = 0;
};

extern PalTypeOptionState PalTypeOption;

/// The option entries of the 16V8-type rows, the 16V8Z-type row and the
/// 20V8-type rows. The result is not used.
int PalType16V8Option();
int PalType16V8ZOption();
int PalType20V8Option();
/// Shows the dialog modally (through the window interface).
void ShowOptRal();

/// The type list (0: 16V8, 1: 20V8) that the option entry of a 16V8/20V8-type
/// algorithm shows, a fact of its family (FamilyFacts::PalTypeList); -1 for any
/// other algorithm.
int PalTypeListOf(int algorithm);

/// Device selection applies the library's fuse count and row length, while the
/// PAL type stays chosen. For a 16V8/20V8-type device this applies the type's
/// sizes again, so the fuse map and the sizes agree; where the device's pin count
/// does not fit the type list of its algorithm, the type is cleared instead.
void ReapplyPalEmulation();

/// 0 for the set of 20-pin devices (32 array columns), 1 for the others (40).
int PalDeviceSet();

} // namespace velora
