// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/tap_controller.h"

#include <cstddef>

namespace velora::sim {

// Holds the transition table of the JTAG controller and the printable names of its states. Next
// depends only on its arguments; the header's Clock stores the result, so asking for a transition
// does not by itself move a controller. The data and instruction scans follow the same pattern in
// separate states.
TapState TapController::Next(TapState state, bool tms)
{
    using S = TapState;
    switch (state) {
    case S::TestLogicReset: return tms ? S::TestLogicReset : S::RunTestIdle;
    case S::RunTestIdle: return tms ? S::SelectDrScan : S::RunTestIdle;
    case S::SelectDrScan: return tms ? S::SelectIrScan : S::CaptureDr;
    case S::CaptureDr: return tms ? S::Exit1Dr : S::ShiftDr;
    case S::ShiftDr: return tms ? S::Exit1Dr : S::ShiftDr;
    case S::Exit1Dr: return tms ? S::UpdateDr : S::PauseDr;
    case S::PauseDr: return tms ? S::Exit2Dr : S::PauseDr;
    // Going back to ShiftDr bypasses CaptureDr, so a paused scan can go on without a new capture.
    case S::Exit2Dr: return tms ? S::UpdateDr : S::ShiftDr;
    case S::UpdateDr: return tms ? S::SelectDrScan : S::RunTestIdle;
    // Five edges with TMS high reach TestLogicReset from any state, the last of them here when
    // coming from ShiftDr.
    case S::SelectIrScan: return tms ? S::TestLogicReset : S::CaptureIr;
    case S::CaptureIr: return tms ? S::Exit1Ir : S::ShiftIr;
    case S::ShiftIr: return tms ? S::Exit1Ir : S::ShiftIr;
    case S::Exit1Ir: return tms ? S::UpdateIr : S::PauseIr;
    case S::PauseIr: return tms ? S::Exit2Ir : S::PauseIr;
    case S::Exit2Ir: return tms ? S::UpdateIr : S::ShiftIr;
    case S::UpdateIr: return tms ? S::SelectDrScan : S::RunTestIdle;
    }
    return S::TestLogicReset;
}

const char* TapStateName(TapState state)
{
    // Indexed by enumerator value, so the order must match TapState: PauseDr is 6.
    constexpr const char* kNames[] = {
        "Test-Logic-Reset", "Run-Test/Idle", "Select-DR-Scan", "Capture-DR",     "Shift-DR",   "Exit1-DR",
        "Pause-DR",         "Exit2-DR",      "Update-DR",      "Select-IR-Scan", "Capture-IR", "Shift-IR",
        "Exit1-IR",         "Pause-IR",      "Exit2-IR",       "Update-IR",
    };
    const auto i = static_cast<std::size_t>(state);
    return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "?";
}

} // namespace velora::sim
