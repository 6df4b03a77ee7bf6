// SPDX-License-Identifier: GPL-3.0-or-later
//
// The common test fixture: a clean program state, a fake window, and a simulated
// module installed as the port. A test fails when it leaves a hazard on the
// simulated socket (a short, Vpp without Vcc, contention, over-voltage); a test
// that provokes one on purpose checks it and clears it.
#pragma once

#include "platform/port_io.h"
#include "shell/program_state.h"
#include "sim/sim_module.h"
#include "support/board_idle.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

namespace velora::test {

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        ResetProgramState();
        InstallPort(&module);
    }
    ~ProgramTest() override
    {
        InstallPort(nullptr);
        ResetProgramState();
    }
    void TearDown() override
    {
        EXPECT_TRUE(module.Socket().Hazards().empty()) << module.Socket().DescribeHazards();
        // A module that lost its cable keeps whatever it last latched: only a
        // module still connected can be asked to be idle.
        if (expectIdleBoard && !module.Unplugged) {
            EXPECT_TRUE(BoardIdle(module));
        }
    }

    /// Whether the test must leave every supply switch open and every DAC at 0 V
    /// (a test that ends in the middle of an operation on purpose clears it).
    bool expectIdleBoard = true;

    FakeWindow window;
    sim::SimModule module;
};

} // namespace velora::test
