// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20V8IdByte (algorithm 208): the 24-pin ID-byte type. Its identification byte
// is read with 9.2 V on pin 2 and no row selected; the levels then go onto pin 3
// through the Vpp-odd rail. It strobes without the model's 30 us wait and has no
// product-term row.
#include "algorithms/logic/pld16v8_id_byte.h"
#include "device/pal_type_state.h"

namespace velora {

namespace {

// clang-format off
// Identification byte, programming level, read level (0.1 V).
constexpr IdByteLevels Pld20V8IdByteLevels[] = {
    {0x01, 135, 105},
    {0x40,  92,  92},
};

IdByteState Pld20V8IdByteState;

constexpr IdByteMember kPld20V8IdByte = {
    .ArrayRows        = 40,
    .Columns          = 40,
    .ReadArrayBase    = 2240,
    .ProgramArrayBase = 2520,
    .UesBase          = 2568,
    .UesProgramBase   = 2575,
    .ArchReadBase     = 2647,
    .ArchProgramBase  = 2640,
    .Row60Base        = 2567,
    .Row61Base        = 2639,
    .Row62Fuse        = 2704,
    .Row63Fuse        = 2705,
    .Levels           = Pld20V8IdByteLevels,
    .IdFromRow58      = false,
    .ProductTermRow   = false,
    .StrobeWait       = false,
    .State            = &Pld20V8IdByteState,
};
// clang-format on

} // namespace

const IdByteMember& Pld20V8IdByteMember()
{
    return kPld20V8IdByte;
}

constexpr RunEntry Pld20V8IdByteRun = MemberRun<IdByteRun, kPld20V8IdByte>;
constexpr StepEntry Pld20V8IdByteProgram = MemberStep<IdByteProgram, kPld20V8IdByte>;
constexpr StepEntry Pld20V8IdByteErase = MemberStep<IdByteErase, kPld20V8IdByte>;
constexpr StepEntry Pld20V8IdByteSecure = MemberStep<IdByteSecure, kPld20V8IdByte>;

const FamilyModule Pld20V8IdByteFamily = {
    .Tag = "Pld20V8IdByte",
    .Run = Pld20V8IdByteRun,
    .Program = Pld20V8IdByteProgram,
    .Erase = Pld20V8IdByteErase,
    .Secure = Pld20V8IdByteSecure,
    .OptionName = "PalType20V8Option",
    .Option = PalType20V8Option,
    .ResetState = ResetPrivateState<Pld20V8IdByteState>,
    .Facts = {.EraseCheckFuses = 2560, .PalTypeList = 1},
};

} // namespace velora
