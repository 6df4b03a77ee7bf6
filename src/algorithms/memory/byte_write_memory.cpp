// SPDX-License-Identifier: GPL-3.0-or-later
//
// ByteWriteMemory (algorithm 60): byte-wide memories written one strobed write
// at a time through the bytewrite image, without a page engine, and read back at
// once. Its image counts the address bits above A7 itself (sim/README.md,
// "bytewrite"): the power-up's write of register 1 clears the counter, Program
// writes only the low byte (register 0) for each byte and Run lets the counter
// step, so both reach the device's cells from address 0 on. A range that starts
// elsewhere could not be reached by either and is refused.
#include "algorithms/common/frame.h"
#include "algorithms/memory/page_eeprom.h"
#include "algorithms/memory/page_eeprom_common.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

namespace {

using namespace page_eeprom;

void ByteWriteMemoryPowerDown(int vcc)
{
    UnpowerSocket(vcc);
    ResetProgrammer();
}

auto ByteWriteMemoryPower(int mode)
{
    const int vcc = ModeVcc(mode);
    PowerSocket(0, vcc, kModeIdle);
    WriteReg(Reg::ByteWriteMode, kModeByteWrite);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(20);
    return PowerScope(ByteWriteMemoryPowerDown, vcc);
}

bool RangeFromZero()
{
    if (Config.ChipStart == 0)
        return true;
    RefuseStep(" The range of this device must start at 0.");
    return false;
}

// Register 2 at every 4 KB.
void HighBitsDue(uint32_t a)
{
    if ((a & 0xFFF) == 0)
        WriteReg(Reg::AddressHigh, Bits(a, 16));
}

// Every byte is written, blank ones included, and read back once.
int ByteWriteMemoryProgram()
{
    if (!RangeFromZero())
        return -1;
    const auto power = ByteWriteMemoryPower(ModeProgram);
    WriteReg(Reg::SocketMask, kAllSockets);
    return ProgramPass([](uint32_t a, bool) {
        HighBitsDue(a);
        WriteReg(Reg::AddressLow, Bits(a, 0));
        WriteReg(Reg::ControlLines, kLinesWrite);
        WriteReg(Reg::DataLow, Step.BufferData);
        WriteReg(Reg::ControlLines, kLinesWriteHeld);
        WriteReg(Reg::ControlLines, kLinesWriteEnd);
        WriteReg(Reg::ControlLines, kLinesRead);
        Step.ChipData = ReadReg(Reg::DataLow);
        WriteReg(Reg::ControlLines, kLinesIdle);
        return Step.ChipData == Step.BufferData ? 1 : -1;
    });
}

int ByteWriteMemoryRun(int mode)
{
    if (!RangeFromZero())
        return -1;
    const auto power = ByteWriteMemoryPower(mode);
    WriteReg(Reg::EngineMode, kModeReadStep);
    SelectStepSocket();
    WriteReg(Reg::ControlLines, kLinesRead);
    return ReadPass(mode, [](uint32_t a, bool) {
        HighBitsDue(a);
        Step.ChipData = ReadReg(Reg::DataLow);
    });
}

} // namespace

const FamilyModule ByteWriteMemoryModule = {
    .Tag = "ByteWriteMemory",
    .Run = ByteWriteMemoryRun,
    .Program = ByteWriteMemoryProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
