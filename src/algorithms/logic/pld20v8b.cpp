// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld20V8B (algorithm 229): the 20V8-layout member of the stored-ID PLDs, told on
// Pld16V8Z. Its ID "1F20V8B0" is accepted in either of two bit packings, as chips
// of both kinds are about; an older device that has neither is refused with its
// own message. It programs with pulses of 10 and bulk-erases at 12.5 V.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_stored_id.h"
#include "device/pal_type_state.h"

namespace velora {

namespace {

constexpr const char* Pld20V8BIds[] = {"1F20V8B0"};
constexpr IdPacking kPackings[] = {IdPacking::FirstByteHighBitFirst, IdPacking::LastByteLowBitFirst};

StoredIdState Pld20V8BState;

// clang-format off
constexpr StoredIdMember kPld20V8B = {
    .Layout       = Gal20V8Member,
    .VppPin       = 14,
    .PullUp       = 0,
    .VccOddLevel  = 0,
    .VccAtStepVcc = false,
    .SettleUs     = 100,
    .Model        = false,
    .Ids          = Pld20V8BIds,
    .Timing       = {},
    .Packings     = kPackings,
    .Refusal      = " Invalid Chip ID or Old Device.",
    .State        = &Pld20V8BState,
};
// clang-format on

} // namespace

constexpr RunEntry Pld20V8BRun = MemberRun<StoredIdRun, kPld20V8B>;
constexpr StepEntry Pld20V8BProgram = MemberStep<StoredIdProgram, kPld20V8B>;
constexpr StepEntry Pld20V8BErase = MemberStep<StoredIdErase, kPld20V8B>;
constexpr StepEntry Pld20V8BSecure = MemberStep<StoredIdSecure, kPld20V8B>;

const FamilyModule Pld20V8BFamily = {
    .Tag = "Pld20V8B",
    .Run = Pld20V8BRun,
    .Program = Pld20V8BProgram,
    .Erase = Pld20V8BErase,
    .Secure = Pld20V8BSecure,
    .OptionName = "PalType20V8Option",
    .Option = PalType20V8Option,
    .ResetState = ResetPrivateState<Pld20V8BState>,
    .Facts = {.EraseCheckFuses = 2560, .PalTypeList = 1},
};

} // namespace velora
