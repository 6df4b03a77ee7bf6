// SPDX-License-Identifier: GPL-3.0-or-later
//
// BitSerialOtpProm (algorithm 35): one-time-programmable PROMs read and burned
// bit by bit through the pin image. A bit counter in the chip, reset by a pulse
// on its reset pin and moved on by the bit clock, names the bit; each bit is
// burned by its own programming pulse under Vpp and read back before the next.
// Every pass runs from the counter reset, so a chip start other than 0 is
// refused before power-up.
//
// Socket pins: 21 data, both ways; 22 output enable, low to read; 25 the
// programming pulse, high; 26 the bit clock and 27 the counter reset, each
// pulsed high then low; 23 and 28 held high.
//
// The chip drives the data pin while output enable is low, so the program pass
// takes output enable high after each read-back, before it drives the next bit.
// A read pass reads eight bytes per progress step and stores or compares none
// past ChipEnd. The power-up lets go of every socket pin before it switches a
// supply, since the programmer reset leaves them driven low.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "algorithms/memory/serial_prom.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/pins.h"
#include "link/supply.h"

namespace velora {

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;

constexpr int kDataPin = 21;
constexpr int kOutputEnablePin = 22;
constexpr int kHighPin = 23;
constexpr int kPulsePin = 25;
constexpr int kClockPin = 26;
constexpr int kResetPin = 27;
constexpr int kHighPin2 = 28;

auto PowerUp(int mode)
{
    Step.ProgressInterval = 1;
    const int vcc = ModeVcc(mode);
    PrepareSerialSocket(0, vcc);
    // The programmer reset leaves every pin driven low, the supply and
    // programming pins of the part among them: all are let go before either
    // is switched.
    ReleasePins(1, SocketPinCount);
    SetPin(kDataPin, PinRelease);
    SetPin(kHighPin2, PinHigh);
    SetPin(kOutputEnablePin, PinHigh);
    SetPin(kClockPin, PinLow);
    SetPin(kResetPin, PinLow);
    SetPin(kHighPin, PinHigh);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(100);
    return PowerScope(
        [](int switchedVcc) {
            SetPin(kOutputEnablePin, PinHigh);
            SwitchVcc(kOff, switchedVcc);
            ConnectGround(kOff);
        },
        vcc);
}

int ProgramBit(uint32_t a, int i)
{
    const int bit = (Step.BufferData >> i) & 1;
    SetPin(kDataPin, bit ? PinHigh : PinLow);
    SwitchVpp(kOn, DeviceVpp());
    // The stream starts at the counter reset (the chip start is 0): the counter
    // is reset before the pass's first bit.
    if (a == 0 && i == 0)
        PulsePin(kResetPin, PulseHighLow);
    SetPin(kPulsePin, PinHigh);
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    SetPin(kPulsePin, PinLow);
    SwitchVpp(kOff, 50);
    SetPin(kDataPin, PinRelease);
    SetPin(kOutputEnablePin, PinLow);
    Link.DelayUsOp(10);
    const int read = ReadPin(kDataPin);
    SetPin(kOutputEnablePin, PinHigh);
    if (read != bit || Link.LinkLost) {
        Step.ChipData = Step.BufferData ^ (1 << i);
        return -1;
    }
    PulsePin(kClockPin, PulseHighLow);
    return 1;
}

int BitSerialOtpPromProgram()
{
    if (!SerialStreamFromFirstByte())
        return -1;
    const auto power = PowerUp(ModeProgram);
    return ProgramPass(
        [](uint32_t a, bool) {
            for (int i = 0; i < 8; ++i)
                if (ProgramBit(a, i) != 1)
                    return -1;
            Step.ChipData = Step.BufferData;
            return 1;
        },
        1);
}

int BitSerialOtpPromRun(int mode)
{
    if (!SerialStreamFromFirstByte())
        return -1;
    const auto power = PowerUp(ModeRead);
    SetPin(kOutputEnablePin, PinLow);
    PulsePin(kResetPin, PulseHighLow);
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; a += 8) {
        if (!PassGoesOn(static_cast<uint32_t>(a)))
            return -1;
        for (uint64_t byte = a; byte < a + 8 && byte <= Config.ChipEnd; ++byte) {
            Step.ChipData = 0;
            for (int i = 0; i < 8; ++i) {
                Link.DelayUsOp(10);
                Step.ChipData |= ReadPin(kDataPin) << i;
                PulsePin(kClockPin, PulseHighLow);
            }
            if (StepByte(mode) != 1 || !MovePageForNextUnit(mode, byte) || Link.LinkLost)
                return -1;
        }
    }
    return 1;
}

} // namespace

const FamilyModule BitSerialOtpPromModule = {
    .Tag = "BitSerialOtpProm",
    .Run = BitSerialOtpPromRun,
    .Program = BitSerialOtpPromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
