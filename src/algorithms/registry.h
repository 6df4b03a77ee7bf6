// SPDX-License-Identifier: GPL-3.0-or-later
//
// The family descriptor, the one home of what a family module tells the rest of
// the program: its tag, its entries, the reset of its private state and the
// facts the lower layers look up by algorithm number (device/family_facts.h).
// registry.cpp lists the product's descriptors; the algorithm table
// (shell/algorithm_table.h) gives each of its rows the entries of the family the
// row names and copies the family's facts for the row, and ResetProgramState
// calls every family's reset.
//
// Families whose members share one engine driven by a member description do not
// write an entry per member: they bind the entry names to the engine and the
// description in one line each,
//
//   constexpr RunEntry Gal20V8Run = MemberRun<GalRowRun, kGal20V8>;
//   constexpr StepEntry Gal20V8Program = MemberStep<GalRowProgram, kGal20V8>;
//
// which gives plain entry functions (no state, no indirection at run time).
#pragma once

#include "core/entry_types.h"
#include "device/family_facts.h"

#include <span>
#include <type_traits>

namespace velora {

/// What a family module registers. Rows of the table that name the tag get the
/// entries their slot letters ask for, and the facts.
struct FamilyModule {
    const char* Tag;
    RunEntry Run;
    StepEntry Program;
    StepEntry Erase;
    StepEntry Secure;
    /// The option entry's name as the row list gives it, and the entry.
    const char* OptionName;
    StepEntry Option;
    /// The encryption-table programmer, for the rows whose encryption step calls
    /// one; not a slot of the table.
    StepEntry ProgramEncryption = nullptr;
    /// Returns the family's private state (kept next to its module) to its
    /// start-up value; null for a family without state.
    void (*ResetState)() = nullptr;
    /// What the lower layers look up for the family's rows.
    FamilyFacts Facts = {};
};

/// The product's family modules (src/algorithms/registry.cpp).
std::span<const FamilyModule* const> RegisteredFamilies();

/// The facts of a row whose family has not arrived yet.
struct WaitingRow {
    int Algorithm;
    FamilyFacts Facts;
};

/// Rows whose family has not arrived yet but whose facts the lower layers
/// already need (src/algorithms/waiting_rows.cpp).
std::span<const WaitingRow> WaitingRows();

/// The Run entry of member `Member` of an engine `Run(member, mode)`.
template <auto Run, const auto& Member>
int MemberRun(int mode)
{
    return Run(Member, mode);
}

/// A Program, Erase or Secure entry of member `Member` of an engine
/// `Step(member)`.
template <auto Step, const auto& Member>
int MemberStep()
{
    return Step(Member);
}

/// The ResetState of a family whose private state is the one object `State`.
template <auto& State>
void ResetPrivateState()
{
    State = std::remove_reference_t<decltype(State)>{};
}

} // namespace velora
