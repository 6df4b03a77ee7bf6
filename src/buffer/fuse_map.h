// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data buffer seen as a fuse map: fuse n is bit n mod 8 (least significant
// first) of byte n div 8 of the page window, numbered as in the JEDEC file. Fuse
// maps live in page 0. The 16V8/20V8-type families (algorithms 207, 208, 219, 220,
// 228, 229, 235, 236, 243) also keep a copy in the device's own fuse order from
// fuse NativeFuseOffset on; ConvertPalFuseMap fills one from the other, emulating
// a simple PAL type when PalEmulationMode names one.
#pragma once

#include <cstdint>

namespace velora {

inline constexpr uint32_t NativeFuseOffset = 10000;

/// Fuses beyond the window's moved bytes are ignored by the setters and read as
/// 0, so a wrong fuse number can never write past the window.
void SetBufferBit(uint32_t fuse, uint32_t value);
int GetBufferBit(uint32_t fuse);
uint32_t GetBufferBitShifted(uint32_t fuse, int shift);

/// The progress report of a fuse of a row or word that a family finishes past a
/// failed fuse: once the unit has failed (ErrorFlag set) the fuse is shown
/// without testing the break and 1 returned, so that a Stop seen after the
/// failure neither turns it into the user's stop nor moves the stop away from
/// the fuse where it was seen; before, ReportProgress.
int ReportUnitFuse(uint32_t fuse);

/// Handles one fuse read from the device as bit `shift` of `word` (store, verify,
/// blank or erase check). On a mismatch sets FailAddress and returns -1; a user
/// break in the per-fuse progress report also returns -1, unless the pass has
/// already failed (ErrorFlag set): then the report does not test the break, so
/// the failure stays the pass's result.
int CheckReadBit(uint32_t fuse, int shift, uint32_t word, int mode);
/// The same for a fuse of the native copy (`fuse` includes NativeFuseOffset).
int CheckNativeReadBit(uint32_t fuse, int shift, uint32_t word, int mode);
/// Program mode: the fuse's bit shifted into place for the word about to be
/// written. Other modes: checks the fuse like CheckReadBit, setting ErrorFlag on a
/// failure, and returns 0.
uint32_t TransferFuseBit(uint32_t fuse, int shift, uint32_t word, int mode);

/// One fuse between the JEDEC map and the native copy: direction 1 sets native
/// fuse + NativeFuseOffset to `value`, or to the JEDEC fuse when `value` is 2; any
/// other direction copies the native fuse back only when `value` is 2.
void CopyFuseBit(int direction, int value, uint32_t fuse);

/// Direction 1 fills the native copy from the JEDEC map (before program and
/// verify), 2 the JEDEC map from the native copy (after a read). A
/// PalEmulationMode outside 1-21 converts as the GAL type itself. A PAL type
/// reads and writes only its own map: the array, then the polarity fuses of the
/// P types.
void ConvertPalFuseMap(int direction);

} // namespace velora
