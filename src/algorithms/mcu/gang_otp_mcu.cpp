// SPDX-License-Identifier: GPL-3.0-or-later
//
// GangOtpMcu (algorithm 172). The image latches an address byte from register 0
// with register 1 (02h then 03h the low byte, 01h then 03h the high byte); the
// pulses reach every socket at once, and with a gang each try reads every
// socket back in turn.
//
// The Vpp switched on for a pass goes off through the power scope, before Vcc, on
// every way out: a failed byte or a break leaves the pass as a complete pass
// does. With a gang, a read pass selects the socket the driver names (the blank
// check and verify run once per socket): read with the socket mask at FFh, a
// gang read reaches no socket and sees the pull-down level, which is the blank
// 00h, so a programmed gang would pass its blank check and a bad socket its
// verify. With one socket the mask stays FFh.
#include "algorithms/mcu/gang_otp_mcu.h"

#include "algorithms/common/frame.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

/// The gang-otp image's registers.
struct Reg {
    /// The address byte register 1 latches.
    static constexpr int AddressByte = 0;
    static constexpr int Latch = 1;
    static constexpr int Sockets = RegSocketMask;
    static constexpr int Lines = 4;
    static constexpr int Data = 6;
};

constexpr int LatchHigh = 0x01;
constexpr int LatchLow = 0x02;
constexpr int LatchDone = 0x03;
constexpr int LinesIdle = 0x1F;
constexpr int LinesPulse = 0x15;
constexpr int LinesRead = 0x0F;
constexpr int RestLevel = 50;
constexpr int SlowPulseUs = 10000;

void GangOtpMcuPowerDown(int vcc)
{
    WriteReg(Reg::Lines, LinesIdle);
    WriteReg(Reg::Sockets, kNoSocket);
    SwitchVcc(0, vcc);
    ConnectGround(0);
}

/// Powers up for `mode` and switches Vpp on at `vpp`; the scope switches it off
/// before it powers down.
auto GangOtpMcuPower(int mode, int vpp)
{
    Step.BlankValue = 0x00;
    const int vcc = ModeVcc(mode);
    if (mode == ModeProgram && Device.PulseWidth >= SlowPulseUs)
        Step.ProgressInterval = 16;
    PrepareSocket(0, vcc);
    SetVoltages(RestLevel, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Sockets, kNoSocket);
    WriteReg(Reg::Lines, LinesIdle);
    SwitchVcc(1, vcc);
    Link.DelayMsOp(100);
    SwitchVpp(1, vpp);
    return PowerScope(
        [](int v) {
            SwitchVpp(0, RestLevel);
            GangOtpMcuPowerDown(v);
        },
        vcc);
}

void GangOtpMcuAddress(uint32_t address, bool first)
{
    if (HighByteDue(address, first)) {
        WriteReg(Reg::AddressByte, (address >> 8) & 0xFF);
        WriteReg(Reg::Latch, LatchHigh);
        WriteReg(Reg::Latch, LatchDone);
    }
    WriteReg(Reg::AddressByte, address & 0xFF);
    WriteReg(Reg::Latch, LatchLow);
    WriteReg(Reg::Latch, LatchDone);
}

void GangOtpMcuRead()
{
    WriteReg(Reg::Lines, LinesRead);
    Step.ChipData = ReadReg(Reg::Data);
    WriteReg(Reg::Lines, LinesIdle);
}

/// A programming pulse; it ends with the read-back that follows it.
void GangOtpMcuPulse(uint32_t width)
{
    WriteReg(Reg::Lines, LinesPulse);
    Link.DelayPulseUsOp(width);
}

/// Whether every socket reads BufferData back; ChipData then holds the first
/// socket's byte that did not.
bool GangOtpMcuReadsBack()
{
    if (Config.GangSize == 0) {
        GangOtpMcuRead();
        return Step.ChipData == Step.BufferData;
    }
    bool all = true;
    int32_t wrong = 0;
    ForEachGangSocket([&](int) {
        GangOtpMcuRead();
        if (all && Step.ChipData != Step.BufferData) {
            all = false;
            wrong = Step.ChipData;
        }
    });
    if (!all)
        Step.ChipData = wrong;
    return all;
}

int GangOtpMcuProgramByte()
{
    if (Step.BufferData == Step.BlankValue)
        return 1;
    WriteReg(Reg::Data, Step.BufferData);
    for (int n = 1; n <= Device.PulseCount - 1; ++n) {
        GangOtpMcuPulse(static_cast<uint32_t>(Device.PulseWidth));
        if (GangOtpMcuReadsBack()) {
            if (Device.OverProgramPulse != 0) {
                GangOtpMcuPulse(OverProgramWidth(n));
                WriteReg(Reg::Lines, LinesIdle);
            }
            return 1;
        }
    }
    return -1;
}

int GangOtpMcuProgram()
{
    const auto power = GangOtpMcuPower(ModeProgram, DeviceVpp());
    return ProgramPass([](uint32_t address, bool first) {
        GangOtpMcuAddress(address, first);
        return GangOtpMcuProgramByte();
    });
}

int GangOtpMcuRun(int mode)
{
    const auto power = GangOtpMcuPower(mode, RestLevel);
    if (Config.GangSize > 0)
        SelectStepSocket();
    return ReadPass(mode, [](uint32_t address, bool first) {
        GangOtpMcuAddress(address, first);
        GangOtpMcuRead();
    });
}

} // namespace

const FamilyModule GangOtpMcuModule = {
    .Tag = "GangOtpMcu",
    .Run = GangOtpMcuRun,
    .Program = GangOtpMcuProgram,
    .Erase = nullptr,
    .Secure = nullptr,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
