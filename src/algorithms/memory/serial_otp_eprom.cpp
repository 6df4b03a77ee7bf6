// SPDX-License-Identifier: GPL-3.0-or-later
//
// SerialOtpEprom (algorithm 33): one-time-programmable serial EPROMs of 32-bit
// units driven through the lines of the otp33 image's register 0 (01h data to
// the chip, 02h clock, 04h held high, 08h instruction strobe, 10h read enable,
// high to read); the data from the chip comes back on bit 0 of register 0. A
// 3-bit instruction (0 end, 1 load address, 3 read, 4 load data or check, 6
// programming pulse) goes in on the strobe; an address is a 10-bit row and a
// column of 4 + Variant bits. The device is read and programmed as a stream from
// the address loaded as (0, 0), so a chip start other than 0 is refused before
// power-up. A unit goes for every fourth address of the range; a last unit
// that reaches past ChipEnd is read whole from the chip, but only its
// bytes in the range are stored or compared, and programmed (the rest are loaded
// at the unprogrammed FFh). The programming voltage stays on in every mode.
//
// The module has its own unit step: each of a unit's four bytes is stored,
// checked or, in a data compare, reported with its own compare line. A unit
// whose check still fails after its tries ends the program pass there, with the
// failure report on its first byte that reads back wrong.
#include "algorithms/common/frame.h"
#include "algorithms/memory/serial_engine.h"
#include "algorithms/memory/serial_line_image.h"
#include "algorithms/memory/serial_prom.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <cstdint>

namespace velora {

namespace {

using Reg = LineImageRegisters;

constexpr int kOn = 1;
constexpr int kOff = 0;

constexpr int kData = 0x01;
constexpr int kClock = 0x02;
constexpr int kHeld = 0x04;
constexpr int kStrobe = 0x08;
constexpr int kReadEnable = 0x10;

constexpr int InstrEnd = 0;
constexpr int InstrLoadAddress = 1;
constexpr int InstrRead = 3;
constexpr int InstrLoadData = 4;
constexpr int InstrPulse = 6;

constexpr int kRowBits = 10;

class OtpLines {
public:
    void Instruction(int c)
    {
        WriteReg(Reg::DataRelease, 0);
        lines_.Set(kStrobe, false);
        for (int bit = 2; bit >= 0; --bit) {
            lines_.Set(kData, (c >> bit) & 1);
            lines_.Pulse(kStrobe, kPulseHighLow);
        }
        lines_.Set(kStrobe, true);
    }

    void ClockBits(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            lines_.Set(kData, (value >> i) & 1);
            lines_.Pulse(kClock, kPulseHighLow);
        }
    }

    void LoadAddress(uint32_t row, uint32_t column)
    {
        Instruction(InstrLoadAddress);
        lines_.Set(kReadEnable, false);
        ClockBits(row, kRowBits);
        ClockBits(column, 4 + Device.Variant);
        WriteReg(Reg::DataRelease, 1);
        lines_.Set(kStrobe, false);
    }

    void ReadUnit(uint8_t* unit)
    {
        Instruction(InstrRead);
        WriteReg(Reg::DataRelease, 1);
        lines_.Set(kReadEnable, true);
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t v = 0;
            for (int i = 0; i < 8; ++i) {
                lines_.Pulse(kClock, kPulseHighLow);
                v = static_cast<uint8_t>(v | (ReadReg(Reg::Lines) & 1) << i);
            }
            unit[byte] = v;
        }
        lines_.Set(kReadEnable, false);
        WriteReg(Reg::DataRelease, 0);
    }

    void LoadData(const uint8_t* unit)
    {
        Instruction(InstrLoadData);
        lines_.Set(kReadEnable, false);
        for (int byte = 0; byte < 4; ++byte)
            ClockBits(unit[byte], 8);
    }

    bool Check()
    {
        WriteReg(Reg::DataRelease, 0);
        lines_.Set(kStrobe, false);
        for (const int bit : {1, 0, 0}) {
            lines_.Set(kData, bit);
            lines_.Pulse(kStrobe, kPulseHighLow);
        }
        WriteReg(Reg::DataRelease, 1);
        lines_.Set(kReadEnable, true);
        const bool programmed = (ReadReg(Reg::Lines) & 1) != 0;
        lines_.Set(kReadEnable, false);
        lines_.Set(kStrobe, true);
        return programmed && !Link.LinkLost;
    }

    void Pulse(uint32_t us)
    {
        Instruction(InstrPulse);
        Link.DelayUsOp(us);
        lines_.Set(kStrobe, false);
    }

    SerialLineImage& Image() { return lines_; }

private:
    SerialLineImage lines_;
};

int SetupVcc(int mode)
{
    switch (mode) {
    case ModeProgram: return Device.Vccp / 10;
    case ModeRead:
    case ModeCompare: return 50;
    case ModeVerify: return Step.StepVcc;
    default: return 40;
    }
}

auto Setup(OtpLines& lines, int mode)
{
    const int vcc = SetupVcc(mode);
    PrepareSocket(0, 50);
    lines.Image().Reset(0);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(kOn);
    Link.DelayMsOp(100);
    SwitchVcc(kOn, vcc);
    Link.DelayMsOp(10);
    SwitchVpp(kOn, DeviceVpp());
    Link.DelayMsOp(10);
    WriteReg(Reg::DataRelease, 1);
    lines.Image().Set(kHeld, true);
    lines.Image().Set(kClock, false);
    Link.DelayMsOp(200);
    return PowerScope(
        [&lines](int) {
            lines.Instruction(InstrEnd);
            SwitchVpp(kOff, 50);
            Link.DelayUsOp(10);
            SwitchVcc(kOff, 50);
            ResetProgrammer();
        },
        vcc);
}

/// The first `count` of the 4 window bytes from BufferIndex, FFh for the rest
/// and past the window's spare bytes.
void WindowUnit(uint8_t* unit, uint32_t count)
{
    for (uint32_t i = 0; i < 4; ++i) {
        const uint64_t at = uint64_t{Step.BufferIndex} + i;
        unit[i] = i < count && at < kWindowMoveBytes ? Buffer.BufferWindow[at] : 0xFF;
    }
}

// The unit step: the first `count` bytes of `unit` as read from the chip against
// the window bytes at BufferIndex. A failing byte leaves ChipData, BufferData and
// BufferIndex on it.
int SerialOtpEpromStepUnit(int mode, const uint8_t* unit, uint32_t count)
{
    uint8_t b[4];
    WindowUnit(b, count);
    const uint32_t start = Step.BufferIndex;
    const auto step = static_cast<uint32_t>(Step.AddressStep);
    for (uint32_t i = 0; i < count; ++i) {
        Step.ChipData = unit[i];
        Step.BufferData = b[i];
        switch (mode) {
        case ModeRead:
            if (uint64_t{start} + i < kWindowMoveBytes)
                Buffer.BufferWindow[start + i] = unit[i];
            break;
        case ModeBlankCheck:
            if (unit[i] != Step.BlankValue) {
                Step.BufferIndex = start + i;
                return -1;
            }
            break;
        case ModeCompare:
            Step.BufferIndex = start + i;
            if (WriteCompareStep() != 1)
                return -1;
            break;
        default:
            if (unit[i] != b[i]) {
                Step.BufferIndex = start + i;
                return -1;
            }
            break;
        }
    }
    Step.BufferIndex = start + 4 * (mode == ModeBlankCheck ? 1 : step);
    return 1;
}

// unit(a, first, count) for each unit of ChipStart..ChipEnd at device address
// `a`, `count` the unit's bytes inside the range.
template <typename Unit>
int OtpUnitPass(Unit&& unit)
{
    for (uint64_t a = Config.ChipStart; a <= Config.ChipEnd; a += 4) {
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(4, uint64_t{Config.ChipEnd} - a + 1));
        if (!PassGoesOn(static_cast<uint32_t>(a)) || unit(a, a == Config.ChipStart, count) != 1)
            return -1;
    }
    return 1;
}

// The column field is 4 + Variant bits; past 12 bits the row and column no
// longer fit the parts' address and the clocking would shift past the value.
constexpr int kMaxVariant = 8;

bool VariantUsable()
{
    if (Device.Variant >= 0 && Device.Variant <= kMaxVariant)
        return true;
    RefuseStep(" Variant %d is not supported (0 to %d).", Device.Variant, kMaxVariant);
    return false;
}

int SerialOtpEpromRun(int mode)
{
    if (!VariantUsable() || !SerialStreamFromFirstByte())
        return -1;
    OtpLines lines;
    const auto power = Setup(lines, mode);
    lines.LoadAddress(0, 0);
    const int result = OtpUnitPass([&lines, mode](uint64_t a, bool, uint32_t count) {
        uint8_t unit[4];
        lines.ReadUnit(unit);
        if (SerialOtpEpromStepUnit(mode, unit, count) != 1)
            return -1;
        return MovePageForNextUnit(mode, a + count - 1) && !Link.LinkLost ? 1 : -1;
    });
    lines.Image().Set(kReadEnable, false);
    return result;
}

int SerialOtpEpromProgram()
{
    if (!VariantUsable() || !SerialStreamFromFirstByte())
        return -1;
    OtpLines lines;
    const auto power = Setup(lines, ModeProgram);
    uint8_t unit[4];
    WindowUnit(unit, static_cast<uint32_t>(std::min<uint64_t>(4, uint64_t{Config.ChipEnd} - Config.ChipStart + 1)));
    lines.LoadData(unit);
    lines.LoadAddress(0, 0);
    const SerialOtpTimingValues& t = SerialOtpTiming;
    return OtpUnitPass([&](uint64_t a, bool first, uint32_t count) {
        if (!first) {
            WindowUnit(unit, count);
            lines.LoadData(unit);
        }
        int n = 0;
        bool took = false;
        while (!(took = lines.Check()) && n < t.Tries && !Link.LinkLost) {
            lines.Pulse(static_cast<uint32_t>(t.PulseWidth));
            n += 1;
        }
        if (t.OverProgramFactor > 0) {
            for (int i = 0; i < n * t.OverProgramFactor; ++i)
                lines.Pulse(static_cast<uint32_t>(t.PulseWidth));
            took = lines.Check();
        }
        // A unit that has not taken after its tries ends the pass here, not only
        // in a verify after it: read back, its first wrong byte is the one named.
        if (!took && t.FailFlag) {
            uint8_t read[4];
            lines.ReadUnit(read);
            SerialOtpEpromStepUnit(ModeProgram, read, count);
            return -1;
        }
        Step.BufferIndex += 4 * static_cast<uint32_t>(Step.AddressStep);
        return MovePageForNextUnit(ModeProgram, a + count - 1) && !Link.LinkLost ? 1 : -1;
    });
}

} // namespace

const FamilyModule SerialOtpEpromModule = {
    .Tag = "SerialOtpEprom",
    .Run = SerialOtpEpromRun,
    .Program = SerialOtpEpromProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
