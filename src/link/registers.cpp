// SPDX-License-Identifier: GPL-3.0-or-later
//
// Frames of the register protocol. There is no acknowledgement: a write cannot
// fail and a read returns whatever the status lines show; only detection decides
// whether a module answers.
#include "link/registers.h"

#include "core/config_options.h"
#include "link/delay.h"
#include "link/link_state.h"
#include "link/module_check.h"
#include "platform/port_io.h"

namespace velora {

LinkState Link;

uint16_t DataPort()
{
    return static_cast<uint16_t>(Config.BasePort);
}

uint16_t StatusPort()
{
    return static_cast<uint16_t>(Config.BasePort + 1);
}

uint16_t ControlPort()
{
    return static_cast<uint16_t>(Config.BasePort + 2);
}

void WriteReg(int reg, int value)
{
    const uint16_t data = DataPort();
    PortOut(data, static_cast<uint8_t>(PortPhaseAddress | (reg & 0x1F)));
    PortOut(data, static_cast<uint8_t>(PortPhaseHigh | ((value >> 4) & 0x0F)));
    PortOut(data, static_cast<uint8_t>(value & 0x0F));
}

int ReadReg(int reg)
{
    // Every poll of the module reads through here: a lost module is read as the
    // empty port it is without touching the port again, so a loop that waits for
    // a bit ends within its own bound at no cost, and a module that stops
    // answering is seen within kModuleCheckInterval accesses whatever the loop.
    if (!ModuleRegistersAnswerEvery())
        return NoAnswerValue;
    const uint16_t data = DataPort();
    const uint16_t status = StatusPort();
    PortOut(data, static_cast<uint8_t>(PortPhaseAddress | (reg & 0x1F)));
    PortOut(data, PortReadHigh);
    const uint8_t s1 = PortIn(status);
    PortOut(data, PortReadLow);
    const uint8_t s2 = PortIn(status);
    return ((s1 & StatusNibbleMask) << 1) | ((s2 & StatusNibbleMask) >> 3);
}

void SetUpperLatch(int reg, int latch, int on)
{
    WriteReg(RegBank, Link.RegisterShadow[RegBank] | BankUpper);
    WriteReg(reg, ((on & 1) << 3) | (latch & 0x07));
    WriteReg(RegBank, Link.RegisterShadow[RegBank] & 0x7F);
}

void LatchControl()
{
    WriteReg(RegControl, Link.RegisterShadow[RegControl]);
    WriteReg(RegControl, Link.RegisterShadow[RegControl] | CtlStrobe);
}

void SwitchOffProgrammingVoltage()
{
    WriteReg(RegBank, EffectiveClockSelect());
    for (int reg = 26; reg <= 31; ++reg)
        WriteReg(reg, 0);
    // The Vcc channels too: some parts take their programming level through a
    // Vcc switch, and the reset opens the supply pin's switch before theirs.
    for (int channel = 1; channel <= 4; ++channel) {
        WriteReg(RegControl, channel - 1);
        WriteReg(RegDacValue, 0);
    }
}

int EffectiveClockSelect()
{
    return Config.ClockSelect >= 0 && Config.ClockSelect <= 2 ? Config.ClockSelect : 1;
}

void ResetProgrammer()
{
    Link.RegisterShadow.fill(0);
    for (int reg = 0; reg <= 11; ++reg)
        WriteReg(reg, 0);

    const int clock = EffectiveClockSelect();
    Link.RegisterShadow[RegBank] = static_cast<uint8_t>(clock);
    WriteReg(RegBank, clock | BankUpper);
    for (int reg = 16; reg <= 31; ++reg)
        for (int latch = 0; latch <= 7; ++latch)
            WriteReg(reg, latch);
    WriteReg(RegBank, Link.RegisterShadow[RegBank] & 0x7F);

    for (int latch = 0; latch <= 7; ++latch)
        WriteReg(RegSupplyLatch, latch);
    for (int reg = 26; reg <= 31; ++reg)
        WriteReg(reg, 0);

    for (int channel = 1; channel <= 4; ++channel) {
        WriteReg(RegControl, channel - 1);
        WriteReg(RegDacValue, 0);
    }
    // Bias toward low while idle; the shadow stays 0, so the next RegControl built
    // from it (a DAC selection) drops the bias again.
    WriteReg(RegControl, CtlBiasPullDown);
    SetTimerBase(1, 10);
}

} // namespace velora
