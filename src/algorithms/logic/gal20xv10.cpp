// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal20XV10 (algorithm 226): a 24-pin serial-address member with 40 rows of 40
// positions and a 31-position architecture row; it gives no clock after the last
// position of a row it reads, and holds register 2 at 3 after power-on.
#include "algorithms/logic/gal22v10.h"

namespace velora {

namespace {

// clang-format off
// By the signature's algorithm code: programming voltage (0.1 V) and pulse width
// (DelayMsOp units).
constexpr int16_t Gal20XV10VppTable[4]   = {165, 157, 145, 140};
constexpr int16_t Gal20XV10PulseTable[4] = { 10,  80,  40,  80};

// The architecture row in shift order, as offsets from 1600.
constexpr uint16_t Gal20XV10ArchFuseTable[31] = {
    1600 + 30,
    1600 + 20, 1600 + 21, 1600 + 22, 1600 + 23, 1600 + 24,
    1600 + 10, 1600 + 11, 1600 + 12, 1600 + 13, 1600 + 14,
    1600 +  0, 1600 +  1, 1600 +  2, 1600 +  3, 1600 +  4,
    1600 + 29, 1600 + 28, 1600 + 27, 1600 + 26, 1600 + 25,
    1600 + 19, 1600 + 18, 1600 + 17, 1600 + 16, 1600 + 15,
    1600 +  9, 1600 +  8, 1600 +  7, 1600 +  6, 1600 +  5,
};

constexpr uint8_t Gal20XV10AlgorithmCodes[] = {0, 1, 2, 3};
constexpr uint8_t Gal20XV10DeviceCodes[]    = {101};
constexpr uint8_t Gal20XV10Manufacturers[]  = {0xA1};

GalMemberState Gal20XV10State;

constexpr GalSerialMember kGal20XV10 = {
    .ArrayRows        = 40,
    .Positions        = 40,
    .UesAddress       = 44,
    .UesFuseBase      = 1631,
    .ArchFuses        = Gal20XV10ArchFuseTable,
    .VppPin           = 14,
    .PesPositions     = 40,
    .PesValues        = 10,
    .VppTable         = Gal20XV10VppTable,
    .PulseTable       = Gal20XV10PulseTable,
    .AlgorithmCodes   = Gal20XV10AlgorithmCodes,
    .DeviceCodes      = Gal20XV10DeviceCodes,
    .Manufacturers    = Gal20XV10Manufacturers,
    .Reg2AfterPowerOn = 3,
    .PowerDown        = {.VppPin = 14, .Reg2 = 5, .ClockHigh = false, .ClearReg0 = false},
    .NoClockAfterLast = true,
    .EraseSequence    = Gal22V10EraseSequence,
    .State            = &Gal20XV10State,
};
// clang-format on

} // namespace

const GalSerialMember& Gal20XV10Member()
{
    return kGal20XV10;
}

constexpr RunEntry Gal20XV10Run = MemberRun<GalSerialRun, kGal20XV10>;
constexpr StepEntry Gal20XV10Program = MemberStep<GalSerialProgram, kGal20XV10>;
constexpr StepEntry Gal20XV10Erase = MemberStep<GalSerialErase, kGal20XV10>;
constexpr StepEntry Gal20XV10Secure = MemberStep<GalSerialSecure, kGal20XV10>;

const FamilyModule Gal20XV10Family = {
    .Tag = "Gal20XV10",
    .Run = Gal20XV10Run,
    .Program = Gal20XV10Program,
    .Erase = Gal20XV10Erase,
    .Secure = Gal20XV10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal20XV10State>,
};

} // namespace velora
