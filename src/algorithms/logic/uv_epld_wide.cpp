// SPDX-License-Identifier: GPL-3.0-or-later
//
// UvEpld22V10 (algorithm 246), UvEpld84Col (244) and UvEpld172Col (245):
// EPROM-cell EPLDs whose 10- or 12-bit words carry a bit of each output. They
// check the chip's security bit at power-up instead of an identification; the
// chip reads a programmed cell as 0, so the complement of a word read goes to
// the fuse step and a fuse-map 1 is a programmed cell. One engine, told each
// member by a constant description. Beside them UvEpld280 (280): 4-bit words,
// no check, one pulse a word.
#include "algorithms/common/frame.h"
#include "algorithms/logic/uv_epld.h"
#include "algorithms/logic/uv_epld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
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
constexpr int kKindPin = 17;
constexpr int kColumnPin = 23;
constexpr int kSecurityKind = 5;

// The 172-column member's pins (UvEpld172ColPins): the high voltage of the
// kind 2 and 7 words and of row 16, the column pin of columns above 127 (pin 5
// on an adapter), the pin switched at power-up, the pulse pin.
constexpr int kHighVoltagePin172 = 26;
constexpr int kColumnPin172 = 7;
constexpr int kAdapterColumnPin172 = 5;
constexpr int kSecurityKind172 = 7;
constexpr int kSecondPassUsPerTry = 400;

struct WideMember {
    int Algorithm;
    int PowerUpSettleMs;
    int PowerDownSettleUs;
    int PowerUpPin;     // switched at power-up: onto its Vcc rail, or its Vpp rail (172-column)
    int PulsePin;       // switched for a pulse: onto its Vcc rail, or its Vpp rail (172-column)
    int SecurityRow;
    int SecurityColumn;
    int SecurityBit;
    int SecurityKind;
};

constexpr WideMember k246 = {246, 25, 25000, 13, 25, 5, 63, 8, kSecurityKind};
constexpr WideMember k244 = {244, 1, 100, 13, 25, 3, 127, 1, kSecurityKind};
constexpr WideMember k245 = {245, 1, 100, 25, 24, 8, 239, 7, kSecurityKind172};

constexpr bool Is172(const WideMember& m)
{
    return m.Algorithm == 245;
}

// The 172-column member's program passes: the pass (0 first, 1 second) and the
// largest try count of the first pass, whose count sets the second pass's
// pulse.
struct Col172State {
    int Pass = 0;
    int MaxTries = 0;
};
Col172State Col172;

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

int ColumnPin172()
{
    return Device.AdapterCode != 0 ? kAdapterColumnPin172 : kColumnPin172;
}

void ReadWide(const WideMember& m)
{
    const int strobe = Is172(m) ? Reg::ReadStrobe12 : Reg::ReadStrobe;
    WriteReg(strobe, 0);
    Step.ChipData = ReadReg(Reg::DataLow) | ReadReg(Reg::DataHigh) << 8;
    WriteReg(strobe, 1);
}

void PulseWide(const WideMember& m, uint32_t widthUs)
{
    if (!Is172(m))
        widthUs = std::min(widthUs, kWidthLimitUs);
    WriteReg(Reg::Control, Reg::ControlPulse);
    WriteReg(Reg::DataLow, Step.BufferData & 0xFF);
    WriteReg(Reg::DataHigh, (Step.BufferData >> 8) & 0xFF);
    if (Is172(m))
        SwitchVppPin(m.PulsePin, 1);
    else
        SwitchVccPin(m.PulsePin, 1);
    Link.DelayPulseUsOp(widthUs);
    if (Is172(m))
        SwitchVppPin(m.PulsePin, 0);
    else
        SwitchVccPin(m.PulsePin, 0);
    WriteReg(Reg::Control, Reg::ControlIdle);
}

bool Matches(int mask)
{
    return (~Step.ChipData & mask) == (Step.BufferData & mask);
}

// In mode 1 every member takes the bit through UvEpldTransferBit, whose break
// (or lost module) at a progress report ends the pass at that word; the other
// modes check as the member's fuse step does.
uint32_t FuseBit(const WideMember& m, uint32_t fuse, int shift, uint32_t word, int mode)
{
    return Is172(m) || mode == ModeProgram ? UvEpldTransferBit(fuse, shift, word, mode)
                                           : TransferFuseBit(fuse, shift, word, mode);
}

// The 22V10 and 84-column rule: up to 124 pulses, each read back; the first
// match gets one overprogram pulse and ends the word.
void ProgramWide(const WideMember& m, int mask)
{
    for (int n = 1; n <= kTries; ++n) {
        PulseWide(m, PulseUs(m));
        ReadWide(m);
        if (Matches(mask)) {
            PulseWide(m, OverprogramUs(m, n));
            return;
        }
    }
    Step.ErrorFlag = 1;
}

// The 172-column rule. First pass: tries 0-124 of 100 us, the try after a
// match the overprogram pulse of n × 300 us that ends the word; try 124 fails
// the word even when it matched. Second pass: a word that reads right gets
// nothing, one that does not a pulse of 400 us per try of the first pass's
// largest count, and fails when it still does not read right.
void Program172(const WideMember& m, int mask)
{
    if (Col172.Pass == 1) {
        ReadWide(m);
        if (Matches(mask))
            return;
        PulseWide(m, static_cast<uint32_t>(Col172.MaxTries * kSecondPassUsPerTry));
        ReadWide(m);
        if (!Matches(mask))
            Step.ErrorFlag = 1;
        return;
    }
    bool matched = false;
    for (int n = 0; n <= kTries; ++n) {
        Col172.MaxTries = std::max(Col172.MaxTries, n);
        PulseWide(m, matched ? static_cast<uint32_t>(n) * 300u : 100u);
        ReadWide(m);
        if (matched)
            return;
        matched = Matches(mask);
        if (n == kTries)
            Step.ErrorFlag = 1;
    }
}

void SwitchWordPins(const WideMember& m, const UvEpldWideWord& w, int on)
{
    if (Is172(m)) {
        if (w.Kind == 2 || w.Kind == kSecurityKind172 || (w.Kind <= 1 && w.Row == 16) || !on)
            SwitchVppPin(kHighVoltagePin172, on);
        if (w.Column > 127 || !on)
            SwitchVppPin(ColumnPin172(), on);
        return;
    }
    if (!on) {
        SwitchVppPin(kKindPin, 0);
        SwitchVppPin(kColumnPin, 0);
        return;
    }
    const bool kindPin = m.Algorithm == 246 ? w.Kind >= 1 : (w.Kind == 1 || w.Kind == 2);
    if (kindPin)
        SwitchVppPin(kKindPin, 1);
    if (m.Algorithm == 244 && w.Column > 63)
        SwitchVppPin(kColumnPin, 1);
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
        uint32_t data = w.SetBits;
        for (int k = 0; k < 16; ++k) {
            if (w.Fuse[k] == kNoUvFuse)
                continue;
            data |= FuseBit(m, w.Fuse[k], k, 0, ModeProgram);
            mask |= 1 << k;
        }
        Step.BufferData = static_cast<int32_t>(data);
        if (Step.ErrorFlag == 1)
            return -1; // a break while the word was assembled: no pulse for it
    }
    WriteReg(Reg::Row, w.Row);
    WriteReg(Reg::Column, w.Column);
    if (Is172(m)) {
        // The second word of the address: kinds 1, 4, 6 and the security word.
        WriteReg(Reg::Plane, 0);
        if (w.Kind == 1 || w.Kind == 4 || w.Kind == 6 || w.Kind == kSecurityKind172)
            WriteReg(Reg::Plane, 1);
    }
    SwitchWordPins(m, w, 1);
    if (mode == ModeProgram && Is172(m))
        Program172(m, mask);
    else if (mode == ModeProgram)
        ProgramWide(m, mask);
    else
        ReadWide(m);
    SwitchWordPins(m, w, 0);
    if (mode != ModeProgram)
        for (int k = 0; k < 16; ++k)
            if (w.Fuse[k] != kNoUvFuse)
                FuseBit(m, w.Fuse[k], k, static_cast<uint32_t>(~Step.ChipData), mode);
    return Step.ErrorFlag == 1 ? -1 : 1;
}

UvEpldWideWord SecurityWord(const WideMember& m)
{
    UvEpldWideWord w{m.SecurityRow, m.SecurityColumn, m.SecurityKind, {}};
    std::fill(std::begin(w.Fuse), std::end(w.Fuse), kNoUvFuse);
    return w;
}

// Registers 0, 1 at 0 and the read strobe off, as at power-up and power-down.
void IdleRegisters(const WideMember& m)
{
    WriteReg(Reg::Row, 0);
    WriteReg(Reg::Column, 0);
    if (Is172(m)) {
        WriteReg(Reg::Plane, 0);
        WriteReg(Reg::ReadStrobe12, 1);
    } else {
        WriteReg(Reg::ReadStrobe, 1);
    }
    WriteReg(Reg::Control, Reg::ControlOff);
}

void PowerDown(const WideMember& m, int vcc)
{
    IdleRegisters(m);
    if (Is172(m))
        SwitchVppPin(m.PowerUpPin, 0);
    else
        SwitchVccPin(m.PowerUpPin, 0);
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

void SetWideVoltages(const WideMember& m)
{
    if (Is172(m)) {
        SetVoltages(125, 125, 0, 0);
        return;
    }
    const int high = m.Algorithm == 244 || Device.Variant == 0 ? 125 : 120;
    SetVoltages(m.Algorithm == 246 ? 100 : 105, 0, high, 0);
}

// Power-up and the security check: the security bit reads 1 on a chip that is
// not secured. Its word carries no fuse, so the read stores nothing. The
// 172-column member starts its pass count and largest try count afresh.
int PowerUp(const WideMember& m, Power& power)
{
    Step.BlankValue = 0;
    if (Is172(m))
        Col172 = {};
    const int vcc = power.Vcc();
    PrepareSocket(0, vcc);
    SetWideVoltages(m);
    ConnectGround(1);
    Link.DelayMsOp(100);
    IdleRegisters(m);
    SwitchVcc(1, vcc);
    WriteReg(Reg::Control, Reg::ControlIdle);
    Link.DelayMsOp(m.PowerUpSettleMs);
    if (Is172(m))
        SwitchVppPin(m.PowerUpPin, 1);
    else
        SwitchVccPin(m.PowerUpPin, 1);
    Link.DelayUsOp(100);
    WordStep(m, SecurityWord(m), ModeRead);
    if (((Step.ChipData >> m.SecurityBit) & 1) == 0) {
        return FailWithoutUnit(" Device Secured!");
    }
    return 1;
}

// One pass over the member's words in the mode, powered up and down around it.
int WideWalk(const WideMember& m, int mode, int pass = 0)
{
    Step.ErrorFlag = 0;
    auto power = PowerScopeOf(m, mode);
    const int maxTries = Col172.MaxTries;
    if (PowerUp(m, power) != 1)
        return -1;
    if (pass == 1)
        Col172 = {.Pass = 1, .MaxTries = maxTries};
    for (const UvEpldWideWord& w : UvEpldWideWords(m.Algorithm, Device.Variant, Device.SubVariant))
        if (WordStep(m, w, mode) == -1 || Link.LinkLost)
            return -1;
    return 1;
}

int WideRun(const WideMember& m, int mode)
{
    return WideWalk(m, mode);
}

// The 172-column member programs in two passes: the second, with its own
// power-up, keeps the first pass's largest try count.
int WideProgram(const WideMember& m)
{
    if (!Is172(m))
        return WideWalk(m, ModeProgram);
    if (WideWalk(m, ModeProgram) != 1)
        return -1;
    ClearStatusBar();
    return WideWalk(m, ModeProgram, 1);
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
        .ResetState = Is172(Member) ? ResetPrivateState<Col172> : nullptr,
    };
}

// --- UvEpld280 ---

using Reg280 = UvEpld280Registers;

constexpr int kVppPin280 = 15;
constexpr int kPulseMs280 = 10;
constexpr int kVpp280 = 130;
constexpr int kSecurityRow280 = 0x2F;
constexpr int kSecurityColumn280 = 0x19;
constexpr int kSecurityData280 = 7; // bit 3 programmed

void PowerDown280(int vcc)
{
    WriteReg(Reg280::Control, Reg280::ControlIdle);
    SetVoltage(DacVppOdd, 50);
    SwitchVppPin(kVppPin280, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
}

auto PowerUp280(int mode)
{
    int vcc = Step.StepVcc;
    if (mode == ModeProgram) {
        vcc = 50;
        Device.Vccp = vcc * 10;
    }
    auto power = PowerScope(PowerDown280, vcc);
    Step.BlankValue = 0;
    PrepareSocket(0, vcc);
    SetVoltages(0, 0, 0, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    WriteReg(Reg280::Control, Reg280::ControlPowerUp);
    SwitchVcc(1, vcc);
    WriteReg(Reg280::Control, Reg280::ControlVccOn);
    Link.DelayUsOp(500);
    WriteReg(Reg280::ReadStrobe, Reg280::ReadOff);
    // The programming level stays on pin 15 in every mode.
    SwitchVppPin(kVppPin280, 1);
    SetVoltage(DacVppOdd, kVpp280);
    Link.DelayUsOp(100);
    WriteReg(Reg280::Control, Reg280::ControlIdle);
    return power;
}

void Read280()
{
    WriteReg(Reg280::ReadStrobe, Reg280::ReadOn);
    Step.ChipData = ReadReg(Reg280::Data);
    WriteReg(Reg280::ReadStrobe, Reg280::ReadOff);
}

void Pulse280()
{
    WriteReg(Reg280::Control, Reg280::ControlPulse);
    Link.DelayMsOp(kPulseMs280);
    WriteReg(Reg280::Control, Reg280::ControlIdle);
}

// One word: one pulse of its complement (a programmed cell is a data 0) and a
// read back when programming; else a read whose complement goes to the fuse step.
int WordStep280(const UvEpldWideWord& w, int mode)
{
    Step.ChipData = 0;
    Step.BufferData = 0;
    int mask = 0;
    if (mode == ModeProgram) {
        uint32_t data = 0;
        for (int k = 0; k < 4; ++k) {
            if (w.Fuse[k] == kNoUvFuse)
                continue;
            data |= UvEpldTransferBit(w.Fuse[k], k, 0, ModeProgram);
            mask |= 1 << k;
        }
        Step.BufferData = static_cast<int32_t>(data);
        if (Step.ErrorFlag == 1)
            return -1;
    }
    WriteReg(Reg280::Row, w.Row);
    WriteReg(Reg280::Column, w.Column);
    if (mode == ModeProgram) {
        WriteReg(Reg280::Data, ~Step.BufferData & 0xFF);
        Pulse280();
    }
    Read280();
    if (mode == ModeProgram) {
        if (!Matches(mask))
            Step.ErrorFlag = 1;
    } else {
        for (int k = 0; k < 4; ++k)
            if (w.Fuse[k] != kNoUvFuse)
                TransferFuseBit(w.Fuse[k], k, static_cast<uint32_t>(~Step.ChipData), mode);
    }
    return Step.ErrorFlag == 1 ? -1 : 1;
}

int Run280(int mode)
{
    Step.ErrorFlag = 0;
    auto power = PowerUp280(mode);
    for (const UvEpldWideWord& w : UvEpldWideWords(280, Device.Variant))
        if (WordStep280(w, mode) == -1 || Link.LinkLost)
            return -1;
    return 1;
}

int Program280()
{
    return Run280(ModeProgram);
}

// The security word gets its one pulse; the chip gives nothing to check it
// against, so Secure reports success.
int Secure280()
{
    auto power = PowerUp280(ModeProgram);
    WriteReg(Reg280::Row, kSecurityRow280);
    WriteReg(Reg280::Column, kSecurityColumn280);
    WriteReg(Reg280::Data, kSecurityData280);
    Pulse280();
    Read280();
    return 1;
}

} // namespace

const FamilyModule UvEpld22V10Family = WideFamily<k246>("UvEpld22V10");
const FamilyModule UvEpld84ColFamily = WideFamily<k244>("UvEpld84Col");
const FamilyModule UvEpld172ColFamily = WideFamily<k245>("UvEpld172Col");

const FamilyModule UvEpld280Family = {
    .Tag = "UvEpld280",
    .Run = Run280,
    .Program = Program280,
    .Erase = nullptr,
    .Secure = Secure280,
    .OptionName = nullptr,
    .Option = nullptr,
};

} // namespace velora
