// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/registers.h"

#include "core/config_options.h"
#include "link/link_state.h"
#include "shell/program_state.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

using test::DecodeRegisterWrites;
using test::PortAccess;
using test::RecordingPort;

// Installs a recording port in place of real hardware, so a test can compare the exact frames the
// register functions send, and queue the status bytes a read gets back.
class RegisterProtocol : public ::testing::Test {
protected:
    RegisterProtocol()
    {
        ResetProgramState();
        InstallPort(&port);
    }
    // The body runs before the members are destroyed, so the port is uninstalled while it still
    // exists.
    ~RegisterProtocol() override { InstallPort(nullptr); }
    RecordingPort port;
};

// 40h plus the register comes first, then 20h plus the high nibble, then the bare low nibble. For
// register 5 and A7h that is 45h, 2Ah, 07h.
TEST_F(RegisterProtocol, WriteSendsAddressHighAndLowNibbleFrames)
{
    WriteReg(5, 0xA7);
    EXPECT_EQ(port.Written(0x378), (std::vector<uint8_t>{0x45, 0x2A, 0x07}));
}

// 500 is 1F4h and goes out as F4h, in frames 2Fh and 04h; register 33 wraps to 33 - 32 = 1.
TEST_F(RegisterProtocol, OnlyLowEightBitsOfValueAndFiveBitsOfRegisterAreSent)
{
    WriteReg(17, 500);
    WriteReg(33, 0x12); // taken as register 1
    EXPECT_EQ(port.Written(0x378), (std::vector<uint8_t>{0x51, 0x2F, 0x04, 0x41, 0x21, 0x02}));
}

TEST_F(RegisterProtocol, FramesGoToTheConfiguredBasePort)
{
    Config.BasePort = 0x278;
    WriteReg(0, 1);
    // ReadReg takes two status bytes, one for each nibble.
    port.QueueReads({0, 0});
    ReadReg(2);
    for (const auto& a : port.Accesses())
        EXPECT_EQ(a.port, a.write ? 0x278 : 0x279);
}

// Bits 3 to 6 of each status byte carry a nibble, high nibble first: 50h gives Ah and 28h gives 5,
// so A5h. The 87h case sets just the other bits and must read as 0.
TEST_F(RegisterProtocol, ReadAssemblesTheTwoStatusNibbles)
{
    struct Case {
        uint8_t s1, s2;
        int expected;
    };
    for (const Case& c :
         {Case{0x78, 0x00, 0xF0}, Case{0x00, 0x78, 0x0F}, Case{0x87, 0x87, 0x00}, Case{0x50, 0x28, 0xA5}}) {
        port.Clear();
        port.QueueReads({c.s1, c.s2});
        EXPECT_EQ(ReadReg(9), c.expected) << std::hex << int(c.s1) << "/" << int(c.s2);
        EXPECT_EQ(port.Accesses(), (std::vector<PortAccess>{{true, 0x378, 0x49},
                                                            {true, 0x378, 0x30},
                                                            {false, 0x379, c.s1},
                                                            {true, 0x378, 0x10},
                                                            {false, 0x379, c.s2}}));
    }
}

// Latch writes need bit 7 set in the bank register, and the low three bits of the data pick the
// latch while bit 3 is its value: latch 5 on is 0Dh.
TEST_F(RegisterProtocol, SetUpperLatchReturnsToTheNormalBankWithTheShadowClock)
{
    Link.RegisterShadow[RegBank] = 0x02;
    SetUpperLatch(22, 5, 1);
    SetUpperLatch(16, 3, 0);
    EXPECT_EQ(
        DecodeRegisterWrites(port.Written(0x378)),
        (std::vector<std::pair<int, int>>{{15, 0x82}, {22, 0x0D}, {15, 0x02}, {15, 0x82}, {16, 0x03}, {15, 0x02}}));
    EXPECT_EQ(Link.RegisterShadow[RegBank], 0x02);
}

TEST_F(RegisterProtocol, LatchControlRaisesTheStrobeAfterTheShadowValue)
{
    Link.RegisterShadow[RegControl] = 0x0C;
    LatchControl();
    EXPECT_EQ(DecodeRegisterWrites(port.Written(0x378)), (std::vector<std::pair<int, int>>{{13, 0x0C}, {13, 0x8C}}));
}

TEST_F(RegisterProtocol, ResetProgrammerWritesTheIdleStateInOrder)
{
    // A nonzero shadow shows that the reset does not build its values from what was there before.
    Link.RegisterShadow.fill(0x55);
    ResetProgrammer();

    std::vector<std::pair<int, int>> expected;
    for (int r = 0; r <= 11; ++r)
        expected.emplace_back(r, 0);
    expected.emplace_back(15, 0x81);
    for (int r = 16; r <= 31; ++r)
        for (int l = 0; l <= 7; ++l)
            expected.emplace_back(r, l);
    expected.emplace_back(15, 0x01);
    for (int l = 0; l <= 7; ++l)
        expected.emplace_back(25, l);
    for (int r = 26; r <= 31; ++r)
        expected.emplace_back(r, 0);
    for (int ch = 0; ch < 4; ++ch) {
        expected.emplace_back(13, ch);
        expected.emplace_back(18, 0);
    }
    expected.emplace_back(13, 0x08);
    expected.emplace_back(19, 7); // timer base (1, 10) at clock select 1
    expected.emplace_back(16, 10);
    EXPECT_EQ(DecodeRegisterWrites(port.Written(0x378)), expected);

    // The control register holds 08h but the shadow does not: the next value built
    // from the shadow drops the bias.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Link.RegisterShadow[i], i == RegBank ? 1 : 0) << i;
}

TEST_F(RegisterProtocol, ClockSelectOutsideItsRangeRunsAtTheDefaultClock)
{
    Config.ClockSelect = 7;
    ResetProgrammer();
    EXPECT_EQ(Link.RegisterShadow[RegBank], 1);
    const auto writes = DecodeRegisterWrites(port.Written(0x378));
    // Registers 0 to 11 take the first twelve writes, so index 12 is the first bank write.
    EXPECT_EQ(writes[12], (std::pair<int, int>{15, 0x81}));
}

} // namespace
} // namespace velora
