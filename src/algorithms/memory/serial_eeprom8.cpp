// SPDX-License-Identifier: GPL-3.0-or-later
//
// SerialEeprom8 (algorithm 17): byte-wide serial EEPROMs that take the address
// before the opcode, driven pin by pin through the pin image. An instruction is
// the address byte and the opcode byte (read 01h, write 06h, write enable 09h,
// write disable 0Bh, erase all 0Ch), each least significant bit first, clocked by
// a low-then-high pulse of the clock; a write then sends its data byte, a read
// receives one. The chip shows the end of a write on its ready pin.
//
// Socket pins: 21 select (active low), 22 clock (idle high), 23 data to the chip,
// 24 data from the chip, 25 held low, 26 low until Vcc is on, 27 ready (high),
// 28 released.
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

constexpr int kSelectPin = 21;
constexpr int kClockPin = 22;
constexpr int kDataInPin = 23;
constexpr int kDataOutPin = 24;
constexpr int kLowPin = 25;
constexpr int kEnablePin = 26;
constexpr int kReadyPin = 27;
constexpr int kReleasedPin = 28;

constexpr int OpRead = 0x01;
constexpr int OpWrite = 0x06;
constexpr int OpWriteEnable = 0x09;
constexpr int OpWriteDisable = 0x0B;
constexpr int OpEraseAll = 0x0C;

constexpr int kReadyPolls = 1000;
constexpr uint32_t kReadyPollUs = 100;

void SendByte(uint32_t v)
{
    for (int i = 0; i < 8; ++i) {
        SetPin(kDataInPin, (v >> i) & 1 ? PinHigh : PinLow);
        PulsePin(kClockPin, 0);
        SetPin(kDataInPin, PinLow);
    }
}

int32_t ReceiveByte()
{
    int32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        PulsePin(kClockPin, 0);
        v |= ReadPin(kDataOutPin) << i;
    }
    return v;
}

void Instruction(uint32_t address, int op)
{
    SetPin(kSelectPin, PinLow);
    SendByte(address);
    SendByte(static_cast<uint32_t>(op));
}

void Command(int op)
{
    Instruction(0, op);
    SetPin(kSelectPin, PinHigh);
}

int WaitReady()
{
    for (int poll = 0; poll < kReadyPolls && !Link.LinkLost; ++poll) {
        Link.DelayUsOp(kReadyPollUs);
        if (ReadPin(kReadyPin))
            return Link.LinkLost ? -1 : 1;
    }
    return -1;
}

auto PowerUp(int mode)
{
    const int vcc = ModeVcc(mode);
    Step.ProgressInterval = 16;
    Step.AddressStep = 1;
    PrepareSerialSocket(1, vcc);
    SetPin(kLowPin, PinLow);
    SetPin(kReleasedPin, PinRelease);
    SetPin(kSelectPin, PinHigh);
    SetPin(kClockPin, PinLow);
    SetPin(kDataInPin, PinLow);
    SetPin(kDataOutPin, PinRelease);
    SetPin(kEnablePin, PinLow);
    SetPin(kReadyPin, PinRelease);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(1);
    SetPin(kEnablePin, PinHigh);
    SetPin(kClockPin, PinHigh);
    return PowerScope(SerialSupplyOff, vcc);
}

int SerialEeprom8Run(int mode)
{
    const auto power = PowerUp(mode);
    return ReadPass(mode, [](uint32_t a, bool) {
        Instruction(a, OpRead);
        Step.ChipData = ReceiveByte();
        SetPin(kSelectPin, PinHigh);
    });
}

int SerialEeprom8Program()
{
    const auto power = PowerUp(ModeProgram);
    Command(OpWriteEnable);
    // A break or a failed write powers down without the write disable.
    const int result = ProgramPass(
        [](uint32_t a, bool) {
            Instruction(a, OpWrite);
            SendByte(static_cast<uint32_t>(Step.BufferData));
            SetPin(kSelectPin, PinHigh);
            return WaitReady();
        },
        1);
    if (result == 1)
        Command(OpWriteDisable);
    return result;
}

int SerialEeprom8Erase()
{
    const auto power = PowerUp(ModeProgram);
    Command(OpWriteEnable);
    Command(OpEraseAll);
    return WaitReady();
}

} // namespace

const FamilyModule SerialEeprom8Module = {
    .Tag = "SerialEeprom8",
    .Run = SerialEeprom8Run,
    .Program = SerialEeprom8Program,
    .Erase = SerialEeprom8Erase,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
