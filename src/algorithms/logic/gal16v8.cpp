// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal16V8 (algorithm 219): one serial shift register, rows chosen on register 0.
// Every entry starts by reading the signature row at 12.0 V on pin 2; its
// algorithm code and manufacturer choose the programming voltage and pulse width,
// its device code the shift order of the architecture row. The array, the UES row
// and the architecture row are read and programmed in the chip's own fuse order
// (the copy from NativeFuseOffset on), which ConvertPalFuseMap fills from the
// JEDEC map and turns back after a read.
#include "algorithms/logic/gal16v8.h"

#include "algorithms/logic/gal_registers.h"
#include "buffer/fuse_map.h"
#include "buffer/step_handlers.h"
#include "buffer/step_state.h"
#include "device/pal_type_state.h"
#include "link/link_state.h"
#include "link/registers.h"
#include "link/supply.h"

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// Programming voltage (0.1 V) and pulse width (DelayMsOp units) by the
// signature's algorithm code 0-5: manufacturer 8Fh, then the others.
constexpr int16_t Gal16V8VppTable[2][6] = {
    {157, 157, 165, 155, 150, 150},
    {157, 157, 162, 145, 140, 125},
};
constexpr int16_t Gal16V8PulseTable[2][6] = {
    { 90,  90,  15,  15,  50,  50},
    { 80,  80,  10,  40,  40,   5},
};
// clang-format on

// The architecture row in shift order, position 0 first, for the two orders.
constexpr uint16_t Gal16V8ArchFuseTable[2][82] = {
    // order 0 (device code below 26): 2128-2159, 2048-2051, 2193, 2120-2127,
    // 2192, 2052-2055, 2160-2191
    {2128, 2129, 2130, 2131, 2132, 2133, 2134, 2135, 2136, 2137, 2138, 2139, 2140, 2141, 2142, 2143, 2144,
     2145, 2146, 2147, 2148, 2149, 2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157, 2158, 2159, 2048, 2049,
     2050, 2051, 2193, 2120, 2121, 2122, 2123, 2124, 2125, 2126, 2127, 2192, 2052, 2053, 2054, 2055, 2160,
     2161, 2162, 2163, 2164, 2165, 2166, 2167, 2168, 2169, 2170, 2171, 2172, 2173, 2174, 2175, 2176, 2177,
     2178, 2179, 2180, 2181, 2182, 2183, 2184, 2185, 2186, 2187, 2188, 2189, 2190, 2191},
    // order 1 (device code 26 or more): 2048-2051, 2193, 2120-2123, 2128-2191,
    // 2124-2127, 2192, 2052-2055
    {2048, 2049, 2050, 2051, 2193, 2120, 2121, 2122, 2123, 2128, 2129, 2130, 2131, 2132, 2133, 2134, 2135,
     2136, 2137, 2138, 2139, 2140, 2141, 2142, 2143, 2144, 2145, 2146, 2147, 2148, 2149, 2150, 2151, 2152,
     2153, 2154, 2155, 2156, 2157, 2158, 2159, 2160, 2161, 2162, 2163, 2164, 2165, 2166, 2167, 2168, 2169,
     2170, 2171, 2172, 2173, 2174, 2175, 2176, 2177, 2178, 2179, 2180, 2181, 2182, 2183, 2184, 2185, 2186,
     2187, 2188, 2189, 2190, 2191, 2124, 2125, 2126, 2127, 2192, 2052, 2053, 2054, 2055},
};

constexpr uint8_t kGalManufacturers[] = {0xA1, 0x8F, 0x20};
constexpr int kLastAlgorithmCode = 5;
constexpr int kGalEraseWidth = 130;
constexpr int kSignaturePositions = 64;
constexpr int kSignatureValues = 8;

bool Gal16V8AcceptDevice(int deviceCode, int32_t* order)
{
    *order = deviceCode >= 26 ? 1 : 0;
    return true;
}

GalMemberState Gal16V8State;

// clang-format off
constexpr GalRowMember kGal16V8 = {
    .ArrayRows     = 32,
    .UesAddress    = 32,
    .UesFuseBase   = 2056,
    .VppPin        = 16,
    .VppTable      = Gal16V8VppTable,
    .PulseTable    = Gal16V8PulseTable,
    .ArchFuseTable = Gal16V8ArchFuseTable,
    .AcceptDevice  = Gal16V8AcceptDevice,
    .State         = &Gal16V8State,
};
// clang-format on

GalPowerDownSteps PowerDownSteps(const GalRowMember& m)
{
    return {m.VppPin, 1, true, false};
}

int Address(const GalRowMember& m, int row)
{
    if (row == m.ArrayRows)
        return m.UesAddress;
    if (row == m.ArrayRows + 1)
        return GalArchitectureRow;
    return row;
}

void SelectRow(const GalRowMember& m, int row)
{
    WriteReg(Reg::ModeLines, Address(m, row));
    GalLoadStrobe(4, 5);
}

// Powers up at `vcc` and reads the signature; -1 when it is refused (the
// caller's power scope then powers down).
int Gal16V8PowerUp(const GalRowMember& m, int vcc, int mode)
{
    GalMemberState& s = *m.State;
    GalPowerOn(vcc, vcc, 1);
    SwitchVppPin(m.VppPin, 1);
    SetVoltage(DacVppEven, 120); // the level the signature and the array are read at
    Link.DelayUsOp(100);
    WriteReg(Reg::ControlLines, 1);

    WriteReg(Reg::ModeLines, GalPesRow);
    GalLoadStrobe(4, 5);
    ClearGalPes(s);
    for (int i = 0; i < kSignaturePositions; ++i) {
        Step.ChipData = ReadReg(Reg::DataOut) & 1;
        StoreGalPesBit(s, kSignatureValues, i, Step.ChipData);
        GalClockBit(0);
    }
    const int algorithm = s.GalPes[PesAlgorithmCodeByte];
    const int device = s.GalPes[PesDeviceCodeByte];
    const int manufacturer = s.GalPes[PesManufacturerCodeByte];
    int result = 1;
    if (algorithm > kLastAlgorithmCode || !GalListHas(kGalManufacturers, manufacturer) ||
        !m.AcceptDevice(device, &s.ArchOrder))
        result = -1;
    PrintGalSignature(result, algorithm, device, manufacturer);
    if (result == -1)
        return -1;
    if (mode == ModeProgram) {
        const int table = manufacturer == 0x8F ? 0 : 1;
        s.ChosenVpp = m.VppTable[table][algorithm];
        s.ChosenPulse = m.PulseTable[table][algorithm];
        SetVoltage(DacVppEven, s.ChosenVpp);
    }
    return result;
}

void ProgramPulse(int width)
{
    GalProgramPulse(7, 5, width);
}

// Secure and erase: serial data held high, the special row on register 0 without
// the load strobe, one pulse.
int SpecialRowPulse(const GalRowMember& m, int row, bool erase)
{
    const auto power = GalPowerScope(PowerDownSteps(m), ModeProgram);
    if (Gal16V8PowerUp(m, power.Vcc(), ModeProgram) == -1)
        return -1;
    WriteReg(Reg::SerialLines, 2);
    WriteReg(Reg::ModeLines, row);
    ProgramPulse(erase ? kGalEraseWidth : m.State->ChosenPulse);
    return 1;
}

} // namespace

int GalRowCount(const GalRowMember& m)
{
    return m.ArrayRows + 2;
}

int GalRowLength(const GalRowMember& m, int row)
{
    return row == m.ArrayRows + 1 ? GalArchPositions : GalRowPositions;
}

uint32_t GalRowFuse(const GalRowMember& m, int order, int row, int j)
{
    if (row < m.ArrayRows)
        return static_cast<uint32_t>(j * m.ArrayRows + row);
    if (row == m.ArrayRows)
        return m.UesFuseBase + static_cast<uint32_t>(j);
    return m.ArchFuseTable[order ? 1 : 0][j];
}

int GalRowRun(const GalRowMember& m, int mode)
{
    if (mode == ModeVerify)
        ConvertPalFuseMap(1);
    auto power = GalPowerScope(PowerDownSteps(m), ModeRead);
    if (Gal16V8PowerUp(m, power.Vcc(), ModeRead) == -1)
        return -1;
    int result = 1;
    for (int r = 0; r < GalRowCount(m) && result != -1; ++r) {
        SelectRow(m, r);
        const int length = GalRowLength(m, r);
        for (int j = 0; j < length; ++j) {
            Step.ChipData = ReadReg(Reg::DataOut) & 1;
            if (j != length - 1)
                GalClockBit(0);
            const uint32_t f = GalRowFuse(m, m.State->ArchOrder, r, j);
            result = CheckNativeReadBit(f + NativeFuseOffset, 0, static_cast<uint32_t>(Step.ChipData), mode);
            if (result == -1)
                break;
        }
    }
    power.Down();
    if (mode == ModeRead)
        ConvertPalFuseMap(2);
    return result;
}

int GalRowProgram(const GalRowMember& m)
{
    ConvertPalFuseMap(1);
    const auto power = GalPowerScope(PowerDownSteps(m), ModeProgram);
    if (Gal16V8PowerUp(m, power.Vcc(), ModeProgram) == -1)
        return -1;
    for (int r = 0; r < GalRowCount(m); ++r) {
        SelectRow(m, r);
        const int length = GalRowLength(m, r);
        for (int j = 0; j < length; ++j) {
            const uint32_t f = GalRowFuse(m, m.State->ArchOrder, r, j);
            if (ReportProgress(f) != 1)
                return -1;
            Step.BufferData = GetBufferBit(f + NativeFuseOffset);
            GalClockBit(Step.BufferData);
        }
        ProgramPulse(m.State->ChosenPulse);
    }
    return 1;
}

int GalRowSecure(const GalRowMember& m)
{
    return SpecialRowPulse(m, GalSecurityRow, false);
}

int GalRowErase(const GalRowMember& m)
{
    return SpecialRowPulse(m, GalBulkEraseRow, true);
}

const GalRowMember& Gal16V8Member()
{
    return kGal16V8;
}

constexpr RunEntry Gal16V8Run = MemberRun<GalRowRun, kGal16V8>;
constexpr StepEntry Gal16V8Program = MemberStep<GalRowProgram, kGal16V8>;
constexpr StepEntry Gal16V8Erase = MemberStep<GalRowErase, kGal16V8>;
constexpr StepEntry Gal16V8Secure = MemberStep<GalRowSecure, kGal16V8>;

const FamilyModule Gal16V8Family = {
    .Tag = "Gal16V8",
    .Run = Gal16V8Run,
    .Program = Gal16V8Program,
    .Erase = Gal16V8Erase,
    .Secure = Gal16V8Secure,
    .OptionName = "PalType16V8Option",
    .Option = PalType16V8Option,
    .ResetState = ResetPrivateState<Gal16V8State>,
    .Facts = {.EraseCheckFuses = 2048, .PalTypeList = 0},
};

} // namespace velora
