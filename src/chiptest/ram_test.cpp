// SPDX-License-Identifier: GPL-3.0-or-later
#include "chiptest/ram_test.h"

#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "chiptest/vector_engine.h"
#include "core/log.h"
#include "core/window_interface.h"
#include "link/detect.h"
#include "link/download.h"
#include "link/insertion_test.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstring>

namespace velora {

// clang-format off
constexpr RamType RamTypeTable[RamTypeCount] = {
    // list text              image  Vcc  Gnd  steps      row   kind
    {"DRAM4164(64K*1)",       351,   24,  32,  0x10000,   256,  RamDramX1},
    {"DRAM41256(256K*1)",     351,   24,  32,  0x40000,   512,  RamDramX1},
    {"DRAM41000(1M*1)",       352,   24,  33,  0x100000,  1024, RamDramX1},
    {"DRAM44000(4M*1)",       353,   24,  34,  0x400000,  1024, RamDramX1},
    {"DRAM41416(16K*4)",      354,   24,  33,  0x800,     256,  RamDramX4},
    {"DRAM41464(64K*4)",      354,   24,  33,  0x2000,    256,  RamDramX4},
    {"DRAM414256(256K*4)",    355,   24,  34,  0x8000,    512,  RamDramX4},
    {"SRAM6116(2K*8)",        350,   36,  24,  0x1000,    0,    RamSramX8},
    {"SRAM6164(8K*8)",        350,   38,  24,  0x2000,    0,    RamSramX8},
    {"SRAM61256(32K*8)",      350,   38,  24,  0x8000,    0,    RamSramX8},
    {"SRAM610000(128K*8)",    350,   40,  24,  0x20000,   0,    RamSramX8},
};
// clang-format on

namespace {

// Registers of the RAM images (their tables: sim/README.md).
constexpr int kRamData = 3;
constexpr int kRamControl = 4;
constexpr int kRamBlock = 5;
constexpr int kSramWiring = 5; // sram8: bit 0 the 24-pin wiring
constexpr int kRamNextCell = 6;
constexpr int kRamNextRow = 7;
// Register 4: the image drives the bus (1), with its control lines idle (3).
constexpr int kRamBusDriven = 1;
constexpr int kRamBusIdle = 3;
constexpr int kDramWakeUpCycles = 100;
constexpr uint32_t kProgressSteps = 256;
// Contacts a pin needs with other pins to count as touching a chip.
constexpr int kRamProbeThreshold = 2;

bool ValidType(int t)
{
    return t >= 0 && t < RamTypeCount;
}

bool LoadImage(int n)
{
    return Link.CurrentDownloadNumber == n || DownloadConfiguration(n) == 1;
}

// The two checks of one step, by RamKind: the values written to the data
// register (a second one when `then` is not negative), whether a block cycle
// follows (the 4-bit parts), and what the data register must read then.
struct StepCheck {
    uint8_t write;
    int16_t then;
    bool block;
    uint8_t expect;
};
// clang-format off
constexpr StepCheck kStepChecks[3][2] = {
    /* RamDramX1 */ {{0x01,  0x00, false, 0x01}, {0x01, -1, false, 0x00}},
    /* RamDramX4 */ {{0x05,  -1,   true,  0x05}, {0x0A, -1, true,  0x0A}},
    /* RamSramX8 */ {{0x55,  -1,   false, 0x55}, {0xAA, -1, false, 0xAA}},
};
constexpr uint8_t kReadMask[3] = {0x01, 0x0F, 0xFF};
// clang-format on

// One step of the walk; false when a read does not match.
bool TestStep(const RamType& type, uint32_t s)
{
    for (const StepCheck& check : kStepChecks[type.Kind]) {
        WriteReg(kRamData, check.write);
        if (check.then >= 0)
            WriteReg(kRamData, check.then);
        if (check.block)
            WriteReg(kRamBlock, 0);
        if ((ReadReg(kRamData) & kReadMask[type.Kind]) != check.expect)
            return false;
    }
    WriteReg(kRamNextCell, 0);
    if (type.RowLength != 0 && s % type.RowLength == type.RowLength - 1)
        WriteReg(kRamNextRow, 0);
    return true;
}

// The progress report of the walk: the status bar, and a chance for the user to
// break.
int ReportRamProgress(uint32_t s, uint32_t total)
{
    ShowTestProgress(s, total);
    if (Step.UserBreak)
        return 3;
    Window().ProcessEvents();
    return Step.UserBreak ? 3 : 1;
}

} // namespace

void SetupRamSocket(int t)
{
    if (!ValidType(t))
        return;
    const RamType& type = RamTypeTable[t];
    PrepareSocket(0, 33);
    SetVoltages(0, 0, 50, 50);
    SwitchGroundPin(type.GndPin, 1);
    Link.DelayMsOp(100);
    switch (t) {
    case 7: WriteReg(kSramWiring, 1); break;      // the 24-pin wiring
    case 8: WriteReg(RegAddressMid, 0x20); break; // address bit 13: the second chip enable
    case 10: WriteReg(RegAddressHigh, 6); break;  // the 32-pin wiring, second chip enable
    default: break;
    }
    WriteReg(kRamControl, kRamBusDriven);
    SwitchVccPin(type.VccPin, 1);
    Link.DelayMsOp(100);
}

void ReleaseRamSocket(int t)
{
    if (!ValidType(t))
        return;
    SwitchVccPin(RamTypeTable[t].VccPin, 0);
    SwitchGroundPin(RamTypeTable[t].GndPin, 0);
}

int RunRamTest(int t)
{
    if (!ValidType(t))
        return RamTestDefective;
    const RamType& type = RamTypeTable[t];
    if (DetectProgrammer(DetectQuiet) != 1)
        return RamTestNoProgrammer;
    if (!LoadImage(PinConfigDownloadNumber))
        return LinkUp() ? RamTestNotReady : RamTestNoProgrammer;
    PinMap map;
    ProbeSocketPins(map, kRamProbeThreshold);
    // An empty port reads as an empty socket, and every cell of the walk as a
    // bad one: a module that stopped answering is reported as such, first.
    if (!CheckModuleAnswers())
        return RamTestNoProgrammer;
    if (std::memchr(map, 'G', SocketPinCount) == nullptr)
        return RamTestSocketEmpty;
    if (!LoadImage(static_cast<int>(type.ConfigImage)))
        return LinkUp() ? RamTestNotReady : RamTestNoProgrammer;

    Step.UserBreak = 0;
    ResetProgrammer();
    SetupRamSocket(t);
    WriteReg(kRamControl, kRamBusIdle);
    if (type.Kind == RamDramX1)
        for (int i = 0; i < kDramWakeUpCycles; ++i)
            WriteReg(kRamData, 1);

    int result = RamTestGood;
    for (uint32_t s = 0; s < type.AddressCount; ++s) {
        if (s % kProgressSteps == 0) {
            const int progress = ReportRamProgress(s, type.AddressCount);
            if (progress != 1) {
                result = progress == 3 ? RamTestBreak : RamTestDefective;
                break;
            }
        }
        if (!TestStep(type, s)) {
            result = RamTestDefective;
            break;
        }
    }
    if (result != RamTestBreak && !CheckModuleAnswers())
        result = RamTestNoProgrammer;
    if (result == RamTestGood)
        ShowTestProgress(type.AddressCount - 1, type.AddressCount);

    ReleaseRamSocket(t);
    ResetProgrammer();
    return result;
}

int RamTestClick(int t)
{
    const int result = RunRamTest(t);
    switch (result) {
    case RamTestGood: LogMessage("Good Memory!"); break;
    case RamTestDefective: LogMessage("Defective Memory!"); break;
    case RamTestBreak: LogMessage("User Break!"); break;
    case RamTestSocketEmpty: LogMessage("Socket is empty!"); break;
    case RamTestNoProgrammer:
        LogMessage("%s", CommunicationErrorText);
        LogMessage("Break!");
        break;
    default: LogMessage("Break!"); break;
    }
    ClearStatusBar();
    return result;
}

} // namespace velora
