// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every demo device of the PIC, loader, bootstrap, counter-clocked, EEPROM with
// option registers, self-verifying, word-wide and sync-serial families, one row
// each: a random image programmed, a blank check of it failed, read back into a
// buffer that holds the complement of the image, and compared over the units
// the part holds; then a verify against the image with one of those units
// changed must fail at it, and a data compare against it name that unit.
// A row names the units it compares and why the others are left out. Each
// device's entries, called without the driver's reset after them, must also
// leave every supply switch open.
#include "algorithms/mcu_fixture.h"
#include "buffer/step_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velora::test {
namespace {

/// A unit range the part holds (inclusive; bytes, or words on the 16-bit
/// views).
struct Span {
    uint32_t first;
    uint32_t last;
};

struct LoaderRoundTripRow {
    const char* manufacturer;
    const char* name;
    /// Words of the 16-bit view (PICs) rather than bytes.
    bool words;
    /// The bits of a unit the part holds.
    uint16_t mask;
    /// The units compared; empty: ChipStart..ChipEnd.
    std::vector<Span> spans;
    /// Whether the part can be read back at all; one that cannot only verifies
    /// (and one that checks itself while it is programmed not even that).
    bool reads;
    bool verifies;
    /// Why the row compares less than the chip range, or reads nothing.
    const char* why;
};

void PrintTo(const LoaderRoundTripRow& r, std::ostream* os)
{
    *os << r.name;
}

// clang-format off
const LoaderRoundTripRow kLoaderRows[] = {
    {"MICROCHIP", "PIC16C71",  true,  0x3FFF, {}, true, true, "14-bit words"},
    {"MICROCHIP", "PIC16F84",  true,  0x3FFF, {}, true, true, "14-bit words"},
    {"MICROCHIP", "PIC12C508", true,  0x0FFF, {{0, 0x1FE}}, true, true, "12-bit words; the last word holds the part's own calibration, which Program keeps"},
    {"MICROCHIP", "PIC12C671", true,  0x3FFF, {{0, 0x3FE}}, true, true, "14-bit words; the last word holds the part's own calibration, which Program keeps"},
    {"MICROCHIP", "PIC16C54",  true,  0x0FFF, {}, true, true, "12-bit words"},
    {"MICROCHIP", "PIC17C42",  true,  0xFFFF, {}, true, true, ""},
    {"MOTOROLA",  "LDR141",  false, 0xFF, {{0x20, 0x4F}, {0x100, 0x1FF}, {0x300, 0x3DFE}, {0x3FF2, 0x3FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR137",  false, 0xFF, {{0x100, 0x1FF}, {0x400, 0x7DFF}, {0x7FDE, 0x7FDE}, {0x7FF2, 0x7FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR140",  false, 0xFF, {{0x100, 0x1FF}, {0x400, 0x7DFF}, {0x7FDE, 0x7FDE}, {0x7FF0, 0x7FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR139",  false, 0xFF, {{0x20, 0x4F}, {0x100, 0x1FF}, {0x800, 0x1EFF}, {0x1FF2, 0x1FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR132",  false, 0xFF, {{0x20, 0x4F}, {0x100, 0x3EFF}, {0x3FF0, 0x3FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR131",  false, 0xFF, {{0x20, 0x4F}, {0x100, 0x3EFF}, {0x3FF0, 0x3FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "LDR138",  false, 0xFF, {{0xF00, 0x1F00}, {0x1FF0, 0x1FFF}}, true, true, "its windows: the part walks only these"},
    {"MOTOROLA",  "LDR136",  false, 0xFF, {{0x700, 0x1EFF}, {0x1FF1, 0x1FFF}}, true, true, "its windows: nothing else is sent to the part"},
    {"MOTOROLA",  "BOOT-EE", false, 0xFF, {{0xB600, 0xB7FF}, {0xD000, 0xFFFF}}, true, true, "its windows: the talker walks only these"},
    {"MOTOROLA",  "BOOT-3W", false, 0xFF, {{0x9000, 0xAFFF}, {0xB600, 0xB7FF}, {0xD000, 0xFFFF}}, true, true, "its windows: the talker walks only these"},
    {"MOTOROLA",  "BOOT-EP", false, 0xFF, {{0xF000, 0xFFFF}}, true, true, "its window: the talker walks only this"},
    {"PHILIPS",   "87C750",  false, 0xFF, {{0x700, 0x7FF}}, true, true, "its window within the chip range: other addresses get filler bytes"},
    {"PHILIPS",   "87C752",  false, 0xFF, {{0x20, 0x4F}, {0x100, 0x1FF}}, true, true, "its windows within the chip range: other addresses get filler bytes"},
    {"PHILIPS",   "87C754",  false, 0xFF, {{0x20, 0x4F}}, true, true, "its window within the chip range: only window bytes are clocked"},
    {"MOTOROLA",  "EEM142",  false, 0xFF, {}, false, false, "no read and no verify entry: the part checks the streams itself while it is programmed"},
    {"PHILIPS",   "87C748",  false, 0xFF, {}, false, true, "no read: the part checks the stream it is given and tells only pass or fail"},
    {"INTEL",     "87C196KB", true, 0xFFFF, {{0x1040, 0x27FF}}, true, true, "the part's words from 1040h to its row's last word"},
    {"GENERIC-ALGORITHM", "2K sync-serial MCU", false, 0xFF, {{0x800, 0xF9F}, {0xFF0, 0xFF7}, {0xFFC, 0xFFF}}, true, true,
     "pages 0 and 1 and the part's own bytes (FA0h-FEFh, FF8h-FFBh) are never written"},
};
// clang-format on

class McuRoundTripLoaders : public McuTest, public ::testing::WithParamInterface<LoaderRoundTripRow> {
protected:
    void SetUp() override { Select(GetParam().manufacturer, GetParam().name); }

    std::vector<Span> Spans() const
    {
        if (!GetParam().spans.empty())
            return GetParam().spans;
        return {{Config.ChipStart, Config.ChipEnd}};
    }

    uint16_t Unit(uint32_t a) const
    {
        return GetParam().words ? Buffer.BufferWindowWords[a] : Buffer.BufferWindow[a];
    }
    void SetUnit(uint32_t a, uint16_t v) const
    {
        if (GetParam().words)
            Buffer.BufferWindowWords[a] = v;
        else
            Buffer.BufferWindow[a] = static_cast<uint8_t>(v);
    }
};

TEST_P(McuRoundTripLoaders, ARandomImageReadsBackIntoAComplementedBufferAndOneChangedUnitFailsVerify)
{
    const LoaderRoundTripRow& row = GetParam();
    std::vector<uint16_t> image;
    if (row.words) {
        image = FillRandomWords(7100, Config.ChipEnd + 1, row.mask);
    } else {
        const std::vector<uint8_t> bytes = FillRandom(7100);
        image.assign(Config.ChipStart, 0);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);

    if (row.reads) {
        // The programmed part is not blank.
        Log.Lines.clear();
        EXPECT_EQ(Run(OpBlankCheck), -1);
        EXPECT_FALSE(LogHas("Blank check ok!"));
        // Every unit of the buffer holds what was not programmed there.
        const uint32_t units = row.words ? (Config.BufferEnd + 1) / 2 : Config.BufferEnd + 1;
        for (uint32_t a = Config.BufferStart; a < units; ++a)
            SetUnit(a, static_cast<uint16_t>(~(a < image.size() ? image[a] : 0)));
        ASSERT_EQ(Run(OpRead), 1) << ::testing::PrintToString(Log.Lines);
        int mismatches = 0;
        for (const Span& s : Spans())
            for (uint32_t a = s.first; a <= s.last; ++a)
                if ((Unit(a) & row.mask) != (image[a] & row.mask) && ++mismatches <= 4)
                    ADD_FAILURE() << std::hex << "unit " << a << " read " << Unit(a) << ", programmed " << image[a];
        EXPECT_EQ(mismatches, 0);
        for (uint32_t a = 0; a < image.size(); ++a)
            SetUnit(a, image[a]);
    }

    if (!row.verifies)
        return;
    // One unit changed at the start of each span, then in the middle of the
    // last: each verify fails, a reading one at that unit.
    std::vector<uint32_t> changes;
    for (const Span& s : Spans())
        changes.push_back(s.first);
    changes.push_back(Spans().back().first + (Spans().back().last - Spans().back().first) / 2);
    for (const uint32_t changed : changes) {
        SetUnit(changed, static_cast<uint16_t>(image[changed] ^ (row.mask & 0x0101)));
        Log.Lines.clear();
        EXPECT_EQ(Run(OpVerify), -1) << std::hex << changed;
        EXPECT_TRUE(LogHas("Verification error!")) << std::hex << changed;
        if (row.reads) {
            EXPECT_EQ(Step.BufferIndex, changed) << std::hex << changed;
        }
        SetUnit(changed, image[changed]);
    }
    EXPECT_EQ(Run(OpVerify), 1) << ::testing::PrintToString(Log.Lines);
}

// A data compare of a programmed part against the image with one unit changed
// names that unit alone, with the buffer's and the part's value.
TEST_P(McuRoundTripLoaders, ADataCompareWithOneChangedUnitNamesThatUnitAlone)
{
    const LoaderRoundTripRow& row = GetParam();
    if (!row.reads)
        GTEST_SKIP() << row.why;
    std::vector<uint16_t> image;
    if (row.words) {
        image = FillRandomWords(7102, Config.ChipEnd + 1, row.mask);
    } else {
        const std::vector<uint8_t> bytes = FillRandom(7102);
        image.assign(Config.ChipStart, 0);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    Config.BlankCheckBeforeProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    const Span last = Spans().back();
    const uint32_t changed = last.first + (last.last - last.first) / 3;
    const auto value = static_cast<uint16_t>((image[changed] ^ 0x0121) & row.mask);
    SetUnit(changed, value);
    char line[40];
    if (row.words)
        std::snprintf(line, sizeof line, "%08Xh:(%04X)-(%04X)\r\n", changed, unsigned(value),
                      unsigned(image[changed] & row.mask));
    else
        std::snprintf(line, sizeof line, "%08Xh:(%02X)-(%02X)\r\n", changed, unsigned(value), unsigned(image[changed]));
    EXPECT_EQ(CompareReport(), std::string(kCompareHeader) + line);
    EXPECT_TRUE(LogHas("Create Data Compare file ok!"));
}

// Every way out of every entry opens the supply switches the entry closed, the
// programming level before the supply, without the driver's reset after it.
TEST_P(McuRoundTripLoaders, EveryEntryLeavesEverySupplySwitchOpenOnItsOwnWayOut)
{
    if (GetParam().words)
        FillRandomWords(7101, Config.ChipEnd + 1, GetParam().mask);
    else
        FillRandom(7101);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    ASSERT_EQ(Run(OpProgram), 1);
    ExpectEveryEntryOpensTheSupplySwitchesItClosed();
}

INSTANTIATE_TEST_SUITE_P(Devices, McuRoundTripLoaders, ::testing::ValuesIn(kLoaderRows), [](const auto& row) {
    std::string name = row.param.name;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

} // namespace
} // namespace velora::test
