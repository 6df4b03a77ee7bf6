// SPDX-License-Identifier: GPL-3.0-or-later
//
// SerialConfigProm (algorithm 32): one-time-programmable serial configuration
// PROMs driven through the lines of the cfgprom image's register 0 (01h data to
// the chip, 02h clock, 04h read enable, low to read, 08h programming pulse, low
// to pulse, 10h address advance). 15-bit commands go in under a high voltage on
// socket pin 23: 6802h brings the nine identification bytes, which must begin
// with "ALTERA9", and 0000h the array from its first byte. Reads take socket
// pin 24 high for each byte; the programming voltage stays on pin 27 for the
// whole pass. Bytes other than FFh are programmed by pulse and read-back, up to
// 99 pulses of 100 us and one over-program pulse of n x 100 us; every byte
// advances the chip's address. The array is streamed from its first byte, so a
// chip start other than 0 is refused before power-up.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "algorithms/memory/serial_line_image.h"
#include "algorithms/memory/serial_prom.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <cstring>

namespace velora {

namespace {

using Reg = LineImageRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;

constexpr int kData = 0x01;
constexpr int kClock = 0x02;
constexpr int kReadEnable = 0x04;
constexpr int kProgram = 0x08;
constexpr int kAdvance = 0x10;

constexpr int kCommandPin = 23;
constexpr int kReadPin = 24;
constexpr int kVppPin = 27;

constexpr int kReadIdCommand = 0x6802;
constexpr int kArrayCommand = 0x0000;
constexpr int kIdBytes = 9;
constexpr char kIdText[] = "ALTERA9";
constexpr int kTries = 99;
constexpr uint32_t kPulseUs = 100;

class ConfigPromLines {
public:
    void SendCommand(int c)
    {
        lines_.Set(kData, true);
        SwitchVppPin(kCommandPin, kOn);
        WriteReg(Reg::DataRelease, 0);
        for (int i = 0; i < 15; ++i)
            lines_.Pulse(kClock, kPulseHighLow);
        for (int bit = 14; bit >= 0; --bit) {
            lines_.Set(kData, (c >> bit) & 1);
            lines_.Pulse(kClock, kPulseHighLow);
        }
        WriteReg(Reg::DataRelease, 1);
        SwitchVppPin(kCommandPin, kOff);
        Link.DelayUsOp(10);
    }

    void ReadByte()
    {
        Step.ChipData = 0;
        SwitchVppPin(kReadPin, kOn);
        lines_.Set(kReadEnable, false);
        for (int i = 0; i < 8; ++i) {
            lines_.Set(kClock, true);
            Step.ChipData |= (ReadReg(Reg::DataIn) & 1) << i;
            lines_.Set(kClock, false);
        }
        lines_.Set(kReadEnable, true);
        SwitchVppPin(kReadPin, kOff);
    }

    void ProgramByte(uint32_t width)
    {
        WriteReg(Reg::DataRelease, 0);
        for (int i = 0; i < 8; ++i) {
            lines_.Set(kData, (Step.BufferData >> i) & 1);
            lines_.Pulse(kClock, kPulseHighLow);
            lines_.Set(kData, true);
        }
        WriteReg(Reg::DataRelease, 1);
        lines_.Set(kProgram, false);
        Link.DelayPulseUsOp(width);
        lines_.Set(kProgram, true);
    }

    void Advance() { lines_.Pulse(kAdvance, 0); }

    SerialLineImage& Image() { return lines_; }

private:
    SerialLineImage lines_;
};

void PowerDown(int)
{
    SwitchVpp(kOff, 50);
    Link.DelayUsOp(10);
    SwitchVcc(kOff, 50);
    ResetProgrammer();
}

// Powers up for `mode` and checks the identification; the scope powers down.
auto Setup(ConfigPromLines& lines, int mode, int& result)
{
    lines.Image().Reset(0);
    const int vcc = mode == ModeProgram ? Device.Vccp / 10 : Step.StepVcc;
    PrepareSocket(0, vcc);
    ConnectGround(kOn);
    if (mode == ModeProgram)
        SetVoltages(140, 140, 50, 50);
    else if (mode == ModeBlankCheck)
        SetVoltages(140, 140, 50, 40);
    else
        SetVoltages(120, 120, 50, Step.StepVcc);
    Link.DelayMsOp(100);
    PowerScope power(PowerDown, vcc);
    lines.Image().Set(kAdvance, true);
    WriteReg(Reg::DataRelease, 1);
    lines.Image().Set(kProgram, true);
    lines.Image().Set(kReadEnable, true);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(10);
    SwitchVppPin(kVppPin, kOn);
    Link.DelayMsOp(1);
    WriteReg(Reg::EngineMode, 1);
    lines.SendCommand(kReadIdCommand);
    char id[kIdBytes + 1] = {};
    for (int i = 0; i < kIdBytes; ++i) {
        lines.ReadByte();
        id[i] = static_cast<char>(Step.ChipData);
        lines.Advance();
    }
    if (Link.LinkLost || std::memcmp(id, kIdText, 7) != 0) {
        power.Down();
        FailWithoutUnit(" Invalid Chip ID");
        result = -1;
        return power;
    }
    lines.SendCommand(kArrayCommand);
    result = 1;
    return power;
}

int SerialConfigPromRun(int mode)
{
    if (!SerialStreamFromFirstByte())
        return -1;
    ConfigPromLines lines;
    int result = -1;
    const auto power = Setup(lines, mode, result);
    if (result != 1)
        return -1;
    return ReadPass(mode, [&lines](uint32_t, bool) {
        lines.ReadByte();
        lines.Advance();
    });
}

int SerialConfigPromProgram()
{
    if (!SerialStreamFromFirstByte())
        return -1;
    ConfigPromLines lines;
    int result = -1;
    const auto power = Setup(lines, ModeProgram, result);
    if (result != 1)
        return -1;
    return ProgramPass(
        [&lines](uint32_t, bool) {
            int programmed = 1;
            if (Step.BufferData != 0xFF) {
                const int32_t expected = Step.BufferData;
                programmed = -1;
                for (int n = 1; n <= kTries && !Link.LinkLost; ++n) {
                    lines.ProgramByte(kPulseUs);
                    lines.ReadByte();
                    if (Step.ChipData == expected) {
                        lines.ProgramByte(kPulseUs * static_cast<uint32_t>(n));
                        programmed = 1;
                        break;
                    }
                }
            }
            lines.Advance();
            return Link.LinkLost ? -1 : programmed;
        },
        1);
}

} // namespace

const FamilyModule SerialConfigPromModule = {
    .Tag = "SerialConfigProm",
    .Run = SerialConfigPromRun,
    .Program = SerialConfigPromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
