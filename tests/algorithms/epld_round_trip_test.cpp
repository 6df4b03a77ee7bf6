// SPDX-License-Identifier: GPL-3.0-or-later
//
// One round trip for every demo device of the UV and OTP EPLDs, the wide-word
// EPLDs, the silicon-ID EE EPLDs, the row-programmed and test-access-port
// CPLDs: a random map programmed on a blank chip model through the operation
// driver, read back into a buffer cleared to the complement of that map and
// compared; then a blank check of the programmed chip fails, and a verify
// against the map with one compared fuse changed fails and names that fuse.
//
// Each row says which fuses it compares: all of them, or the fuses the
// member's words carry where its map has numbers no word holds (a read leaves
// those as they were, here the complement). The silicon-ID members' encoded
// groups hold only the codes a group can take (p of 0 to S; a column member's
// groups as an unwritten group reads), so their random map is drawn that way.
// The address-list EPLDs store listed locations, not fuse bits: their rows
// compare the masked bits of the listed locations (a read stores 1 in the bits
// outside a group's mask and leaves unlisted locations alone), and their
// changed unit is a masked bit of a listed location.
#include "algorithms/gal_fixture.h"
#include "algorithms/logic/epld_list.h"
#include "algorithms/logic/silicon_id_epld.h"
#include "algorithms/logic/uv_epld.h"
#include "buffer/data_buffer.h"
#include "buffer/fuse_map.h"
#include "core/config_options.h"
#include "core/log.h"
#include "mklib/silicon_id_table.h"
#include "shell/operation_driver.h"
#include "sim/logic/epld_chips.h"
#include "sim/logic/pld_family.h"
#include "sim/logic/silicon_id_epld_chips.h"
#include "sim/logic/uv_epld_chips.h"
#include "sim/logic/wide_epld_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velora::test {
namespace {

enum class Compared {
    All,        // every fuse of the map
    UvWords,    // the fuses the words of UvEpldWords carry (the 254 type's map has gaps)
    WideWords,  // the fuses the words of UvEpldWideWords carry
    SiliconId,  // every fuse, the encoded groups drawn as the chip can hold them
    MaskList,   // every fuse of a small mask list (253)
    Locations,  // the masked bits of the listed locations (250-252)
};

struct RoundTripRow {
    const char* Name;
    int Algorithm;
    Compared What;
    int Variant = 0;
    int Package = 0; // the list EPLDs: 28 PLCC44, 55 DIP48
};

/// The list of the address-list rows: a masked group and a full one.
struct ListGroup {
    uint16_t Mask;
    uint16_t First;
    uint16_t Count;
};
constexpr ListGroup kList[] = {{0x3C, 0x100, 12}, {0xFF, 0x1200, 20}};

std::vector<uint8_t> ListBlock()
{
    std::vector<uint8_t> bytes;
    const auto word = [&bytes](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    for (size_t g = 0; g < std::size(kList); ++g) {
        if (g > 0)
            word(0xFFFF);
        word(kList[g].Mask);
        for (uint16_t i = 0; i < kList[g].Count; ++i)
            word(static_cast<uint16_t>(kList[g].First + i));
    }
    word(0xFFFE);
    return bytes;
}

/// The mask-list text of the 253 row and its fuse count.
constexpr uint32_t kMaskListFuses = 4 + 4 + 8 * 16;
std::vector<uint8_t> MaskListBlock()
{
    std::string text = "Version 1.00\r\nMASK = 0F; AT : 0462;\r\n0463;\r\nMASK = FF; AT : 1000;\r\n";
    for (int a = 0x1001; a < 0x1010; ++a) {
        char line[16];
        std::snprintf(line, sizeof line, "%04X;\r\n", a);
        text += line;
    }
    return {text.begin(), text.end()};
}

std::string RowName(const ::testing::TestParamInfo<RoundTripRow>& p)
{
    return p.param.Name;
}

class EpldRoundTrip : public GalTest, public ::testing::WithParamInterface<RoundTripRow> {
protected:
    /// Selects the demo device and puts a blank chip model of it in the
    /// socket; the fuse count of the device.
    uint32_t Insert(const RoundTripRow& r)
    {
        const bool list = r.What == Compared::Locations || r.What == Compared::MaskList;
        GalDevice device = list ? GalDevice{} : DeviceOf(r.Algorithm);
        std::unique_ptr<sim::SimChip> chip;
        switch (r.What) {
        case Compared::UvWords: {
            // The PLCC44 package rows 45 and 141, centred; the 257 type's adapter.
            std::vector<int> vcc{46};
            std::vector<int> gnd{14, 36};
            if (r.Algorithm == 254) {
                vcc = {24};
                gnd = {3, 4};
            } else if (r.Algorithm == 257) {
                vcc = {38};
                gnd = {24};
            }
            chip = sim::MakeUvEpld(r.Algorithm, 0, vcc, gnd);
            break;
        }
        case Compared::WideWords: chip = sim::MakeWideEpld(r.Algorithm, device.Variant, {46}, {14, 36}); break;
        case Compared::SiliconId: {
            layout = SiliconIdEpldLayout(r.Algorithm);
            table = mklib::MakeSiliconIdTable(r.Algorithm, device.Variant);
            sections = {{table.Section, mklib::PositionTableBytes(table)}};
            device.DeviceSize = table.Fuses;
            chip = sim::MakeSiliconIdEpld(r.Algorithm);
            break;
        }
        case Compared::All: chip = sim::MakePldChipFor(r.Algorithm, device.Variant, device.SubVariant); break;
        case Compared::MaskList:
            sections = {{291, MaskListBlock()}};
            device = GalDevice{"EE EPLD", 253, "epld44", 28, kMaskListFuses, 0};
            chip = sim::MakeEpld(253, 0, 44);
            break;
        case Compared::Locations:
            sections = {{EpldListBlocks[r.Variant], ListBlock()}};
            device = GalDevice{"EPLD",    r.Algorithm, r.Package == 28 && r.Algorithm == 251 ? "epld44" : "epld48",
                               r.Package, 0x10000,     0,
                               r.Variant};
            chip = sim::MakeEpld(r.Algorithm, r.Variant, r.Package == 28 ? 44 : 48);
            break;
        }
        EXPECT_NE(chip, nullptr);
        Use(device, std::move(chip));
        return device.DeviceSize;
    }

    /// The fuses the row compares.
    std::vector<uint32_t> ComparedFuses(const RoundTripRow& r, uint32_t size) const
    {
        std::vector<bool> carried(size, r.What != Compared::UvWords && r.What != Compared::WideWords);
        if (r.What == Compared::UvWords)
            for (const UvEpldWord& w : UvEpldWords(r.Algorithm, 0))
                for (const uint32_t f : w.Fuse)
                    if (f < size)
                        carried[f] = true;
        if (r.What == Compared::WideWords)
            for (const UvEpldWideWord& w : UvEpldWideWords(r.Algorithm, DeviceOf(r.Algorithm).Variant))
                for (const uint32_t f : w.Fuse)
                    if (f < size)
                        carried[f] = true;
        std::vector<uint32_t> fuses;
        for (uint32_t f = 0; f < size; ++f)
            if (carried[f])
                fuses.push_back(f);
        return fuses;
    }

    /// A random map; the silicon-ID members' encoded groups as the chip can
    /// hold them.
    void RandomMap(const RoundTripRow& r, uint32_t size)
    {
        FillFuses(size + 8, 0);
        RandomFuses(static_cast<uint32_t>(r.Algorithm) * 13 + 5, size);
        if (r.What != Compared::SiliconId)
            return;
        std::mt19937 generator(static_cast<uint32_t>(r.Algorithm));
        for (int k = 0; k < layout->Blocks; ++k)
            for (const int base : layout->GroupBases)
                for (int j = 0; j < 16; ++j) {
                    const uint16_t w = table.Words[SiliconIdWordIndex(*layout, base, j, k)];
                    if (w >= layout->NoFuse)
                        continue;
                    const int p = layout->WritesGroups ? static_cast<int>(generator() % (layout->SubRows + 1)) : 0;
                    for (int g = 0; g < layout->GroupFuses; ++g)
                        SetBufferBit(w + static_cast<uint32_t>(g), (p >> (layout->GroupFuses - 1 - g)) & 1);
                }
    }

    const SiliconIdLayout* layout = nullptr;
    mklib::PositionTable table;
};

/// The address-list rows: a random image of the listed locations (bits
/// outside a group's mask 1, unlisted locations FFh) programmed, read into the
/// image's complement, compared on the masked bits; then the blank check and
/// the verify with one masked bit changed.
uint8_t BufferByte(uint32_t address)
{
    uint8_t value = 0;
    ForEachBufferPiece(address, address, [&](uint8_t* b, uint32_t) {
        value = *b;
        return true;
    });
    SwapToPage(0, 0);
    return value;
}

void ExpectLocationsRoundTrip(uint32_t seed, const std::function<int(int)>& operation)
{
    std::mt19937 generator(seed);
    ASSERT_EQ(FillBuffer(0, 0xFFFF, 0xFF), 1);
    std::vector<std::pair<uint16_t, uint8_t>> image; // address, value
    for (const ListGroup& g : kList)
        for (uint16_t i = 0; i < g.Count; ++i) {
            const auto a = static_cast<uint16_t>(g.First + i);
            const auto v = static_cast<uint8_t>(generator() | ~uint32_t{g.Mask});
            ASSERT_TRUE(StoreBufferByte(a, v));
            image.emplace_back(a, v);
        }
    SwapToPage(0, 0);
    ASSERT_EQ(operation(OpProgram), 1);

    ASSERT_EQ(FillBuffer(0, 0xFFFF, 0x00), 1);
    for (const auto& [a, v] : image)
        ASSERT_TRUE(StoreBufferByte(a, static_cast<uint8_t>(~v)));
    SwapToPage(0, 0);
    ASSERT_EQ(operation(OpRead), 1);
    size_t k = 0;
    for (const ListGroup& g : kList)
        for (uint16_t i = 0; i < g.Count; ++i, ++k) {
            const uint8_t back = BufferByte(image[k].first);
            EXPECT_EQ(back & g.Mask, image[k].second & g.Mask) << std::hex << image[k].first;
        }
    SwapToPage(0, 0);

    for (const auto& [a, v] : image)
        ASSERT_TRUE(StoreBufferByte(a, v));
    const uint16_t changed = image[3].first; // in the masked group
    ASSERT_TRUE(StoreBufferByte(changed, static_cast<uint8_t>(image[3].second ^ 0x04)));
    SwapToPage(0, 0);
    EXPECT_EQ(operation(OpBlankCheck), -1) << "a programmed chip passed its blank check";
    Log.Lines.clear();
    EXPECT_EQ(operation(OpVerify), -1);
    EXPECT_TRUE(std::find(Log.Lines.begin(), Log.Lines.end(), FailAddressLine(changed)) != Log.Lines.end())
        << ::testing::PrintToString(Log.Lines);
}

TEST_P(EpldRoundTrip, ReadsBackWhatWasProgrammedIntoAComplementBufferAndCatchesOneChangedFuse)
{
    const RoundTripRow& r = GetParam();
    const uint32_t size = Insert(r);
    if (r.What == Compared::Locations) {
        ExpectLocationsRoundTrip(static_cast<uint32_t>(r.Algorithm + r.Variant),
                                 [this](int op) { return Operation(op); });
        return;
    }
    RandomMap(r, size);
    const std::vector<uint8_t> map = Fuses(0, size);
    ASSERT_EQ(Operation(OpProgram), 1) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(LogHas("Verification ok!!"));

    for (uint32_t f = 0; f < size; ++f)
        SetBufferBit(f, map[f] ^ 1u);
    ASSERT_EQ(Operation(OpRead), 1) << ::testing::PrintToString(Log.Lines);
    const std::vector<uint8_t> back = Fuses(0, size);
    const std::vector<uint32_t> compared = ComparedFuses(r, size);
    ASSERT_FALSE(compared.empty());
    int wrong = 0;
    for (const uint32_t f : compared)
        if (back[f] != map[f] && ++wrong <= 3)
            ADD_FAILURE() << "fuse " << f << " programmed " << int{map[f]} << ", read " << int{back[f]};
    EXPECT_EQ(wrong, 0);

    for (uint32_t f = 0; f < size; ++f)
        SetBufferBit(f, map[f]);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpBlankCheck), -1) << "a programmed chip passed its blank check";

    const uint32_t changed = compared[compared.size() / 2];
    SetBufferBit(changed, map[changed] ^ 1u);
    Log.Lines.clear();
    EXPECT_EQ(Operation(OpVerify), -1);
    EXPECT_TRUE(LogHas(FailAddressLine(changed))) << ::testing::PrintToString(Log.Lines);
}

// clang-format off
const RoundTripRow kRows[] = {
    {"UVEPLD254",     254, Compared::UvWords},
    {"UVEPLD255",     255, Compared::UvWords},
    {"UVEPLD256",     256, Compared::UvWords},
    {"UVEPLD257",     257, Compared::UvWords},
    {"UVEPLD22V10",   246, Compared::WideWords},
    {"UVEPLD84COL",   244, Compared::WideWords},
    {"UVEPLD172COL",  245, Compared::WideWords},
    {"UVEPLD280",     280, Compared::WideWords},
    {"EEEPLD2",       232, Compared::SiliconId},
    {"EEEPLD4",       233, Compared::SiliconId},
    {"EEEPLD6",       234, Compared::SiliconId},
    {"EPLD96",        290, Compared::SiliconId},
    {"CPLD211",       211, Compared::All},
    {"CPLD212",       212, Compared::All},
    {"CPLD213",       213, Compared::All},
    {"CPLD214",       214, Compared::All},
    {"CPLD215",       215, Compared::All},
    {"CPLD216",       216, Compared::All},
    {"CPLD217",       217, Compared::All},
    {"CPLD260",       260, Compared::All},
    {"CPLD261",       261, Compared::All},
    {"TAPCPLD218",    218, Compared::All},
    {"TAPCPLD264",    264, Compared::All},
    {"TAPCPLD265",    265, Compared::All},
    {"CPLD1500",      242, Compared::All},
    {"EPLD250",       250, Compared::Locations, 0, 55},
    {"EPLD250PLCC44", 250, Compared::Locations, 1, 28},
    {"EPLD250_12BIT", 250, Compared::Locations, 3, 55},
    {"EPLD251",       251, Compared::Locations, 0, 28},
    {"EPLD252",       252, Compared::Locations, 0, 55},
    {"EEEPLD253",     253, Compared::MaskList},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Devices, EpldRoundTrip, ::testing::ValuesIn(kRows), RowName);

} // namespace
} // namespace velora::test
