// SPDX-License-Identifier: GPL-3.0-or-later
//
// FuseProm (algorithm 300): one-time programmable PROMs driven pin by pin
// through the pin image. Bipolar fuse-link PROMs read 0 where no fuse is blown
// and have their fuses blown a bit at a time; CMOS OTP PROMs read FFh blank and
// take a whole byte per programming pulse. The device's Variant picks the row of
// FusePromPinTable that says which socket pins carry the address, data and
// control lines; its maker picks the programming routine.
//
// The pin table is shared with the simulator, whose chip models take their
// wiring from the same rows the module drives.
#pragma once

#include "algorithms/registry.h"

#include <array>
#include <cstdint>

namespace velora {

/// One row of FusePromPinTable: three zero-terminated lists of socket pins.
/// In the control list a value above 100 is socket pin (value - 100), set high
/// at power-up; any other value is set low at power-up. The first control pin is
/// the programming strobe of every routine, the second the extra strobe of
/// variants 14-16.
struct FusePromPins {
    std::array<int32_t, 16> Address; ///< A0 first
    std::array<int32_t, 9> Data;     ///< D0 first
    std::array<int32_t, 6> Control;
};

inline constexpr int FusePromVariants = 19;
extern const FusePromPins FusePromPinTable[FusePromVariants];

/// The number of pins before the terminating 0 of a list.
template <size_t N>
constexpr int FusePromListLength(const std::array<int32_t, N>& list)
{
    int n = 0;
    while (n < static_cast<int>(N) && list[static_cast<size_t>(n)] != 0)
        ++n;
    return n;
}

/// The programming routines, chosen by the device's maker.
enum class FusePromRoutine : uint8_t { None, Amd, Ti, Fujitsu, Cmos, National };

/// The routine of the maker `manufacturerIndex` (a ManufacturerTable row).
FusePromRoutine FusePromRoutineOf(int manufacturerIndex);

/// The control list of `variant` as the device of maker `manufacturerIndex`
/// uses it (variant 4 swaps its first two control pins for AMD parts).
std::array<int32_t, 6> FusePromControlPins(int variant, int manufacturerIndex);

extern const FamilyModule FusePromModule;

} // namespace velora
