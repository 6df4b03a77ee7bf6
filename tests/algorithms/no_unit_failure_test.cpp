// SPDX-License-Identifier: GPL-3.0-or-later
//
// Failures that name no unit, through the operation driver: an empty socket
// leaves the part's device select unacknowledged or its identification
// unmatched, a secured part or a signature that asks for levels beyond the
// part's class is refused, and the module ends the step with the line that says
// so. The log holds the operation's error line and that line, no failure report
// of a chip and a buffer address nobody compared, and a programmed device still
// counts as failed.
#include "algorithms/eprom_fixture.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "shell/operation_driver.h"
#include "sim/logic/pld_chips.h"
#include "sim/mcu/at90s_chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace velora::test {
namespace {

struct NoUnitRow {
    const char* name;
    int kind;
    const char* device; // of the demo library
    int operation;
    const char* errorLine;
    const char* reason; // the module's own line
    /// What sits in the socket in place of the selected device's blank chip;
    /// null leaves the socket empty.
    void (*socket)(sim::SimModule&) = nullptr;
};

void PrintTo(const NoUnitRow& r, std::ostream* os)
{
    *os << r.name;
}

constexpr const char* kNoAnswer = " The part does not answer: its device select is not acknowledged.";

// The blank AT90S of the socket with its lock bit 1 programmed.
void SecuredAt90s(sim::SimModule& module)
{
    auto* chip = dynamic_cast<sim::At90sChip*>(module.Socket().Chip());
    ASSERT_NE(chip, nullptr);
    chip->SetLockBits(1);
}

// A 6001-type part whose code-5 signature asks for 19.5 V to program (code 29).
void Gal6001Above16V5(sim::SimModule& module)
{
    module.Socket().InsertCentred(sim::MakeGal6001({0, 5, 64, 0xA1, 0x68, 0xBA, 0x03}));
}

// clang-format off
const NoUnitRow kNoUnitRows[] = {
    {"TwoWirePlain",      KindEprom, "24C02",      OpBlankCheck, "Blank check error!",  kNoAnswer},
    {"TwoWireFlash",      KindEprom, "X24F016",    OpProgram,    "Program error!",      kNoAnswer},
    {"TwoWireProtect",    KindEprom, "X24645",     OpVerify,     "Verification error!", kNoAnswer},
    {"ConfigEepromId",    KindEprom, "AT17C65",    OpProgram,    "Program error!",      " Invalid device ID."},
    {"ConfigPromId",      KindEprom, "XC1765",     OpVerify,     "Verification error!", " Manufacturer or Device ID Error."},
    {"ConfigPromTextId",  KindEprom, "EPC1064",    OpBlankCheck, "Blank check error!",  " Invalid Chip ID"},
    {"FlashMcuId",        KindMicro, "AT89C51",    OpProgram,    "Program error!",      " Incorrect device ID."},
    {"TwentyPinMcuId",    KindMicro, "AT89C2051",  OpVerify,     "Verification error!", " Incorrect device ID."},
    {"AvrMcuId",          KindMicro, "AT90S2313",  OpBlankCheck, "Blank check error!",  " Incorrect device ID."},
    {"W78McuId",          KindMicro, "W78E52",     OpProgram,    "Program error!",      " Device secured or incorrect device."},
    {"PldIdByte",         KindPld,   "PALCE16V8",  OpProgram,    "Program error!",      " Incorrect device ID"},
    {"PldStoredId",       KindPld,   "ATF1500",    OpVerify,     "Verification error!", " Invalid Chip ID."},
    {"GalSignature",      KindPld,   "GAL22V10",   OpProgram,    "Program error!",      " Incorrect device ID"},
    {"AtfStoredTextId",   KindPld,   "ATF16V8CZ",  OpVerify,     "Verification error!", " Invalid Chip ID."},
    {"EpldListCode",      KindPld,   "EPLD 251",   OpBlankCheck, "Blank check error!",  " Manufacturer's Code Error!"},
    {"EeEpldMaskList",    KindPld,   "EE EPLD 253", OpProgram,   "Program error!",      " Manufacturer's Code Error!"},
    {"Gal6001Level",      KindPld,   "GAL6001",    OpVerify,     "Verification error!", " Programming voltage 19.5V is above 16.5V", Gal6001Above16V5},
    {"AvrMcuSecured",     KindMicro, "AT90S2313",  OpVerify,     "Verification error!", " Device Secured!(Lock bit 1)", SecuredAt90s},
};
// clang-format on

class NoUnitFailureTest : public EpromTest, public ::testing::WithParamInterface<NoUnitRow> {};

TEST_P(NoUnitFailureTest, LogsTheErrorLineAndTheReasonWithoutAFailureReport)
{
    const NoUnitRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(Select(r.device, 0, r.kind));
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    if (r.socket)
        ASSERT_NO_FATAL_FAILURE(r.socket(module));
    else
        module.Socket().Remove();
    ClearCounters();
    Log.Lines.clear();

    EXPECT_EQ(Run(r.operation), -1);
    const auto error = std::find(Log.Lines.begin(), Log.Lines.end(), r.errorLine);
    ASSERT_NE(error, Log.Lines.end()) << LogText();
    EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), r.reason), Log.Lines.end()) << LogText();
    for (const std::string& line : Log.Lines) {
        EXPECT_EQ(line.find("addr:"), std::string::npos) << LogText();
        EXPECT_EQ(line.find("Fail address"), std::string::npos) << LogText();
    }
    if (r.operation == OpProgram) {
        EXPECT_EQ(Driver.TotalCount, 1);
        EXPECT_EQ(Driver.FailureCount, 1);
    }
    EXPECT_TRUE(SocketIdle());
}

INSTANTIATE_TEST_SUITE_P(Families, NoUnitFailureTest, ::testing::ValuesIn(kNoUnitRows),
                         [](const ::testing::TestParamInfo<NoUnitRow>& p) { return std::string(p.param.name); });

} // namespace
} // namespace velora::test
