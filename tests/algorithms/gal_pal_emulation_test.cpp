// SPDX-License-Identifier: GPL-3.0-or-later
//
// A 16V8/20V8-type chip emulating a PAL type: the type is chosen through the
// Option command and the PAL-type dialog, a random map of the type's size is
// programmed and verified, and the chip's cells hold exactly the converted
// chip-order map (unused columns left at 1, unused product terms held at 0).
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/gal16v8.h"
#include "buffer/buffer_state.h"
#include "buffer/fuse_map.h"
#include "device/device_record.h"
#include "dialogs/pal_type_option.h"
#include "shell/operation_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::test {
namespace {

struct Emulation {
    int Algorithm;
    int Type;
};

class PalTypeTest : public GalTest {
protected:
    void ChooseType(int type)
    {
        window.onOptionDialog = [type](const std::string& form) {
            if (form == kOptRalForm)
                OptRalAccept(type);
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    }
};

class GalPalEmulation : public PalTypeTest, public ::testing::WithParamInterface<Emulation> {};

TEST_P(GalPalEmulation, ProgramsTheConvertedMap)
{
    const Emulation& e = GetParam();
    const GalRowMember& m = e.Algorithm == 219 ? Gal16V8Member() : Gal20V8Member();
    auto* chip = Use(DeviceOf(e.Algorithm), sim::MakePldChipFor(e.Algorithm));
    ChooseType(e.Type);
    ASSERT_EQ(window.optionDialogs.size(), 1u);
    const PalTypeSize& size = (e.Algorithm == 219 ? PalTypeSizes16V8 : PalTypeSizes20V8)[e.Type];
    ASSERT_EQ(PalTypeOption.PalEmulationMode, e.Type);
    ASSERT_EQ(Device.DeviceSize, static_cast<uint32_t>(size.PalFuseCount));
    ASSERT_EQ(Device.ProductTermSize, static_cast<uint32_t>(size.PalRowLength));

    RandomFuses(static_cast<uint32_t>(e.Type), Device.DeviceSize);
    ASSERT_EQ(Operation(OpProgram), 1);

    // The chip keeps column c of product term t as cell t of its row c.
    const int columns = m.ArrayRows;
    for (int c = 0; c < columns; ++c)
        for (int t = 0; t < 64; ++t)
            ASSERT_EQ(chip->Row(c)[static_cast<size_t>(t)],
                      GetBufferBit(NativeFuseOffset + static_cast<uint32_t>(t * columns + c)))
                << "column " << c << " term " << t;
    const auto& arch = chip->Row(GalArchitectureRow);
    for (int j = 0; j < GalArchPositions; ++j)
        ASSERT_EQ(arch[static_cast<size_t>(j)],
                  GetBufferBit(NativeFuseOffset + GalRowFuse(m, m.State->ArchOrder, m.ArrayRows + 1, j)))
            << "architecture " << j;
}

std::vector<Emulation> Emulations()
{
    std::vector<Emulation> list;
    for (int type = 1; type < PalTypeCount; ++type)
        list.push_back({219, type});
    for (const int type : {1, 7, 14, 18})
        list.push_back({220, type});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Types, GalPalEmulation, ::testing::ValuesIn(Emulations()),
                         [](const ::testing::TestParamInfo<Emulation>& p) {
                             const char* const* names = p.param.Algorithm == 219 ? PalTypeNames16V8 : PalTypeNames20V8;
                             return std::string("Emulate") + names[p.param.Type];
                         });

// A P type on the chip: its map of the dialog's size, with the buffer cleared
// past it, programs one polarity fuse per output, in order, into the chip's XOR
// cells, and a read gives them back at the end of the map.
struct Polarity {
    int Algorithm;
    int Type;
    int Outputs;     // polarity fuses at the end of the map
    int FirstOutput; // of the GAL's eight, in XOR order
};

class GalPalPolarity : public PalTypeTest, public ::testing::WithParamInterface<Polarity> {};

TEST_P(GalPalPolarity, APTypeProgramsAndReadsBackItsPolarity)
{
    const Polarity& e = GetParam();
    const bool small = e.Algorithm == 219;
    const GalRowMember& m = small ? Gal16V8Member() : Gal20V8Member();
    auto* chip = Use(DeviceOf(e.Algorithm), sim::MakePldChipFor(e.Algorithm));
    ChooseType(e.Type);
    const uint32_t count = Device.DeviceSize;
    const uint32_t array = count - static_cast<uint32_t>(e.Outputs);

    // Junk past the map where the GAL's own XOR and signature positions are: all
    // 0, while the polarity alternates.
    FillFuses(NativeFuseOffset, 0x00);
    RandomFuses(static_cast<uint32_t>(e.Type), array);
    for (int i = 0; i < e.Outputs; ++i)
        SetBufferBit(array + static_cast<uint32_t>(i), static_cast<uint32_t>(i % 2 == 0));
    const std::vector<uint8_t> written = Fuses(0, count);
    ASSERT_EQ(Operation(OpProgram), 1) << Log.Lines.back();

    const uint32_t xorBase = small ? 2048 : 2560;
    const auto& arch = chip->Row(GalArchitectureRow);
    int seen = 0;
    for (int j = 0; j < GalArchPositions; ++j) {
        const uint32_t f = GalRowFuse(m, m.State->ArchOrder, m.ArrayRows + 1, j);
        const int k = static_cast<int>(f) - static_cast<int>(xorBase) - e.FirstOutput;
        if (k < 0 || k >= e.Outputs)
            continue;
        ++seen;
        EXPECT_EQ(arch[static_cast<size_t>(j)], written[array + static_cast<uint32_t>(k)]) << "output " << k;
    }
    EXPECT_EQ(seen, e.Outputs);
    for (const uint8_t cell : chip->Row(m.UesAddress))
        ASSERT_EQ(cell, 1) << "the signature row is left erased";

    FillFuses(NativeFuseOffset, 0x00);
    ASSERT_EQ(Operation(OpRead), 1);
    EXPECT_EQ(Fuses(0, count), written);
}

// clang-format off
const Polarity kPolarities[] = {
    {219,  3, 8, 0}, {219,  6, 6, 1}, {219,  9, 4, 2}, {219, 12, 2, 3}, {219, 15, 8, 0}, {219, 21, 8, 0},
    {220,  3, 8, 0}, {220,  6, 6, 1}, {220,  9, 4, 2}, {220, 12, 2, 3}, {220, 15, 8, 0}, {220, 21, 8, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Types, GalPalPolarity, ::testing::ValuesIn(kPolarities),
                         [](const ::testing::TestParamInfo<Polarity>& p) {
                             const char* const* names = p.param.Algorithm == 219 ? PalTypeNames16V8 : PalTypeNames20V8;
                             return std::string("Emulate") + names[p.param.Type];
                         });

TEST_F(GalTest, TenH8LeavesItsUnusedColumnsUnprogrammed)
{
    auto* chip = Use(DeviceOf(219), sim::MakePldChipFor(219));
    PalTypeOption.PalEmulationMode = 1;
    Device.DeviceSize = 320;
    FillFuses(320, 0); // every used fuse programmed
    ASSERT_EQ(Operation(OpProgram), 1);
    for (const int c : {6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27})
        for (const uint8_t cell : chip->Row(c))
            ASSERT_EQ(cell, 1) << "column " << c;
    for (const int c : {0, 1, 2, 3, 4, 5, 8, 9})
        for (int t = 0; t < 64; ++t)
            ASSERT_EQ(chip->Row(c)[static_cast<size_t>(t)], 0) << "column " << c << " term " << t;
}

} // namespace
} // namespace velora::test
