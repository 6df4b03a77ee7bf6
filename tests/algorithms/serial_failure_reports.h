// SPDX-License-Identifier: GPL-3.0-or-later
//
// The failure reports of the serial memory families, over whichever demo device
// the fixture has selected: a blank check of a programmed chip fails at the
// first unit that is not blank, and a Data Compare against a chip that differs
// in one unit lists exactly that unit.
#pragma once

#include "algorithms/eprom_fixture.h"
#include "buffer/data_buffer.h"
#include "core/log.h"
#include "shell/operation_driver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace velora::test {

/// The unit that the checks below make differ: 23h, or one past the middle of
/// a smaller device.
inline uint32_t ReportedUnit()
{
    return std::min<uint32_t>(0x23, Device.DeviceSize / 2 + 3);
}

/// The two checks on a fixture derived from EpromTest.
template <class Fixture>
class FailureReportChecks : public Fixture {
protected:
    /// Programs a blank image but for one unit at ReportedUnit(), then
    /// blank-checks.
    void ExpectBlankCheckFailsAtTheProgrammedUnit()
    {
        this->SetRange(0, Device.DeviceSize - 1);
        const uint32_t unit = ReportedUnit();
        ASSERT_EQ(FillBuffer(0, Config.BufferEnd, 0xFF), 1);
        const uint16_t value = this->Words() ? 0x5A5A : 0x005A;
        this->SetUnit(unit, value);
        ASSERT_EQ(this->Run(OpProgram), 1) << this->LogText();
        EXPECT_EQ(this->Run(OpBlankCheck), -1);
        EXPECT_TRUE(this->LogHas("Blank check error!"));
        EXPECT_TRUE(this->LogHas(FormatText(" Chip addr: %06Xh  data: %04Xh", unit, value)))
            << this->LogText();
    }

    /// Programs a random image, changes the buffer's unit at ReportedUnit() and
    /// compares: the report names that ReportedUnit() and no other.
    void ExpectCompareNamesTheOneDifferingUnit()
    {
        this->SetRange(0, Device.DeviceSize - 1);
        const uint32_t unit = ReportedUnit();
        const uint16_t mask = this->Words() ? 0xFFFF : 0xFF;
        this->RandomUnits(0xC0DE, mask);
        ASSERT_EQ(this->Run(OpProgram), 1) << this->LogText();
        const uint16_t chip = this->Unit(unit);
        const auto buffer = static_cast<uint16_t>((chip ^ 0x0101) & mask);
        this->SetUnit(unit, buffer);
        TempDir dir;
        const auto cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        const int compared = this->Run(OpDataCompare);
        const auto report = ReadFileBytes(dir.File(CompareReportName));
        std::filesystem::current_path(cwd);
        ASSERT_EQ(compared, 1) << this->LogText();
        const std::string line = this->Words() ? FormatText("%08Xh:(%04X)-(%04X)\r\n", unit, buffer, chip)
                                               : FormatText("%08Xh:(%02X)-(%02X)\r\n", unit, buffer, chip);
        EXPECT_EQ(std::string(report.begin(), report.end()),
                  "Compare file\r\nAddress : (Buffer data)-(Chip data)\r\n" + line);
    }
};

} // namespace velora::test
