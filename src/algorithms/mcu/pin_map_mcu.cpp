// SPDX-License-Identifier: GPL-3.0-or-later
//
// PinMapMcu (algorithm 190) and PinMapMcuSecure (191): a 40-pin microcontroller
// with up to 8 KB of EPROM driven pin by pin through the pin image: bus 0 the
// address A0-A12, bus 1 the data, control pins driven low or high, and the
// programming voltage switched onto socket pin 40 (for each pulse on 190, for
// the whole program pass on 191). 191 drives other control pins, reads its
// security level on socket pin 39 with pin 16 at the programming voltage at
// every power-up (level 0: secured, and the entry refuses), and has a Secure
// entry.
//
// The programmer's reset leaves every socket pin driven low, the part's supply
// pins included, so the power-up releases all socket pins before a supply is
// switched (no driver fights Vcc or a programming voltage); and a pin is
// released before the programming voltage is switched onto it, and driven
// again after (pin 40, which is also 190's read strobe), as is the data bus
// before the security level is read after the security write.
#include "algorithms/mcu/pin_map_mcu.h"

#include "algorithms/common/frame.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

constexpr int AddressBus = 0;
constexpr int DataBus = 1;
constexpr int VppPin = 40;        // onto channel 2
constexpr int SecurityVppPin = 16; // 191: raised to show or program the security level
constexpr int SecurityPin = 39;    // 191: the security level, 0 secured
constexpr int RunLowPin = 26;      // held low during a whole Run pass
constexpr int RestLevel = 50;
constexpr uint32_t SecureAddress = 0x1DFF;
constexpr int SecureData = 0xFC;

struct PinMapMember {
    /// Released, then driven high, at power-up, in this order; 0 ends.
    std::array<int, 11> released;
    std::array<int, 5> high;
    int readStrobe;   // low while reading
    int programStrobe; // low for the pulse width
    bool vppForWholePass;
    bool security;
};

// clang-format off
constexpr PinMapMember kPinMapMcu = {
    {4, 5, 6, 7, 8, 9, 22, 29, 41, 42},     {43, 40, 19, 26, 15}, 40, 26, false, false};
constexpr PinMapMember kPinMapMcuSecure = {
    {4, 5, 6, 7, 8, 9, 22, 29, 41, 42, 43}, {40, 19, 26, 15},     15, 19, true,  true};
// clang-format on

void DefineBuses()
{
    DefinePinBus(AddressBus, 25, 24, 23, 14, 13, 12, 11, 10, 31, 30, 27, 28, 20, 0);
    DefinePinBus(DataBus, 32, 33, 34, 35, 36, 37, 38, 39, 0);
}

void PinMapPowerDown(int vcc)
{
    SwitchVcc(0, vcc);
}

void PinMapPowerUp(const PinMapMember& m, int vcc)
{
    DefineBuses();
    PrepareSocket(1, vcc);
    ConnectGround(1);
    SetVoltages(0, 0, 0, 0);
    // The data bus first: released, the supply pins float up to the bias and the
    // part may drive its data pins.
    ReleasePinBus(DataBus, 0, 7);
    ReleasePins(1, SocketPinCount);
    for (const int pin : m.released)
        if (pin)
            SetPin(pin, PinRelease);
    for (const int pin : m.high)
        if (pin)
            SetPin(pin, PinHigh);
    Link.DelayMsOp(100);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(20);
}

/// Pin 40 onto the programming voltage, released first and with the rail at the
/// programming voltage before the switch closes (the idle rail would pull 190's
/// read strobe low for a moment, and the chip would drive its data pins against
/// the data of the pulse); or back, driven high.
void VppOnPin40(bool on)
{
    if (on) {
        SetPin(VppPin, PinRelease);
        SetVoltage(DacVppEven, DeviceVpp());
        SwitchSupply(DacVppEven, VppPin, 1, DeviceVpp());
    } else {
        SwitchSupply(DacVppEven, VppPin, 0, RestLevel);
        SetPin(VppPin, PinHigh);
    }
}

/// The security level (191): 0 secured.
int ReadSecurity()
{
    WritePinBus(AddressBus, 0, 12, 0);
    for (const int pin : {26, 15, 19})
        SetPin(pin, PinLow);
    SwitchSupply(DacVppEven, SecurityVppPin, 1, DeviceVpp());
    const int level = ReadPin(SecurityPin);
    SwitchSupply(DacVppEven, SecurityVppPin, 0, RestLevel);
    for (const int pin : {26, 15, 19})
        SetPin(pin, PinHigh);
    return level;
}

/// Powers up; 191 refuses a secured chip (the scope has powered down then).
template <typename Scope>
bool PinMapPower(const PinMapMember& m, Scope& power)
{
    PinMapPowerUp(m, power.Vcc());
    if (m.security && ReadSecurity() == 0) {
        power.Down();
        FailWithoutUnit(" Device Secured!");
        return false;
    }
    return true;
}

void PinMapAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WritePinBus(AddressBus, 8, 12, static_cast<int>(address >> 8));
    WritePinBus(AddressBus, 0, 7, static_cast<int>(address & 0xFF));
}

void PinMapReadByte(const PinMapMember& m)
{
    SetPin(m.readStrobe, PinLow);
    Step.ChipData = ReadPinBus(DataBus, 0, 7);
    SetPin(m.readStrobe, PinHigh);
}

void PinMapPulse(const PinMapMember& m, uint32_t width)
{
    WritePinBus(DataBus, 0, 7, Step.BufferData);
    if (!m.vppForWholePass)
        VppOnPin40(true);
    SetPin(m.programStrobe, PinLow);
    Link.DelayPulseUsOp(width);
    SetPin(m.programStrobe, PinHigh);
    if (!m.vppForWholePass)
        VppOnPin40(false);
}

/// Up to PulseCount - 1 pulses, each read back; after the match one more pulse.
int PinMapProgramByte(const PinMapMember& m)
{
    const auto width = static_cast<uint32_t>(Device.PulseWidth);
    for (int n = 1; n <= Device.PulseCount - 1; ++n) {
        PinMapPulse(m, width);
        ReleasePinBus(DataBus, 0, 7);
        if (!m.vppForWholePass)
            SetPin(RunLowPin, PinLow);
        PinMapReadByte(m);
        if (!m.vppForWholePass)
            SetPin(RunLowPin, PinHigh);
        if (Step.ChipData == Step.BufferData) {
            PinMapPulse(m, width);
            ReleasePinBus(DataBus, 0, 7);
            return 1;
        }
    }
    return -1;
}

int PinMapProgram(const PinMapMember& m)
{
    bool vppOn = false;
    PowerScope power(
        [&vppOn](int vcc) {
            if (vppOn)
                VppOnPin40(false);
            PinMapPowerDown(vcc);
        },
        ModeVcc(ModeProgram));
    if (!PinMapPower(m, power))
        return -1;
    if (m.vppForWholePass) {
        VppOnPin40(true);
        vppOn = true;
        SetPin(RunLowPin, PinLow);
    }
    return ProgramPass([&m](uint32_t address, bool first) {
        PinMapAddress(address, first);
        return Step.BufferData == 0xFF ? 1 : PinMapProgramByte(m);
    });
}

int PinMapRun(const PinMapMember& m, int mode)
{
    PowerScope power(PinMapPowerDown, ModeVcc(ModeRead));
    if (!PinMapPower(m, power))
        return -1;
    SetPin(RunLowPin, PinLow);
    const int result = ReadPass(mode, [&m](uint32_t address, bool first) {
        PinMapAddress(address, first);
        PinMapReadByte(m);
    });
    if (result == 1)
        SetPin(RunLowPin, PinHigh);
    return result;
}

/// Programs the security level: 1 when pin 39 then reads 0.
int PinMapSecure(const PinMapMember& m)
{
    PowerScope power(PinMapPowerDown, ModeVcc(ModeProgram));
    if (!PinMapPower(m, power))
        return -1;
    WritePinBus(AddressBus, 0, 12, static_cast<int>(SecureAddress));
    WritePinBus(DataBus, 0, 7, SecureData);
    VppOnPin40(true);
    SwitchVppPin(SecurityVppPin, 1);
    SetPin(SecurityPin, PinLow);
    Link.DelayMsOp(1);
    SetPin(SecurityPin, PinHigh);
    SwitchVppPin(SecurityVppPin, 0);
    VppOnPin40(false);
    Link.DelayMsOp(1);
    ReleasePinBus(DataBus, 0, 7);
    return ReadSecurity() == 0 ? 1 : -1;
}

constexpr RunEntry PinMapMcuRun = MemberRun<PinMapRun, kPinMapMcu>;
constexpr StepEntry PinMapMcuProgram = MemberStep<PinMapProgram, kPinMapMcu>;
constexpr RunEntry PinMapMcuSecureRun = MemberRun<PinMapRun, kPinMapMcuSecure>;
constexpr StepEntry PinMapMcuSecureProgram = MemberStep<PinMapProgram, kPinMapMcuSecure>;
constexpr StepEntry PinMapMcuSecureSecure = MemberStep<PinMapSecure, kPinMapMcuSecure>;

} // namespace

const FamilyModule PinMapMcuModule = {
    .Tag = "PinMapMcu",
    .Run = PinMapMcuRun,
    .Program = PinMapMcuProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

const FamilyModule PinMapMcuSecureModule = {
    .Tag = "PinMapMcuSecure",
    .Run = PinMapMcuSecureRun,
    .Program = PinMapMcuSecureProgram,
    .Erase = nullptr,
    .Secure = PinMapMcuSecureSecure,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
