// SPDX-License-Identifier: GPL-3.0-or-later
//
// EeEprom16 (algorithms 3 and 4): electrically erasable 16-bit EPROMs, words
// through the eprom16 image's address counter (registers 0-2) and its data
// registers 6 and 7. The erase gives erase pulses with the erase level on socket
// pin 35 (40-pin packages) or 37, going on with the next word after each pulse,
// until every word reads FFFFh.
#include "algorithms/common/frame.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/eprom_pulse_common.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

namespace {

using namespace eprom;

constexpr uint16_t kErasedWord = 0xFFFF;
constexpr int kEraseLevel = 140; // 14.0 V
constexpr uint32_t kErasePulseUs = 50000;
constexpr int kErasePulseLimit = 20;
constexpr int kPinCountErasePin35 = 40;

void EeEprom16PowerUp(int vcc)
{
    PowerSocket(vcc, 0);
    AddressCounterPreset();
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(10);
}

// Powers up for `mode`; the scope powers down again, with the programming
// voltage, which every entry switches on after power-up, off first.
auto EeEprom16Power(int mode)
{
    const int vcc = ModeVcc(mode);
    EeEprom16PowerUp(vcc);
    return PowerScope(
        [](int switchedVcc) {
            SwitchVpp(kOff, 0);
            AddressCounterPowerDown(switchedVcc);
        },
        vcc);
}

void EeEprom16Pulse(uint32_t width)
{
    WriteReg(RegControlLines, kLinesProgram);
    Wait(width);
}

void EeEprom16ReadWordData()
{
    Step.ChipData = ReadReg(RegDataLow);
    Step.ChipData += 256 * ReadReg(RegDataHigh);
}

void EeEprom16ReadWord()
{
    WriteReg(RegControlLines, kLinesIdle);
    EeEprom16ReadWordData();
}

int EeEprom16ProgramWord(uint32_t address)
{
    WriteReg(RegAddressLow, Bits(address, 0));
    WriteReg(RegAddressMid, Bits(address, 8));
    WriteReg(RegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(RegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
    return PulseUntilRight(TriesBelowPulseCount(), EeEprom16Pulse, [] {
        EeEprom16ReadWord();
        return Step.ChipData == Step.BufferData;
    });
}

void EeEprom16UpperAddress(uint32_t a)
{
    if ((a & 0xFF) == 0) {
        WriteReg(RegAddressMid, Bits(a, 8));
        WriteReg(RegAddressHigh, Bits(a, 16));
    }
}

int EeEprom16Program()
{
    const auto power = EeEprom16Power(ModeProgram);
    SwitchVpp(kOn, DeviceVpp());
    if (Device.SubVariant == 0)
        WriteReg(RegSocketMask, kAllSockets);
    return ProgramPass<UnitWidth::Word>([](uint32_t a, bool) {
        EeEprom16UpperAddress(a);
        return Step.BufferData == Step.BlankWordValue ? 1 : EeEprom16ProgramWord(a);
    });
}

int EeEprom16Run(int mode)
{
    const auto power = EeEprom16Power(mode);
    SwitchVpp(kOn, power.Vcc());
    WriteReg(RegMode, kModeReadStep);
    SelectStepSocket();
    WriteReg(RegControlLines, kLinesRead);
    return ReadPass<UnitWidth::Word>(mode, [](uint32_t a, bool) {
        if ((a & 0xFFFF) == 0)
            WriteReg(RegAddressHigh, Bits(a, 16));
        EeEprom16ReadWordData();
    });
}

// The scan goes on with the next word after each erase pulse.
int EeEprom16Erase()
{
    const bool pin35 = DevicePackage().PinCount == kPinCountErasePin35;
    const int erasePin = pin35 ? 35 : 37;
    const int channel = pin35 ? DacVppOdd : DacVppEven;
    const auto power = EeEprom16Power(ModeProgram);
    SwitchVpp(kOn, kEraseLevel);
    SetVoltage(channel, kEraseLevel);
    Link.DelayUsOp(50);
    if (Device.SubVariant == 0)
        WriteReg(RegSocketMask, kAllSockets);
    int pulses = 0;
    return AddressPass([&](uint32_t a, bool) {
        EeEprom16UpperAddress(a);
        WriteReg(RegAddressLow, Bits(a, 0));
        EeEprom16ReadWord();
        if (Step.ChipData == kErasedWord)
            return 1;
        WriteReg(RegAddressLow, 0x00);
        SwitchVppPin(erasePin, kOn);
        EeEprom16Pulse(kErasePulseUs);
        SwitchVppPin(erasePin, kOff);
        return ++pulses == kErasePulseLimit ? -1 : 1;
    });
}

} // namespace

const FamilyModule EeEprom16Module = {"EeEprom16", EeEprom16Run, EeEprom16Program, EeEprom16Erase,
                                      nullptr,     nullptr,      nullptr};

} // namespace velora
