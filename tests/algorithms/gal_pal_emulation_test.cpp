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

class GalPalEmulation : public GalTest, public ::testing::WithParamInterface<Emulation> {
protected:
    void ChooseType(int type)
    {
        window.onOptionDialog = [type](OptionDialog dialog) {
            if (dialog == OptionDialog::PalType)
                OptRalAccept(type);
        };
        LogLineNumber line = 0;
        RunOptionCommand(&line);
        window.onOptionDialog = nullptr;
    }
};

TEST_P(GalPalEmulation, ProgramsTheConvertedMap)
{
    const Emulation& e = GetParam();
    const GalRowMember& m = e.Algorithm == 219 ? Gal16V8Member() : Gal20V8Member();
    auto* chip = Use(DeviceOf(e.Algorithm), sim::MakePldChipFor(e.Algorithm));
    ChooseType(e.Type);
    ASSERT_EQ(window.optionDialogs.size(), 1u);
    const PalTypeSize& size = (e.Algorithm == 219 ? PalTypeSizes16V8 : PalTypeSizes20V8)[e.Type];
    ASSERT_EQ(Buffer.PalEmulationMode, e.Type);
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

TEST_F(GalTest, TenH8LeavesItsUnusedColumnsUnprogrammed)
{
    auto* chip = Use(DeviceOf(219), sim::MakePldChipFor(219));
    Buffer.PalEmulationMode = 1;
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
