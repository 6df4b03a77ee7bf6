// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the lower layers ask about the family that serves an algorithm: its own
// buffer checksum, the records it appends to a hex file, the user field of its
// JEDEC files, the fuses its checks skip, the PAL-type list of its option
// dialog. A family declares these facts in its descriptor (FamilyModule,
// algorithms/registry.h), and the algorithm table's build copies them here for
// every row that names the family, so that device, link and buffer code looks
// them up by algorithm number without knowing any family. Rows whose family has
// not arrived yet carry the facts they already have from the list of waiting
// rows (algorithms/waiting_rows.cpp). A row without facts gets the defaults,
// which are what a family without the fact does.
#pragma once

#include "core/entry_types.h"

#include <array>
#include <cstdint>

namespace velora {

class HexRecordWriter; // buffer/hex_files.h

struct FamilyFacts {
    /// The family's buffer checksum: sets Config.CheckSum from the buffer range
    /// start..end and returns it, and Config.CheckSumKnown to whether it could be
    /// computed. Null: the plain byte sum, which the hex editor keeps up to date
    /// byte by byte.
    uint32_t (*Checksum)(uint32_t start, uint32_t end) = nullptr;
    /// Appends the family's own records (ID locations, configuration words) to a
    /// hex file after its data records; false when the buffer could not be read
    /// for them (the page move has said why), and the file is not written. Null:
    /// none.
    bool (*HexRecords)(HexRecordWriter& records) = nullptr;
    /// The first fuse of the user field (the E field) a JEDEC file loads; -1 where
    /// the devices have none.
    int64_t JedecUserFieldStart = -1;
    /// The chip-order erase check passes at once from this fuse of the copy on
    /// (where the array ends); 0: it checks every fuse.
    uint32_t EraseCheckFuses = 0;
    /// The fuse-map blank check passes at once from this fuse on; 0: it checks
    /// every fuse.
    uint32_t BlankCheckFuses = 0;
    /// The type list of the PAL-type option dialog the family's option entry
    /// opens: 0 the 16V8 types, 1 the 20V8 types, -1 none.
    int PalTypeList = -1;
    /// The failure report's addresses where the family's passes keep BufferIndex
    /// in other units than the device's word width says (a chip range counted in
    /// bytes over word units, a byte area behind the words): given the driver's
    /// reckoning of the chip address (in the chip range's units) and the buffer
    /// address (in bytes), it sets both as the report's captions name them.
    /// Null: the driver's reckoning stands.
    void (*FailureAddresses)(uint64_t& chipAddress, uint64_t& bufferAddress) = nullptr;
};

struct FamilyFactsState {
    std::array<FamilyFacts, AlgorithmTableRows> Rows{};
};

/// Filled by BuildAlgorithmTable (shell/algorithm_table.h), which also resets it.
extern FamilyFactsState FamilyFactsTable;

/// The facts of the family of `algorithm`; the defaults for a number outside the
/// table.
const FamilyFacts& FamilyFactsOf(int algorithm);

} // namespace velora
