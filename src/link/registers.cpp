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

void SendRegister(int reg, int value)
{
    const uint16_t data = DataPort();
    PortOut(data, static_cast<uint8_t>(PortPhaseAddress | (reg & 0x1F)));
    PortOut(data, static_cast<uint8_t>(PortPhaseHigh | ((value >> 4) & 0x0F)));
    PortOut(data, static_cast<uint8_t>(value & 0x0F));
}

void WriteReg(int reg, int value)
{
    // A run of writes with no read or wait among them (a fuse row clocked in, a
    // chip cleared) meets the lost-module check too. A lost module takes no
    // frame, so once the link is lost a family's writes are not sent: its loop
    // ends at host speed, and only the programmer's reset (below) still goes out,
    // for a module whose registers answer while its timer does not.
    if (!ModuleTakesWrites())
        return;
    SendRegister(reg, value);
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
    SendRegister(RegBank, EffectiveClockSelect());
    for (int reg = 26; reg <= 31; ++reg)
        SendRegister(reg, 0);
    // The Vcc channels too: some parts take their programming level through a
    // Vcc switch, and the reset opens the supply pin's switch before theirs.
    for (int channel = 1; channel <= 4; ++channel) {
        SendRegister(RegControl, channel - 1);
        SendRegister(RegDacValue, 0);
    }
}

void SwitchSocketOff()
{
    SwitchOffProgrammingVoltage();
    ResetProgrammer();
}

int EffectiveClockSelect()
{
    return Config.ClockSelect >= 0 && Config.ClockSelect <= 2 ? Config.ClockSelect : 1;
}

void ResetProgrammer()
{
    // A module lost in the middle of an entry took none of the family's last
    // writes, its power-down among them: the programming levels go first, as at
    // detection, so the reset never opens a part's supply pin while another pin
    // still holds a programming level.
    if (Link.LinkLost)
        SwitchOffProgrammingVoltage();
    Link.RegisterShadow.fill(0);
    for (int reg = 0; reg <= 11; ++reg)
        SendRegister(reg, 0);

    const int clock = EffectiveClockSelect();
    Link.RegisterShadow[RegBank] = static_cast<uint8_t>(clock);
    SendRegister(RegBank, clock | BankUpper);
    for (int reg = 16; reg <= 31; ++reg)
        for (int latch = 0; latch <= 7; ++latch)
            SendRegister(reg, latch);
    SendRegister(RegBank, Link.RegisterShadow[RegBank] & 0x7F);

    for (int latch = 0; latch <= 7; ++latch)
        SendRegister(RegSupplyLatch, latch);
    for (int reg = 26; reg <= 31; ++reg)
        SendRegister(reg, 0);

    for (int channel = 1; channel <= 4; ++channel) {
        SendRegister(RegControl, channel - 1);
        SendRegister(RegDacValue, 0);
    }
    // Bias toward low while idle; the shadow stays 0, so the next RegControl built
    // from it (a DAC selection) drops the bias again.
    SendRegister(RegControl, CtlBiasPullDown);
    SetTimerBase(1, 10);
}

} // namespace velora
