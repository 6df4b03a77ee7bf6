// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal26CV12 (algorithm 227): the 28-pin serial-address member, 52 rows of 122
// positions, programming voltage on socket pin 12; it gives no clock after the
// last position of a row it reads.
#include "algorithms/logic/gal22v10.h"

namespace velora {

namespace {

// clang-format off
// By the signature's algorithm code: programming voltage (0.1 V) and pulse width
// (DelayMsOp units).
constexpr int16_t Gal26CV12VppTable[4]   = {165, 157, 145, 140};
constexpr int16_t Gal26CV12PulseTable[4] = { 10,  80,  40,  80};

// The architecture row in shift order: the pairs of 6344-6367, odd fuse first.
constexpr uint16_t Gal26CV12ArchFuseTable[24] = {
    6345, 6344, 6347, 6346, 6349, 6348, 6351, 6350, 6353, 6352, 6355, 6354,
    6357, 6356, 6359, 6358, 6361, 6360, 6363, 6362, 6365, 6364, 6367, 6366,
};

constexpr uint8_t Gal26CV12AlgorithmCodes[] = {0, 1, 2, 3};
constexpr uint8_t Gal26CV12DeviceCodes[]    = {88};
constexpr uint8_t Gal26CV12Manufacturers[]  = {0xA1};

GalMemberState Gal26CV12State;

constexpr GalSerialMember kGal26CV12 = {
    .ArrayRows        = 52,
    .Positions        = 122,
    .UesAddress       = 52,
    .UesFuseBase      = 6368,
    .ArchFuses        = Gal26CV12ArchFuseTable,
    .VppPin           = 12,
    .PesPositions     = 122,
    .PesValues        = 17,
    .VppTable         = Gal26CV12VppTable,
    .PulseTable       = Gal26CV12PulseTable,
    .AlgorithmCodes   = Gal26CV12AlgorithmCodes,
    .DeviceCodes      = Gal26CV12DeviceCodes,
    .Manufacturers    = Gal26CV12Manufacturers,
    .PowerDown        = {.VppPin = 12, .Reg2 = 5, .ClockHigh = false, .ClearReg0 = false},
    .NoClockAfterLast = true,
    .EraseSequence    = Gal22V10EraseSequence,
    .State            = &Gal26CV12State,
};
// clang-format on

} // namespace

const GalSerialMember& Gal26CV12Member()
{
    return kGal26CV12;
}

constexpr RunEntry Gal26CV12Run = MemberRun<GalSerialRun, kGal26CV12>;
constexpr StepEntry Gal26CV12Program = MemberStep<GalSerialProgram, kGal26CV12>;
constexpr StepEntry Gal26CV12Erase = MemberStep<GalSerialErase, kGal26CV12>;
constexpr StepEntry Gal26CV12Secure = MemberStep<GalSerialSecure, kGal26CV12>;

const FamilyModule Gal26CV12Family = {
    .Tag = "Gal26CV12",
    .Run = Gal26CV12Run,
    .Program = Gal26CV12Program,
    .Erase = Gal26CV12Erase,
    .Secure = Gal26CV12Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal26CV12State>,
};

} // namespace velora
