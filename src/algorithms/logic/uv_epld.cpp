// SPDX-License-Identifier: GPL-3.0-or-later
//
// UvEpld254 and AlteraUvEpld255-257 (algorithms as in the tag): EPROM-cell EPLDs
// programmed word by word with adaptive pulses after an identification. One
// engine, told each member by a constant description: its read and programming
// pins, its signature types with their levels, its fuse map (UvEpldWords), its
// overprogramming factor and security word. A member's signature type, found
// by the identification of the entry, is its private state.
#include "algorithms/logic/uv_epld.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/uv_epld_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <cstring>
#include <span>

namespace velora {

namespace {

using Reg = UvEpldRegisters;

constexpr int kModeSignature = 11;
constexpr int kMaxPulses = 100;
constexpr int kSignatureBytes = 11;
constexpr int kFirstLevel = 100;
constexpr int kLevel254 = 137;
constexpr int kNoType = -1;

/// The levels of a signature type, 0.1 V; a Vcc of 0 is StepVcc.
struct Levels {
    int Vpp;
    int Read;
    int VccProgram;
    int VccRead;
};

/// A signature type: the text of bytes 0-7 (null: bytes 0-9 all FFh) and the
/// codes the further bytes may hold (empty: any).
struct SignatureType {
    int Type;
    const char* Text;
    std::span<const uint8_t> Byte8;
    std::span<const uint8_t> Byte9;
    std::span<const uint8_t> Byte10;
    Levels Level;
    int Overprogram; // F: overprogram pulses per pulse that was needed
};

struct UvMember {
    int Algorithm;
    int ReadPin;
    int ReadChannel;
    int VppPin; // 0: the package's Vpp pin, through SwitchVpp
    int VppChannel;
    std::span<const SignatureType> Types; // empty: the identification word of the 254 type
    Levels SignatureLevel;
    int SignatureColumnLow;  // bytes 0-4 at row 10 + i
    int SignatureColumnHigh; // bytes 5-10 at row i + 5
    int RaisedLevel;
    bool WaitAroundRaise;
    int StrobeAtPowerUp;
    int VccSettleUs;
    int SecureData;
    int SecurePulses;
    bool TransferUv;
    bool ClearsErrorOnMatch;
    int* FoundType; // the signature type the identification found
};

// clang-format off
constexpr uint8_t k255Byte8Type3[] = {0xF3, 0xF4, 0xF5, 0xF6};
constexpr uint8_t k257Byte8Type2[] = {0xF3, 0xF4, 0xF5};
constexpr uint8_t kCF[] = {0xCF};
constexpr uint8_t kDF[] = {0xDF};
constexpr uint8_t kF7[] = {0xF7};
constexpr uint8_t kEF[] = {0xEF};
constexpr uint8_t kFE[] = {0xFE};
constexpr uint8_t k7F[] = {0x7F};
constexpr uint8_t kFB[] = {0xFB};
constexpr uint8_t k0C10[] = {0x0C, 0x10};

constexpr SignatureType k255Types[] = {
    {3, "ALTERA95", k255Byte8Type3, kCF, {},    {100, 100, 60, 45}, 8},
    {0, "ALTERA87", kF7,            kEF, {},    {127, 127, 60, 60}, 8},
    {2, "ALTERA90", kFE,            k7F, {},    {127, 127, 60, 60}, 8},
    {1, "ALTERA89", kFB,            kDF, k0C10, {140, 140, 0, 0},   1},
    {4, nullptr,    {},             {},  {},    {127, 127, 60, 60}, 8},
};
constexpr SignatureType k256Types[] = {
    {1, "ALTERA95", {}, {}, {}, {100, 100, 62, 62}, 3},
    {0, "ALTERA87", {}, {}, {}, {127, 127, 60, 60}, 3},
    {0, nullptr,    {}, {}, {}, {127, 127, 60, 60}, 3},
};
constexpr SignatureType k257Types[] = {
    {2, "ALTERA95", k257Byte8Type2, kDF, {}, {100, 100, 60, 45}, 8},
    {0, "ALTERA88", kF7,            kEF, {}, {127, 127, 60, 60}, 8},
    {1, "ALTERA89", kFB,            kDF, {}, {140, 140, 50, 50}, 8},
};
// clang-format on

int Type254 = 0;
int Type255 = kNoType;
int Type256 = kNoType;
int Type257 = kNoType;
int ReadLevelNow = kFirstLevel; // the read level of the pass under way
bool ColumnPinRaised = false;   // the 254 type's pin 23 is at 13.7 V for the word under way

// clang-format off
//                        alg  read pin/ch  vpp pin/ch  types      signature levels        columns   raised wait  strobe settle data  pulses  uv     clear
constexpr UvMember k254 = {254, 15, 3,       0, 0,      {},        {137, 137, 0, 0},       0,   0,   0,     false, 1, 10000, 0x80,  0,     false, false, &Type254};
constexpr UvMember k255 = {255, 13, 1,      25, 3,      k255Types, {100, 100, 0, 0},      41, 105,   127,   true,  1, 10000, 0x80, 100,    false, true,  &Type255};
constexpr UvMember k256 = {256,  5, 3,      25, 1,      k256Types, {100, 100, 0, 0},      73, 201,   127,   false, 3,   100, 0x80,  25,    false, false, &Type256};
constexpr UvMember k257 = {257,  8, 2,       5, 1,      k257Types, {100, 100, 50, 50},    89, 217,   125,   true,  1,   100, 0x01, 100,    true,  false, &Type257};
// clang-format on

const SignatureType* TypeOf(const UvMember& m)
{
    for (const SignatureType& t : m.Types)
        if (t.Type == *m.FoundType)
            return &t;
    return nullptr;
}

Levels LevelsOf(const UvMember& m, int mode)
{
    if (m.Types.empty())
        return {kLevel254, kLevel254, 0, 0};
    const SignatureType* t = mode == kModeSignature ? nullptr : TypeOf(m);
    return t ? t->Level : m.SignatureLevel;
}

int VccOf(const Levels& l, int mode)
{
    const bool program = mode == ModeProgram || mode == ModeEraseCheck;
    const int vcc = program ? l.VccProgram : l.VccRead;
    return vcc == 0 ? Step.StepVcc : vcc;
}

// --- the word access ---

void SwitchAddressPins(bool on)
{
    SwitchSupply(DacVppEven, 18, on ? 1 : 0, on ? kLevel254 : 50);
    SwitchSupply(DacVccOdd, 23, on ? 1 : 0, on ? kLevel254 : 50);
    ColumnPinRaised = on;
}

void SetAddress(const UvMember& m, int row, int column)
{
    WriteReg(Reg::Row, row);
    WriteReg(Reg::Column, column);
    if (m.Types.empty()) {
        // Rows 8 and above and columns 32 and above take 13.7 V on pins 18 and 23.
        if (row > 7)
            SwitchSupply(DacVppEven, 18, 1, kLevel254);
        if (column > 31) {
            SwitchSupply(DacVccOdd, 23, 1, kLevel254);
            ColumnPinRaised = true;
        }
    }
}

void ReadWord(const UvMember& m)
{
    WriteReg(Reg::Mode, Reg::ModeRead);
    SwitchSupply(m.ReadChannel, m.ReadPin, 1, ReadLevelNow);
    Step.ChipData = ReadReg(Reg::Row);
    // The 254 type's read pin shares its channel with pin 23: while pin 23
    // addresses the high columns the channel stays at 13.7 V, or the pulses
    // that follow the read would reach the word with pin 23 at 5.0 V.
    const bool keepChannel = m.Types.empty() && m.ReadChannel == DacVccOdd && ColumnPinRaised;
    SwitchSupply(m.ReadChannel, m.ReadPin, 0, keepChannel ? kLevel254 : 50);
}

void PulseWord(const UvMember& m)
{
    WriteReg(Reg::Mode, Reg::ModeProgram);
    WriteReg(Reg::Data, Step.BufferData);
    if (m.Types.empty())
        Link.DelayUsOp(100);
    WriteReg(Reg::Strobe, Reg::StrobePulse);
    Link.DelayUsOp(100);
    WriteReg(Reg::Strobe, Reg::StrobeIdle);
}

bool WordMatches(int mask)
{
    return (Step.ChipData & mask) == Step.BufferData;
}

// Pulses until the word reads right (at most 100), then F overprogram pulses
// for every pulse given, then the read that decides.
void ProgramWord(const UvMember& m, int mask, int overprogram)
{
    ReadWord(m);
    if (WordMatches(mask))
        return;
    int n = 0;
    while (n < kMaxPulses) {
        PulseWord(m);
        ++n;
        ReadWord(m);
        if (WordMatches(mask))
            break;
    }
    for (int i = 0; i < overprogram * n; ++i)
        PulseWord(m);
    ReadWord(m);
    if (!WordMatches(mask))
        Step.ErrorFlag = 1;
    else if (m.ClearsErrorOnMatch)
        Step.ErrorFlag = 0;
}

// --- power ---

void PowerDownSignatureMember(const UvMember& m, int vcc)
{
    SwitchSupply(m.VppChannel, m.VppPin, 0, 50);
    Link.DelayUsOp(100);
    WriteReg(Reg::Strobe, 0);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
}

void PowerDown254(int vcc)
{
    SwitchVpp(0, 50);
    Link.DelayUsOp(100);
    SwitchSupply(DacVccOdd, 23, 0, 50);
    ColumnPinRaised = false;
    Link.DelayUsOp(100);
    SwitchSupply(DacVppEven, 18, 0, 50);
    Link.DelayUsOp(100);
    SwitchVcc(0, vcc);
}

auto PowerScopeOf(const UvMember& m, int mode)
{
    const int vcc = VccOf(LevelsOf(m, mode), mode);
    return PowerScope(
        [&m](int v) {
            if (m.Types.empty())
                PowerDown254(v);
            else
                PowerDownSignatureMember(m, v);
        },
        vcc);
}
using Power = decltype(PowerScopeOf(k254, 0));

void ResetRegisters(const UvMember& m)
{
    WriteReg(Reg::Row, 0);
    WriteReg(Reg::Column, 0);
    WriteReg(Reg::Strobe, m.StrobeAtPowerUp);
    WriteReg(Reg::Mode, Reg::ModeRead);
}

void PowerUpSignatureMember(const UvMember& m, int mode, Power& power)
{
    Step.BlankValue = 0;
    Step.ErrorFlag = 0;
    PrepareSocket(0, 50);
    const Levels l = LevelsOf(m, mode);
    ReadLevelNow = l.Read;
    std::array<int, 4> levels{};
    levels[static_cast<size_t>(m.ReadChannel - 1)] = l.Read;
    levels[static_cast<size_t>(m.VppChannel - 1)] = l.Vpp;
    SetVoltages(levels[0], levels[1], levels[2], levels[3]);
    ConnectGround(1);
    Link.DelayMsOp(100);
    ResetRegisters(m);
    SwitchVcc(1, power.Vcc());
    Link.DelayUsOp(m.VccSettleUs);
    SwitchSupply(m.VppChannel, m.VppPin, 1, l.Vpp);
    Link.DelayUsOp(100);
}

int PowerUp254(Power& power)
{
    const UvMember& m = k254;
    Step.BlankValue = 0;
    Step.ErrorFlag = 0;
    ReadLevelNow = kLevel254;
    PrepareSocket(0, power.Vcc());
    SetVoltages(0, kLevel254, kLevel254, 0);
    ConnectGround(1);
    Link.DelayMsOp(100);
    ResetRegisters(m);
    SwitchVcc(1, power.Vcc());
    Link.DelayMsOp(10);
    SwitchVpp(1, kLevel254);
    Link.DelayMsOp(10);
    SetAddress(m, 10, 47);
    ReadWord(m);
    SwitchAddressPins(false);
    const int nibble = Step.ChipData & 0xF0;
    if (nibble != 0x80 && nibble != 0x90) {
        power.Down();
        return FailWithoutUnit("Invalid device or device is secured!");
    }
    return 1;
}

// --- the signature ---

std::array<uint8_t, kSignatureBytes> ReadSignature(const UvMember& m)
{
    std::array<uint8_t, kSignatureBytes> bytes{};
    for (int i = 0; i < kSignatureBytes; ++i) {
        if (i < 5)
            SetAddress(m, 10 + i, m.SignatureColumnLow);
        else
            SetAddress(m, i + 5, m.SignatureColumnHigh);
        ReadWord(m);
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(Step.ChipData);
    }
    return bytes;
}

bool Holds(std::span<const uint8_t> codes, uint8_t b)
{
    if (codes.empty())
        return true;
    for (const uint8_t c : codes)
        if (c == b)
            return true;
    return false;
}

enum class Match { None, Text, Full };

Match Compare(const SignatureType& t, const std::array<uint8_t, kSignatureBytes>& b)
{
    if (t.Text == nullptr) {
        for (int i = 0; i < 10; ++i)
            if (b[static_cast<size_t>(i)] != 0xFF)
                return Match::None;
        return Match::Full;
    }
    if (std::memcmp(b.data(), t.Text, 8) != 0)
        return Match::None;
    return Holds(t.Byte8, b[8]) && Holds(t.Byte9, b[9]) && Holds(t.Byte10, b[10]) ? Match::Full : Match::Text;
}

void RaiseReadLevel(const UvMember& m)
{
    for (int level = kFirstLevel + 1; level <= m.RaisedLevel; ++level) {
        SetVoltage(m.VppChannel, level);
        Link.DelayUsOp(10);
    }
    if (m.WaitAroundRaise)
        Link.DelayUsOp(100);
    ReadLevelNow = m.RaisedLevel;
    if (m.WaitAroundRaise)
        Link.DelayUsOp(100);
}

int CheckSignature(const UvMember& m)
{
    *m.FoundType = kNoType;
    auto power = PowerScopeOf(m, kModeSignature);
    PowerUpSignatureMember(m, kModeSignature, power);
    std::array<uint8_t, kSignatureBytes> bytes = ReadSignature(m);
    const SignatureType& first = m.Types.front(); // the type found at the first level
    Match match = Compare(first, bytes);
    int found = match == Match::Full ? first.Type : kNoType;
    if (match == Match::None) {
        RaiseReadLevel(m);
        bytes = ReadSignature(m);
        for (const SignatureType& t : m.Types.subspan(1)) {
            match = Compare(t, bytes);
            if (match == Match::Full)
                found = t.Type;
            if (match != Match::None)
                break;
        }
        if (match == Match::None)
            FailWithoutUnit("Incorrect Device ID or Device Is Secured!");
    }
    power.Down();
    if (found == kNoType)
        return -1;
    *m.FoundType = found;
    return 1;
}

// --- the pass ---

uint32_t FuseBit(const UvMember& m, uint32_t fuse, int shift, uint32_t word, int mode)
{
    return m.TransferUv ? UvEpldTransferBit(fuse, shift, word, mode) : TransferFuseBit(fuse, shift, word, mode);
}

int WordStep(const UvMember& m, const UvEpldWord& w, int mode, int overprogram)
{
    Step.ChipData = 0;
    if (mode == ModeProgram) {
        uint32_t data = 0;
        int mask = 0;
        for (int k = 0; k < 8; ++k) {
            if (w.Fuse[k] == kNoUvFuse)
                continue;
            data |= FuseBit(m, w.Fuse[k], k, 0, ModeProgram);
            mask |= 1 << k;
        }
        Step.BufferData = static_cast<int32_t>(data);
        if (Step.ErrorFlag == 1)
            return -1; // a break while the word was assembled: no pulse for it
        SetAddress(m, w.Row, w.Column);
        ProgramWord(m, mask, overprogram);
    } else {
        SetAddress(m, w.Row, w.Column);
        ReadWord(m);
        for (int k = 0; k < 8; ++k)
            if (w.Fuse[k] != kNoUvFuse)
                FuseBit(m, w.Fuse[k], k, static_cast<uint32_t>(Step.ChipData), mode);
    }
    if (m.Types.empty())
        SwitchAddressPins(false);
    return Step.ErrorFlag == 1 ? -1 : 1;
}

int Walk(const UvMember& m, int mode)
{
    auto power = PowerScopeOf(m, mode);
    if (m.Types.empty()) {
        if (PowerUp254(power) != 1)
            return -1;
        Link.DelayMsOp(10);
    } else {
        PowerUpSignatureMember(m, mode, power);
    }
    const SignatureType* type = TypeOf(m);
    const int overprogram = type ? type->Overprogram : 3;
    for (const UvEpldWord& w : UvEpldWords(m.Algorithm, *m.FoundType)) {
        if (mode == ModeBlankCheck && !w.Blank)
            continue;
        if (WordStep(m, w, mode, overprogram) == -1 || Link.LinkLost)
            return -1;
    }
    return 1;
}

int Identify(const UvMember& m)
{
    return m.Types.empty() ? 1 : CheckSignature(m);
}

int UvRun(const UvMember& m, int mode)
{
    if (Identify(m) != 1)
        return -1;
    return Walk(m, mode);
}

int UvProgram(const UvMember& m)
{
    if (Identify(m) != 1)
        return -1;
    // The type-1 chips of the 257 share their words between two groups of the
    // map, so no pulse rule can give both; they are refused rather than
    // reported done without a pulse.
    if (m.Algorithm == 257 && *m.FoundType == 1) {
        LogMessage(" This device type cannot be programmed.");
        return -1;
    }
    return Walk(m, ModeProgram);
}

int UvSecure(const UvMember& m)
{
    if (m.Types.empty()) {
        auto power = PowerScopeOf(m, ModeProgram);
        if (PowerUp254(power) != 1)
            return -1;
        Step.BufferData = m.SecureData;
        SetAddress(m, 9, 38);
        ProgramWord(m, m.SecureData, 3);
        SwitchAddressPins(false);
        return Step.ErrorFlag == 1 ? -1 : 1;
    }
    Step.BufferData = m.SecureData;
    const int identified = CheckSignature(m);
    if (identified != 1)
        return identified;
    auto power = PowerScopeOf(m, ModeEraseCheck);
    PowerUpSignatureMember(m, ModeEraseCheck, power);
    const int type = *m.FoundType;
    int row = 15;
    int column = 104;
    if (m.Algorithm == 255 && (type == 1 || type == 3)) {
        row = 8;
        column = 45;
    } else if (m.Algorithm == 256) {
        row = type == 0 ? 15 : 8;
        column = type == 0 ? 200 : 77;
    } else if (m.Algorithm == 257) {
        row = type == 0 ? 47 : 40;
        column = type == 0 ? 216 : 93;
    }
    SetAddress(m, row, column);
    Step.BufferData = m.SecureData;
    for (int i = 0; i < m.SecurePulses; ++i)
        PulseWord(m);
    return identified;
}

template <const UvMember& Member>
constexpr FamilyModule UvFamily(const char* tag)
{
    return {
        .Tag = tag,
        .Run = MemberRun<UvRun, Member>,
        .Program = MemberStep<UvProgram, Member>,
        .Erase = nullptr,
        .Secure = MemberStep<UvSecure, Member>,
        .OptionName = nullptr,
        .Option = nullptr,
        .ResetState =
            [] {
                *Member.FoundType = Member.Types.empty() ? 0 : kNoType;
                ReadLevelNow = kFirstLevel;
                ColumnPinRaised = false;
            },
    };
}

} // namespace

uint32_t UvEpldTransferBit(uint32_t fuse, int shift, uint32_t word, int mode)
{
    // The word step hands over every fuse of its word before it looks at
    // ErrorFlag. Once the word has failed (a mismatch, or a break seen at an
    // earlier fuse) the rest of it is shown and handled without testing the
    // break: a failure found before a Stop stays the pass's result, and the
    // stop stays at the fuse where the pass saw it.
    if (mode == ModeProgram) {
        Step.FailAddress = fuse;
        if (ReportUnitFuse(fuse) != 1)
            Step.ErrorFlag = 1;
        return GetBufferBitShifted(fuse, shift);
    }
    if (Step.ErrorFlag != 0 && Step.BreakSeen)
        return 0; // the pass stops at the break: the rest of the word is left alone
    if (ReportUnitFuse(fuse) != 1) {
        Step.FailAddress = fuse;
        Step.ErrorFlag = 1;
        return 0;
    }
    const uint32_t bit = (word >> shift) & 1;
    bool ok = true;
    switch (mode) {
    case ModeRead: SetBufferBit(fuse, bit); break;
    case ModeVerify: ok = static_cast<uint32_t>(GetBufferBit(fuse)) == bit; break;
    case ModeBlankCheck: ok = bit == static_cast<uint32_t>(Step.BlankValue); break;
    case ModeEraseCheck: ok = bit == static_cast<uint32_t>(Step.ErasedValue); break;
    default: break;
    }
    if (!ok) {
        Step.FailAddress = fuse;
        Step.ErrorFlag = 1;
    }
    return 0;
}

const FamilyModule UvEpld254Family = UvFamily<k254>("UvEpld254");
const FamilyModule AlteraUvEpld255Family = UvFamily<k255>("AlteraUvEpld255");
const FamilyModule AlteraUvEpld256Family = UvFamily<k256>("AlteraUvEpld256");
const FamilyModule AlteraUvEpld257Family = UvFamily<k257>("AlteraUvEpld257");

} // namespace velora
