// SPDX-License-Identifier: GPL-3.0-or-later
//
// The operation driver: runs one device operation from the main window. It
// prepares the programmer (detection, insertion test, FPGA image, gang adapter),
// runs the steps of the operation's sequence through the algorithm table, turns
// each step's progress line into its result, signals a pass or prints a failure
// report, and keeps the program counters.
#pragma once

#include "core/log.h"

#include <cstdint>

namespace velora {

enum OperationCodeValue : int {
    OpBlankCheck = 0,
    OpProgram = 1,
    OpRead = 2,
    OpVerify = 3,
    OpDataCompare = 4,
    OpErase = 5,
    OpSecurity = 6,
    OpEncryption = 7,
    OpAuto = 10,
};

inline constexpr const char* CompareReportName = "COMPARE.VL";
/// The model name of the gang adapter, as the "Change Adaper to" message names it.
inline constexpr const char* GangAdapterModel = "VGA-8";

struct DriverState {
    int32_t TotalCount = 0;
    int32_t SuccessCount = 0;
    int32_t FailureCount = 0;
    /// Units the failing step advanced the buffer index by per device unit: the
    /// blank and erase checks step by 1 whatever the split.
    bool LastStepByOne = false;
    /// The operation RunOperation is running (-1 between operations): a step
    /// that is refused writes the error line of the operation the user chose.
    int Operation = -1;
};

extern DriverState Driver;

/// Runs an operation; returns 1 success, -1 failure (also when the preparation
/// fails), anything else when nothing was done (as after a close signal, when
/// nothing starts).
int RunOperation(LogLineNumber* stepLogLine, int operation);

/// 1 when the programmer is ready for the device, -1 otherwise.
int PrepareOperation();

/// Resets the programmer, sets the step state, moves the page window to the page
/// of BufferStart and notes the number of the step's coming log line.
/// \returns 1, or -1 when the window cannot be moved (the page move has said
///          why): the step is then refused, and its entry must not be called.
int BeginStep(LogLineNumber* stepLogLine);

int ReadStep(LogLineNumber* stepLogLine);
int BlankCheckStep(LogLineNumber* stepLogLine);
int VerifyStep(LogLineNumber* stepLogLine);
int ProgramStep(LogLineNumber* stepLogLine);
int EraseStep(LogLineNumber* stepLogLine);
int SecurityStep(LogLineNumber* stepLogLine);
int EncryptionStep(LogLineNumber* stepLogLine);
int DataCompareStep(LogLineNumber* stepLogLine);

void ReportFailure(LogLineNumber* stepLogLine, int operation);

/// The main window's Option command: preparation, then the device's option entry;
/// "Not supported." and nothing else when the operation mask leaves Option out,
/// nothing at all after a close signal.
void RunOptionCommand(LogLineNumber* stepLogLine);

void ClearCounters();

} // namespace velora
