// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each fuse-position map of the serial-row PLD modules visits every fuse of the
// device once: the row-and-position maps of reading and programming, the
// architecture tables and the long-image planes.
#include "algorithms/logic/gal16v8.h"
#include "algorithms/logic/gal22v10.h"
#include "algorithms/logic/gal6001.h"
#include "algorithms/logic/pld16v8_id_byte.h"
#include "algorithms/logic/pld20ra10_no_id.h"
#include "device/device_record.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velora {
namespace {

// Visits per fuse.
using Visits = std::map<uint32_t, int>;

// Every fuse 0 .. count - 1 visited exactly once, and nothing else but the fuses
// of `tail` beyond the map, each once too.
void ExpectEachOnce(const Visits& visits, uint32_t count, uint32_t tail, const std::string& what)
{
    // The map iterates in ascending fuse order, so a gap shows as a jump from the expected number.
    // An empty tally leaves this at 0 and fails the final check.
    uint32_t expected = 0;
    for (const auto& [fuse, n] : visits) {
        EXPECT_EQ(n, 1) << what << ": fuse " << fuse;
        EXPECT_EQ(fuse, expected) << what << ": fuse " << expected << " is never visited";
        // Resuming after the fuse found, not after the one expected, reports a gap once instead of
        // at every later fuse.
        expected = fuse + 1;
    }
    EXPECT_EQ(expected, count + tail) << what;
}

TEST(GalFuseMap, RowAddressedMembersVisitEveryNativeFuseInBothOrders)
{
    for (const auto* m : {&Gal16V8Member(), &Gal20V8Member()}) {
        // Both values of the order argument must be complete on their own, so each gets a fresh
        // tally; a shared one would count every fuse twice.
        for (int order = 0; order < 2; ++order) {
            Visits visits;
            for (int r = 0; r < GalRowCount(*m); ++r)
                for (int j = 0; j < GalRowLength(*m, r); ++j)
                    ++visits[GalRowFuse(*m, order, r, j)];
            ExpectEachOnce(visits, m->ArrayRows == 32 ? 2194 : 2706, 0, "order " + std::to_string(order));
        }
    }
}

TEST(GalFuseMap, SerialAddressMembersVisitEveryFuseAndTheirUesTail)
{
    // The row count depends on the global device variant, so a variant left set would drop the UES
    // row here.
    ResetProgramState();
    struct Case {
        const GalSerialMember* m;
        uint32_t fuses;
    };
    const Case cases[] = {{&Gal18V10Member(), 3540},
                          {&Gal20RA10Member(), 3274},
                          {&Gal22V10Member(), 5892},
                          {&Gal20XV10Member(), 1671},
                          {&Gal26CV12Member(), 6432}};
    for (const Case& c : cases) {
        Visits visits;
        for (int r = 0; r < GalSerialRowCount(*c.m); ++r)
            for (int j = 0; j < c.m->Positions; ++j)
                ++visits[GalSerialFuse(*c.m, r, j)];
        // These fuses belong to no row. They join the same tally, so one that a row also reaches
        // counts 2 and fails.
        for (const uint16_t f : c.m->ArchFuses)
            ++visits[f];
        // The UES row is shifted whole, its positions past the map's last fuse too.
        const uint32_t uesFuses = c.fuses - c.m->UesFuseBase;
        // For the 3274-fuse member the UES row starts at 3210, which leaves 64 fuses inside the
        // map; the tail is the row's positions less those 64. The subtraction is unsigned, so a
        // row shorter than its UES fuses would wrap and fail.
        ExpectEachOnce(visits, c.fuses, static_cast<uint32_t>(c.m->Positions) - uesFuses,
                       std::to_string(c.m->ArrayRows) + " rows");
    }
}

TEST(GalFuseMap, Gal20RA10WithoutUesRowVisitsTheArrayAndArchitecture)
{
    ResetProgramState();
    // Variant 1 takes the UES row out of the row count, leaving the 40 array rows.
    Device.Variant = 1;
    Visits visits;
    const GalSerialMember& m = Gal20RA10Member();
    ASSERT_EQ(GalSerialRowCount(m), 40);
    for (int r = 0; r < GalSerialRowCount(m); ++r)
        for (int j = 0; j < m.Positions; ++j)
            ++visits[GalSerialFuse(m, r, j)];
    for (const uint16_t f : m.ArchFuses)
        ++visits[f];
    // 3210 is the full 3274 less the 64 UES fuses, and no tail remains without that row.
    ExpectEachOnce(visits, 3210, 0, "variant 1");
    ResetProgramState();
}

TEST(GalFuseMap, Gal6001PlanesVisitEveryFuse)
{
    Visits visits;
    // Positions that carry no fuse return NoFuse and are skipped. All planes add to one tally, so
    // a fuse mapped in two planes fails.
    const auto plane = [&visits](int p, int a) {
        for (int i = 0; i < Gal6001Positions(p); ++i)
            if (const uint32_t f = Gal6001FuseOf(p, a, i); f != NoFuse)
                ++visits[f];
    };
    for (int a = 0; a < Gal6001AndRows; ++a)
        plane(Gal6001AndPlane, a);
    plane(Gal6001Row97Plane, 97);
    for (int a = 0; a < Gal6001OrRows; ++a)
        plane(Gal6001OrPlane, a);
    plane(Gal6001ArchPlane, 64);
    ExpectEachOnce(visits, 8294, 0, "6001");
}

TEST(GalFuseMap, IdByteReadMapVisitsEveryFuseAndProgramMapCoversIt)
{
    for (const auto* m : {&Pld16V8IdByteMember(), &Pld20V8IdByteMember()}) {
        const uint32_t fuses = m->ArrayRows == 32 ? 2194 : 2706;
        Visits read;
        for (int r = 0; r < IdByteRowCount(*m); ++r)
            for (int b = 0; b < IdByteReadBytes(*m, r); ++b)
                for (int k = 0; k < 8; ++k)
                    if (const uint32_t f = IdByteReadFuse(*m, r, b, k); f != NoFuse)
                        ++read[f];
        ExpectEachOnce(read, fuses, 0, "read map");

        // Programming: the array, UES and architecture rows once per fuse; the
        // rows at addresses 60-63 repeat their fuses over the positions.
        Visits rows;
        Visits special;
        // Carries the fuse sent last from one call to the next, across rows too, so rows and
        // positions must run in ascending order.
        uint32_t last = 0;
        // With 32 array rows, rows 0-33 go to the first tally and rows 34-37, at addresses 60-63,
        // to the second.
        for (int r = 0; r < IdByteRowCount(*m); ++r)
            for (int s = 0; s < IdByteRowPositions; ++s)
                ++(r < m->ArrayRows + 2 ? rows : special)[IdByteProgramFuse(*m, r, s, &last)];
        for (const auto& [fuse, n] : rows)
            EXPECT_EQ(n, 1) << "fuse " << fuse;
        for (const auto& [fuse, n] : special)
            EXPECT_EQ(rows.count(fuse), 0u) << "fuse " << fuse;
        // The two sets share no fuse, so their sizes add up to the number of distinct fuses: 34
        // rows of 64 give 2176, and the special rows supply the other 18 of 2194.
        EXPECT_EQ(rows.size() + special.size(), fuses);
    }
}

TEST(GalFuseMap, IdByteSpecialRowsRepeatTheFuseSentLast)
{
    const IdByteMember& m = Pld16V8IdByteMember();
    uint32_t last = 0;
    // Address 61 is row 35; its last position sends 2120, which address 62 repeats.
    for (int s = 0; s < 64; ++s)
        IdByteProgramFuse(m, 35, s, &last);
    EXPECT_EQ(last, 2120u);
    EXPECT_EQ(IdByteProgramFuse(m, 36, 0, &last), 2120u);
    // This call also moves the remembered fuse from 2120 to 2192, which is why row 37 then starts
    // with 2192.
    EXPECT_EQ(IdByteProgramFuse(m, 36, 56, &last), 2192u);
    EXPECT_EQ(IdByteProgramFuse(m, 37, 0, &last), 2192u);
    EXPECT_EQ(IdByteProgramFuse(m, 37, 63, &last), 2193u);
}

TEST(GalFuseMap, Pld20RA10NoIdVisitsEveryFuseUpToItsLast)
{
    Visits visits;
    // Row lengths vary, and positions numbered past the last fuse are left out of the tally, so no
    // tail is expected below.
    for (int r = 0; r < Pld20RA10NoIdRows; ++r)
        for (int j = 0; j < Pld20RA10NoIdPositions(r); ++j)
            if (const uint32_t f = Pld20RA10NoIdFuse(r, j); f <= Pld20RA10NoIdLastFuse)
                ++visits[f];
    ExpectEachOnce(visits, 3274, 0, "20RA10");
}

} // namespace
} // namespace velora
