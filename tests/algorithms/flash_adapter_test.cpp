// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Flash modules that put the programming level (or the 12 V of an erase or
// an identifier check) on a pin of their adapter, behind adapters P and Q, with
// a package that the adapter's pins reach. The part behind the adapter takes
// the level only on its own pin for that adapter, and the board's supplies come
// from the package's own Vcc and ground pins, so a wrong pin choice leaves the
// part unprogrammed or puts a level where the part has no pin for it.
#include "eprom_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velora {
namespace {

using test::AnySupplyOnTheSocket;
using test::FlashTest;

// Packages the adapters' pins reach: a 48-pin part (Vcc 48, ground 24) for P,
// whose pins sit at socket pins 3-46; a 40-pin part (Vcc 40, ground 20) for Q's
// 40-pin choice; a 44-pin part (Vcc 44, ground 12 and 34) and the 32-pin part
// (Vcc 32, ground 16) for Q's other one.
constexpr int kDip48 = 55;
constexpr int kDip40 = 21;
constexpr int kPlcc44 = 30;
constexpr int kDip32 = 17;

struct AdapterCase {
    const char* name;
    const char* device;
    char adapter;
    int package;
};

class AdapterPins : public FlashTest, public ::testing::WithParamInterface<AdapterCase> {};

// A random image programs (the blank check and the verify after it on) and,
// where the part erases, the erase leaves it blank.
TEST_P(AdapterPins, TheModuleProgramsAndErasesThePartBehindTheAdapter)
{
    const AdapterCase& c = GetParam();
    Select(c.device);
    Device.AdapterCode = static_cast<uint8_t>(c.adapter);
    Device.PackageIndex = static_cast<uint8_t>(c.package);
    PlaceChips();
    SetRange(0, 0xFF);
    const std::vector<uint16_t> image = RandomImage(static_cast<uint64_t>(c.adapter) * 31 + c.package);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Verification ok!!")) << LogText();
    for (uint32_t u = 0; u < image.size(); ++u)
        ASSERT_EQ(Flash().Cell(u), image[u]) << std::hex << u;
    if (Device.OperationMask & OpMaskErase) {
        ASSERT_EQ(Run(OpErase), 1) << LogText();
        EXPECT_TRUE(Flash().IsBlank());
    }
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Adapters, AdapterPins, ::testing::Values(
    // StatusFlash8: pins A and B at socket pins 3 and 46 (P), 15 and 14 (Q, 40 pins), 13 and 12 (Q).
    AdapterCase{"StatusFlash8_P",         "28F004BX-T",               'P', kDip48},
    AdapterCase{"StatusFlash8_Q40",       "28F004BX-T",               'Q', kDip40},
    AdapterCase{"StatusFlash8_Q",         "28F004BX-T",               'Q', kPlcc44},
    // StatusFlash16: its pin at socket pin 3 (P), 5 (Q).
    AdapterCase{"StatusFlash16_P",        "LH28F400SU",               'P', kDip48},
    AdapterCase{"StatusFlash16_Q",        "LH28F400SU",               'Q', kDip40},
    // SectorFlash: the die identifier's 12 V at socket pin 43 (P), 11 (Q).
    AdapterCase{"SectorFlash_P",          "AM29F040",                 'P', kDip48},
    AdapterCase{"SectorFlash_Q",          "AM29F040",                 'Q', kDip32},
    // CommandFlash5555: the erase's 12 V at socket pin 4 (P), 14 (Q, not 40 pins).
    AdapterCase{"CommandFlash5555_P",     "128K x8 Flash 12 V erase", 'P', kDip48},
    AdapterCase{"CommandFlash5555_Q",     "128K x8 Flash 12 V erase", 'Q', kDip32}),
    test::CaseName<AdapterCase>);
// clang-format on

} // namespace
} // namespace velora
