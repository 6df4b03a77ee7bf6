// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a family module hands the rest of the program. Families whose members
// share one engine driven by a member description do not write an entry per
// member: they bind the entry names to the engine and the description in one
// line each,
//
//   constexpr RunEntry Gal20V8Run = MemberRun<GalRowRun, kGal20V8>;
//   constexpr StepEntry Gal20V8Program = MemberStep<GalRowProgram, kGal20V8>;
//
// which gives plain entry functions (no state, no indirection at run time).
#pragma once

namespace velora {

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

} // namespace velora
