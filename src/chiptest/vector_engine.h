// SPDX-License-Identifier: GPL-3.0-or-later
//
// The vector engine and the vector test. A test vector holds one character per
// device pin: it releases, drives, clocks or checks that pin. One vector is
// applied in four passes over the pins (release, drive, clock, read), so every
// input is in place before a clock pulses and every output is read after it; a
// checked pin is read once with the pull-up and once with the pull-down bias,
// which tells a driven level from a floating pin.
//
// A vector list is n characters per vector, one vector after another, ended by
// the first vector that starts with NUL or by the list's capacity (10000h div n
// vectors): a full list needs no end mark and is never read past its end. An
// empty list fails; it never passes.
#pragma once

#include "buffer/buffer_state.h"
#include "chiptest/chiptest_state.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velora {

enum VectorSymbol : char {
    PinUnused = 'N',     // released, not checked
    PinExpectZ = 'Z',    // released, must float
    PinExpectHigh = 'H', // released, must read high
    PinExpectLow = 'L',  // released, must read low
    PinVcc = 'V',        // released (the IC test switches Vcc there)
    PinGround = 'G',     // released (the IC test switches ground there)
    PinClockHigh = 'C',  // driven low, pulsed high and back low
    PinClockLow = 'K',   // driven high, pulsed low and back high
    PinDriveLow = '0',
    PinDriveHigh = '1',
    PinDriveX = 'X', // driven to the X value setting
};

/// Every character the engine acts on; any other leaves its pin as it was.
inline constexpr std::string_view VectorAlphabet = "NZHLVGCK01X";

inline constexpr const char* CommunicationErrorText = "Can not be executed with Communication Error!";

/// Socket pin of device pin k (1-based) of an n-pin device centred in the socket.
constexpr int VectorSocketPin(int n, int k)
{
    return 24 - n / 2 + k;
}

/// Vectors of n characters that `bytes` bytes of list hold (at most 10000h div n).
int VectorCapacity(size_t bytes, int n);
/// Vectors before the first that starts with NUL, at most the list's capacity.
int CountVectors(std::span<const uint8_t> list, int n);
/// Vector list kVectorTestList or kIcTestList of Buffer.VectorBuffer, as far as
/// it holds vectors; empty before the buffers are allocated.
std::span<uint8_t> VectorList(int list);

/// Applies `vector` (n characters) to the device pins and fills run.ReadBack.
/// Returns 1 when every checked pin reads as the vector says, else -1.
int ApplyVectorTo(VectorRun& run, int n, const char* vector, int xValue);
/// What RunVectorList returns for a run broken off by a close signal.
inline constexpr int VectorRunBroken = 3;

/// Runs the list until its end or the first failing vector, waiting delayMs
/// after each vector that passes. Returns the last vector's result, -1 for an
/// empty list. Once SIGTERM, SIGHUP or SIGINT asks the program to close, no
/// further vector is applied and the run returns VectorRunBroken: a run takes
/// up to 99 ms a vector and lets no event through meanwhile, so the program
/// could not close before its end.
int RunVectorList(VectorRun& run, int n, std::span<const uint8_t> vectors, int xValue, int delayMs, bool showProgress);
/// Keeps the failure record of `run` and moves the progress bar for vector
/// `index` of run.VectorCount.
void ShowRunProgress(VectorRun& run, const char* vector, const char* readBack, int index);

// The vector test's own run (ChipTest.VectorTestRun).
int ApplyVector(int n, const char* vector, int xValue);
int RunVectors(int n, std::span<const uint8_t> vectors, int xValue, int delayMs);
void ShowVectorProgress(const char* vector, const char* readBack, int index);

/// "Vector Test Fail." with the failing vector, its read-back and its 1-based
/// number.
std::string VectorFailMessage(const VectorRun& run);

/// The end of a run: `passText` with the progress bar at 100, or the failure
/// message (neither for a broken-off run); then the progress display is reset.
void ShowVectorResult(int result, const VectorRun& run, const char* passText);

/// Detects the programmer (a message box when it does not answer) and then loads
/// the pin image unless it is loaded. Detection comes first: a port search loads
/// the device's own image on the way. Returns false when the test cannot run.
bool PrepareVectorLink();

/// The vector test of the selected device on the vector test's list, as its
/// window's Test button runs it: powers the device from its package's supply
/// pins, runs the list and reports the result in a message box. Returns 1 or -1
/// for a run, VectorRunBroken for one broken off, 0 when nothing ran.
int RunVectorTest();

/// The Vcc field: its digits as 0.1 V, clamped to 2.0-7.0 V.
int TestVccFromText(std::string_view text);
/// "%d.%dV".
std::string FormatTestVcc(int vcc);
/// The delay field: its digits as ms, clamped to 0-99.
int VectorDelayFromText(std::string_view text);
/// "%02dMs".
std::string FormatVectorDelay(int ms);
inline constexpr int kMinTestVcc = 20;
inline constexpr int kMaxTestVcc = 70;
inline constexpr int kMaxVectorDelay = 99;

} // namespace velora
