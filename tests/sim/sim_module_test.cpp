// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_module.h"

#include "core/config_options.h"
#include "link/registers.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velora {
namespace {

using sim::EventKind;

// Unit tests of the board's pieces, which leave registers and rails as they set them.
class SimModuleTest : public test::ProgramTest {
protected:
    SimModuleTest() { expectIdleBoard = false; }
};

// An image that stores what is written to it and answers reads with it, for
// checking that registers 0-12 reach the image.
class EchoImage : public sim::SimImage {
public:
    const char* ClassName() const override { return "echo"; }
    void Write(int reg, uint8_t value) override { regs[reg] = value; }
    uint8_t Read(int reg) override
    {
        ++reads;
        return regs[reg];
    }
    uint8_t regs[13]{};
    int reads = 0;
};

TEST_F(SimModuleTest, RegistersBelowThirteenAreInertUntilAnImageIsLoaded)
{
    WriteReg(6, 0x5A);
    EXPECT_EQ(ReadReg(6), 0xFF);
    auto image = std::make_unique<EchoImage>();
    EchoImage* echo = image.get();
    module.LoadImage(std::move(image));
    WriteReg(6, 0x5A);
    EXPECT_EQ(echo->regs[6], 0x5A);
    EXPECT_EQ(ReadReg(6), 0x5A);
    EXPECT_EQ(echo->reads, 1); // sampled once per read frame
}

// Kept in step with the wall clock, accesses take at least their virtual cost in
// real time; idle time before is not made up by running unpaced.
TEST_F(SimModuleTest, KeepingPaceWithTheWallClockMakesAccessesTakeTheirTime)
{
    const auto wallFor = [this](int accesses) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < accesses; ++i)
            module.In(0x379);
        return std::chrono::steady_clock::now() - start;
    };
    using std::chrono::milliseconds;
    module.KeepPaceWithWallClock(true);
    EXPECT_TRUE(module.KeepsPaceWithWallClock());
    EXPECT_GE(wallFor(30000), milliseconds(28)); // 30 ms of virtual time, less the 1 ms it may run ahead
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_GE(wallFor(20000), milliseconds(13)); // at most 5 ms behind, then in step

    // A timer run waited for by polling lasts its time: 200 * 250 / 16 MHz.
    WriteReg(RegBank, 0x00);
    WriteReg(RegTimerScale, 250);
    WriteReg(RegTimerPrescale, 0);
    // In step again first: a module that fell behind (a busy host) may catch up
    // by running fast for up to 5 ms.
    module.KeepPaceWithWallClock(true);
    const auto start = std::chrono::steady_clock::now();
    WriteReg(RegTimerCount, 200);
    while (!module.TimerDone())
        module.In(0x379);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(2125));

    // Back to virtual time: 200 ms of it pass far quicker.
    module.KeepPaceWithWallClock(false);
    EXPECT_LT(wallFor(200000), milliseconds(150));
}

TEST_F(SimModuleTest, BanksAndLatches)
{
    WriteReg(RegBank, 0x81);
    WriteReg(22, LatchValue(5, true));
    WriteReg(22, LatchValue(2, true));
    WriteReg(22, LatchValue(5, false));
    WriteReg(RegBank, 0x01);
    WriteReg(22, 0x33); // normal bank: a plain register
    WriteReg(RegSupplyLatch, LatchValue(7, true));
    EXPECT_EQ(module.UpperLatches(22), 0x04);
    EXPECT_EQ(module.NormalRegister(22), 0x33);
    EXPECT_EQ(module.SupplyLatches(), 0x80);
    EXPECT_FALSE(module.UpperBankSelected());
}

TEST_F(SimModuleTest, SetUpperLatchReachesTheUpperBank)
{
    SetUpperLatch(30, 3, 1);
    EXPECT_TRUE(module.UpperLatch(30, 3));
    EXPECT_EQ(module.NormalRegister(30), 0);
}

TEST_F(SimModuleTest, DacCodeGoesToTheSelectedChannel)
{
    WriteReg(RegControl, 2);
    WriteReg(RegDacValue, 0x9C);
    WriteReg(RegControl, 0);
    WriteReg(RegDacValue, 0x11);
    EXPECT_EQ(module.DacCode(2), 0x9C);
    EXPECT_EQ(module.DacCode(0), 0x11);
}

TEST_F(SimModuleTest, ResetProgrammerClearsEveryLatchAndDac)
{
    SetUpperLatch(16, 1, 1);
    SetUpperLatch(31, 7, 1);
    WriteReg(RegSupplyLatch, LatchValue(0, true));
    WriteReg(RegControl, 1);
    WriteReg(RegDacValue, 200);
    WriteReg(27, 0xFF);
    ResetProgrammer();
    for (int reg = 0; reg <= 31; ++reg) // below 16 there is no upper bank: 0, not a stray byte
        EXPECT_EQ(module.UpperLatches(reg), 0) << reg;
    EXPECT_EQ(module.SupplyLatches(), 0);
    EXPECT_EQ(module.NormalRegister(27), 0);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(module.DacCode(ch), 0);
    EXPECT_EQ(module.NormalRegister(RegControl), CtlBiasPullDown);
}

TEST_F(SimModuleTest, TimerRunLengthFollowsPrescaleScaleAndClock)
{
    for (int clock = 0; clock <= 2; ++clock) {
        Config.ClockSelect = clock;
        ResetProgrammer();
        WriteReg(RegTimerCount, 3);
        EXPECT_EQ(module.LastTimerRunNs(), 30'000u) << clock;
    }
}

TEST_F(SimModuleTest, RecorderKeepsOnlyWhatATestEnabled)
{
    module.Record().Enable(EventKind::RegisterWrite);
    WriteReg(3, 0xFE);
    ReadReg(3);
    ASSERT_EQ(module.Record().Events().size(), 1u);
    const auto& e = module.Record().Events()[0];
    EXPECT_EQ(e.kind, EventKind::RegisterWrite);
    EXPECT_EQ(e.a, 3u);
    EXPECT_EQ(e.b, 0xFEu);
}

TEST_F(SimModuleTest, EveryPortAccessCostsAboutAMicrosecond)
{
    const uint64_t start = module.NowUs();
    WriteReg(0, 0);
    ReadReg(0);
    EXPECT_EQ(module.NowUs() - start, 8u);
}

TEST_F(SimModuleTest, AnotherBaseAddressFindsNoModule)
{
    Config.BasePort = 0x278;
    EXPECT_EQ(ReadReg(13), 0xFF);
    EXPECT_EQ(PortIn(0x279), sim::SimModule::kIdleStatus);
}

} // namespace
} // namespace velora
