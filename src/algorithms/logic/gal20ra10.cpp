// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal20RA10 (algorithm 222): a 24-pin serial-address member with 40 array rows of
// 80 positions; its UES row (address 40) exists only while the device's Variant is
// 0. It has its own erase sequence and does not read its architecture row back.
#include "algorithms/logic/gal22v10.h"

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// By the signature's algorithm code: programming voltage (0.1 V) and pulse width
// (DelayMsOp units).
constexpr int16_t Gal20RA10VppTable[4]   = {165, 157, 145, 140};
constexpr int16_t Gal20RA10PulseTable[4] = { 10,  80,  40,  80};

// The architecture row in shift order: 3209 down to 3200.
constexpr uint16_t Gal20RA10ArchFuseTable[10] = {
    3209, 3208, 3207, 3206, 3205, 3204, 3203, 3202, 3201, 3200,
};

constexpr uint8_t Gal20RA10AlgorithmCodes[] = {0, 1, 2, 3};
constexpr uint8_t Gal20RA10DeviceCodes[]    = {96, 97};
constexpr uint8_t Gal20RA10Manufacturers[]  = {0xA1};

constexpr GalRegWrite Gal20RA10EraseSequence[] = {
    {Reg::StrobeLines, 7}, {Reg::ModeLines, 1}, {Reg::ModeLines, 5}, {Reg::ModeLines, 7}, {Reg::ControlLines, 5},
    {GalDelayMs, GalSerialEraseWidth}, {Reg::ControlLines, 1}, {Reg::ModeLines, 5}, {Reg::ModeLines, 1},
    {Reg::ModeLines, 0}, {Reg::StrobeLines, 5},
};

GalMemberState Gal20RA10State;

constexpr GalSerialMember kGal20RA10 = {
    .ArrayRows        = 40,
    .Positions        = 80,
    .UesAddress       = 40,
    .UesFuseBase      = 3210,
    .UesOnlyVariant0  = true,
    .ArchFuses        = Gal20RA10ArchFuseTable,
    .VppPin           = 14,
    .PesPositions     = 80,
    .PesValues        = 10,
    .VppTable         = Gal20RA10VppTable,
    .PulseTable       = Gal20RA10PulseTable,
    .AlgorithmCodes   = Gal20RA10AlgorithmCodes,
    .DeviceCodes      = Gal20RA10DeviceCodes,
    .Manufacturers    = Gal20RA10Manufacturers,
    .PowerDown        = {.VppPin = 14, .Reg2 = 5, .ClockHigh = false, .ClearReg0 = false},
    .ArchReadBack     = false,
    .EraseSequence    = Gal20RA10EraseSequence,
    .State            = &Gal20RA10State,
};
// clang-format on

} // namespace

const GalSerialMember& Gal20RA10Member()
{
    return kGal20RA10;
}

constexpr RunEntry Gal20RA10Run = MemberRun<GalSerialRun, kGal20RA10>;
constexpr StepEntry Gal20RA10Program = MemberStep<GalSerialProgram, kGal20RA10>;
constexpr StepEntry Gal20RA10Erase = MemberStep<GalSerialErase, kGal20RA10>;
constexpr StepEntry Gal20RA10Secure = MemberStep<GalSerialSecure, kGal20RA10>;

const FamilyModule Gal20RA10Family = {
    .Tag = "Gal20RA10",
    .Run = Gal20RA10Run,
    .Program = Gal20RA10Program,
    .Erase = Gal20RA10Erase,
    .Secure = Gal20RA10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal20RA10State>,
};

} // namespace velora
