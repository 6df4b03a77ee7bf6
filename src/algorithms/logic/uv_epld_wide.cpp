// SPDX-License-Identifier: GPL-3.0-or-later
//
// UvEpld22V10 (algorithm 246) and UvEpld84Col (244): EPROM-cell EPLDs whose
// 10-bit words carry a bit of each of ten outputs. Both check the chip's
// security bit at power-up instead of an identification; the chip reads a
// programmed cell as 0, so the complement of a word read goes to the fuse step
// and a fuse-map 1 is a programmed cell. One engine, told each member by a
// constant description.
#include "algorithms/common/frame.h"
#include "algorithms/logic/uv_epld.h"
#include "algorithms/logic/uv_epld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <algorithm>
#include <array>

namespace velora {

namespace {

using Reg = UvEpldWideRegisters;

constexpr int kTries = 124;
constexpr uint32_t kWidthLimitUs = 50000;
constexpr int kPulsePin = 25;   // onto its Vcc rail for a pulse
constexpr int kPowerUpPin = 13; // onto its Vcc rail at power-up
constexpr int kKindPin = 17;
constexpr int kColumnPin = 23;
constexpr int kSecurityKind = 5;

struct WideMember {
    int Algorithm;
    int PowerUpSettleMs;
    int PowerDownSettleUs;
    int SecurityRow;
    int SecurityColumn;
    int SecurityBit;
};

constexpr WideMember k246 = {246, 25, 25000, 5, 63, 8};
constexpr WideMember k244 = {244, 1, 100, 3, 127, 1};

uint32_t PulseUs(const WideMember& m)
{
    if (m.Algorithm == 246)
        return 1000;
    return Device.Variant == 0 ? 1000 : 100;
}

uint32_t OverprogramUs(const WideMember& m, int tries)
{
    if (m.Algorithm == 246)
        return 3000;
    return static_cast<uint32_t>(tries) * (Device.Variant == 0 ? 19000u : 500u);
}

void ReadWide()
{
    WriteReg(Reg::ReadStrobe, 0);
    Step.ChipData = ReadReg(Reg::DataLow) | ReadReg(Reg::DataHigh) << 8;
    WriteReg(Reg::ReadStrobe, 1);
}

void PulseWide(uint32_t widthUs)
{
    widthUs = std::min(widthUs, kWidthLimitUs);
    WriteReg(Reg::Control, Reg::ControlPulse);
    WriteReg(Reg::DataLow, Step.BufferData & 0xFF);
    WriteReg(Reg::DataHigh, (Step.BufferData >> 8) & 0xFF);
    SwitchVccPin(kPulsePin, 1);
    Link.DelayPulseUsOp(widthUs);
    SwitchVccPin(kPulsePin, 0);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

bool Matches(int mask)
{
    return (~Step.ChipData & mask) == (Step.BufferData & mask);
}

/// One word: address it (with the kind's and column's pins), then program it
/// (mode 1) or read it and hand its complement to the fuse step.
int WordStep(const WideMember& m, const UvEpldWideWord& w, int mode)
{
    int mask = 0;
    if (mode == ModeProgram && w.FixedData >= 0) {
        Step.BufferData = w.FixedData;
        mask = w.FixedData;
    } else if (mode == ModeProgram) {
        uint32_t data = 0;
        for (int k = 0; k < 16; ++k) {
            if (w.Fuse[k] == kNoUvFuse)
                continue;
            data |= TransferFuseBit(w.Fuse[k], k, 0, ModeProgram);
            mask |= 1 << k;
        }
        Step.BufferData = static_cast<int32_t>(data);
    }
    WriteReg(Reg::Row, w.Row);
    WriteReg(Reg::Column, w.Column);
    const bool kindPin = m.Algorithm == 246 ? w.Kind >= 1 : (w.Kind == 1 || w.Kind == 2);
    if (kindPin)
        SwitchVppPin(kKindPin, 1);
    if (m.Algorithm == 244 && w.Column > 63)
        SwitchVppPin(kColumnPin, 1);
    if (mode == ModeProgram) {
        bool done = false;
        for (int n = 1; n <= kTries && !done; ++n) {
            PulseWide(PulseUs(m));
            ReadWide();
            if (Matches(mask)) {
                PulseWide(OverprogramUs(m, n));
                done = true;
            }
        }
        if (!done)
            Step.ErrorFlag = 1;
    } else {
        ReadWide();
    }
    SwitchVppPin(kKindPin, 0);
    SwitchVppPin(kColumnPin, 0);
    if (mode != ModeProgram)
        for (int k = 0; k < 16; ++k)
            if (w.Fuse[k] != kNoUvFuse)
                TransferFuseBit(w.Fuse[k], k, static_cast<uint32_t>(~Step.ChipData), mode);
    return Step.ErrorFlag == 1 ? -1 : 1;
}

UvEpldWideWord SecurityWord(const WideMember& m)
{
    UvEpldWideWord w{m.SecurityRow, m.SecurityColumn, kSecurityKind, {}};
    std::fill(std::begin(w.Fuse), std::end(w.Fuse), kNoUvFuse);
    return w;
}

void PowerDown(const WideMember& m, int vcc)
{
    WriteReg(Reg::Row, 0);
    WriteReg(Reg::Column, 0);
    WriteReg(Reg::ReadStrobe, 1);
    WriteReg(Reg::Control, Reg::ControlOff);
    SwitchVccPin(kPowerUpPin, 0);
    Link.DelayUsOp(m.PowerDownSettleUs);
    SwitchVcc(0, vcc);
}

auto PowerScopeOf(const WideMember& m, int mode)
{
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = 60;
        Device.Vccp = vcc * 10;
    }
    return PowerScope([&m](int v) { PowerDown(m, v); }, vcc);
}
using Power = decltype(PowerScopeOf(k246, 0));

// Power-up and the security check: the security bit reads 1 on a chip that is
// not secured. Its word carries no fuse, so the read stores nothing.
int PowerUp(const WideMember& m, Power& power)
{
    Step.BlankValue = 0;
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    const int high = m.Algorithm == 244 || Device.Variant == 0 ? 125 : 120;
    SetVoltages(m.Algorithm == 246 ? 100 : 105, 0, high, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg::Row, 0);
    WriteReg(Reg::Column, 0);
    WriteReg(Reg::ReadStrobe, 1);
    WriteReg(Reg::Control, Reg::ControlOff);
    SwitchVcc(1, vcc);
    WriteReg(Reg::Control, Reg::ControlIdle);
    Link.DelayMsOp(m.PowerUpSettleMs);
    SwitchVccPin(kPowerUpPin, 1);
    Link.DelayUsOp(100);
    WordStep(m, SecurityWord(m), ModeRead);
    if (((Step.ChipData >> m.SecurityBit) & 1) == 0) {
        LogMessage(" Device Secured!");
        return -1;
    }
    return 1;
}

int WideRun(const WideMember& m, int mode)
{
    Step.ErrorFlag = 0;
    auto power = PowerScopeOf(m, mode);
    if (PowerUp(m, power) != 1)
        return -1;
    for (const UvEpldWideWord& w : UvEpldWideWords(m.Algorithm, Device.Variant))
        if (WordStep(m, w, mode) == -1 || Link.LinkLost)
            return -1;
    return 1;
}

int WideProgram(const WideMember& m)
{
    return WideRun(m, ModeProgram);
}

int WideSecure(const WideMember& m)
{
    Step.ErrorFlag = 0;
    auto power = PowerScopeOf(m, ModeProgram);
    if (PowerUp(m, power) != 1)
        return -1;
    // The word step on the security word, its data and mask the security bit.
    UvEpldWideWord w = SecurityWord(m);
    w.FixedData = 1 << m.SecurityBit;
    return WordStep(m, w, ModeProgram);
}

template <const WideMember& Member>
constexpr FamilyModule WideFamily(const char* tag)
{
    return {
        .Tag = tag,
        .Run = MemberRun<WideRun, Member>,
        .Program = MemberStep<WideProgram, Member>,
        .Erase = nullptr,
        .Secure = MemberStep<WideSecure, Member>,
        .OptionName = nullptr,
        .Option = nullptr,
    };
}

} // namespace

const FamilyModule UvEpld22V10Family = WideFamily<k246>("UvEpld22V10");
const FamilyModule UvEpld84ColFamily = WideFamily<k244>("UvEpld84Col");

} // namespace velora
