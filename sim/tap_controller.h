// SPDX-License-Identifier: GPL-3.0-or-later
//
// The 16-state controller of a test access port, as a chip model that is
// programmed through TCK, TMS, TDI and TDO keeps it: each rising TCK edge moves
// it by TMS. A chip asks Clock for the state the edge was taken in, acts on it
// (capture, shift, update), and reads the state it moved to from State().
#pragma once

#include <cstdint>

namespace velora::sim {

enum class TapState : uint8_t {
    TestLogicReset,
    RunTestIdle,
    SelectDrScan,
    CaptureDr,
    ShiftDr,
    Exit1Dr,
    PauseDr,
    Exit2Dr,
    UpdateDr,
    SelectIrScan,
    CaptureIr,
    ShiftIr,
    Exit1Ir,
    PauseIr,
    Exit2Ir,
    UpdateIr,
};

const char* TapStateName(TapState state);

class TapController {
public:
    /// The state after a rising TCK edge in `state` with TMS at `tms`.
    static TapState Next(TapState state, bool tms);

    TapState State() const { return state_; }
    /// A rising TCK edge: moves by TMS and returns the state the edge came in.
    TapState Clock(bool tms)
    {
        const TapState was = state_;
        state_ = Next(state_, tms);
        return was;
    }
    /// Power-up (or power lost): Test-Logic-Reset.
    void Reset() { state_ = TapState::TestLogicReset; }

private:
    TapState state_ = TapState::TestLogicReset;
};

} // namespace velora::sim
