// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pld16V8StoredId (algorithm 228): a 16V8-layout member of the stored-ID PLDs,
// told on Pld16V8Z. It accepts only a chip whose 64 identification bits are all
// 1, powers the chip with the pull-up bias and Vcc at the step's level in every
// mode, programs with pulses of 10 and bulk-erases at 12.5 V.
#include "algorithms/common/frame.h"
#include "algorithms/logic/pld_stored_id.h"
#include "device/pal_type_state.h"

namespace velora {

namespace {

constexpr const char* Pld16V8StoredIdIds[] = {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"};
constexpr IdPacking kPacking[] = {IdPacking::LastByteLowBitFirst};

StoredIdState Pld16V8StoredIdState;

// clang-format off
constexpr StoredIdMember kPld16V8StoredId = {
    .Layout       = Gal16V8Member,
    .VppPin       = 16,
    .PullUp       = 1,
    .VccOddLevel  = 50,
    .VccAtStepVcc = true,
    .SettleUs     = 20,
    .Model        = false,
    .Ids          = Pld16V8StoredIdIds,
    .Timing       = {},
    .Packings     = kPacking,
    .Refusal      = " Invalid Chip ID.",
    .State        = &Pld16V8StoredIdState,
};
// clang-format on

} // namespace

constexpr RunEntry Pld16V8StoredIdRun = MemberRun<StoredIdRun, kPld16V8StoredId>;
constexpr StepEntry Pld16V8StoredIdProgram = MemberStep<StoredIdProgram, kPld16V8StoredId>;
constexpr StepEntry Pld16V8StoredIdErase = MemberStep<StoredIdErase, kPld16V8StoredId>;
constexpr StepEntry Pld16V8StoredIdSecure = MemberStep<StoredIdSecure, kPld16V8StoredId>;

const FamilyModule Pld16V8StoredIdFamily = {
    .Tag = "Pld16V8StoredId",
    .Run = Pld16V8StoredIdRun,
    .Program = Pld16V8StoredIdProgram,
    .Erase = Pld16V8StoredIdErase,
    .Secure = Pld16V8StoredIdSecure,
    .OptionName = "PalType16V8Option",
    .Option = PalType16V8Option,
    .ResetState = ResetPrivateState<Pld16V8StoredIdState>,
    .Facts = {.EraseCheckFuses = 2048, .PalTypeList = 0},
};

} // namespace velora
