// SPDX-License-Identifier: GPL-3.0-or-later
//
// The IC test: a standard logic IC tested against vectors independently of the
// selected device. The first vector says where the IC's ground ("G") and Vcc
// ("V") pins are, so the test powers the IC from it; the vectors come from the
// IC test's own list or from an entry of the logic-IC library, and auto-find
// runs every library entry against an unmarked IC.
//
// Every pin is released before any supply is switched, so no pin left driven by
// an earlier run (an earlier auto-find entry) meets ground or Vcc; the pins the
// first vector puts on a supply are never driven by a later vector. A list whose
// vectors do not all put ground and Vcc on the same pins is not run: vectors cut
// at the wrong pin count (a damaged count in the library, a Pins field changed
// after the list was loaded) show it, and would put a supply on a signal pin.
#pragma once

#include "chiptest/chiptest_state.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velora {

struct LgLibrary;

inline constexpr int kMinIcPins = 8;
inline constexpr int kMaxIcPins = 48;

/// Whether socket position k (socket pin k + 1) belongs to an n-pin IC.
bool IsDevicePin(int k, int n);
/// Closes (on 1) or opens the ground switch of every pin whose character in the
/// first vector is "G" or "g".
void SwitchVectorGroundPins(int n, std::span<const uint8_t> vectors, int on);
/// The same for "V" or "v" and the Vcc switches.
void SwitchVectorVccPins(int n, std::span<const uint8_t> vectors, int on);
/// Socket pins (bit p-1 for pin p) that the first vector puts on a supply.
uint64_t VectorSupplyPins(int n, std::span<const uint8_t> vectors);
/// The 1-based number of the first vector of the list that has ground ("G" or
/// "g") or Vcc ("V" or "v") at other pins than the first vector; 0 when every
/// vector has them where the first has.
int VectorWithOtherSupplies(int n, std::span<const uint8_t> vectors);
/// Why a list is not run: "vector %d puts ground or Vcc on other pins than
/// vector 1".
std::string OtherSuppliesText(int vector);

/// Releases every pin, switches ground and then Vcc onto the pins of the first
/// vector, runs the list in `run`, and switches Vcc and then ground off again.
/// Returns the last vector's result (VectorRunBroken for a run a close signal
/// broke off); -1 for an empty list, which is never powered.
int RunIcVectorsOn(VectorRun& run, int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress);
/// RunIcVectorsOn with the IC test's own run (ChipTest.IcTestRun).
int RunIcVectors(int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress);
int ApplyIcVector(int n, const char* vector, int xValue);
void ShowIcTestProgress(const char* vector, const char* readBack, int index);

/// Counts the vectors of the IC list and clears the slot after the last one
/// (when the list has room for one). Returns the count.
int TerminateVectorList();

/// The Pins field: its digits, made even by taking 1 from an odd number, clamped
/// to 8-48.
int IcPinCountFromText(std::string_view text);

/// The IC test on the IC list, as its window's Test button runs it. Returns 1 or
/// -1 for a run, VectorRunBroken for one broken off, 0 when nothing ran (a list
/// whose vectors put the supplies on different pins is refused in a message box
/// before the module is touched).
int RunIcTest();

/// Runs every entry of `library` (those ParseLgLibrary found sound) against the
/// IC in the socket and shows the names of those that pass ("%s," each) or
/// "Device not found!". Returns the names; empty when none passed or nothing ran.
/// A close signal ends the search at the entry it comes in, and nothing is
/// shown.
std::string AutoFindIc(const LgLibrary& library);

} // namespace velora
