// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/vector_engine.h"

#include "buffer/buffer_state.h"
#include "buffer/jedec_file.h"
#include "chiptest_fixture.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "device/device_tables.h"
#include "link/download.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "sim/logic/logic_chips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace velora {
namespace {

// The 74574 in a 20-pin PLD package: pin 1 output enable, 2-9 D0-D7, 10 ground,
// 11 clock, 12-19 Q7-Q0, 20 Vcc.
std::string FlipFlopVector(char enable, const char* d, char clock, const char* q)
{
    return std::string(1, enable) + d + "G" + clock + q + "V";
}

class VectorTest : public test::ChipTestFixture {
protected:
    VectorTest()
    {
        Device.DeviceKind = KindPld;
        Device.PackageIndex = 4; // DIP20: Vcc pin 20, ground pin 10
        chip = static_cast<sim::OctalFlipFlop*>(module.Socket().InsertCentred(std::make_unique<sim::OctalFlipFlop>()));
    }

    sim::OctalFlipFlop* chip = nullptr;
};

class ProgressWindow : public test::FakeWindow {
public:
    void SetProgress(int percent) override
    {
        FakeWindow::SetProgress(percent);
        shown.push_back(percent);
    }
    std::vector<int> shown;
};

TEST(VectorMapping, DevicePinsSitCentredInTheSocket)
{
    EXPECT_EQ(VectorSocketPin(20, 1), 15);
    EXPECT_EQ(VectorSocketPin(20, 20), 34);
    EXPECT_EQ(VectorSocketPin(14, 1), 18);
    EXPECT_EQ(VectorSocketPin(48, 48), 48);
}

TEST_F(VectorTest, DrivesThenClocksThenReadsEveryVector)
{
    SetVectors(kVectorTestList, {
                                    FlipFlopVector('0', "00000000", 'C', "LLLLLLLL"),
                                    // D = A5h: clocked in before the outputs are read.
                                    FlipFlopVector('0', "10100101", 'C', "HLHLLHLH"),
                                    // Outputs disabled: both biases read them.
                                    FlipFlopVector('1', "10100101", '0', "ZZZZZZZZ"),
                                    // "K" rests high and ends on a rising edge.
                                    FlipFlopVector('0', "11111111", 'K', "HHHHHHHH"),
                                    FlipFlopVector('0', "00000000", '0', "HHHHHHHH"),
                                });
    EXPECT_EQ(RunVectorTest(), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Vector Test Pass."});
    // Three "C" edges and two of "K": driving it high from low is one.
    EXPECT_EQ(chip->Clocks(), 4);
    EXPECT_EQ(window.progress, 0); // the progress display is reset at the end
    EXPECT_STREQ(module.ImageClassName(), "pins");
    // Powered down and reset.
    for (int pin = 1; pin <= 48; ++pin)
        EXPECT_FALSE(module.Switches(pin).Any()) << pin;
}

TEST_F(VectorTest, AMismatchStopsAtItsVectorWithTheReadBack)
{
    SetVectors(kVectorTestList, {
                                    FlipFlopVector('0', "10100101", 'C', "HLHLLHLH"),
                                    FlipFlopVector('0', "01011010", 'C', "LHLHHLHH"), // Q0 is low
                                    FlipFlopVector('0', "00000000", 'C', "LLLLLLLL"),
                                });
    EXPECT_EQ(RunVectorTest(), -1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Vector Test Fail.\n"
                                                       "Test In:00101101"
                                                       "0GCLHLHHLHHV\n"
                                                       "Test Out:           LHLHHLHL \n"
                                                       "Location:2"});
    EXPECT_EQ(chip->Clocks(), 2); // the third vector never ran
}

TEST_F(VectorTest, AFloatingOutputFailsAHighOrLowExpectation)
{
    SetVectors(kVectorTestList, {FlipFlopVector('1', "00000000", '0', "NNNNNNNH")});
    EXPECT_EQ(RunVectorTest(), -1);
    const VectorRun& run = ChipTest.VectorTestRun;
    EXPECT_STREQ(run.LastReadBack.data(), "                  Z ");
}

TEST_F(VectorTest, ASecondVectorStartingWithNulEndsTheList)
{
    SetVectors(kVectorTestList, {FlipFlopVector('0', "11111111", 'C', "HHHHHHHH")});
    auto& list = Buffer.VectorBuffer[kVectorTestList];
    std::fill(list.begin() + 21, list.begin() + 40, uint8_t{'1'}); // characters after the end mark
    EXPECT_EQ(RunVectorTest(), 1);
    EXPECT_EQ(chip->Clocks(), 1);
    EXPECT_EQ(ChipTest.VectorTestRun.VectorCount, 1);
}

TEST_F(VectorTest, SupplyPinsAreNeverDrivenWhateverTheVectorSays)
{
    // A "1" on the ground pin and a "0" on the Vcc pin would short the pin
    // drivers against the supplies; the fixture fails the test on any hazard.
    SetVectors(kVectorTestList, {"0111111111C"
                                 "HHHHHHHH0"});
    EXPECT_EQ(RunVectorTest(), 1);
}

TEST_F(VectorTest, EmptyListAndMissingProgrammerRunNothing)
{
    SetVectors(kVectorTestList, {});
    EXPECT_EQ(RunVectorTest(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Buffer is empty."});

    SetVectors(kVectorTestList, {FlipFlopVector('0', "11111111", 'C', "HHHHHHHH")});
    module.Unplugged = true;
    EXPECT_EQ(RunVectorTest(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Can not be executed with Communication Error!"});
    EXPECT_EQ(chip->Clocks(), 0);
}

TEST_F(VectorTest, APortSearchCannotLeaveTheDevicesImageLoaded)
{
    // The device's own image is loaded on the way by a port search; the pin
    // image must be loaded after it.
    InstallImages({{5, "eprom8"}});
    Device.DownloadNumber = 5;
    ASSERT_EQ(DetectProgrammer(DetectQuiet), 1);
    ASSERT_EQ(DownloadConfiguration(PinConfigDownloadNumber), 1);
    Config.PortSelection = PortAuto;
    Config.BasePort = 0x278; // the module answers on 378h, the first candidate
    SetVectors(kVectorTestList, {FlipFlopVector('0', "11111111", 'C', "HHHHHHHH")});
    EXPECT_EQ(RunVectorTest(), 1);
    EXPECT_STREQ(module.ImageClassName(), "pins");
    EXPECT_EQ(Config.BasePort, 0x378);
}

TEST_F(VectorTest, VectorsOfAJedecFileRunAsTheyStand)
{
    // The JEDEC reader fills the vector test's list; "N" on the supply pins.
    Device.DeviceSize = 64;
    Device.ProductTermSize = 32;
    const std::filesystem::path file = library.Directory() / "ff.jed";
    std::ofstream(file, std::ios::binary) << "\x02\r\n*QP20*QF64*F0*\r\nL00000 0101*\r\n"
                                             "V0001 010100101NCHLHLLHLHN*\r\n"
                                             "V0002 010100101N0HLHLLHLHN*\r\n"
                                             "V0003 001011010NCHLHLLHLHN*\r\n"
                                             "C0005*\r\n\x03";
    uint32_t checksum = 0;
    uint32_t blown = 0;
    ASSERT_EQ(LoadJedecFile(file.string(), checksum, blown), 1);
    EXPECT_EQ(RunVectorTest(), -1); // the third vector clocks in 5Ah
    EXPECT_EQ(ChipTest.VectorTestRun.LastIndex, 2);
    EXPECT_STREQ(ChipTest.VectorTestRun.LastReadBack.data(), "           LHLHHLHL ");
}

TEST_F(VectorTest, AFullListWithoutEndMarkRunsToItsCapacityOnly)
{
    // 48 pins: 1365 vectors fill 65520 bytes; a 1366th would run past the list.
    // Without a detected module every wait returns at once.
    auto& list = Buffer.VectorBuffer[kVectorTestList];
    std::fill(list.begin(), list.begin() + 0x10000, uint8_t{'N'});
    ChipTest.VectorTestRun.VectorCount = CountVectors(VectorList(kVectorTestList), 48);
    EXPECT_EQ(ChipTest.VectorTestRun.VectorCount, 1365);
    EXPECT_EQ(RunVectors(48, VectorList(kVectorTestList), 1, 0), 1);
    EXPECT_EQ(ChipTest.VectorTestRun.LastIndex, 1364);
    EXPECT_EQ(CountVectors({}, 20), 0);
    EXPECT_EQ(RunVectors(20, {}, 1, 0), -1); // an empty list never passes
}

TEST(VectorProgress, AdvancesOnePercentPerShareOfTheList)
{
    ResetProgramState();
    ProgressWindow window;
    VectorRun& run = ChipTest.VectorTestRun;
    run.VectorCount = 300;
    for (int i = 0; i < 300; ++i)
        ShowVectorProgress("N", " ", i);
    // One step every 4 vectors (300 div 100 + 1), from 0 up.
    ASSERT_EQ(window.shown.size(), 75u);
    for (size_t i = 0; i < window.shown.size(); ++i)
        EXPECT_EQ(window.shown[i], static_cast<int>(i));

    window.shown.clear();
    run.VectorCount = 7;
    ShowVectorProgress("N", " ", 3);
    EXPECT_EQ(window.shown, std::vector<int>{42}); // (100 div 7) x 3
    EXPECT_EQ(run.LastIndex, 3);
    ResetProgramState();
}

TEST(VectorSettings, FieldsKeepTheirDigitsWithinRange)
{
    struct Case {
        const char* text;
        int vcc;
        int delay;
    };
    // clang-format off
    const Case cases[] = {
        {"5.0V",  50, 50},
        {"12.5V", 70, 99},
        {"1.5V",  20, 15},
        {"",      20,  0},
        {"07Ms",  20,  7},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(TestVccFromText(c.text), c.vcc) << c.text;
        EXPECT_EQ(VectorDelayFromText(c.text), c.delay) << c.text;
    }
    EXPECT_EQ(FormatTestVcc(45), "4.5V");
    EXPECT_EQ(FormatVectorDelay(7), "07Ms");
}

} // namespace
} // namespace velora
