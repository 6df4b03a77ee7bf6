// SPDX-License-Identifier: GPL-3.0-or-later
//
// Gal18V10 (algorithm 221): a 20-pin serial-address member. Register 0 holds 8
// while rows are shifted, 10 while the architecture row is read and 2 while it is
// programmed; it programs at StepVcc's Vcc and has its own erase sequence. Its
// tables have a place for algorithm code 4, which the chip never carries.
#include "algorithms/logic/gal22v10.h"

namespace velora {

namespace {

using Reg = GalRegisters;

// clang-format off
// By the signature's algorithm code: programming voltage (0.1 V) and pulse width
// (DelayMsOp units); code 4 is refused.
constexpr int16_t Gal18V10VppTable[6]   = {155, 157, 145, 140, 0, 165};
constexpr int16_t Gal18V10PulseTable[6] = { 10,  80,  40,  80, 0,  10};

// The architecture row in shift order: the pairs of 3456-3475, odd fuse first.
constexpr uint16_t Gal18V10ArchFuseTable[20] = {
    3457, 3456, 3459, 3458, 3461, 3460, 3463, 3462, 3465, 3464,
    3467, 3466, 3469, 3468, 3471, 3470, 3473, 3472, 3475, 3474,
};

constexpr uint8_t Gal18V10AlgorithmCodes[] = {0, 1, 2, 3, 5};
constexpr uint8_t Gal18V10DeviceCodes[]    = {80};
constexpr uint8_t Gal18V10Manufacturers[]  = {0xA1};

constexpr GalRegWrite Gal18V10EraseSequence[] = {
    {Reg::StrobeLines, 3}, {Reg::ModeLines, 12}, {Reg::ModeLines, 14}, {Reg::StrobeLines, 7}, {Reg::ModeLines, 15},
    {Reg::StrobeLines, 15}, {Reg::ControlLines, 5}, {GalDelayMs, GalSerialEraseWidth}, {Reg::ControlLines, 1},
    {Reg::StrobeLines, 7}, {Reg::ModeLines, 14}, {Reg::ModeLines, 10}, {Reg::ModeLines, 8}, {Reg::StrobeLines, 3},
    {Reg::StrobeLines, 1},
};

GalMemberState Gal18V10State;

constexpr GalSerialMember kGal18V10 = {
    .ArrayRows        = 36,
    .Positions        = 96,
    .UesAddress       = 44,
    .UesFuseBase      = 3476,
    .ArchFuses        = Gal18V10ArchFuseTable,
    .VppPin           = 16,
    .PesPositions     = 80,
    .PesValues        = 10,
    .VppTable         = Gal18V10VppTable,
    .PulseTable       = Gal18V10PulseTable,
    .AlgorithmCodes   = Gal18V10AlgorithmCodes,
    .DeviceCodes      = Gal18V10DeviceCodes,
    .Manufacturers    = Gal18V10Manufacturers,
    .VccAtStepVcc     = true,
    .PowerUpReg0      = 8,
    .PulseRegBefore   = 3,
    .PulseRegAfter    = 1,
    .StrobeLow        = 0,
    .StrobeHigh       = 1,
    .PowerDown        = {.VppPin = 16, .Reg2 = 1, .ClockHigh = false, .ClearReg0 = true},
    .ArchReadReg0     = 10,
    .ArchAfterReg0    = 8,
    .ArchProgramReg0  = 2,
    .ArchReadBack     = false,
    .EraseSequence    = Gal18V10EraseSequence,
    .State            = &Gal18V10State,
};
// clang-format on

} // namespace

const GalSerialMember& Gal18V10Member()
{
    return kGal18V10;
}

constexpr RunEntry Gal18V10Run = MemberRun<GalSerialRun, kGal18V10>;
constexpr StepEntry Gal18V10Program = MemberStep<GalSerialProgram, kGal18V10>;
constexpr StepEntry Gal18V10Erase = MemberStep<GalSerialErase, kGal18V10>;
constexpr StepEntry Gal18V10Secure = MemberStep<GalSerialSecure, kGal18V10>;

const FamilyModule Gal18V10Family = {
    .Tag = "Gal18V10",
    .Run = Gal18V10Run,
    .Program = Gal18V10Program,
    .Erase = Gal18V10Erase,
    .Secure = Gal18V10Secure,
    .OptionName = nullptr,
    .Option = nullptr,
    .ResetState = ResetPrivateState<Gal18V10State>,
};

} // namespace velora
