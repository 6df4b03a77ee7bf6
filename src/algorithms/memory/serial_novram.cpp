// SPDX-License-Identifier: GPL-3.0-or-later
//
// SerialNovram (algorithm 12): serial NOVRAMs of 16-bit words, a RAM array
// shadowed by an EEPROM array of the same size, driven pin by pin through the pin
// image. The power-up recalls the EEPROM into the RAM; the program pass writes
// and reads back the RAM word by word and, only when the whole range went
// through, stores the RAM into the EEPROM. An instruction byte goes out least
// significant bit first with the address in bits 1-4: write (address x 2) OR
// C1h, read (address x 2) OR 61h, write enable 21h.
//
// Socket pins: 21 select (active high), 22 clock (high-then-low pulses), 23 data
// to the chip, 24 data from the chip, 26 recall and 27 store (both pulsed low),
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
constexpr int kRecallPin = 26;
constexpr int kStorePin = 27;
constexpr int kReleasedPin = 28;

constexpr uint32_t OpWrite = 0xC1;
constexpr uint32_t OpRead = 0x61;
constexpr uint32_t OpWriteEnable = 0x21;

void ClockBit(uint32_t b)
{
    SetPin(kDataInPin, b & 1 ? PinHigh : PinLow);
    SetPin(kClockPin, PinHigh);
    SetPin(kClockPin, PinLow);
    SetPin(kDataInPin, PinLow);
}

void InstructionByte(uint32_t v)
{
    for (int i = 0; i < 8; ++i)
        ClockBit(v >> i);
}

void WriteWord(uint32_t a)
{
    SetPin(kSelectPin, PinHigh);
    InstructionByte(((a * 2) | OpWrite) & 0xFF);
    for (int i = 0; i < 16; ++i)
        ClockBit(static_cast<uint32_t>(Step.BufferData) >> i);
    SetPin(kSelectPin, PinLow);
}

void ReadWord(uint32_t a)
{
    SetPin(kSelectPin, PinHigh);
    InstructionByte(((a * 2) | OpRead) & 0xFF);
    Step.ChipData = 0;
    for (int i = 0; i < 16; ++i) {
        Step.ChipData |= ReadPin(kDataOutPin) << i;
        ClockBit(0);
    }
    SetPin(kSelectPin, PinLow);
}

void Store()
{
    SetPin(kSelectPin, PinHigh);
    SetPin(kStorePin, PinLow);
    SetPin(kSelectPin, PinLow);
    Link.DelayPulseUsOp(static_cast<uint32_t>(Device.PulseWidth));
    SetPin(kStorePin, PinHigh);
}

auto PowerUp(int mode)
{
    const int vcc = ModeVcc(mode);
    PrepareSerialSocket(1, vcc);
    // The programmer reset leaves every pin driven low: the Vcc pin must be let
    // go before Vcc is switched onto it.
    SetPin(kReleasedPin, PinRelease);
    SetPin(kDataOutPin, PinRelease);
    SetPin(kRecallPin, PinHigh);
    SetPin(kStorePin, PinHigh);
    SwitchVcc(kOn, vcc);
    SetPin(kReleasedPin, PinRelease);
    Link.DelayMsOp(100);
    SetPin(kRecallPin, PinLow);
    SetPin(kRecallPin, PinHigh);
    return PowerScope(SerialSupplyOff, vcc);
}

int SerialNovramRun(int mode)
{
    const auto power = PowerUp(mode);
    return ReadPass<UnitWidth::Word>(mode, [](uint32_t a, bool) { ReadWord(a); });
}

int SerialNovramProgram()
{
    const auto power = PowerUp(ModeProgram);
    SetPin(kSelectPin, PinHigh);
    InstructionByte(OpWriteEnable);
    SetPin(kSelectPin, PinLow);
    const int result = ProgramPass<UnitWidth::Word>([](uint32_t a, bool) {
        const int32_t expected = Step.BufferData;
        WriteWord(a);
        ReadWord(a);
        return Step.ChipData == expected ? 1 : -1;
    });
    // Only a whole pass is stored.
    if (result == 1)
        Store();
    return result;
}

} // namespace

const FamilyModule SerialNovramModule = {
    .Tag = "SerialNovram",
    .Run = SerialNovramRun,
    .Program = SerialNovramProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
