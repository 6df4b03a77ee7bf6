// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/logic/gal_common.h"

#include "buffer/step_state.h"
#include "core/entry_types.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>

namespace velora {

LogicFamilyState LogicFamilies;

void ClearGalPes(GalMemberState& state)
{
    state.GalPes.fill(0);
}

void StoreGalPesBit(GalMemberState& state, int values, int i, int bit)
{
    const int byte = i / 8;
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

void GalClockBit(int bit)
{
    if (bit) {
        WriteReg(RegAddressMid, 2);
        WriteReg(RegAddressMid, 3);
        WriteReg(RegAddressMid, 2);
        WriteReg(RegAddressMid, 0);
    } else {
        WriteReg(RegAddressMid, 0);
        WriteReg(RegAddressMid, 1);
        WriteReg(RegAddressMid, 0);
    }
}

void GalProgramPulse(int regBefore, int regAfter, int width)
{
    WriteReg(RegAddressHigh, regBefore);
    WriteReg(RegControlLines, 5);
    Link.DelayMsOp(static_cast<uint32_t>(width));
    WriteReg(RegControlLines, 1);
    WriteReg(RegAddressHigh, regAfter);
}

void GalLoadStrobe(int low, int high)
{
    WriteReg(RegAddressHigh, low);
    WriteReg(RegAddressHigh, high);
}

void RunGalRegSequence(std::span<const GalRegWrite> steps)
{
    for (const GalRegWrite& s : steps) {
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

void GalPowerOn(int prepareVcc, int switchVcc, int reg2)
{
    PrepareSocket(1, prepareVcc);
    SetVoltages(0, 50, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(RegControlLines, 2);
    SwitchVcc(1, switchVcc);
    WriteReg(RegControlLines, 3);
    WriteReg(RegAddressHigh, reg2);
}

void GalPowerOff(const GalPowerDownSteps& steps, int vcc)
{
    WriteReg(RegControlLines, 3);
    WriteReg(RegAddressMid, 0);
    WriteReg(RegAddressHigh, steps.Reg2);
    if (steps.ClockHigh)
        WriteReg(RegAddressMid, 1);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(steps.VppPin, 0);
    if (steps.ClearReg0)
        WriteReg(RegAddressLow, 0);
    WriteReg(RegAddressHigh, 0);
    SwitchVcc(0, vcc);
    WriteReg(RegControlLines, 2);
    Link.DelayUsOp(100);
    ConnectGround(1);
}

int GalOperationVcc(int mode)
{
    if (mode == ModeProgram) {
        Device.Vccp = 50;
        return 50;
    }
    return Step.StepVcc;
}

} // namespace velora
