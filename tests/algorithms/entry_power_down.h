// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check that a family entry takes the socket down on its own way out: each
// entry the selected device offers is called as the driver calls it (after
// BeginStep), but the board is looked at before any reset of the programmer,
// so a supply switch that only the driver's reset after the step would open
// shows. The socket's hazard record shows a power-down in the wrong order (a
// programming level left on a pin once the part's supply is off).
#pragma once

#include "device/device_record.h"
#include "shell/algorithm_table.h"
#include "shell/operation_driver.h"
#include "sim/sim_module.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velora::test {

/// The socket pins with a Vpp or Vcc switch closed, as " 12 28" ("" when
/// none). The ground switches and the DAC levels are not counted: the driver's
/// reset clears them after the step.
inline std::string ClosedSupplySwitches(const sim::SimModule& module)
{
    std::string closed;
    for (int pin = 1; pin <= 48; ++pin) {
        const sim::PinSwitches s = module.Switches(pin);
        if (s.vpp || s.routedVpp || s.vcc || s.dedicatedVcc)
            closed += " " + std::to_string(pin);
    }
    return closed;
}

/// What one entry returned, by the name the check gives it.
using EntryResults = std::vector<std::pair<std::string, int>>;

/// Calls every entry the selected device's row and OperationMask offer, in
/// this order: Run with ModeBlankCheck, Program, Run with ModeVerify, ModeRead
/// and ModeCompare, Erase, Secure; each after BeginStep, as the driver calls
/// it, with no reset of the programmer after it. Whatever an entry returns,
/// every Vpp and Vcc switch must be open when it has returned, with no hazard
/// on the socket. The programmer's preparation (detection, the device's image)
/// must have been made. Ends with the driver's reset.
/// \returns what each entry returned, for a caller that expects results too.
inline EntryResults ExpectEveryEntryOpensTheSupplySwitchesItClosed(sim::SimModule& module)
{
    EntryResults results;
    const AlgorithmEntry* row = FindAlgorithm(Device.AlgorithmNumber);
    EXPECT_NE(row, nullptr);
    if (row == nullptr)
        return results;
    const bool runs = row->Run != AlgReadNotSupported;
    struct Call {
        const char* name;
        bool offered;
        int mode; // the RunMode, or -1 for a step entry
        StepEntry step;
    };
    const Call calls[] = {
        {"blank check", runs && (Device.OperationMask & OpMaskBlankCheck) != 0, ModeBlankCheck, nullptr},
        {"program", row->Program != AlgNotSupported && (Device.OperationMask & OpMaskProgram) != 0, -1, row->Program},
        {"verify", runs && (Device.OperationMask & OpMaskVerify) != 0, ModeVerify, nullptr},
        {"read", runs && (Device.OperationMask & OpMaskRead) != 0, ModeRead, nullptr},
        {"compare", runs && (Device.OperationMask & OpMaskDataCompare) != 0, ModeCompare, nullptr},
        {"erase", row->Erase != AlgNotSupported && (Device.OperationMask & OpMaskErase) != 0, -1, row->Erase},
        {"secure", row->Secure != AlgNotSupported && (Device.OperationMask & OpMaskSecurity) != 0, -1, row->Secure},
    };
    for (const Call& call : calls) {
        if (!call.offered)
            continue;
        LogLineNumber line = 0;
        BeginStep(&line);
        const int result = call.step ? call.step() : row->Run(call.mode);
        results.emplace_back(call.name, result);
        EXPECT_EQ(ClosedSupplySwitches(module), "") << call.name << " (returned " << result << ")";
        EXPECT_TRUE(module.Socket().Hazards().empty())
            << call.name << " (returned " << result << "): " << module.Socket().DescribeHazards();
        module.Socket().ClearHazards(); // the next entry is judged on its own
    }
    ResetProgrammer();
    return results;
}

} // namespace velora::test
