// SPDX-License-Identifier: GPL-3.0-or-later
//
// OtpMcu162 to OtpMcu165 (algorithms 162-165): OTP microcontrollers whose
// programming mode is entered by raising fixed socket pins to a high voltage,
// addressed through registers 0 (low) and 1 (high), programmed byte by byte with
// the pulse rule of otp_mcu_hv.h. One engine serves the four, told apart by a
// member description: 162 raises its two mode pins (chosen by Variant) in its
// power-up and takes them down in its power-down; 163, 164 and 165 put both
// rails at the programming voltage and switch their mode pins around the pass.
//
// Those three switch the pins off through their power scope, before Vcc, on
// every way out: a failed byte or a break then leaves the pass as a complete
// pass does, and Vcc never drops with the high voltage still on a mode pin.
#include "algorithms/common/frame.h"
#include "algorithms/mcu/otp_mcu.h"
#include "algorithms/mcu/otp_mcu_hv.h"
#include "algorithms/mcu/otp_mcu_registers.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>

namespace velora {

namespace {

using Reg = OtpHvRegisters;

constexpr int EntryLevel = 115; // 11.5 V: pin B, and pin A on its way for a read
constexpr int RestLevel = 50;
constexpr int CodePowerUp = 0x06;
constexpr int CodeIdle = 0x07;
constexpr int LinesPowerUp = 0x07;

/// How a member enters its programming mode.
enum class Entry {
    /// 162: pin B to 11.5 V, then pin A to Vpp (program) or 11.5 V then 5.0 V, in
    /// the power-up; both pins off in the power-down.
    RaisedInPowerUp,
    /// 163-165: both rails at Vpp; the pass's pins switched onto them around the
    /// pass, with a wait of `pinWaitMs` after.
    PinsAroundPass,
};

/// Up to two mode pins switched onto their rails for a pass; 0 ends.
using PassPins = std::array<int, 2>;

struct OtpHvMember {
    Entry entry;
    /// Register 4: the pulse, the read and the idle lines.
    int linesPulse;
    int linesRead;
    int linesIdle;
    /// Register 5 after SwitchVcc, and the wait after it.
    int codeAfterVcc;
    int afterVccMs;
    /// The mode pins by Variant (162, 164): pin A and pin B; 0 for the members
    /// with fixed pins.
    bool pinsByVariant;
    PassPins programPins; // fixed pins: for Program
    PassPins runPins;     // fixed pins: for Run
    int pinWaitMs;
};

// clang-format off
//                                    entry                  pulse read  idle  code wait  by Variant  Program   Run   wait
constexpr OtpHvMember kOtpMcu162 = {Entry::RaisedInPowerUp, 0x1A, 0x1C, 0x1E, 0x07, 10,   true,       {},       {},      0};
constexpr OtpHvMember kOtpMcu163 = {Entry::PinsAroundPass,  0x3A, 0x3C, 0x3E, 0x06,  1,   false,      {34, 16}, {16},    0};
constexpr OtpHvMember kOtpMcu164 = {Entry::PinsAroundPass,  0x1A, 0x1C, 0x1E, 0x07, 10,   true,       {},       {},    100};
constexpr OtpHvMember kOtpMcu165 = {Entry::PinsAroundPass,  0x3A, 0x3C, 0x3E, 0x07,  1,   false,      {34},     {16},    0};
// clang-format on

/// The mode pins of 162 and 164: pin A = 23 and pin B = 22 for Variant 0, else
/// pin A = 22 and pin B = 21; each on the channel of its parity.
struct ModePins {
    int a;
    int b;
};

ModePins VariantPins()
{
    return Device.Variant == 0 ? ModePins{23, 22} : ModePins{22, 21};
}

int ChannelOf(int pin)
{
    return pin % 2 ? DacVppOdd : DacVppEven;
}

/// The pins a pass of a PinsAroundPass member switches on, in order.
PassPins PassPinsOf(const OtpHvMember& m, bool program)
{
    if (m.pinsByVariant) {
        const ModePins p = VariantPins();
        return {program ? p.a : p.b, 0};
    }
    return program ? m.programPins : m.runPins;
}

void OtpHvPowerDown(const OtpHvMember& m, int vcc)
{
    if (m.entry == Entry::RaisedInPowerUp) {
        const ModePins p = VariantPins();
        SwitchVppPin(p.a, 0);
        SwitchVppPin(p.b, 0);
        Link.DelayUsOp(10);
    }
    SwitchVcc(0, vcc);
    ResetProgrammer();
}

void OtpHvPowerUp(const OtpHvMember& m, int mode, int vcc)
{
    Step.ProgressInterval = 16;
    PrepareSocket(0, vcc);
    ConnectGround(1);
    const int rails = m.entry == Entry::RaisedInPowerUp ? 0 : DeviceVpp();
    SetVoltages(rails, rails, 0, 0);
    Link.DelayMsOp(100);
    // 162 reads with register 0 at 4 until the first address is written.
    WriteReg(Reg::AddressLow, m.entry == Entry::RaisedInPowerUp && mode != ModeProgram ? 0x04 : 0x00);
    WriteReg(Reg::AddressHigh, 0x00);
    WriteReg(Reg::Lines, LinesPowerUp);
    WriteReg(Reg::PulseCode, CodePowerUp);
    SwitchVcc(1, vcc);
    WriteReg(Reg::PulseCode, m.codeAfterVcc);
    Link.DelayMsOp(m.afterVccMs);
    if (m.entry == Entry::RaisedInPowerUp) {
        const ModePins p = VariantPins();
        SwitchVppPin(p.b, 1);
        SetVoltage(ChannelOf(p.b), EntryLevel);
        Link.DelayUsOp(10);
        SwitchVppPin(p.a, 1);
        if (mode == ModeProgram) {
            SetVoltage(ChannelOf(p.a), DeviceVpp());
        } else {
            SetVoltage(ChannelOf(p.a), EntryLevel);
            SetVoltage(ChannelOf(p.a), RestLevel);
        }
        WriteReg(Reg::Lines, m.linesIdle);
        Link.DelayMsOp(100);
    } else {
        WriteReg(Reg::Lines, m.linesIdle);
    }
}

void OtpHvAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first))
        WriteReg(Reg::AddressHigh, (address >> 8) & 0xFF);
    WriteReg(Reg::AddressLow, address & 0xFF);
}

/// Powers up for `mode` and, for a PinsAroundPass member, switches the pass's
/// pins on; the scope switches them off again before it powers down.
auto OtpHvPower(const OtpHvMember& m, int mode)
{
    const int vcc = ModeVcc(mode);
    const PassPins pins = m.entry == Entry::PinsAroundPass ? PassPinsOf(m, mode == ModeProgram) : PassPins{};
    OtpHvPowerUp(m, mode, vcc);
    for (const int pin : pins)
        if (pin)
            SwitchVppPin(pin, 1);
    if (pins[0] && m.pinWaitMs)
        Link.DelayMsOp(m.pinWaitMs);
    return PowerScope(
        [&m, pins](int v) {
            // Off in the order a complete pass of 163 switches them: 16, then 34.
            for (auto it = pins.rbegin(); it != pins.rend(); ++it)
                if (*it)
                    SwitchVppPin(*it, 0);
            OtpHvPowerDown(m, v);
        },
        vcc);
}

int OtpHvProgram(const OtpHvMember& m)
{
    const auto power = OtpHvPower(m, ModeProgram);
    return ProgramPass([&m](uint32_t address, bool first) {
        OtpHvAddress(address, first);
        return OtpHvProgramByte(
            [&m](uint32_t width) {
                WriteReg(Reg::Data, Step.BufferData);
                WriteReg(Reg::PulseCode, OtpHvPulseCode(width));
                WriteReg(Reg::Lines, m.linesPulse);
                Link.DelayPulseUsOp(width);
                WriteReg(Reg::Lines, m.linesIdle);
                WriteReg(Reg::PulseCode, CodeIdle);
            },
            [&m] {
                WriteReg(Reg::Lines, m.linesRead);
                Step.ChipData = ReadReg(Reg::Data);
                WriteReg(Reg::Lines, m.linesIdle);
            });
    });
}

int OtpHvRun(const OtpHvMember& m, int mode)
{
    const auto power = OtpHvPower(m, mode);
    return ReadPass(mode, [&m](uint32_t address, bool first) {
        OtpHvAddress(address, first);
        WriteReg(Reg::Lines, m.linesRead);
        Step.ChipData = ReadReg(Reg::Data);
        WriteReg(Reg::Lines, m.linesIdle);
    });
}

constexpr RunEntry OtpMcu162Run = MemberRun<OtpHvRun, kOtpMcu162>;
constexpr StepEntry OtpMcu162Program = MemberStep<OtpHvProgram, kOtpMcu162>;
constexpr RunEntry OtpMcu163Run = MemberRun<OtpHvRun, kOtpMcu163>;
constexpr StepEntry OtpMcu163Program = MemberStep<OtpHvProgram, kOtpMcu163>;
constexpr RunEntry OtpMcu164Run = MemberRun<OtpHvRun, kOtpMcu164>;
constexpr StepEntry OtpMcu164Program = MemberStep<OtpHvProgram, kOtpMcu164>;
constexpr RunEntry OtpMcu165Run = MemberRun<OtpHvRun, kOtpMcu165>;
constexpr StepEntry OtpMcu165Program = MemberStep<OtpHvProgram, kOtpMcu165>;

} // namespace

// clang-format off
const FamilyModule OtpMcu162Module = {.Tag = "OtpMcu162", .Run = OtpMcu162Run, .Program = OtpMcu162Program,
                                      .Erase = nullptr, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr};
const FamilyModule OtpMcu163Module = {.Tag = "OtpMcu163", .Run = OtpMcu163Run, .Program = OtpMcu163Program,
                                      .Erase = nullptr, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr};
const FamilyModule OtpMcu164Module = {.Tag = "OtpMcu164", .Run = OtpMcu164Run, .Program = OtpMcu164Program,
                                      .Erase = nullptr, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr};
const FamilyModule OtpMcu165Module = {.Tag = "OtpMcu165", .Run = OtpMcu165Run, .Program = OtpMcu165Program,
                                      .Erase = nullptr, .Secure = nullptr, .OptionName = nullptr, .Option = nullptr};
// clang-format on

} // namespace velora
