// SPDX-License-Identifier: GPL-3.0-or-later
//
// State of the vector, IC and RAM tests: the settings of the vector test and the
// IC test windows, and what each of the two vector runs keeps (the vector being
// applied, its read-back, the failure record and the progress count). The vector
// lists themselves are the data buffer's (Buffer.VectorBuffer). One instance,
// `ChipTest`, for the whole run of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velora {

inline constexpr int kMaxVectorPins = 48;

struct TestSettings {
    uint8_t XValue = 1;      // what "X" drives: 0 low, 1 high
    int32_t TestVcc = 50;    // 0.1 V units, 20-70
    int32_t VectorDelay = 0; // ms between vectors, 0-99
};

struct IcTestSettings : TestSettings {
    std::string IcName = "None"; // the entry last loaded from the logic-IC library
    int32_t IcPinCount = 14;     // even, 8-48
};

/// One user of the vector engine: the vector being applied and its read-back
/// (n characters each, then a NUL), and the failure record of the last run.
struct VectorRun {
    std::array<char, kMaxVectorPins + 1> Vector{};
    std::array<char, kMaxVectorPins + 1> ReadBack{};
    std::array<char, kMaxVectorPins + 1> LastVector{};
    std::array<char, kMaxVectorPins + 1> LastReadBack{};
    int32_t LastIndex = 0; // 0-based
    int32_t VectorCount = 0;
    int32_t ShownPercent = 0;
    /// Socket pins (bit p-1 for pin p) that the test holds at a supply or ground:
    /// the engine never drives them, whatever a vector says.
    uint64_t HeldPins = 0;
};

struct ChipTestState {
    TestSettings Vector;
    IcTestSettings Ic;
    VectorRun VectorTestRun;
    VectorRun IcTestRun;
};

extern ChipTestState ChipTest;

} // namespace velora
