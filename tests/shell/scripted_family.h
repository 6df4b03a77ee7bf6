// SPDX-License-Identifier: GPL-3.0-or-later
//
// A device family for the driver's tests, standing in for the real ones. Each
// gang socket holds a device in memory (bytes, or 16-bit words when WordWidth is
// above 8) that behaves like an EPROM: programming only clears bits, erasing sets
// them all. The entries walk the chip range as a real family does, through the
// step globals, the step handlers, the page moves and the progress report, so the
// driver's log lines, failure reports and compare report come out of real passes,
// and a user break set while events are let through ends a pass.
//
// An entry can also be scripted to return a result without a pass, leaving the
// failure data a real family would leave. The family never touches the
// programmer: the driver's own register traffic is all the simulated board sees.
#pragma once

#include "buffer/step_state.h"
#include "shell/algorithm_table.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace velora::test {

enum class FamilyEntry { Run, Program, Erase, Secure, Option, Encryption };

struct FamilyCall {
    FamilyEntry entry;
    int mode;   // RunMode of a Run call, -1 for the others
    int socket; // Step.SocketIndex at the call
    int vcc;    // Step.StepVcc at the call
    bool operator==(const FamilyCall&) const = default;
};

/// What a scripted entry returns, with the failure data it leaves behind.
struct ScriptedResult {
    int result = 1;
    std::optional<int32_t> chipData;
    std::optional<int32_t> bufferData;
    std::optional<uint32_t> bufferIndex;
    std::optional<int32_t> stepPageCount;
    std::optional<uint32_t> failAddress;
    /// The line of a refusal (RefuseStep) the entry makes instead of a pass.
    const char* refusal = nullptr;
};

inline ScriptedResult Returning(int result)
{
    ScriptedResult r;
    r.result = result;
    return r;
}

inline ScriptedResult Refusing(const char* line)
{
    ScriptedResult r;
    r.result = -1;
    r.refusal = line;
    return r;
}

/// A unit of one socket that reads with `flip` bits inverted while StepVcc is
/// `vcc` (0.1 V): a marginal cell that fails a read at one supply level.
struct WeakUnit {
    int socket;
    uint32_t address;
    int vcc;
    uint32_t flip;
};

struct ScriptedFamilyState {
    /// The device of each socket, by chip address.
    std::array<std::vector<uint32_t>, kMaxSockets> chips;
    /// Bits that programming cannot clear, by socket and chip address.
    std::map<std::pair<int, uint32_t>, uint32_t> stuckHigh;
    std::vector<WeakUnit> weak;
    std::array<bool, kMaxSockets> secured{};
    /// Results to return instead of a pass, taken one per call.
    std::map<FamilyEntry, std::deque<ScriptedResult>> script;
    std::vector<FamilyCall> calls;
    /// The entry running now (for window hooks that act as the user).
    std::optional<FamilyEntry> running;
    /// Progress reports a pass still makes after one that answered a break
    /// (at the next addresses), as a pass that finishes its unit (a PLD row)
    /// before it ends; each answers the break again.
    uint32_t reportsAfterBreak = 0;
};

extern ScriptedFamilyState ScriptedFamily;

/// Clears the family's state and gives every socket `units` blank units.
void ResetScriptedFamily(uint32_t units, uint32_t blank);

/// The family under the tags of rows 0 (Eprom8Generic, "RPE-"), 100
/// (Mcu51OptionReg, "RP-S", its option dialog and encryption programmer), 105
/// (At89C5x, "RPES" and an option dialog), 142 (EeMorMcu, "-PE-") and 219
/// (Gal16V8, "RPES"), for BuildAlgorithmTable.
std::span<const FamilyModule* const> ScriptedFamilies();

int ScriptedRun(int mode);
int ScriptedProgram();
int ScriptedErase();
int ScriptedSecure();
int ScriptedOption();
int ScriptedEncryption();

} // namespace velora::test
