// SPDX-License-Identifier: GPL-3.0-or-later
//
// What single members do beyond the common frame: the read-back while programming, the 6001-type erase counter, the UES
// row that depends on the variant, the ID-byte erase rounds and product-term row,
// and the user break.
#include "algorithms/gal_fixture.h"
#include "buffer/buffer_state.h"
#include "buffer/fuse_map.h"
#include "buffer/step_state.h"
#include "core/config_options.h"
#include "core/log.h"
#include "device/device_record.h"
#include "device/library.h"
#include "shell/operation_driver.h"
#include "sim/image_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velora::test {
namespace {

// The 6001 type reads each row back after its pulse: a cell of an AND row that
// does not take fails the program step itself, at the fuse the verify names.
TEST_F(GalTest, Gal6001ReadBackFailsTheProgramStepAtTheFailingFuse)
{
    auto* chip = Use(DeviceOf(225), sim::MakePldChipFor(225));
    // The pair is row, then position within the row. Every fuse is filled with 0 below, so this
    // cell is one that has to be programmed and cannot be.
    chip->stuckCell = {5, 40};
    FillFuses(DeviceOf(225).DeviceSize + 128, 0);
    // With the automatic verify off, the failure can only come from the program step itself.
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // A copy, because the log is cleared next so that the lines of the separate verify can be
    // searched on their own.
    const auto program = Log.Lines;
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    // Returns the first line that starts with the prefix, or an empty string when there is none;
    // rfind with position 0 matches only at the start of the line.
    const auto failLine = [](const auto& lines) {
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind(" Fail address", 0) == 0; });
        return at == lines.end() ? std::string() : *at;
    };
    // Without this check, two logs that both lack the line would compare equal as empty strings.
    EXPECT_NE(failLine(Log.Lines), "");
    EXPECT_EQ(failLine(program), failLine(Log.Lines)) << ::testing::PrintToString(program);
}

// The row count turns a stuck cell into a fuse number. For algorithm 224, row 5 and position 3
// give 3 × 44 + 5 = 137, the address expected in the log.
struct SerialReadBackCase {
    int Algorithm;
    int ArrayRows; // fuse j × ArrayRows + r at position j of row r
};

class GalSerialReadBack : public GalTest, public ::testing::WithParamInterface<SerialReadBackCase> {};

// The serial-address members read each row back while the next is shifted in:
// a cell that does not take fails the program step itself at its fuse, with no
// verify after it.
TEST_P(GalSerialReadBack, FailsTheProgramStepAtTheFailingFuse)
{
    const SerialReadBackCase& c = GetParam();
    auto* chip = Use(DeviceOf(c.Algorithm), sim::MakePldChipFor(c.Algorithm));
    chip->stuckCell = {5, 3};
    FillFuses(DeviceOf(c.Algorithm).DeviceSize + 128, 0);
    Config.VerifyAfterProgram = 0;
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    EXPECT_TRUE(LogHas(FailAddressLine(static_cast<uint32_t>(3 * c.ArrayRows + 5))))
        << ::testing::PrintToString(Log.Lines);
}

INSTANTIATE_TEST_SUITE_P(Members, GalSerialReadBack,
                         ::testing::Values(SerialReadBackCase{224, 44}, SerialReadBackCase{221, 36},
                                           SerialReadBackCase{222, 40}, SerialReadBackCase{226, 40},
                                           SerialReadBackCase{227, 52}),
                         [](const ::testing::TestParamInfo<SerialReadBackCase>& p) {
                             return "Algorithm" + std::to_string(p.param.Algorithm);
                         });

TEST_F(GalTest, Gal22V10LeavesItsLastArrayRowToTheVerify)
{
    auto* chip = Use(DeviceOf(224), sim::MakePldChipFor(224));
    // The array has 44 rows, so row 43 is the last. Position 0 there is fuse 0 × 44 + 43 = 43, the
    // address the verify must name after the program step has reported success.
    chip->stuckCell = {43, 0};
    FillFuses(DeviceOf(224).DeviceSize + 128, 0);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification error!"));
    EXPECT_TRUE(LogHas(" Fail address : 43(2Bh)"));
}

TEST_F(GalTest, Gal22V10ReadsItsArchitectureBackAfterThePulse)
{
    auto* chip = Use(DeviceOf(224), sim::MakePldChipFor(224));
    chip->stuckCell = {sim::SerialAddressedGal::kArchAddress, 0}; // fuse 5809
    FillFuses(DeviceOf(224).DeviceSize + 128, 0);
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Fail address : 5809(16B1h)"));
}

TEST_F(GalTest, Gal20RA10ProgramsItsUesRowOnlyForVariant0)
{
    for (const int variant : {0, 1}) {
        // A copy, so that changing the variant does not alter the device entry that other tests
        // look up.
        GalDevice device = DeviceOf(222);
        device.Variant = variant;
        // The socket still holds the previous round's chip, which has to go before a new one is
        // placed.
        module.Socket().Remove();
        auto* chip = Use(device, sim::MakePldChipFor(222));
        FillFuses(device.DeviceSize + 128, 0);
        ASSERT_EQ(Operation(OpProgram), 1);
        const auto& ues = chip->Row(40);
        // An erased cell reads 1. Variant 0 must turn all 80 cells to 0, while variant 1 must
        // leave none at 0 although the buffer past the map is 0 too.
        EXPECT_EQ(std::count(ues.begin(), ues.end(), 0), variant == 0 ? 80 : 0) << "variant " << variant;
    }
}

TEST_F(GalTest, Pld20RA10NoIdReadLeavesFusesPastItsMapAlone)
{
    auto* chip = Use(DeviceOf(231), sim::MakePld20RA10NoId());
    FillFuses(3300, 0);
    ASSERT_EQ(Operation(OpProgram), 1);
    const auto& ues = chip->Row(41);
    EXPECT_EQ(std::count(ues.begin(), ues.begin() + 64, 0), 64);
    EXPECT_EQ(std::count(ues.begin() + 64, ues.end(), 0), 16); // sent as 0
    // The last 16 cells of the row now hold 0. Filling with 1 shows whether the read stores them:
    // fuse 3273 must become 0, while 3274 to 3289 must keep the fill.
    FillFuses(3300, 0xFF);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(GetBufferBit(3273), 0);
    for (uint32_t f = 3274; f < 3290; ++f)
        EXPECT_EQ(GetBufferBit(f), 1) << f;
}

// An expected erase result. The low seven bits of signature byte 0 count up and stop at 127, and
// bit 7 is kept: 0x05 becomes 0x06, 0x90 becomes 0x91, and 0xFF stays 0xFF but is still written.
// Variant 1 and the case with 5 in byte 1 get no rewrite, so their chip keeps its signature
// through the erase.
struct CounterCase {
    const char* Label;
    int Variant;
    std::vector<uint8_t> Signature;
    bool KeepsSignature;
    int CounterAfter; // signature byte 0 after the erase
    bool Rewritten;
};

class Gal6001Erase : public GalTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Gal6001Erase, AdvancesTheEraseCounterInTheSignatureRow)
{
    const CounterCase& c = GetParam();
    GalDevice device = DeviceOf(225);
    device.Variant = c.Variant;
    auto* chip = Use(device, sim::MakeGal6001(c.Signature));
    chip->keepSignatureOnErase = c.KeepsSignature;
    ASSERT_EQ(Operation(OpErase), 1);
    EXPECT_EQ(chip->SignatureByte(0), c.CounterAfter);
    // The pulse count separates a counter rewritten with the same value, as at 0xFF, from one left
    // untouched.
    EXPECT_EQ(chip->EffectivePulses(sim::PldPulseKind::Signature), c.Rewritten ? 1 : 0);
    for (int byte = 1; byte < 4; ++byte)
        EXPECT_EQ(chip->SignatureByte(byte), c.Signature[static_cast<size_t>(byte)]);
    // The signature row holds programmed bits at this point, and the blank check must still pass.
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

// clang-format off
const CounterCase kCounterCases[] = {
    {"Counter5",       0, {0x05, 1, 64, 0xA1}, false, 0x06, true},
    {"Counter127",     0, {0xFF, 2, 65, 0xA1}, false, 0xFF, true},
    {"Bit7Kept",       0, {0x90, 1, 64, 0xA1}, false, 0x91, true},
    {"Variant1",       1, {0x05, 1, 64, 0xA1}, true,  0x05, false},
    {"Code5",          0, {0x05, 5, 64, 0xA1, 0x68, 0xAA, 0x03}, true, 0x05, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Counters, Gal6001Erase, ::testing::ValuesIn(kCounterCases),
                         [](const ::testing::TestParamInfo<CounterCase>& p) { return std::string(p.param.Label); });

TEST_F(GalTest, Pld16V8IdByteErasesIn3RoundsOnlyFor80h)
{
    for (const uint8_t id : {0x80, 0x90}) {
        module.Socket().Remove();
        auto* chip = Use(DeviceOf(207), sim::MakePld16V8IdByte(id));
        ASSERT_EQ(Operation(OpErase), 1);
        std::vector<sim::PldPulseKind> kinds;
        for (const sim::PldPulse& p : chip->Pulses())
            kinds.push_back(p.kind);
        using K = sim::PldPulseKind;
        // The order matters as well as the count: each of the three rounds is a pre-erase followed
        // by an erase, whereas the other ID gets a single erase and no pre-erase.
        if (id == 0x80)
            EXPECT_EQ(kinds, (std::vector<K>{K::PreErase, K::Erase, K::PreErase, K::Erase, K::PreErase, K::Erase}));
        else
            EXPECT_EQ(kinds, (std::vector<K>{K::Erase}));
        // Widths are cut down to whole milliseconds by the integer division, so fractions of a
        // millisecond are ignored.
        for (const sim::PldPulse& p : chip->Pulses())
            EXPECT_EQ(p.widthNs / 1'000'000, p.kind == K::PreErase ? 251u : 101u);
    }
}

TEST_F(GalTest, Pld16V8IdByteVariant1ProgramsTheProductTermRow)
{
    for (const int variant : {0, 1}) {
        GalDevice device = DeviceOf(207);
        device.Variant = variant;
        module.Socket().Remove();
        auto* chip = Use(device, sim::MakePld16V8IdByte(0x90));
        // Starting from all 1 leaves term 5 as the only term that is entirely 0. Its fuses are 160
        // to 191, and its flag is expected at position 63 - 5 = 58.
        FillFuses(device.DeviceSize, 0xFF);
        for (uint32_t f = 32 * 5; f < 32 * 6; ++f) // product term 5 all 0
            SetBufferBit(f, 0);
        // Fuse 319 is the last of term 9. One 0 among its 32 fuses must not mark the term, so its
        // flag stays 1 in both variants.
        SetBufferBit(32 * 9 + 31, 0); // term 9 keeps a 1
        ASSERT_EQ(Operation(OpProgram), 1);
        const auto& flags = chip->Row(sim::IdBytePld::kProductTermRow);
        // The flags are shifted from term 63 down, so term t sits at position 63 - t.
        for (int t = 0; t < 64; ++t)
            EXPECT_EQ(flags[static_cast<size_t>(63 - t)], variant == 1 && t == 5 ? 0 : 1) << "term " << t;
    }
}

TEST_F(GalTest, UserBreakStopsGal16V8ProgrammingButNotTheIdByteType)
{
    // The hook stays installed for the whole test, so the break is raised again whenever events
    // are processed, for the second chip as well.
    window.onProcessEvents = [] { Step.UserBreak = 1; };
    // Blank check and verify are switched off so that the result shows how the programming pass
    // alone reacts to the break.
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 0;
    FillFuses(2194, 0);

    auto* gal = Use(DeviceOf(219), sim::MakePldChipFor(219));
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas("Program error!"));
    // The break must take effect before the first pulse, leaving the chip untouched.
    EXPECT_TRUE(gal->Pulses().empty());

    module.Socket().Remove();
    auto* pld = Use(DeviceOf(207), sim::MakePld16V8IdByte(0x90));
    EXPECT_EQ(Operation(OpProgram), 1);
    // Programming ran to its end despite the break: the row and architecture pulses add up to 38.
    EXPECT_EQ(pld->EffectivePulses(sim::PldPulseKind::Row) + pld->EffectivePulses(sim::PldPulseKind::Architecture), 38);
    EXPECT_EQ(Operation(OpVerify), -1); // the read-type pass stops on the break
}

TEST_F(GalTest, WrongImageIsVisible)
{
    GalDevice device = DeviceOf(219);
    // Only the image class is changed; the chip is still the right model for 219. The mismatch
    // must show up as an ID error, before any pulse reaches the chip.
    device.ImageClass = "gal24";
    auto* chip = Use(device, sim::MakePldChipFor(219));
    EXPECT_EQ(Operation(OpProgram), -1);
    EXPECT_TRUE(LogHas(" Incorrect device ID"));
    EXPECT_TRUE(chip->Pulses().empty());
}

} // namespace
} // namespace velora::test

namespace velora::test {
namespace {

// The demo library offers a device of every module, with an image the chip model
// of that module is wired for.
TEST_F(GalTest, DemoLibraryOffersEveryModuleWithItsImage)
{
    Config.LibraryPath = VELORA_DEMO_LIBRARY_DIR;
    std::vector<DeviceListEntry> entries;
    ASSERT_GT(AppendDeviceList(KindPld, entries, 1000), 0);
    std::vector<int> found;
    for (const DeviceListEntry& entry : entries) {
        // Applying the entry fills the global Device, which the rest of the loop reads.
        ASSERT_TRUE(ApplyDeviceRecord(entry));
        const std::unique_ptr<sim::SerialRowPld> chip = sim::MakePldChipFor(Device.AlgorithmNumber);
        // PLD entries without a chip model are skipped, so they do not appear in the list compared
        // below.
        if (!chip)
            continue;
        found.push_back(Device.AlgorithmNumber);
        const uint32_t length = OpenLibrarySection(static_cast<int>(Device.DownloadNumber));
        std::vector<uint8_t> head;
        // The tag is looked for in the first 48 bytes at most; a shorter section is read only to
        // its end.
        for (uint32_t i = 0; i < std::min<uint32_t>(length, 48); ++i)
            head.push_back(LibraryByte(i));
        EXPECT_EQ(sim::ImageTagClass(head), chip->Wiring()) << Device.DeviceName;
    }
    // Sorting removes the library's own order from the comparison. Duplicates are kept, so each
    // listed algorithm must occur exactly once.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{200, 201, 202, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215,
                                       216, 217, 218, 219, 220, 221, 222, 224, 225, 226, 227, 228, 229, 230, 231,
                                       235, 236, 237, 240, 241, 242, 243, 260, 261, 264, 265, 283, 284}));

    // One of them end to end, as the running program would use it.
    const auto gal22v10 = std::find_if(entries.begin(), entries.end(), [](const DeviceListEntry& e) {
        return GetDeviceParam(e, ParamAlgorithmNumber, 2) == 224;
    });
    ASSERT_NE(gal22v10, entries.end());
    // The loop left Device set to the last entry it applied, so the chosen record has to be
    // applied again before the chip goes in.
    ASSERT_TRUE(ApplyDeviceRecord(*gal22v10));
    module.Socket().InsertCentred(sim::MakePldChipFor(224));
    RandomFuses(22, Device.DeviceSize + 128);
    EXPECT_EQ(Operation(OpProgram), 1);
}

} // namespace
} // namespace velora::test
