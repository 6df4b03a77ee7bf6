// SPDX-License-Identifier: GPL-3.0-or-later
//
// The algorithm table binds every algorithm number of the device record to the
// entry points of the family module that serves it. The table is built from one
// list of the 163 rows in use (family tag, class, insertion-test pin offset, the
// slots the family fills, its option entry) and from the family modules that are
// registered (src/algorithms/registry.cpp). A row whose family is not registered
// yet holds the not-supported entries, so the table exists before the families do.
//
// What an entry may count on when the driver calls it: the programmer was found in
// this operation (the delays are live), the device's FPGA image is loaded, and
// BeginStep has reset the programmer and set the step globals (buffer/step_state.h);
// for a blank check or verify on a gang, SocketIndex names the socket, and for a
// verify StepVcc is the verify level. An entry returns 1 or -1 (the not-supported
// entries 0), reports a failure only by its result and its own log lines, powers
// the socket up and down itself in its family's own order (on every way out it
// opens every supply switch it closed, the programming level before Vcc, and
// leaves none to the driver's reset after the step), stops with -1 (after
// powering down) on a progress report other than 1, and leaves ChipData,
// BufferData, BufferIndex and StepPageCount (FailAddress for fuse maps) at the
// failing unit for the driver's failure report. An entry that cannot serve what
// it is asked (a chip range, a device record) refuses with RefuseStep
// (buffer/step_handlers.h) before it switches anything on: the driver then
// prints the refusal and the step's error line, and no failure report.
#pragma once

#include "algorithms/registry.h"
#include "core/algorithm_numbers.h"
#include "core/entry_types.h"

#include <array>
#include <cstdint>
#include <span>

namespace velora {

struct AlgorithmEntry {
    /// Byte 0 AlgorithmClass, byte 1 InsertTestPinOffset (signed), bytes 2-3 zero.
    uint32_t AlgorithmFlags = 0;
    StepEntry SpareSlot = nullptr;
    RunEntry Run = nullptr;
    StepEntry Program = nullptr;
    StepEntry Erase = nullptr;
    StepEntry Secure = nullptr;
    /// The option dialog; its result is ignored.
    StepEntry Option = nullptr;
};

constexpr uint8_t AlgorithmClass(const AlgorithmEntry& e)
{
    return static_cast<uint8_t>(e.AlgorithmFlags);
}
constexpr int8_t InsertTestPinOffset(const AlgorithmEntry& e)
{
    return static_cast<int8_t>(static_cast<uint8_t>(e.AlgorithmFlags >> 8));
}

/// Stand in for the slots a family lacks; they touch neither the programmer nor
/// the log and return 0, which the driver takes as "nothing was done".
int AlgNotSupported();
int AlgReadNotSupported(int mode);
/// The option entry of rows whose family has no dialog but keeps the slot.
int NoOption();

/// One used row: the slots are four letters of "RPES", '-' where the row holds a
/// not-supported entry; OptionEntry is the option entry's name, kNoOptionDialog
/// for the rows that hold NoOption, or null for AlgNotSupported.
struct UsedAlgorithmRow {
    int Number;
    const char* Family;
    uint8_t Class;
    int8_t PinOffset;
    const char* Slots;
    const char* OptionEntry;
};

inline constexpr const char* kNoOptionDialog = "";
inline constexpr int UsedAlgorithmRowCount = 163;
inline constexpr uint8_t EmptyRowClass = 99;

extern const UsedAlgorithmRow UsedAlgorithmRows[UsedAlgorithmRowCount];

struct AlgorithmState {
    std::array<AlgorithmEntry, AlgorithmTableRows> AlgorithmTable{};
    std::array<StepEntry, AlgorithmTableRows> EncryptionProgrammers{};
};

/// Algorithms whose encryption step has a table programmer.
inline constexpr int EncryptionAlgorithms[] = {AlgMcu51OptionReg, AlgMcu51Enc16, AlgMcu51Config, AlgMcu51Counter};

extern AlgorithmState Algorithms;

/// Builds the table from the used rows and the given family modules, and the
/// family facts of every row (device/family_facts.h): the waiting rows' first,
/// then those of the given families for the rows that name them.
void BuildAlgorithmTable(std::span<const FamilyModule* const> families);

/// The row of an algorithm number; null for a number outside 0-304, which must be
/// refused rather than looked up.
const AlgorithmEntry* FindAlgorithm(int number);

/// The encryption-table programmer of an algorithm, or null when it has none.
StepEntry EncryptionProgrammer(int number);

} // namespace velora
