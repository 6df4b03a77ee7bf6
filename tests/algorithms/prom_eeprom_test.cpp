// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fuse-link PROM and page-write EEPROM modules end to end on the simulated
// programmer: every row through its demo devices, run by the operation driver.
#include "algorithms/memory/fuse_prom.h"
#include "algorithms/memory/page_eeprom.h"
#include "buffer/step_state.h"
#include "eprom_fixture.h"
#include "sim/memory/fuse_prom_chip.h"
#include "sim/memory/page_eeprom_chip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velora {
namespace {

using test::AnySupplyOnTheSocket;

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// The demo devices.
constexpr const char* kAm27S19 = "AM27S19";
constexpr const char* kDm74S288 = "DM74S288";
constexpr const char* kMb7114 = "MB7114";
constexpr const char* kTbp28S166 = "TBP28S166";
constexpr const char* kAt27Hc191 = "AT27HC191";
constexpr const char* kIct = "27CX191";
constexpr const char* kAt28C256 = "AT28C256";
constexpr const char* kX28C64 = "X28C64";
constexpr const char* kX2816C = "X2816C";
constexpr const char* kAt28C010 = "AT28C010";
constexpr const char* kAt28C1024 = "AT28C1024";
constexpr const char* kByteWrite = "32K x8 byte-write memory";

class PromEepromTest : public test::EpromTest {
protected:
    void SelectProm(const std::string& name) { Select(name, 0, KindProm); }

    sim::FusePromChip* Prom(int socket = -1) { return dynamic_cast<sim::FusePromChip*>(ChipOf(socket)); }
    sim::PageEepromChip* Eeprom(int socket = -1) { return dynamic_cast<sim::PageEepromChip*>(ChipOf(socket)); }
    sim::SimChip* ChipOf(int socket) { return socket < 0 ? module.Socket().Chip() : module.Gang().Chip(socket); }

    bool Words() const { return Device.WordWidth > 8; }
    uint16_t Mask() const
    {
        if (Words())
            return 0xFFFF;
        if (const auto* prom = dynamic_cast<const sim::FusePromChip*>(module.Socket().Chip()))
            return static_cast<uint16_t>((1u << prom->Traits().data.size()) - 1);
        return 0xFF;
    }
    uint16_t Cell(uint32_t unit, int socket = -1)
    {
        if (auto* prom = Prom(socket))
            return prom->ReadValue(unit);
        auto* eeprom = Eeprom(socket);
        EXPECT_NE(eeprom, nullptr);
        return eeprom ? eeprom->ReadValue(unit) : 0;
    }
    void SetUnit(uint32_t unit, uint16_t value)
    {
        if (Words())
            SetBufferWord(unit, value);
        else
            SetBufferByte(unit, static_cast<uint8_t>(value));
    }
    uint16_t Unit(uint32_t unit) { return Words() ? BufferWord(unit) : BufferByte(unit); }

    std::vector<uint16_t> RandomImage(uint64_t seed)
    {
        std::mt19937_64 random(seed);
        std::vector<uint16_t> image;
        for (uint64_t u = Config.ChipStart; u <= Config.ChipEnd; ++u) {
            image.push_back(static_cast<uint16_t>(random() & Mask()));
            SetUnit(static_cast<uint32_t>(u), image.back());
        }
        return image;
    }
};

// ---------------------------------------------------------------------------
// Every row: a random image programs, verifies, reads back into a cleared
// buffer and compares equal.

struct RangeCase {
    const char* name;
    const char* device;
    int kind;
    uint32_t start;
    uint32_t end; // 0: the device's last unit
};

class EveryRow : public PromEepromTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(EveryRow, ARandomImageProgramsVerifiesReadsBackAndCompares)
{
    const RangeCase& c = GetParam();
    Select(c.device, 0, c.kind);
    const uint32_t end = c.end ? c.end : Device.DeviceSize - 1;
    SetRange(c.start, end);
    // A part without a defined blank state has no blank check to run first.
    if (Device.ManufacturerName == "ICT")
        Config.BlankCheckBeforeProgram = 0;
    const std::vector<uint16_t> image = RandomImage(c.start * 31 + end);

    ASSERT_EQ(Run(OpProgram), 1) << LogText();
    EXPECT_TRUE(LogHas("Program ok!"));
    EXPECT_TRUE(LogHas("Verification ok!!"));
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Cell(c.start + i), image[i]) << std::hex << c.start + i;
    const uint16_t blank = Prom() && Prom()->Traits().kind != sim::FuseKind::Cmos ? 0 : Mask();
    if (c.start > 0)
        EXPECT_EQ(Cell(c.start - 1), blank) << "below the range";
    if (end + 1 < Device.DeviceSize)
        EXPECT_EQ(Cell(end + 1), blank) << "above the range";

    ASSERT_EQ(FillBuffer(Config.BufferStart, Config.BufferEnd, 0x00), 1);
    ASSERT_EQ(Run(OpRead), 1) << LogText();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(Unit(c.start + i), image[i]) << std::hex << c.start + i;
    EXPECT_EQ(Run(OpVerify), 1) << LogText();
    EXPECT_EQ(Run(OpDataCompare), 1) << LogText();
    EXPECT_FALSE(AnySupplyOnTheSocket(module));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EveryRow, ::testing::Values(
    RangeCase{"FuseAmd",                 kAm27S19,   KindProm,  0,       0},
    RangeCase{"FuseNational",            kDm74S288,  KindProm,  0,       0},
    RangeCase{"FuseFujitsu",             kMb7114,    KindProm,  0,       0},
    RangeCase{"FuseTi",                  kTbp28S166, KindProm,  0x100,   0x2FF},
    RangeCase{"FuseCmos",                kAt27Hc191, KindProm,  0x100,   0x2FF},
    RangeCase{"FuseIct",                 kIct,       KindProm,  0,       0xFF},
    RangeCase{"Eeprom28xxxSdp",          kAt28C256,  KindEprom, 0,       0},
    RangeCase{"Eeprom28xxxInsideAPage",  kAt28C256,  KindEprom, 0x123,   0x4567},
    RangeCase{"Eeprom28xxxAcross64K",    kAt28C010,  KindEprom, 0xFF10,  0x100F0},
    RangeCase{"Eeprom28xxxNoSdp",        kX28C64,    KindEprom, 0,       0},
    RangeCase{"Eeprom28xxxSingle",       kX2816C,    KindEprom, 0x10,    0x17F},
    RangeCase{"Eeprom28xxx16",           kAt28C1024, KindEprom, 0,       0x3FFF},
    RangeCase{"Eeprom28xxx16InsideAPage",kAt28C1024, KindEprom, 0x7F23,  0x80F0},
    RangeCase{"ByteWriteMemory",         kByteWrite, KindEprom, 0,       0}),
    CaseName<RangeCase>);
// clang-format on

} // namespace
} // namespace velora
