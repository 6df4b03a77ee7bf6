// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each row is one transfer: the image is shifted in (with the fuse-map bits when
// programming), pulsed when programming, loaded back and shifted out, and every
// position that carries a fuse is stored or checked. The signature row (address
// 96) is read the same way at power-up; an erase clears it, so the module writes
// it back with the erase counter advanced.
//
// The timing codes of an algorithm-code-5 signature index tables of 7, 14 and 31
// entries with fields of 3, 4 and 5 bits: a code past a table's end is refused as
// an identification failure before any voltage is raised. The voltage table runs
// up to 20.0 V, far above what the parts of the fixed codes take (programming at
// 16.5 V at most, reading at 12.0 V), so one misread signature bit could put such
// a level on pin 14: a signature that asks for a programming level above 16.5 V
// or a read level above 12.0 V is refused the same way, with the level it named.
#include "algorithms/logic/gal6001.h"

#include "algorithms/common/frame.h"
#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/gal_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/log.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

#include <array>
#include <iterator>

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// Timing tables of an algorithm-code-5 signature: erase time and pulse width in
// DelayMsOp units, voltages in 0.1 V (the eighth voltage is 8.6 V).
constexpr int16_t Gal6001EraseTimeTable[7] = {10, 25, 50, 100, 200, 400, 800};
constexpr int16_t Gal6001PulseTable[14]    = {1, 1, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200};
constexpr int16_t Gal6001VppTable[31]      = {
     50,  55,  60,  65,  70,  75,  80,  86,  90,  95, 100, 105, 110, 115, 120, 125,
    130, 135, 140, 145, 150, 155, 160, 165, 170, 175, 180, 185, 190, 195, 200,
};

// Architecture positions 22-41.
constexpr uint16_t Gal6001ArchFuseTable[20] = {
    8216, 8217, 8212, 8213, 8208, 8209, 8204, 8205, 8200, 8201,
    8196, 8197, 8192, 8193, 8188, 8189, 8184, 8185, 8180, 8181,
};

// Parameters of the algorithm codes 1 and 2: erase time, pulse width,
// programming voltage, read voltage.
struct Gal6001Timing {
    int Code;
    int EraseTime;
    int Pulse;
    int ProgramVpp;
    int ReadVpp;
};
constexpr Gal6001Timing Gal6001FixedTimings[] = {
    {1, 100, 80, 157, 120},
    {2, 100, 10, 165, 120},
};
// clang-format on

constexpr int kVppPin = 14;
constexpr int kSignatureAddress = 96;
constexpr int kRow97 = 97;
constexpr int kSecurityAddress = 98;
constexpr int kArchAddress = 64;
constexpr int kSignatureValues = 15;
constexpr int kSignatureFirst = 20; // positions 20-94 hold signature bits 0-74
constexpr int kSignatureLast = 94;
constexpr int kRowSelect = 95;
constexpr int kAddressFirst = 96; // positions 96-102: address bits 0-6
constexpr int kAddressLast = 102;
constexpr int kCounterMax = 127;
// The highest levels a signature may ask for (0.1 V): those of the fixed codes.
constexpr int kMaxProgramVpp = 165;
constexpr int kMaxReadVpp = 120;

GalMemberState Gal6001State;

GalMemberState& State()
{
    return Gal6001State;
}

void Gal6001ClockBit(int bit)
{
    GalClockBit(bit);
}

void Gal6001ProgramPulse()
{
    GalProgramPulse(7, 5, State().ChosenPulse);
}

// The fixed value of position i in the image of `plane`, or -1 where the
// position takes the fuse-map or signature bit.
int FixedBit(int plane, int a, int i)
{
    const bool addressed = plane == Gal6001AndPlane || plane == Gal6001Row97Plane || plane == Gal6001SignaturePlane ||
                           plane == Gal6001SecurityPlane;
    if (addressed) {
        if (i == kRowSelect)
            return 1;
        if (i >= kAddressFirst && i <= kAddressLast)
            return (a >> (i - kAddressFirst)) & 1;
        return plane == Gal6001SecurityPlane ? 0 : -1;
    }
    if (plane == Gal6001OrPlane && i >= 31 && i <= 94)
        return i == 94 - a ? 0 : 1;
    return -1;
}

void Gal6001PowerDown(int vcc)
{
    WriteReg(Reg::ModeLines, 0);
    WriteReg(Reg::ControlLines, 3);
    WriteReg(Reg::SerialLines, 0);
    WriteReg(Reg::StrobeLines, 5);
    SetVoltage(DacVppEven, 50);
    SwitchVppPin(kVppPin, 0);
    WriteReg(Reg::StrobeLines, 1);
    Link.DelayUsOp(10);
    SwitchVcc(0, vcc);
    WriteReg(Reg::ControlLines, 2);
    Link.DelayUsOp(100);
    ConnectGround(1);
}

int Gal6001ShiftRow(int a, int plane, int mode)
{
    GalMemberState& s = State();
    WriteReg(Reg::ModeLines, plane == Gal6001ArchPlane ? 8 : 0);
    const int positions = Gal6001Positions(plane);
    for (int i = 0; i < positions; ++i) {
        Step.BufferData = 0;
        const uint32_t fuse = Gal6001FuseOf(plane, a, i);
        if (mode == ModeProgram && fuse != NoFuse)
            Step.BufferData = static_cast<int32_t>(TransferFuseBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), 1));
        if (plane == Gal6001SignaturePlane && i >= kSignatureFirst && i <= kSignatureLast)
            Step.BufferData = GalPesBit(s, i - kSignatureFirst);
        const int fixed = FixedBit(plane, a, i);
        if (fixed >= 0)
            Step.BufferData = fixed;
        Gal6001ClockBit(Step.BufferData);
    }
    if (mode == ModeProgram)
        Gal6001ProgramPulse();
    GalLoadStrobe(4, 5);
    for (int i = 0; i < positions; ++i) {
        Step.ChipData = ReadReg(Reg::DataOut) & 1;
        Gal6001ClockBit(0);
        const uint32_t fuse = Gal6001FuseOf(plane, a, i);
        if (fuse != NoFuse)
            TransferFuseBit(fuse, 0, static_cast<uint32_t>(Step.ChipData), mode == ModeProgram ? ModeVerify : mode);
        if (Step.ErrorFlag == 1)
            return -1;
    }
    return 1;
}

// Field of `bits` bits at bit `shift` of signature byte `byte`.
int PesField(const GalMemberState& s, int byte, int shift, int bits)
{
    return (s.GalPes[static_cast<size_t>(byte)] >> shift) & ((1 << bits) - 1);
}

template <size_t N>
bool TableValue(const int16_t (&table)[N], int index, int32_t* out)
{
    if (index < 0 || index >= static_cast<int>(N))
        return false;
    *out = table[index];
    return true;
}

// The parameters the signature's algorithm code gives; false for a code the
// module does not know or a timing code past its table.
bool ChooseParameters(GalMemberState& s, int algorithm, int32_t* programVpp)
{
    for (const Gal6001Timing& t : Gal6001FixedTimings) {
        if (t.Code == algorithm) {
            s.EraseTime = t.EraseTime;
            s.ChosenPulse = t.Pulse;
            *programVpp = t.ProgramVpp;
            s.ReadVpp = t.ReadVpp;
            return true;
        }
    }
    if (algorithm != 5)
        return false;
    const int erase = PesField(s, 4, 2, 3);
    const int pulse = PesField(s, 4, 5, 3) + 8 * PesField(s, 5, 0, 1);
    const int program = PesField(s, 5, 1, 5);
    const int read = PesField(s, 5, 6, 2) + 4 * PesField(s, 6, 0, 3);
    return TableValue(Gal6001EraseTimeTable, erase, &s.EraseTime) &&
           TableValue(Gal6001PulseTable, pulse, &s.ChosenPulse) && TableValue(Gal6001VppTable, program, programVpp) &&
           TableValue(Gal6001VppTable, read, &s.ReadVpp);
}

// Whether the levels a signature chose stay within what the chip class takes;
// each level above its bound is named in the log.
bool LevelsAccepted(int32_t programVpp, int32_t readVpp)
{
    const struct {
        const char* name;
        int32_t level;
        int32_t bound;
    } levels[] = {{"Programming", programVpp, kMaxProgramVpp}, {"Read", readVpp, kMaxReadVpp}};
    bool accepted = true;
    for (const auto& l : levels) {
        if (l.level <= l.bound)
            continue;
        LogMessage(" %s voltage %d.%dV is above %d.%dV", l.name, l.level / 10, l.level % 10, l.bound / 10,
                   l.bound % 10);
        accepted = false;
    }
    return accepted;
}

// Levels and lines up to the 12.0 V read level: the common start of a power-up
// and of the signature rewrite after an erase.
void RaiseReadLevel(int prepareVcc, int switchVcc, bool full)
{
    if (full)
        GalPowerOn(prepareVcc, switchVcc, 1);
    SwitchVppPin(kVppPin, 1);
    SetVoltage(DacVppEven, 120);
}

// The power scope of an entry: the operation Vcc of `mode` for the power-down.
auto Gal6001Power(int mode)
{
    return PowerScope(Gal6001PowerDown, GalOperationVcc(mode));
}

// Powers up at `vcc` and reads the signature; -1 when it is refused (the
// caller's power scope then powers down).
int Gal6001PowerUp(int vcc, int mode)
{
    GalMemberState& s = State();
    Step.ReportEachFuse = mode == ModeProgram ? 0 : 1;
    RaiseReadLevel(vcc, vcc, true);
    Link.DelayUsOp(100);
    WriteReg(Reg::ControlLines, 1);

    ClearGalPes(s);
    for (int i = 0; i < Gal6001RowPositions; ++i)
        Gal6001ClockBit(FixedBit(Gal6001SignaturePlane, kSignatureAddress, i) == 1);
    GalLoadStrobe(4, 5);
    for (int i = 0; i < Gal6001RowPositions; ++i) {
        Step.ChipData = ReadReg(Reg::DataOut) & 1;
        if (i >= kSignatureFirst && i <= kSignatureLast)
            StoreGalPesBit(s, kSignatureValues, i - kSignatureFirst, Step.ChipData);
        Gal6001ClockBit(0);
    }

    const int algorithm = s.GalPes[PesAlgorithmCodeByte];
    const int device = s.GalPes[PesDeviceCodeByte];
    int32_t programVpp = 0;
    int result = 1;
    if ((device != 64 && device != 65) || !ChooseParameters(s, algorithm, &programVpp) ||
        !LevelsAccepted(programVpp, s.ReadVpp))
        result = -1;
    PrintGalSignature(result, algorithm, device, s.GalPes[PesManufacturerCodeByte]);
    if (result == -1)
        return -1;
    s.ChosenVpp = programVpp;
    if (mode == ModeProgram)
        RampVoltageUp(DacVppEven, 120, s.ChosenVpp, 1, 1000);
    else
        SetVoltage(DacVppEven, s.ReadVpp);
    return 1;
}

int Gal6001Transfer(int mode)
{
    const auto power = Gal6001Power(mode);
    if (Gal6001PowerUp(power.Vcc(), mode) == -1)
        return -1;
    int result = 1;
    for (int a = 0; a < Gal6001AndRows && result == 1; ++a)
        result = Gal6001ShiftRow(a, Gal6001AndPlane, mode);
    if (result == 1)
        result = Gal6001ShiftRow(kRow97, Gal6001Row97Plane, mode);
    for (int a = 0; a < Gal6001OrRows && result == 1; ++a)
        result = Gal6001ShiftRow(a, Gal6001OrPlane, mode);
    if (result == 1)
        result = Gal6001ShiftRow(kArchAddress, Gal6001ArchPlane, mode);
    return result;
}

int Gal6001Run(int mode)
{
    return Gal6001Transfer(mode);
}

int Gal6001Program()
{
    return Gal6001Transfer(ModeProgram);
}

int Gal6001Erase()
{
    GalMemberState& s = State();
    auto power = Gal6001Power(ModeProgram);
    if (Gal6001PowerUp(power.Vcc(), ModeProgram) == -1)
        return -1;
    WriteReg(Reg::ModeLines, 63);
    WriteReg(Reg::StrobeLines, 6);
    WriteReg(Reg::StrobeLines, 7);
    WriteReg(Reg::ControlLines, 5);
    Link.DelayMsOp(static_cast<uint32_t>(s.EraseTime));
    WriteReg(Reg::ControlLines, 1);
    WriteReg(Reg::StrobeLines, 0);
    WriteReg(Reg::ModeLines, 0);

    if (Device.Variant == 0 && s.GalPes[PesAlgorithmCodeByte] != 5) {
        power.Down();
        ConnectGround(1);
        Link.DelayMsOp(10);
        WriteReg(Reg::ControlLines, 2);
        SwitchVcc(1, Step.StepVcc);
        // The power-down switches the operation level off again, as the first did.
        power.On(power.Vcc());
        WriteReg(Reg::ControlLines, 3);
        WriteReg(Reg::StrobeLines, 1);
        RaiseReadLevel(0, 0, false);
        Link.DelayUsOp(10);
        RampVoltageUp(DacVppEven, 120, s.ChosenVpp, 1, 1000);
        WriteReg(Reg::ControlLines, 1);
        if ((s.GalPes[0] & 0x7F) < kCounterMax)
            s.GalPes[0] += 1;
        Gal6001ShiftRow(kSignatureAddress, Gal6001SignaturePlane, ModeProgram);
    }
    return 1;
}

int Gal6001Secure()
{
    const auto power = Gal6001Power(ModeProgram);
    if (Gal6001PowerUp(power.Vcc(), ModeProgram) == -1)
        return -1;
    Gal6001ShiftRow(kSecurityAddress, Gal6001SecurityPlane, ModeProgram);
    return 1;
}

} // namespace

int Gal6001Positions(int plane)
{
    return plane == Gal6001ArchPlane ? Gal6001ArchPositions : Gal6001RowPositions;
}

uint32_t Gal6001FuseOf(int plane, int a, int i)
{
    const auto u = [](int v) { return static_cast<uint32_t>(v); };
    switch (plane) {
    case Gal6001AndPlane:
        if (i >= 20 && i <= 29)
            return u((i - 20) * 78 + a + 7296);
        if (i == 30)
            return u(a + 8076);
        if (i >= 31 && i <= 94)
            return u((i - 31) * 114 + a);
        return NoFuse;
    case Gal6001Row97Plane: return i >= 20 && i <= 91 ? u(i + 8202) : NoFuse;
    case Gal6001OrPlane:
        if (i >= 0 && i <= 19)
            return u(7260 - 114 * a + i);
        if (i >= 103 && i <= 118)
            return u(7177 - 114 * a + i);
        return NoFuse;
    case Gal6001ArchPlane:
        if (i == 0 || i == 1)
            return u(8221 - i);
        if (i >= 2 && i <= 11)
            return u(8179 + 4 * (i - 2));
        if (i >= 12 && i <= 21)
            return u(8214 - 4 * (i - 12));
        if (i >= 22 && i <= 41)
            return Gal6001ArchFuseTable[i - 22];
        if (i >= 42 && i <= 49)
            return u(8156 + 3 * (i - 42));
        if (i >= 50 && i <= 57)
            return u(8154 + 3 * (i - 50));
        if (i >= 58 && i <= 65)
            return u(8176 - 3 * (i - 58));
        if (i == 66 || i == 67)
            return u(8218 + i - 66);
        return NoFuse;
    default: return NoFuse;
    }
}

const FamilyModule Gal6001Family = {
    .Tag = "Gal6001",
    .Run = Gal6001Run,
    .Program = Gal6001Program,
    .Erase = Gal6001Erase,
    .Secure = Gal6001Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal6001State>,
};

} // namespace velora
