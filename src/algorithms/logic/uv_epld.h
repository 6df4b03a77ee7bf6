// SPDX-License-Identifier: GPL-3.0-or-later
//
// The EPROM-cell (UV-erasable or one-time-programmable) EPLDs programmed word by
// word after an identification: UvEpld254 (algorithm 254), AlteraUvEpld255,
// AlteraUvEpld256 and AlteraUvEpld257 (255-257). Rows and columns of 8-bit
// words on the JEDEC fuse map; a blank cell reads 0. Beside them the members
// with wide words and a security check (246, 244, 245) and the 4-bit member
// (280), whose chips read a programmed cell 0.
#pragma once

#include "algorithms/registry.h"

#include <cstdint>
#include <vector>

namespace velora {

inline constexpr uint32_t kNoUvFuse = 0xFFFFFFFFu;

/// A word of a pass: its address, the fuse of each data bit (kNoUvFuse for a
/// bit outside the map) and whether a blank check skips it.
struct UvEpldWord {
    int Row;
    int Column;
    uint32_t Fuse[8];
    bool Blank = true;
};

/// The words of a pass of a member (254-257) for a signature type, in pass
/// order; empty for another algorithm.
std::vector<UvEpldWord> UvEpldWords(int algorithm, int signatureType);

/// A fuse bit of a word (the fuse-map step of AlteraUvEpld257 and of the
/// 172-column member): mode 1 reports progress with the fuse and gives the
/// fuse-map bit shifted into place, FailAddress at the fuse; other modes store
/// or check bit `shift` of `word`, a mismatch setting FailAddress and
/// ErrorFlag. A progress report other than 1 sets ErrorFlag as well, in every
/// mode, so a user break ends the pass at the word like a failed check. Once
/// ErrorFlag is set the word's later fuses do not test the break: a failure
/// stays the pass's result, and a stop the fuse where it was seen.
uint32_t UvEpldTransferBit(uint32_t fuse, int shift, uint32_t word, int mode);

/// A word of UvEpld22V10, UvEpld84Col, UvEpld172Col and UvEpld280: its address
/// (the row and column registers), its kind (which chooses the pins and
/// registers switched for it), the fuse of each of its data bits, the bits
/// written 1 outside the map, and for the security word the data it is
/// programmed with in place of fuses.
struct UvEpldWideWord {
    int Row;
    int Column;
    int Kind;
    uint32_t Fuse[16];
    int FixedData = -1;
    uint32_t SetBits = 0;
};

/// The words of a pass of UvEpld22V10 (246), UvEpld84Col (244, by Variant),
/// UvEpld172Col (245, by SubVariant) or UvEpld280 (280).
std::vector<UvEpldWideWord> UvEpldWideWords(int algorithm, int variant, int subVariant = 0);

extern const FamilyModule UvEpld254Family;
extern const FamilyModule AlteraUvEpld255Family;
extern const FamilyModule AlteraUvEpld256Family;
extern const FamilyModule AlteraUvEpld257Family;
extern const FamilyModule UvEpld22V10Family;
extern const FamilyModule UvEpld84ColFamily;
extern const FamilyModule UvEpld172ColFamily;
extern const FamilyModule UvEpld280Family;

} // namespace velora
