// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the Flash families' tables share beyond the round trip: a blank check of
// a programmed chip, and a Data Compare against a chip that differs in one unit.
#pragma once

#include "eprom_fixture.h"
#include "shell/operation_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velora::test {

/// A demo device, a case of a table.
struct DeviceCase {
    const char* name;
    const char* device;
};

class FlashChecks : public FlashTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    /// Two programmed units in a blank chip: the blank check fails with the
    /// driver's report at the first of them.
    void BlankCheckFailsAtTheFirstProgrammedUnit()
    {
        Select(GetParam().device);
        SetRange(0x100, 0x1FF);
        Flash().SetCell(0x1A7, 0x0000);
        Flash().SetCell(0x143, 0x1234 & Mask());

        EXPECT_EQ(Run(OpBlankCheck), -1);
        EXPECT_TRUE(LogHas("Blank check error!")) << LogText();
        const std::string report = Words() ? " Chip addr: 000143h  data: 1234h" : " Chip addr: 000143h  data: 0034h";
        EXPECT_EQ(Count(report), 1) << LogText();
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }

    /// A programmed chip verifies at 4.7 V and 5.3 V, and fails the verify at
    /// 4.0 V and at 6.0 V, outside the part's window, where it drives nothing.
    void VerifyOutsideTheVccWindowFails()
    {
        Select(GetParam().device);
        SetRange(0x100, 0x1FF);
        RandomImage(0x60);
        ASSERT_EQ(Run(OpProgram), 1) << LogText();

        Device.VerifyVcc1 = 47;
        Device.VerifyVcc2 = 53;
        EXPECT_EQ(Run(OpVerify), 1) << LogText();
        for (const int wrong : {40, 60}) {
            Device.VerifyVcc1 = 50;
            Device.VerifyVcc2 = static_cast<uint8_t>(wrong);
            EXPECT_EQ(Run(OpVerify), -1) << LogText();
            char line[48];
            std::snprintf(line, sizeof line, " VCCL(%d.%dV) Verification error!", wrong / 10, wrong % 10);
            EXPECT_TRUE(LogHas(line)) << LogText();
        }
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }

    /// A programmed chip, then one buffer unit changed: the compare file names
    /// that unit alone, with the buffer's and the chip's value.
    void DataCompareNamesTheDifferingUnit()
    {
        Select(GetParam().device);
        SetRange(0x100, 0x1FF);
        const std::vector<uint16_t> image = RandomImage(0x5A);
        ASSERT_EQ(Run(OpProgram), 1) << LogText();
        constexpr uint32_t kUnit = 0x15D;
        const uint16_t chip = image[kUnit - 0x100];
        const auto changed = static_cast<uint16_t>((chip ^ 0x0121) & Mask());
        SetUnit(kUnit, changed);

        TempDir dir;
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        const int result = Run(OpDataCompare);
        const std::vector<uint8_t> report = ReadFileBytes(dir.File(CompareReportName));
        std::filesystem::current_path(previous);

        EXPECT_EQ(result, 1) << LogText();
        char line[40];
        if (Words())
            std::snprintf(line, sizeof line, "%08Xh:(%04X)-(%04X)\r\n", kUnit, unsigned(changed), unsigned(chip));
        else
            std::snprintf(line, sizeof line, "%08Xh:(%02X)-(%02X)\r\n", kUnit, unsigned(changed), unsigned(chip));
        EXPECT_EQ(std::string(report.begin(), report.end()),
                  std::string("Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n") + line);
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }
};

/// A demo device on a gang of three, a case of a table: whether its module
/// reads each socket on its own in a verify, or every socket at once.
struct GangDeviceCase {
    const char* name;
    const char* device;
    bool socketBySocket;
};

/// Each gang socket's chip answers for itself. Three chips hold the buffer's
/// image; then one socket holds one unit that differs, with a 1 where the image
/// has a 0, or a 0 where it has a 1: the verify fails. A module that reads
/// socket by socket names that socket alone; one that reads every socket at
/// once fails each socket's verify, as it cannot tell them apart.
class GangOddSocket : public FlashTest, public ::testing::WithParamInterface<GangDeviceCase> {
protected:
    void OneDifferingUnitFailsTheVerify()
    {
        const GangDeviceCase& c = GetParam();
        Select(c.device, 2);
        SetRange(0x200, 0x2FF);
        std::vector<uint16_t> image = RandomImage(0x6A6);
        constexpr uint32_t kUnit = 0x2A7;
        const auto data = static_cast<uint16_t>(0x5AA5 & Mask());
        image[kUnit - 0x200] = data;
        SetUnit(kUnit, data);
        auto fillAll = [&] {
            for (int s = 0; s < 3; ++s)
                for (uint32_t u = 0; u < image.size(); ++u)
                    Flash(s).SetCell(0x200 + u, image[u]);
        };
        fillAll();
        ASSERT_EQ(Run(OpVerify), 1) << LogText();

        struct Odd {
            int socket;
            uint16_t flip; // the bits of the unit that differ
        };
        const Odd odds[] = {{0, 0x0002}, {1, 0x0001}, {2, 0x0040}, {1, 0x0080}};
        for (const Odd& odd : odds) {
            fillAll();
            Flash(odd.socket).SetCell(kUnit, static_cast<uint16_t>(data ^ odd.flip));
            Log.Lines.clear();
            EXPECT_EQ(Run(OpVerify), -1) << LogText();
            for (int s = 0; s < 3; ++s) {
                const std::string prefix = "Soclet" + std::to_string(s + 1) + " Verification ";
                const bool fails = !c.socketBySocket || s == odd.socket;
                EXPECT_TRUE(LogHas(prefix + (fails ? "error!" : "ok!!")))
                    << "socket " << odd.socket << " flip " << odd.flip << "\n" << LogText();
            }
            EXPECT_FALSE(LogStarts("  Chip addr")) << "no failure report with a gang";
        }
        EXPECT_FALSE(AnySupplyOnTheSocket(module));
    }
};

} // namespace velora::test
