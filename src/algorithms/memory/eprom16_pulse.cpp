// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eprom16Pulse (algorithm 301): 16-bit words through the eprom16p image, blank
// at 0000h, address on registers 0 and 1, and one extra word reached through
// socket pin 28 after the range. Every entry is powered as for programming,
// with the programming voltage on from power-up to power-down.
#include "algorithms/common/frame.h"
#include "algorithms/memory/eprom_pulse.h"
#include "algorithms/memory/eprom_pulse_common.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstdint>

namespace velora {

namespace {

using namespace eprom;

// Registers of the eprom16p image.
constexpr int kRegAddressLow = 0;
constexpr int kRegAddressMid = 1;
constexpr int kRegOutputLines = 3; // bit 1: /OE
constexpr int kRegStrobeLines = 4; // 05h the program strobe
constexpr int kRegDataLow = 6;     // data to program; a read cycle while the outputs are on
constexpr int kRegDataHigh = 7;
// Values of registers 3 and 4.
constexpr int kIdle = 0x03;
constexpr int kRead = 0x01;
constexpr int kPulse = 0x05;

constexpr int kExtraWordPin = 28;
constexpr uint32_t kExtraWordIndex = 0x4000;
constexpr uint32_t kExtraWordPulseUs = 10000;

void Eprom16PulsePowerUp(int vcc)
{
    Step.BlankWordValue = 0x0000;
    PowerSocket(vcc, 0);
    WriteReg(kRegOutputLines, kIdle);
    WriteReg(kRegStrobeLines, kIdle);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(100);
    SwitchVpp(kOn, DeviceVpp());
}

void Eprom16PulsePowerDown(int vcc)
{
    SwitchVpp(kOff, 0);
    WriteReg(kRegStrobeLines, kIdle);
    SwitchVcc(kOff, vcc);
    ConnectGround(kOff);
}

void Eprom16PulsePulse(uint32_t width)
{
    WriteReg(kRegStrobeLines, kPulse);
    Wait(width);
}

void Eprom16PulseReadWord()
{
    WriteReg(kRegStrobeLines, kIdle);
    WriteReg(kRegOutputLines, kRead);
    Step.ChipData = ReadReg(kRegDataLow);
    Step.ChipData += 256 * ReadReg(kRegDataHigh);
    WriteReg(kRegOutputLines, kIdle);
}

void Eprom16PulseSetData()
{
    WriteReg(kRegDataLow, Bits(static_cast<uint32_t>(Step.BufferData), 0));
    WriteReg(kRegDataHigh, Bits(static_cast<uint32_t>(Step.BufferData), 8));
}

bool Eprom16PulseReadsRight()
{
    Eprom16PulseReadWord();
    return Step.ChipData == Step.BufferData;
}

int Eprom16PulseProgramWord()
{
    Eprom16PulseSetData();
    return PulseUntilRight(TriesBelowPulseCount(), Eprom16PulsePulse, Eprom16PulseReadsRight);
}

// The extra word: buffer word 4000h of the window, with the address registers
// still on the range's last address.
int Eprom16PulseExtraWord(int mode)
{
    SwitchVppPin(kExtraWordPin, kOn);
    Step.BufferIndex = kExtraWordIndex;
    Step.BufferData = BufferUnitAt<UnitWidth::Word>(kExtraWordIndex);
    int result;
    if (mode == ModeProgram) {
        Eprom16PulseSetData();
        Eprom16PulsePulse(kExtraWordPulseUs);
        result = Eprom16PulseReadsRight() ? 1 : -1;
    } else {
        Eprom16PulseReadWord();
        result = StepWord(mode);
    }
    SwitchVppPin(kExtraWordPin, kOff);
    return result;
}

void Eprom16PulseAddress(uint32_t a, bool first)
{
    if (HighByteDue(a, first))
        WriteReg(kRegAddressMid, Bits(a, 8));
    WriteReg(kRegAddressLow, Bits(a, 0));
}

// Program (mode 1) and Run(mode) share the power-up and the extra word.
int Eprom16PulsePass(int mode)
{
    const PowerScope power(Eprom16PulsePowerDown, ModeVcc(ModeProgram));
    Eprom16PulsePowerUp(power.Vcc());
    int result;
    if (mode == ModeProgram) {
        result = ProgramPass<UnitWidth::Word>([](uint32_t a, bool first) {
            Eprom16PulseAddress(a, first);
            return Step.BufferData == Step.BlankWordValue ? 1 : Eprom16PulseProgramWord();
        });
    } else {
        result = ReadPass<UnitWidth::Word>(mode, [](uint32_t a, bool first) {
            Eprom16PulseAddress(a, first);
            Eprom16PulseReadWord();
        });
    }
    return result == 1 ? Eprom16PulseExtraWord(mode) : result;
}

int Eprom16PulseProgram()
{
    return Eprom16PulsePass(ModeProgram);
}

int Eprom16PulseRun(int mode)
{
    return Eprom16PulsePass(mode);
}

} // namespace

const FamilyModule Eprom16PulseModule = {"Eprom16Pulse", Eprom16PulseRun, Eprom16PulseProgram, nullptr, nullptr,
                                         nullptr,        nullptr};

} // namespace velora
