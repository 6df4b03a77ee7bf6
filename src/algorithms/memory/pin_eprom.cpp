// SPDX-License-Identifier: GPL-3.0-or-later
//
// PinEprom8K and PinEprom16K (algorithms 65, 66): byte-wide EPROMs driven pin by
// pin through the pin image, bus 0 the data bus and bus 1 the address bus (13
// and 14 address pins). The two modules share their buses, their read and their
// pass, so they share this file; each has its own power-up, strobes and pulse.
//
// The programmer reset leaves every socket pin driven low, the device's supply
// pins included; the power-ups release all socket pins before any supply is
// switched, so no pin driver fights Vcc or the programming voltage. The pins
// the modules use are driven again when they first set them.
#include "algorithms/common/frame.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/eprom_pulse_common.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/pins.h"
#include "link/supply.h"

#include <cstdint>
#include <initializer_list>

namespace velora {

namespace {

using namespace eprom;

constexpr int kDataBus = 0;
constexpr int kAddressBus = 1;
constexpr int kPinRampStep = 10;
constexpr int kPinRampWaitUs = 10;
// Socket pins by role.
constexpr int kStrobePin = 32;           // low: a read; PinEprom8K's program strobe while Vpp is raised
constexpr int kPinEprom16KPulsePin = 30; // low with Vpp: PinEprom16K programs
constexpr int kPinEprom16KPassPin = 37;  // PinEprom16K's two programming passes, high then low

void DefinePinEpromDataBus()
{
    DefinePinBus(kDataBus, 21, 22, 23, 25, 26, 27, 28, 29, 0);
    ReleasePins(1, SocketPinCount);
}

int32_t PinEpromReadData()
{
    SetPin(kStrobePin, PinLow);
    const int data = ReadPinBus(kDataBus, 0, 7);
    SetPin(kStrobePin, PinHigh);
    return data;
}

void PinEpromAddress(uint32_t a, bool first, int highLines)
{
    if (HighByteDue(a, first))
        WritePinBus(kAddressBus, 8, 7 + highLines, static_cast<int>(a >> 8));
    WritePinBus(kAddressBus, 0, 7, static_cast<int>(a & 0xFF));
}

void PinEpromPowerDown(int vcc)
{
    SwitchVpp(kOff, 0);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

// The range: in mode 1 `programByte` for each unit to write, in the other modes
// a read and the step handler.
template <typename ProgramByte>
int PinEpromPass(int mode, int highLines, ProgramByte&& programByte)
{
    if (mode == ModeProgram)
        return ProgramPass([&](uint32_t a, bool first) {
            PinEpromAddress(a, first, highLines);
            return Step.BufferData == Step.BlankValue ? 1 : programByte();
        });
    return ReadPass(mode, [&](uint32_t a, bool first) {
        PinEpromAddress(a, first, highLines);
        Step.ChipData = PinEpromReadData();
    });
}

// ---------------------------------------------------------------------------
// PinEprom8K (algorithm 65)

void PinEprom8KPowerUp(int vcc)
{
    Step.ProgressInterval = 16;
    DefinePinEpromDataBus();
    DefinePinBus(kAddressBus, 20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 30, 33, 0);
    PowerSocket(vcc, 0);
    ReleasePinBus(kDataBus, 0, 7);
    for (const int pin : {kStrobePin, 12, 37, 36, 38})
        SetPin(pin, PinHigh);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(1);
    SwitchVpp(kOn, kRestVpp);
    SetPin(12, PinLow);
    SetPin(37, PinLow);
}

void PinEprom8KPowerDown(int vcc)
{
    SetPin(12, PinHigh);
    SetPin(37, PinHigh);
    PinEpromPowerDown(vcc);
}

// The programming voltage is ramped up for each pulse and down after it.
void PinEprom8KPulse()
{
    WritePinBus(kDataBus, 0, 7, Step.BufferData);
    RampVoltageUp(DacVppOdd, kRestVpp, DeviceVpp(), kPinRampStep, kPinRampWaitUs);
    SetPin(kStrobePin, PinLow);
    Wait(static_cast<uint32_t>(Device.PulseWidth));
    SetPin(kStrobePin, PinHigh);
    RampVoltageDown(DacVppOdd, DeviceVpp(), kRestVpp, kPinRampStep, kPinRampWaitUs);
    ReleasePinBus(kDataBus, 0, 7);
}

// No overprogramming pulse.
int PinEprom8KProgramByte()
{
    return RetryUntilRight(TriesBelowPulseCount(),
                           [] {
                               PinEprom8KPulse();
                               Step.ChipData = PinEpromReadData();
                               return Step.ChipData == Step.BufferData;
                           })
               ? 1
               : -1;
}

// Run powers up as for a read whatever its mode.
int PinEprom8KEntry(int powerMode, int mode)
{
    const PowerScope power(PinEprom8KPowerDown, ModeVcc(powerMode));
    PinEprom8KPowerUp(power.Vcc());
    return PinEpromPass(mode, 5, PinEprom8KProgramByte);
}

int PinEprom8KProgram()
{
    return PinEprom8KEntry(ModeProgram, ModeProgram);
}

int PinEprom8KRun(int mode)
{
    return PinEprom8KEntry(ModeRead, mode);
}

// ---------------------------------------------------------------------------
// PinEprom16K (algorithm 66)

void PinEprom16KPowerUp(int vcc)
{
    Step.BlankValue = 0x00;
    DefinePinEpromDataBus();
    DefinePinBus(kAddressBus, 20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 33, 12, 36, 0);
    PowerSocket(vcc, 0);
    WritePinBus(kAddressBus, 0, 13, 0);
    ReleasePinBus(kDataBus, 0, 7);
    for (const int pin : {kPinEprom16KPassPin, kPinEprom16KPulsePin, kStrobePin})
        SetPin(pin, PinHigh);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(1);
    SwitchVpp(kOn, kRestVpp);
}

void PinEprom16KPulse(uint32_t width)
{
    WritePinBus(kDataBus, 0, 7, Step.BufferData);
    SetPin(kPinEprom16KPulsePin, PinLow);
    Wait(width);
    SetPin(kPinEprom16KPulsePin, PinHigh);
    ReleasePinBus(kDataBus, 0, 7);
}

// Two passes, the first with socket pin 37 high, the second with it low; each
// must end in a match.
int PinEprom16KProgramByte()
{
    for (const int level : {PinHigh, PinLow}) {
        SetPin(kPinEprom16KPassPin, level);
        const int result = PulseUntilRight(TriesBelowPulseCount(), PinEprom16KPulse, [] {
            Step.ChipData = PinEpromReadData();
            return Step.ChipData == Step.BufferData;
        });
        SetPin(kPinEprom16KPassPin, PinHigh);
        if (result != 1)
            return -1;
    }
    return 1;
}

int PinEprom16KProgram()
{
    const PowerScope power(
        [](int vcc) {
            RampVoltageDown(DacVppOdd, DeviceVpp(), kRestVpp, kPinRampStep, kPinRampWaitUs);
            PinEpromPowerDown(vcc);
        },
        ModeVcc(ModeProgram));
    PinEprom16KPowerUp(power.Vcc());
    RampVoltageUp(DacVppOdd, kRestVpp, DeviceVpp(), kPinRampStep, kPinRampWaitUs);
    return PinEpromPass(ModeProgram, 6, PinEprom16KProgramByte);
}

int PinEprom16KRun(int mode)
{
    const PowerScope power(
        [](int vcc) {
            SetPin(kPinEprom16KPassPin, PinHigh);
            SetPin(kPinEprom16KPulsePin, PinHigh);
            PinEpromPowerDown(vcc);
        },
        ModeVcc(ModeRead));
    PinEprom16KPowerUp(power.Vcc());
    SetPin(kPinEprom16KPulsePin, PinLow);
    SetPin(kPinEprom16KPassPin, PinLow);
    return PinEpromPass(mode, 6, PinEprom16KProgramByte);
}

} // namespace

const FamilyModule PinEprom8KModule = {"PinEprom8K", PinEprom8KRun, PinEprom8KProgram, nullptr, nullptr,
                                       nullptr,      nullptr};
const FamilyModule PinEprom16KModule = {"PinEprom16K", PinEprom16KRun, PinEprom16KProgram, nullptr, nullptr,
                                        nullptr,       nullptr};

} // namespace velora
