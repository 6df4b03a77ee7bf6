// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/logic/gal_common.h"

#include "algorithms/logic/gal_registers.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>

namespace velora {

using Reg = GalRegisters;

void ClearGalPes(GalMemberState& state)
{
    state.GalPes.fill(0);
}

// Bits fill each byte from the lowest up: i = 37 lands in byte 4, bit 5. A 0 clears its bit, so a
// repeated read overwrites the earlier value; positions past `values` bytes or past the array are
// dropped.
void StoreGalPesBit(GalMemberState& state, int values, int i, int bit)
{
    const int byte = i / 8;
    // i needs its own test because -1 / 8 rounds to 0 and would pass as byte 0.
    if (i < 0 || byte >= values || byte >= static_cast<int>(state.GalPes.size()))
        return;
    if (bit & 1)
        state.GalPes[static_cast<size_t>(byte)] |= 1 << (i % 8);
    else
        state.GalPes[static_cast<size_t>(byte)] &= ~(1 << (i % 8));
}

int GalPesBit(const GalMemberState& state, int i)
{
    const int byte = i / 8;
    if (i < 0 || byte >= static_cast<int>(state.GalPes.size()))
        return 0;
    return (state.GalPes[static_cast<size_t>(byte)] >> (i % 8)) & 1;
}

// The data level (value 2) is set before the clock (value 1) rises and held until it has fallen;
// both lines end low, ready for the next bit.
void GalClockBit(int bit)
{
    if (bit) {
        WriteReg(Reg::SerialLines, 2);
        WriteReg(Reg::SerialLines, 3);
        WriteReg(Reg::SerialLines, 2);
        WriteReg(Reg::SerialLines, 0);
    } else {
        WriteReg(Reg::SerialLines, 0);
        WriteReg(Reg::SerialLines, 1);
        WriteReg(Reg::SerialLines, 0);
    }
}

// `width` is in DelayMsOp units and lasts while the control lines hold 5; the strobe pattern
// changes only before and after that.
void GalProgramPulse(int regBefore, int regAfter, int width)
{
    WriteReg(Reg::StrobeLines, regBefore);
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::StrobeLines, regAfter);
}

void GalLoadStrobe(int low, int high)
{
    WriteReg(Reg::StrobeLines, low);
    WriteReg(Reg::StrobeLines, high);
}

void RunGalRegSequence(std::span<const GalRegWrite> steps)
{
    for (const GalRegWrite& s : steps) {
        // An entry with this marker is a pause, not a register write: {GalDelayMs, 100} holds the
        // lines as the entries before it left them.
        if (s.Reg == GalDelayMs)
            Link.DelayMsOp(static_cast<uint32_t>(s.Value));
        else
            WriteReg(s.Reg, s.Value);
    }
}

bool GalListHas(std::span<const uint8_t> list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

int PrintGalSignature(int checkResult, int algorithmCode, int deviceCode, int manufacturerCode)
{
    (void)algorithmCode, (void)deviceCode, (void)manufacturerCode;
    return checkResult == -1 ? FailWithoutUnit(" Incorrect device ID") : checkResult;
}

void GalPowerOn(int prepareVcc, int switchVcc, int reg2)
{
    PrepareSocket(1, prepareVcc);
    SetVoltages(0, 50, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::ControlLines, 2);
    SwitchVcc(1, switchVcc);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::StrobeLines, reg2);
}

// The programming voltage is lowered and its pin switched off while Vcc is still on; the control
// lines return to 2 only after Vcc is off, the reverse of GalPowerOn.
void GalPowerOff(const GalPowerDownSteps& steps, int vcc)
{
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::SerialLines, 0);
    WriteReg(Reg::StrobeLines, steps.Reg2);
    if (steps.ClockHigh)
        WriteReg(Reg::SerialLines, 1);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(steps.VppPin, 0);
    if (steps.ClearReg0)
        WriteReg(Reg::ModeLines, 0);
    WriteReg(Reg::StrobeLines, 0);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayUsOp(100);
    ConnectGround(1);
}

int GalOperationVcc(int mode)
{
    // Programming also changes the device record: 50 is 5.0 V in 0.1 V units, stored as 500. Other
    // modes leave the record alone.
    if (mode == ModeProgram) {
        Device.Vccp = 50 * 10; // the record keeps it in 0.01 V
        return 50;
    }
    return Step.StepVcc;
}

} // namespace velora
