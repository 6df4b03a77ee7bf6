// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal22V10 (algorithm 224), the model of the serial-address members, and the
// inner operations those members share. A row is shifted in, then its six address
// bits (bit 0 first); the load strobe brings the addressed row into the shift
// register, the program pulse writes the shift register into it. The signature
// row is read at 12.0 V; its algorithm code chooses the programming voltage and
// pulse width.
#include "algorithms/logic/gal22v10.h"

#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "device/device_record.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// By the signature's algorithm code: programming voltage (0.1 V; code 1 is 15.4 V)
// and pulse width (DelayMsOp units).
constexpr int16_t Gal22V10VppTable[6]   = {165, 154, 145, 140, 140, 150};
constexpr int16_t Gal22V10PulseTable[6] = { 10,  80,  40,  80,  80,  50};

// The architecture row in shift order: the pairs of 5808-5827, odd fuse first.
constexpr uint16_t Gal22V10ArchFuseTable[20] = {
    5809, 5808, 5811, 5810, 5813, 5812, 5815, 5814, 5817, 5816,
    5819, 5818, 5821, 5820, 5823, 5822, 5825, 5824, 5827, 5826,
};

constexpr uint8_t Gal22V10AlgorithmCodes[] = {0, 1, 2, 3, 4, 5};
constexpr uint8_t Gal22V10DeviceCodes[]    = {72, 73};
constexpr uint8_t Gal22V10Manufacturers[]  = {0xA1, 0x8F, 0x20};

GalMemberState Gal22V10State;

constexpr GalSerialMember kGal22V10 = {
    .ArrayRows        = 44,
    .Positions        = 132,
    .UesAddress       = 44,
    .UesFuseBase      = 5828,
    .ArchFuses        = Gal22V10ArchFuseTable,
    .VppPin           = 14,
    .PesPositions     = 32,
    .PesValues        = 10,
    .VppTable         = Gal22V10VppTable,
    .PulseTable       = Gal22V10PulseTable,
    .AlgorithmCodes   = Gal22V10AlgorithmCodes,
    .DeviceCodes      = Gal22V10DeviceCodes,
    .Manufacturers    = Gal22V10Manufacturers,
    .RampVpp          = true,
    .PowerDown        = {.VppPin = 14, .Reg2 = 5, .ClockHigh = false, .ClearReg0 = false},
    .EraseSequence    = Gal22V10EraseSequence,
    .State            = &Gal22V10State,
};
// clang-format on

int RowAddress(const GalSerialMember& m, int row)
{
    return GalSerialIsUesRow(m, row) ? m.UesAddress : row;
}

void Gal22V10ProgramPulse(const GalSerialMember& m)
{
    GalProgramPulse(m.PulseRegBefore, m.PulseRegAfter, m.State->ChosenPulse);
}

void Gal22V10LoadStrobe(const GalSerialMember& m)
{
    GalLoadStrobe(m.StrobeLow, m.StrobeHigh);
}

void Gal22V10SelectRow(const GalSerialMember& m, int load, int row)
{
    for (int bit = 0; bit < 6; ++bit)
        GalClockBit((row >> bit) & 1);
    if (load == 1)
        Gal22V10LoadStrobe(m);
}

// Powers up at the operation Vcc `vcc` (StepVcc for the members that switch
// that on whatever the mode) and reads the signature; -1 when it is refused (the
// caller's power scope then powers down).
int Gal22V10PowerUp(const GalSerialMember& m, int vcc, int mode)
{
    GalMemberState& s = *m.State;
    GalPowerOn(vcc, m.VccAtStepVcc ? Step.StepVcc : vcc, m.Reg2AfterPowerOn);
    SwitchVppPin(m.VppPin, 1);
    if (m.RampVpp)
        RampVoltageUp(DacVppEven, 50, 120, 5, 10);
    else
        SetVoltage(DacVppEven, 120);
    if (m.PowerUpReg0 >= 0)
        WriteReg(Reg::ModeLines, m.PowerUpReg0);
    Link.DelayUsOp(100);
    WriteReg(Reg::ControlLines, 1);

    Gal22V10SelectRow(m, 1, 58);
    ClearGalPes(s);
    for (int i = 0; i < m.PesPositions; ++i) {
        Step.ChipData = ReadReg(Reg::DataOut) & 1;
        StoreGalPesBit(s, m.PesValues, i, Step.ChipData);
        GalClockBit(0);
    }
    const int algorithm = s.GalPes[PesAlgorithmCodeByte];
    const int device = s.GalPes[PesDeviceCodeByte];
    const int manufacturer = s.GalPes[PesManufacturerCodeByte];
    // The accepted codes all lie within the tables, so the code indexes them.
    const bool accepted = GalListHas(m.AlgorithmCodes, algorithm) && GalListHas(m.DeviceCodes, device) &&
                          GalListHas(m.Manufacturers, manufacturer) &&
                          algorithm < static_cast<int>(m.VppTable.size()) &&
                          algorithm < static_cast<int>(m.PulseTable.size());
    const int result = accepted ? 1 : -1;
    PrintGalSignature(result, algorithm, device, manufacturer);
    if (result == -1)
        return -1;
    if (mode == ModeProgram) {
        s.ChosenVpp = m.VppTable[static_cast<size_t>(algorithm)];
        s.ChosenPulse = m.PulseTable[static_cast<size_t>(algorithm)];
        if (m.RampVpp)
            RampVoltageUp(DacVppEven, 120, s.ChosenVpp, 5, 10);
        else
            SetVoltage(DacVppEven, s.ChosenVpp);
    }
    return result;
}

// Reads the architecture row that the load strobe has just brought up.
int ReadArchitecture(const GalSerialMember& m, int mode)
{
    int result = 1;
    const int count = static_cast<int>(m.ArchFuses.size());
    for (int k = 0; k < count; ++k) {
        Step.ChipData = ReadReg(Reg::DataOut);
        if (!(m.NoClockAfterLast && k == count - 1))
            GalClockBit(0);
        result = CheckReadBit(m.ArchFuses[static_cast<size_t>(k)], 0, static_cast<uint32_t>(Step.ChipData), mode);
        if (result == -1)
            break;
    }
    return result;
}

} // namespace

int GalSerialRowCount(const GalSerialMember& m)
{
    const bool ues = !m.UesOnlyVariant0 || Device.Variant == 0;
    return m.ArrayRows + (ues ? 1 : 0);
}

bool GalSerialIsUesRow(const GalSerialMember& m, int row)
{
    return row == m.ArrayRows;
}

uint32_t GalSerialFuse(const GalSerialMember& m, int row, int j)
{
    if (GalSerialIsUesRow(m, row))
        return m.UesFuseBase + static_cast<uint32_t>(j);
    return static_cast<uint32_t>(j * m.ArrayRows + row);
}

int GalSerialRun(const GalSerialMember& m, int mode)
{
    const auto power = GalPowerScope(m.PowerDown, ModeRead);
    if (Gal22V10PowerUp(m, power.Vcc(), ModeRead) == -1)
        return -1;
    int result = 1;
    for (int r = 0; r < GalSerialRowCount(m) && result != -1; ++r) {
        Gal22V10SelectRow(m, 1, RowAddress(m, r));
        for (int j = 0; j < m.Positions; ++j) {
            Step.ChipData = ReadReg(Reg::DataOut);
            if (!(m.NoClockAfterLast && j == m.Positions - 1))
                GalClockBit(0);
            result = CheckReadBit(GalSerialFuse(m, r, j), 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    if (result != -1) {
        WriteReg(Reg::ModeLines, m.ArchReadReg0);
        Gal22V10LoadStrobe(m);
        result = ReadArchitecture(m, mode);
        WriteReg(Reg::ModeLines, m.ArchAfterReg0);
    }
    return result;
}

int GalSerialProgram(const GalSerialMember& m)
{
    const auto power = GalPowerScope(m.PowerDown, ModeProgram);
    if (Gal22V10PowerUp(m, power.Vcc(), ModeProgram) == -1)
        return -1;
    for (int j = 0; j < m.Positions; ++j) {
        Step.BufferData = GetBufferBit(GalSerialFuse(m, 0, j));
        GalClockBit(Step.BufferData);
    }
    Gal22V10SelectRow(m, 0, 0);

    // Each pulse writes row k - 1; while row k is shifted in, row k - 1 comes back
    // out and is compared, except under the UES row.
    const int rows = GalSerialRowCount(m);
    for (int k = 1; k <= rows; ++k) {
        Gal22V10ProgramPulse(m);
        if (k == rows)
            break;
        Gal22V10LoadStrobe(m);
        for (int j = 0; j < m.Positions; ++j) {
            Step.ChipData = ReadReg(Reg::DataOut) & 1;
            if (!GalSerialIsUesRow(m, k) &&
                CheckReadBit(GalSerialFuse(m, k - 1, j), 0, static_cast<uint32_t>(Step.ChipData), ModeVerify) == -1)
                return -1;
            Step.BufferData = GetBufferBit(GalSerialFuse(m, k, j));
            GalClockBit(Step.BufferData);
        }
        Gal22V10SelectRow(m, 0, RowAddress(m, k));
    }

    WriteReg(Reg::ModeLines, m.ArchProgramReg0);
    for (const uint16_t fuse : m.ArchFuses) {
        Step.BufferData = GetBufferBit(fuse);
        GalClockBit(Step.BufferData);
    }
    Gal22V10ProgramPulse(m);
    if (m.ArchReadBack) {
        Gal22V10LoadStrobe(m);
        if (ReadArchitecture(m, ModeVerify) == -1)
            return -1;
    }
    WriteReg(Reg::ModeLines, 0);
    return 1;
}

int GalSerialSecure(const GalSerialMember& m)
{
    const auto power = GalPowerScope(m.PowerDown, ModeProgram);
    if (Gal22V10PowerUp(m, power.Vcc(), ModeProgram) == -1)
        return -1;
    Gal22V10SelectRow(m, 0, 61);
    Gal22V10ProgramPulse(m);
    return 1;
}

int GalSerialErase(const GalSerialMember& m)
{
    const auto power = GalPowerScope(m.PowerDown, ModeProgram);
    if (Gal22V10PowerUp(m, power.Vcc(), ModeProgram) == -1)
        return -1;
    RunGalRegSequence(m.EraseSequence);
    return 1;
}

const GalSerialMember& Gal22V10Member()
{
    return kGal22V10;
}

constexpr RunEntry Gal22V10Run = MemberRun<GalSerialRun, kGal22V10>;
constexpr StepEntry Gal22V10Program = MemberStep<GalSerialProgram, kGal22V10>;
constexpr StepEntry Gal22V10Erase = MemberStep<GalSerialErase, kGal22V10>;
constexpr StepEntry Gal22V10Secure = MemberStep<GalSerialSecure, kGal22V10>;

const FamilyModule Gal22V10Family = {
    .Tag = "Gal22V10",
    .Run = Gal22V10Run,
    .Program = Gal22V10Program,
    .Erase = Gal22V10Erase,
    .Secure = Gal22V10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal22V10State>,
};

} // namespace velora
