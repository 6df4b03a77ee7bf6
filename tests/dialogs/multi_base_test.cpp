// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/multi_base.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// Table-driven checks of the number-base dialog logic: a key filter that depends on base and
// cursor position, a formatter for 32-bit values and a parser for typed text. The first three
// tests fix each function on its own. The last one joins formatter and parser, so a change to one
// that the other does not follow breaks the round trip.
TEST(MultiBase, KeyFilterOfEachBase)
{
    struct Case {
        TBase base;
        char key;
        int cursor;
        bool accepted;
    };
    // clang-format off
    const Case cases[] = {
        {bHEX, 'g', 0, false}, {bHEX, 'a', 3, true}, {bHEX, 'F', 0, true}, {bHEX, '9', 1, true},
        {bHEX, '-', 0, false}, {bHEX, kBackspaceKey, 2, true},
        {bDEC, '-', 0, true},  {bDEC, '-', 1, false}, {bDEC, '7', 4, true}, {bDEC, 'a', 0, false},
        {bBIN, '1', 0, true},  {bBIN, '0', 5, true},  {bBIN, '2', 0, false}, {bBIN, kBackspaceKey, 0, true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(MultiBaseKeyAccepted(c.base, c.key, c.cursor), c.accepted)
            << "base " << c.base << " key '" << c.key << "' at " << c.cursor;
}

TEST(MultiBase, ValueIsShownInFullWidth)
{
    // Hexadecimal pads to 8 digits and binary to 32, while decimal is unpadded and signed, so all
    // 32 bits set read as -1.
    EXPECT_EQ(FormatMultiBaseValue(bHEX, 255), "000000FF");
    EXPECT_EQ(FormatMultiBaseValue(bDEC, 0xFFFFFFFF), "-1");
    EXPECT_EQ(FormatMultiBaseValue(bDEC, 1234), "1234");
    EXPECT_EQ(FormatMultiBaseValue(bBIN, 5), "00000000000000000000000000000101");
    EXPECT_EQ(FormatMultiBaseValue(bBIN, 0x80000000), "10000000000000000000000000000000");
}

TEST(MultiBase, TextIsReadAsTheBaseSays)
{
    // A wrong digit in hexadecimal or binary only loses its own place: "1x1" is 4 + 0 + 1 = 5. In
    // decimal it voids the whole text. Too many digits give 0, even when the extra ones are
    // leading zeros.
    struct Case {
        TBase base;
        const char* text;
        uint32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {bHEX, "0001F", 31},         {bHEX, "", 0},               {bHEX, "0000", 0},
        {bHEX, "ffffffff", 0xFFFFFFFF}, {bHEX, "000123456789", 0}, {bHEX, "123456789", 0},
        {bHEX, "1G", 0x10},           // a character that is no digit counts as 0
        {bDEC, "-5", 0xFFFFFFFB},    {bDEC, "0042", 42},          {bDEC, "12a", 0},
        {bDEC, "4294967295", 0xFFFFFFFF}, {bDEC, "4294967296", 0}, {bDEC, "-", 0},
        {bBIN, "0101", 5},           {bBIN, "1x1", 5},
        {bBIN, "111111111111111111111111111111111", 0}, // 33 digits
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ParseMultiBaseValue(c.base, c.text), c.value) << "base " << c.base << " text \"" << c.text << "\"";
}

TEST(MultiBase, EveryValueSurvivesItsOwnText)
{
    // The values sit around the sign bit, where decimal text turns negative and has to wrap back
    // to the same 32 bits.
    for (const uint32_t v : {0u, 1u, 31u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
        for (const TBase b : {bDEC, bHEX, bBIN})
            EXPECT_EQ(ParseMultiBaseValue(b, FormatMultiBaseValue(b, v)), v) << b << " " << v;
}

} // namespace
} // namespace velora
