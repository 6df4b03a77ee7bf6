// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_family.h"

#include "buffer/buffer_helpers.h"
#include "buffer/buffer_state.h"
#include "buffer/step_handlers.h"
#include "core/config_options.h"
#include "device/device_record.h"

#include <algorithm>

namespace velora::test {

// Keeps simulated chips in memory and runs the entries of a device family on them. An entry first
// records its call, then returns a scripted result if one is queued; otherwise Run and Program
// walk the chip range through AddressPass, Erase and Secure act on the active sockets, and Option
// and Encryption just succeed. The entries share this state and the Step, Buffer, Config and
// Device globals, so a test calls ResetScriptedFamily before it adds scripts, weak units or stuck
// bits.
ScriptedFamilyState ScriptedFamily;

namespace {

// Marks the entry running for the length of one call and records the call.
class EntryScope {
public:
    EntryScope(FamilyEntry entry, int mode)
    {
        // Socket and Vcc are copied at entry, before a script or a pass can change Step.
        ScriptedFamily.calls.push_back({entry, mode, Step.SocketIndex, Step.StepVcc});
        ScriptedFamily.running = entry;
    }
    // Runs on each return path of an entry. It clears the mark and does not restore an earlier
    // one, so entries must not be nested.
    ~EntryScope() { ScriptedFamily.running.reset(); }
};

// Takes the next queued result for the entry and copies its failure data into Step. An absent
// queue and a used-up one both give nullopt, which tells the caller to act unscripted; fields left
// unset in the result leave Step as it was.
std::optional<int> TakeScript(FamilyEntry entry)
{
    auto it = ScriptedFamily.script.find(entry);
    if (it == ScriptedFamily.script.end() || it->second.empty())
        return std::nullopt;
    // Copied, not referenced, since pop_front destroys the element.
    const ScriptedResult s = it->second.front();
    it->second.pop_front();
    if (s.chipData)
        Step.ChipData = *s.chipData;
    if (s.bufferData)
        Step.BufferData = *s.bufferData;
    if (s.bufferIndex)
        Step.BufferIndex = *s.bufferIndex;
    if (s.stepPageCount)
        Step.StepPageCount = *s.stepPageCount;
    if (s.failAddress)
        Step.FailAddress = *s.failAddress;
    if (s.refusal)
        return RefuseStep("%s", s.refusal);
    return s.result;
}

bool Words()
{
    return Device.WordWidth > 8;
}

uint32_t UnitMask()
{
    return Words() ? 0xFFFFu : 0xFFu;
}

int Sockets()
{
    // GangSize counts the sockets beyond the first: 0 gives one socket, a negative value also one,
    // and a value too large gives kMaxSockets.
    return std::clamp(Config.GangSize, 0, kMaxSockets - 1) + 1;
}

uint32_t ReadUnit(int socket, uint32_t address)
{
    const auto& chip = ScriptedFamily.chips[static_cast<size_t>(socket)];
    uint32_t value = address < chip.size() ? chip[address] : UnitMask();
    // Flips are XORed in, so two entries for the same unit and Vcc cancel where their bits
    // overlap. A unit of 0xFF with flip 0x01 reads 0xFE at that Vcc and 0xFF at any other.
    for (const WeakUnit& w : ScriptedFamily.weak)
        if (w.socket == socket && w.address == address && Step.StepVcc == w.vcc)
            value ^= w.flip;
    return value & UnitMask();
}

// The buffer unit at BufferIndex, read as a family reads it from the window.
int32_t BufferUnit()
{
    const uint32_t i = Step.BufferIndex;
    // Past the window the result is -1. With all its bits set it clears nothing in ProgramUnit,
    // and a chip value of 16 bits or fewer then fails the compare.
    if (!Words())
        return i < kWindowMoveBytes ? Buffer.BufferWindow[i] : -1;
    if (i >= kWindowMoveWords)
        return -1;
    int32_t value = Buffer.BufferWindowWords[i];
    if (Config.ByteSwap)
        SwapBytes(value);
    return value;
}

// Programs one unit on every socket, EPROM-like, and reads it back.
bool ProgramUnit(uint32_t address)
{
    // The first socket that fails ends the loop, so later sockets stay unprogrammed and ChipData
    // keeps the value that differed.
    for (int s = 0; s < Sockets(); ++s) {
        auto& chip = ScriptedFamily.chips[static_cast<size_t>(s)];
        if (address >= chip.size())
            return false;
        const auto stuck = ScriptedFamily.stuckHigh.find({s, address});
        // A cleared bit cannot come back: 0xF0 programmed with 0x3C becomes 0x30 and fails. With
        // stuck bit 0x01, 0xFF programmed with 0xFE stays 0xFF and fails too.
        chip[address] &=
            static_cast<uint32_t>(Step.BufferData) | (stuck != ScriptedFamily.stuckHigh.end() ? stuck->second : 0);
        Step.ChipData = static_cast<int32_t>(chip[address]);
        if (Step.ChipData != Step.BufferData)
            return false;
    }
    return true;
}

// The address pass: a progress report for every address from ChipStart to
// ChipEnd, then the unit; a break (after the reports that finish its unit) or a
// failed unit ends the pass with -1.
template <typename Unit>
int AddressPass(Unit unit)
{
    if (Config.ChipStart > Config.ChipEnd)
        return 1;
    // The end is tested after the unit, not in the loop header, so a ChipEnd of 0xFFFFFFFF would
    // still end the pass instead of wrapping to 0.
    for (uint32_t address = Config.ChipStart;; ++address) {
        if (ReportProgressEvery(address) != 1) {
            // With two extra reports, a break at address 5 reports 6 and 7 as well; unit 5 itself
            // is not handled.
            for (uint32_t k = 1; k <= ScriptedFamily.reportsAfterBreak; ++k)
                ReportProgress(address + k);
            return -1;
        }
        if (!unit(address))
            return -1;
        if (address == Config.ChipEnd)
            return 1;
    }
}

} // namespace

void ResetScriptedFamily(uint32_t units, uint32_t blank)
{
    ScriptedFamily = ScriptedFamilyState{};
    for (auto& chip : ScriptedFamily.chips)
        chip.assign(units, blank);
}

// Reads only the socket in Step.SocketIndex and hands each unit to the step handler for the mode.
// Any answer but 1, from the handler or from the page move, ends the pass with -1.
int ScriptedRun(int mode)
{
    // The scope must be a named object made before TakeScript: a temporary would clear the running
    // mark at once, and a later one would record Step as the script left it.
    const EntryScope scope(FamilyEntry::Run, mode);
    if (const auto scripted = TakeScript(FamilyEntry::Run))
        return *scripted;
    return AddressPass([mode](uint32_t address) {
        Step.ChipData = static_cast<int32_t>(ReadUnit(Step.SocketIndex, address));
        if ((Words() ? StepWord(mode) : StepByte(mode)) != 1)
            return false;
        return !BufferPageUsedUp() || NextBufferPageIf(mode) == 1;
    });
}

int ScriptedProgram()
{
    const EntryScope scope(FamilyEntry::Program, -1);
    if (const auto scripted = TakeScript(FamilyEntry::Program))
        return *scripted;
    const int32_t blank = Words() ? Step.BlankWordValue : Step.BlankValue;
    return AddressPass([blank](uint32_t address) {
        Step.BufferData = BufferUnit();
        // A blank buffer unit is skipped without looking at the chip, so old data under it goes
        // unnoticed in this pass.
        if (Step.BufferData != blank && !ProgramUnit(address))
            return false;
        // The index moves before the page check, which has to see the position of the next unit.
        Step.BufferIndex += static_cast<uint32_t>(Step.AddressStep);
        return !BufferPageUsedUp() || NextBufferPage() == 1;
    });
}

int ScriptedErase()
{
    const EntryScope scope(FamilyEntry::Erase, -1);
    if (const auto scripted = TakeScript(FamilyEntry::Erase))
        return *scripted;
    // Erases whole chips whatever ChipStart and ChipEnd say, and to all ones even if the reset
    // used another blank value.
    for (int s = 0; s < Sockets(); ++s) {
        auto& chip = ScriptedFamily.chips[static_cast<size_t>(s)];
        std::fill(chip.begin(), chip.end(), UnitMask());
    }
    return 1;
}

int ScriptedSecure()
{
    const EntryScope scope(FamilyEntry::Secure, -1);
    if (const auto scripted = TakeScript(FamilyEntry::Secure))
        return *scripted;
    // Only sets the flag; ReadUnit does not consult it, so a secured chip still reads its data.
    for (int s = 0; s < Sockets(); ++s)
        ScriptedFamily.secured[static_cast<size_t>(s)] = true;
    return 1;
}

int ScriptedOption()
{
    const EntryScope scope(FamilyEntry::Option, -1);
    const auto scripted = TakeScript(FamilyEntry::Option);
    return scripted ? *scripted : 1;
}

int ScriptedEncryption()
{
    const EntryScope scope(FamilyEntry::Encryption, -1);
    const auto scripted = TakeScript(FamilyEntry::Encryption);
    return scripted ? *scripted : 1;
}

namespace {

// clang-format off
const FamilyModule kEprom8Generic {"Eprom8Generic",  ScriptedRun, ScriptedProgram, ScriptedErase, ScriptedSecure, nullptr,              nullptr};
// The rows share the same functions, so the recorded calls tell which entry ran but not through
// which row.
const FamilyModule kMcu51OptionReg{"Mcu51OptionReg", ScriptedRun, ScriptedProgram, ScriptedErase, ScriptedSecure, "EncryptionOption",   ScriptedOption, ScriptedEncryption};
const FamilyModule kAt89C5x       {"At89C5x",        ScriptedRun, ScriptedProgram, ScriptedErase, ScriptedSecure, "At89C5xOption",      ScriptedOption};
const FamilyModule kEeMorMcu      {"EeMorMcu",       ScriptedRun, ScriptedProgram, ScriptedErase, ScriptedSecure, nullptr,              nullptr};
const FamilyModule kGal16V8       {"Gal16V8",        ScriptedRun, ScriptedProgram, ScriptedErase, ScriptedSecure, "PalType16V8Option",  ScriptedOption};
// clang-format on

const FamilyModule* const kScriptedFamilies[] = {&kEprom8Generic, &kMcu51OptionReg, &kAt89C5x, &kEeMorMcu, &kGal16V8};

} // namespace

std::span<const FamilyModule* const> ScriptedFamilies()
{
    return kScriptedFamilies;
}

} // namespace velora::test
