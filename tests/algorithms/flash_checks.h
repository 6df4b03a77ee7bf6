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

} // namespace velora::test
