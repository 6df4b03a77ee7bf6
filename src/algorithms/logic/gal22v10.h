// SPDX-License-Identifier: GPL-3.0-or-later
//
// The GAL-type members with a signature row whose row address is clocked in
// serially after the row's data (Gal18V10 221, Gal20RA10 222, Gal22V10 224 the
// model, Gal20XV10 226, Gal26CV12 227). They read and write JEDEC fuse numbers
// directly; register 0 carries mode lines. While a row is programmed the row
// before it comes back out of the shift register and is compared.
#pragma once

#include "algorithms/logic/gal_common.h"
#include "algorithms/logic/gal_registers.h"
#include "algorithms/registry.h"

#include <cstdint>
#include <span>

namespace velora {

/// The register patterns default to the model's, which the 20RA10, 20XV10 and
/// 26CV12 members share; a member names what it does differently.
struct GalSerialMember {
    int ArrayRows;
    int Positions; // per row, the UES row included
    int UesAddress;
    uint32_t UesFuseBase;
    bool UesOnlyVariant0 = false; // the UES row exists only while Variant is 0
    std::span<const uint16_t> ArchFuses;
    int VppPin;
    int PesPositions; // signature positions read
    int PesValues;
    std::span<const int16_t> VppTable; // by algorithm code
    std::span<const int16_t> PulseTable;
    std::span<const uint8_t> AlgorithmCodes;
    std::span<const uint8_t> DeviceCodes;
    std::span<const uint8_t> Manufacturers;
    // Power-up differences.
    bool VccAtStepVcc = false; // Vcc switched on at StepVcc whatever the mode
    int Reg2AfterPowerOn = 1;
    bool RampVpp = false; // RampVoltageUp in place of SetVoltage
    int PowerUpReg0 = -1; // -1: not written
    // Register patterns.
    int PulseRegBefore = 7;
    int PulseRegAfter = 5;
    int StrobeLow = 4;
    int StrobeHigh = 5;
    GalPowerDownSteps PowerDown;
    int ArchReadReg0 = 8;
    int ArchAfterReg0 = 0;
    int ArchProgramReg0 = 8;
    bool ArchReadBack = true;
    bool NoClockAfterLast = false; // no clock after the last position of a row read
    std::span<const GalRegWrite> EraseSequence;
    GalMemberState* State;
};

inline constexpr int GalSerialEraseWidth = 100;

// clang-format off
/// The erase sequence of the 22V10, 20XV10 and 26CV12 members.
inline constexpr GalRegWrite Gal22V10EraseSequence[] = {
    {GalRegisters::ModeLines, 31}, {GalRegisters::StrobeLines, 7}, {GalRegisters::ControlLines, 5},
    {GalDelayMs, GalSerialEraseWidth}, {GalRegisters::ControlLines, 1}, {GalRegisters::ModeLines, 5},
    {GalRegisters::StrobeLines, 0},
};
// clang-format on

/// Rows of a pass: the array rows, then the UES row where the member has one.
int GalSerialRowCount(const GalSerialMember& m);
bool GalSerialIsUesRow(const GalSerialMember& m, int row);
/// JEDEC fuse of position j of row `row` (array or UES).
uint32_t GalSerialFuse(const GalSerialMember& m, int row, int j);

int GalSerialRun(const GalSerialMember& m, int mode);
int GalSerialProgram(const GalSerialMember& m);
int GalSerialSecure(const GalSerialMember& m);
int GalSerialErase(const GalSerialMember& m);

const GalSerialMember& Gal18V10Member();
const GalSerialMember& Gal20RA10Member();
const GalSerialMember& Gal22V10Member();
const GalSerialMember& Gal20XV10Member();
const GalSerialMember& Gal26CV12Member();

extern const FamilyModule Gal18V10Family;
extern const FamilyModule Gal20RA10Family;
extern const FamilyModule Gal22V10Family;
extern const FamilyModule Gal20XV10Family;
extern const FamilyModule Gal26CV12Family;

} // namespace velora
