// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/delay.h"

#include "core/config_options.h"
#include "core/log.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "support/program_fixture.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

using test::DecodeRegisterWrites;
using Writes = std::vector<std::pair<int, int>>;

// Checks the timer waits from two sides. DelayRegisters records the port traffic and compares the
// register writes: a count goes to register 17, while registers 19 and 16 set how long one count
// lasts. DelayOnSimulator runs the same waits against a simulated module and measures virtual
// time, including a timer that does not finish. Both depend on program-wide state, such as the
// installed port and Link.LinkLost, which has to be reset between cases.
class DelayRegisters : public ::testing::Test {
protected:
    DelayRegisters()
    {
        ResetProgramState();
        // Reads report the timer as done unless a test queues others, so a wait ends at its first
        // poll.
        port.SetDefaultRead(StatusTimerDone);
        InstallPort(&port);
    }
    // The destructor body runs before the members are destroyed, so the program lets go of the
    // port while it still exists.
    ~DelayRegisters() override { InstallPort(nullptr); }
    Writes Registers() const { return DecodeRegisterWrites(port.Written(0x378)); }
    test::RecordingPort port;
};

TEST_F(DelayRegisters, DelayUsCountsTensOfMicrosecondsPlusOne)
{
    // The count is n / 10 + 1 in whole numbers: 9 gives 1, 10 gives 2, and 2540 gives 255, the
    // largest count one run takes.
    for (auto [n, count] : {std::pair{0u, 1}, {9u, 1}, {10u, 2}, {1000u, 101}, {2540u, 255}}) {
        port.Clear();
        DelayUs(n);
        EXPECT_EQ(Registers(), (Writes{{17, count}})) << n;
    }
}

TEST_F(DelayRegisters, LongDelayUsRunsTheTimerSeveralTimesInsteadOfWrapping)
{
    DelayUs(2550); // 256 counts: one full run and one more count
    EXPECT_EQ(Registers(), (Writes{{17, 255}, {17, 1}}));
    port.Clear();
    DelayUs(6000); // 601 counts
    EXPECT_EQ(Registers(), (Writes{{17, 255}, {17, 255}, {17, 91}}));
}

TEST_F(DelayRegisters, DelayMsChoosesTheOneOrTwoMillisecondBase)
{
    struct Case {
        uint32_t n;
        Writes counts;
        int scale;
    };
    // Up to 254 the wait is n + 1 counts of 1 ms. From 255 it is n / 2 rounded up in counts of 2
    // ms: 255 gives 128, 1001 gives 501, split into 255 and 246.
    for (const Case& c : {Case{0, {{17, 1}}, 100}, Case{254, {{17, 255}}, 100}, Case{255, {{17, 128}}, 200},
                          Case{1000, {{17, 255}, {17, 245}}, 200}, Case{1001, {{17, 255}, {17, 246}}, 200}}) {
        port.Clear();
        DelayMs(c.n);
        Writes expected{{19, 79}, {16, c.scale}};
        expected.insert(expected.end(), c.counts.begin(), c.counts.end());
        // The 10-us base is put back after the wait, since DelayUs writes its count alone and
        // relies on it.
        expected.insert(expected.end(), {{19, 7}, {16, 10}});
        EXPECT_EQ(Registers(), expected) << c.n;
    }
}

TEST_F(DelayRegisters, PrescaleFollowsTheClockSelect)
{
    // The two prescales keep a ratio of 100 between the bases. For clock 1, (79 + 1) * 100 is 8000
    // and (7 + 1) * 10 is 80, so 1 ms against 10 us.
    for (auto [clock, restPrescale, msPrescale] : {std::tuple{0, 15, 159}, {1, 7, 79}, {2, 3, 39}}) {
        Config.ClockSelect = clock;
        port.Clear();
        DelayMs(3);
        EXPECT_EQ(Registers(), (Writes{{19, msPrescale}, {16, 100}, {17, 4}, {19, restPrescale}, {16, 10}})) << clock;
    }
}

TEST_F(DelayRegisters, PulseWidthsUpToOneMillisecondUseMicrosecondCounts)
{
    DelayPulseUs(1000);
    EXPECT_EQ(Registers(), (Writes{{17, 101}}));
    port.Clear();
    DelayPulseUs(1001); // DelayMs(1): two counts of 1 ms
    EXPECT_EQ(Registers(), (Writes{{19, 79}, {16, 100}, {17, 2}, {19, 7}, {16, 10}}));
}

TEST_F(DelayRegisters, WaitPollsStatusUntilTheDoneBit)
{
    // The 0x78 sets other status bits but not the top one, so it must not end the wait; the fourth
    // read does.
    port.QueueReads({0x00, 0x78, 0x00, 0x80});
    DelayUs(50);
    int statusReads = 0;
    for (const auto& a : port.Accesses())
        statusReads += !a.write && a.port == 0x379;
    EXPECT_EQ(statusReads, 4);
}

TEST_F(DelayRegisters, WithoutALinkEveryFamilyWaitReturnsAtOnce)
{
    InstallDelayOperations(false);
    Link.DelayMsOp(100);
    Link.DelayUsOp(100);
    Link.DelayPulseUsOp(100);
    EXPECT_TRUE(port.Accesses().empty());
    InstallDelayOperations(true);
    Link.DelayUsOp(100);
    EXPECT_FALSE(port.Accesses().empty());
}

class DelayOnSimulator : public test::ProgramTest {};

TEST_F(DelayOnSimulator, WaitsEndInVirtualTimeWithTheAskedLength)
{
    ResetProgrammer();
    struct Case {
        void (*wait)(uint32_t);
        uint32_t n;
        uint64_t expectedUs;
    };
    // The expected times follow from the counts: 95 us is 10 counts of 10 us, and a pulse of 1500
    // us becomes DelayMs(1), two counts of 1 ms.
    for (const Case& c : {Case{DelayUs, 0, 10}, Case{DelayUs, 95, 100}, Case{DelayUs, 6000, 6010},
                          Case{DelayMs, 0, 1000}, Case{DelayMs, 254, 255000}, Case{DelayMs, 1001, 1002000},
                          Case{DelayPulseUs, 1500, 2000}, Case{DelayPulseUs, 2000, 3000}}) {
        const uint64_t start = module.NowUs();
        c.wait(c.n);
        const uint64_t took = module.NowUs() - start;
        // The timed part plus the port accesses around it (1 us each).
        EXPECT_GE(took, c.expectedUs) << c.n;
        EXPECT_LE(took, c.expectedUs + 120) << c.n;
    }
    EXPECT_FALSE(Link.LinkLost);
}

TEST_F(DelayOnSimulator, AModuleThatNeverAnswersCannotHangAWait)
{
    ResetProgrammer();
    module.TimerNeverDone = true;
    const uint64_t start = module.NowUs();
    DelayMs(100);
    EXPECT_TRUE(Link.LinkLost);
    // The wait gives up once it has had what it asked for and the margin.
    EXPECT_GE(module.NowUs() - start, 101'000u);
    // DelayMs(100) asks for 101 counts of 1 ms, hence 101'000; the extra 1'000 leaves room for the
    // port accesses.
    EXPECT_LT(module.NowUs() - start, TimerRunBoundUs(101'000) + 1'000);
    ASSERT_FALSE(Log.Lines.empty());
    EXPECT_NE(Log.Lines.back().find("does not answer"), std::string::npos);

    // Later waits return at once and do not log again.
    const size_t lines = Log.Lines.size();
    const uint64_t before = module.NowUs();
    DelayUs(1000);
    DelayMs(1000);
    // With the link marked lost, two waits that would take over a second together pass in under
    // 100 us.
    EXPECT_LT(module.NowUs() - before, 100u);
    EXPECT_EQ(Log.Lines.size(), lines);
}

// A timer that never runs out ends each wait once it has had what its run asked
// for and the margin, not after a fixed time: a 10-us settle is given up within
// milliseconds, the first 510-ms run of a 1-s wait after about 576 ms.
TEST_F(DelayOnSimulator, AStuckTimerIsGivenUpAfterWhatTheRunAskedForAndTheMargin)
{
    struct Case {
        void (*wait)(uint32_t);
        uint32_t n;
        uint64_t runUs; // the first timer run the wait starts
    };
    // The last case needs two runs, and the first is 255 counts of 2 ms, so the link is given up
    // after that run's bound and not after the whole second.
    for (const Case& c : {Case{DelayUs, 0, 10}, Case{DelayUs, 900, 910}, Case{DelayMs, 9, 10'000},
                          Case{DelayMs, 99, 100'000}, Case{DelayMs, 1000, 510'000}}) {
        // LinkLost left over from the previous case would make this wait return at once, so every
        // round starts from fresh state with the module installed again.
        ResetProgramState();
        InstallPort(&module);
        ResetProgrammer();
        module.TimerNeverDone = true;
        const uint64_t start = module.NowUs();
        c.wait(c.n);
        const uint64_t took = module.NowUs() - start;
        EXPECT_TRUE(Link.LinkLost) << c.n;
        EXPECT_GE(took, c.runUs) << c.n;
        EXPECT_LE(took, TimerRunBoundUs(c.runUs) + 1'000) << c.n;
        // Cleared so that the next round's ResetProgrammer meets a timer that finishes.
        module.TimerNeverDone = false;
    }
}

TEST_F(DelayOnSimulator, AnUnpluggedCableEndsTheWaitToo)
{
    ResetProgrammer();
    module.Unplugged = true;
    DelayUs(10);
    EXPECT_TRUE(Link.LinkLost);
}

} // namespace
} // namespace velora
