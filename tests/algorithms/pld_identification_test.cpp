// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the identification of the PLDs read by 16-bit words and of the serial PLDs
// with stored text IDs selects: a chip the module accepts is programmed, secured
// and erased with the levels, pulse widths and erase repetitions its ID names, as
// the chip's pulse record shows (the programming window is set tight around the
// level and the shortest pulse to the width, so a wrong one programs nothing and
// the verify fails); a chip it refuses gets the module's message, -1 and no pulse.
#include "algorithms/gal_fixture.h"
#include "core/config_options.h"
#include "shell/operation_driver.h"
#include "sim/logic/pld_stored_id_chips.h"
#include "sim/logic/pld_word_chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velora::test {
namespace {

using sim::IdBytes;
using sim::PldPulseKind;

struct PldIdCase {
    const char* Label;
    int Algorithm;
    std::function<std::unique_ptr<sim::SerialRowPld>()> Chip;
    int Variant = 0;
    int SubVariant = 0;
    int Vcc = 50;
    const char* Refusal = nullptr; // the message for a chip the module refuses
    // What an accepted chip gets (levels in 0.1 V, widths in DelayMsOp units).
    int PulseLevel = 0; // of the program pulses, on the pulse pin
    int EditLevel = 0;  // on the edit pin during them
    int Pulse = 0;
    int SecurePulse = 0;
    int Erases = 0; // erase pulses of one erase
    int EraseLevel = 0;
    int ErasePulse = 0;
    int PreErases = 0;
    int PreErasePulse = 0;
    int ArchClearPulse = 0; // of the clears between the erase pulses; 0: none
};

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes)
{
    return bytes;
}

// clang-format off
const PldIdCase kCases[] = {
    // 22V10 layout with an identification nibble: value 15 erases four times with a
    // first pulse of 250, the others once with 50.
    {.Label = "Pld22V10IdNibble_15", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(15); },
     .PulseLevel = 135, .EditLevel = 105, .Pulse = 50, .SecurePulse = 50,
     .Erases = 4, .EraseLevel = 135, .ErasePulse = 100, .PreErases = 4, .PreErasePulse = 250},
    {.Label = "Pld22V10IdNibble_9", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(9); },
     .PulseLevel = 87, .EditLevel = 87, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 87, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_2", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(2); },
     .PulseLevel = 90, .EditLevel = 90, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 90, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_3", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(3); },
     .PulseLevel = 90, .EditLevel = 90, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 90, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_12", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(12); },
     .PulseLevel = 90, .EditLevel = 90, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 90, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_10", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(10); },
     .PulseLevel = 87, .EditLevel = 87, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 87, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_8", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(8); },
     .PulseLevel = 92, .EditLevel = 92, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 92, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    // The type edited at Vcc 4.5 V, identified at 8.7 V: it answers only there and
    // would take 9.2 V on pin 3 as an over-voltage.
    {.Label = "Pld22V10IdNibble_SubVariant1", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(9, 1); },
     .SubVariant = 1, .Vcc = 45,
     .PulseLevel = 87, .EditLevel = 87, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 87, .ErasePulse = 100, .PreErases = 1, .PreErasePulse = 50},
    {.Label = "Pld22V10IdNibble_5", .Algorithm = 209, .Chip = [] { return sim::MakePld22V10IdNibble(5); },
     .Refusal = " Incorrect device ID"},
    // 20RA10 layout: one level for everything, one erase pulse.
    {.Label = "Pld20RA10IdNibble_2", .Algorithm = 210, .Chip = [] { return sim::MakePld20RA10IdNibble(2); },
     .PulseLevel = 95, .EditLevel = 95, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 95, .ErasePulse = 100},
    {.Label = "Pld20RA10IdNibble_3", .Algorithm = 210, .Chip = [] { return sim::MakePld20RA10IdNibble(3); },
     .PulseLevel = 92, .EditLevel = 92, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 92, .ErasePulse = 100},
    {.Label = "Pld20RA10IdNibble_4", .Algorithm = 210, .Chip = [] { return sim::MakePld20RA10IdNibble(4); },
     .Refusal = " Incorrect device ID"},
    // 52-row type: Variant 0 raises pin 3 to the programming level for its pulses
    // and erases in four rounds; Variant 1 keeps the read level there and erases once.
    {.Label = "Pld52Row_0_Variant0", .Algorithm = 240, .Chip = [] { return sim::MakePld52Row(0, 0); },
     .PulseLevel = 135, .EditLevel = 135, .Pulse = 50, .SecurePulse = 50,
     .Erases = 4, .EraseLevel = 135, .ErasePulse = 100, .PreErases = 4, .PreErasePulse = 250},
    {.Label = "Pld52Row_15_Variant1", .Algorithm = 240, .Chip = [] { return sim::MakePld52Row(15, 1); },
     .Variant = 1,
     .PulseLevel = 135, .EditLevel = 105, .Pulse = 50, .SecurePulse = 50,
     .Erases = 1, .EraseLevel = 135, .ErasePulse = 100},
    {.Label = "Pld52Row_12_Variant0", .Algorithm = 240, .Chip = [] { return sim::MakePld52Row(12, 0); },
     .PulseLevel = 92, .EditLevel = 92, .Pulse = 50, .SecurePulse = 50,
     .Erases = 4, .EraseLevel = 92, .ErasePulse = 100, .PreErases = 4, .PreErasePulse = 250},
    {.Label = "Pld52Row_7", .Algorithm = 240, .Chip = [] { return sim::MakePld52Row(7, 0); },
     .Refusal = " Incorrect device ID"},
    // A Variant without a programming-marker table is refused like a wrong ID.
    {.Label = "Pld52Row_Variant2", .Algorithm = 240, .Chip = [] { return sim::MakePld52Row(0, 1); },
     .Variant = 2, .Refusal = " Incorrect device ID"},
    // The FCh-signature type.
    {.Label = "PldSignatureFc_FC", .Algorithm = 241, .Chip = [] { return sim::MakePldSignatureFc(0xFC); },
     .PulseLevel = 92, .EditLevel = 92, .Pulse = 100, .SecurePulse = 100,
     .Erases = 1, .EraseLevel = 92, .ErasePulse = 100},
    {.Label = "PldSignatureFc_FD", .Algorithm = 241, .Chip = [] { return sim::MakePldSignatureFc(0xFD); },
     .Refusal = " Invalid device!"},
    // 16V8 type with its timing by ID: bulk erase, clear, bulk erase, clear, bulk erase.
    {.Label = "Pld16V8Z_C0", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8C0")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 20, .SecurePulse = 20,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 200, .ArchClearPulse = 1},
    {.Label = "Pld16V8Z_C3", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8C3")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 40, .SecurePulse = 40,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 400, .ArchClearPulse = 2},
    {.Label = "Pld16V8Z_Z0", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8Z0")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 50, .SecurePulse = 50,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 200, .ArchClearPulse = 1},
    {.Label = "Pld16V8Z_Z3", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8Z3")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 200, .SecurePulse = 200,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 400, .ArchClearPulse = 2},
    {.Label = "Pld16V8Z_Z5", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8Z5")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 50, .SecurePulse = 50,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 200, .ArchClearPulse = 1},
    {.Label = "Pld16V8Z_Z7", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8Z7")); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 200, .SecurePulse = 200,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 400, .ArchClearPulse = 2},
    {.Label = "Pld16V8Z_Z9", .Algorithm = 243, .Chip = [] { return sim::MakePld16V8Z(IdBytes("1F16V8Z9")); },
     .Refusal = " Invalid Chip ID."},
    // 16V8 type whose identification bits are all 1; bulk erase at 12.5 V.
    {.Label = "Pld16V8StoredId_FF", .Algorithm = 228,
     .Chip = [] { return sim::MakePld16V8StoredId(std::vector<uint8_t>(8, 0xFF)); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 50, .ArchClearPulse = 1},
    {.Label = "Pld16V8StoredId_OneBit0", .Algorithm = 228,
     .Chip = [] { return sim::MakePld16V8StoredId(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})); },
     .Refusal = " Invalid Chip ID."},
    // 20V8 type in either packing of its ID.
    {.Label = "Pld20V8B_FirstByteFirst", .Algorithm = 229,
     .Chip = [] { return sim::MakePld20V8B(IdBytes("1F20V8B0"), sim::IdPacking::FirstByteHighBitFirst); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 50, .ArchClearPulse = 1},
    {.Label = "Pld20V8B_LastByteFirst", .Algorithm = 229,
     .Chip = [] { return sim::MakePld20V8B(IdBytes("1F20V8B0"), sim::IdPacking::LastByteLowBitFirst); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 50, .ArchClearPulse = 1},
    {.Label = "Pld20V8B_Older", .Algorithm = 229,
     .Chip = [] { return sim::MakePld20V8B(IdBytes("1F20V8A0"), sim::IdPacking::LastByteLowBitFirst); },
     .Refusal = " Invalid Chip ID or Old Device."},
    // 22V10 type: 50 erases the first ID, 350 the others; the empty ID stands for
    // a chip whose first packed byte is 00h, and the eight-byte ID matches only
    // with a ninth byte of 00h (the comparison stops at the stored text's end).
    {.Label = "Pld22V10B_1F22V10B0", .Algorithm = 230, .Chip = [] { return sim::MakePld22V10B(IdBytes("1F22V10B0")); },
     .PulseLevel = 125, .EditLevel = 125, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 50},
    {.Label = "Pld22V10B_Empty", .Algorithm = 230, .Chip = [] { return sim::MakePld22V10B(IdBytes(std::string("\0ANYTHING", 9))); },
     .PulseLevel = 125, .EditLevel = 125, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 350},
    {.Label = "Pld22V10B_FF", .Algorithm = 230, .Chip = [] { return sim::MakePld22V10B(std::vector<uint8_t>(9, 0xFF)); },
     .PulseLevel = 125, .EditLevel = 125, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 350},
    {.Label = "Pld22V10B_EightBytes", .Algorithm = 230,
     .Chip = [] { return sim::MakePld22V10B(Bytes({0x42, 0x0C, 0x8C, 0x6A, 0x4C, 0x4C, 0x62, 0x8C, 0x00})); },
     .PulseLevel = 125, .EditLevel = 125, .Pulse = 10, .SecurePulse = 10,
     .Erases = 3, .EraseLevel = 125, .ErasePulse = 350},
    {.Label = "Pld22V10B_EightBytesAndMore", .Algorithm = 230,
     .Chip = [] { return sim::MakePld22V10B(Bytes({0x42, 0x0C, 0x8C, 0x6A, 0x4C, 0x4C, 0x62, 0x8C, 0x01})); },
     .Refusal = " Invalid Chip ID."},
    {.Label = "Pld22V10B_1F22V10C0", .Algorithm = 230, .Chip = [] { return sim::MakePld22V10B(IdBytes("1F22V10C0")); },
     .Refusal = " Invalid Chip ID."},
    // The 1500 type: 5 and 50 for the first and third ID, 20 and 200 for the others.
    {.Label = "Cpld1500_0000", .Algorithm = 242, .Chip = [] { return sim::MakeCpld1500(IdBytes("001F15000000"), 0); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 5, .SecurePulse = 5,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 50},
    {.Label = "Cpld1500_0003", .Algorithm = 242, .Chip = [] { return sim::MakeCpld1500(IdBytes("001F15000003"), 0); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 20, .SecurePulse = 20,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 200},
    {.Label = "Cpld1500_A000_Variant1", .Algorithm = 242,
     .Chip = [] { return sim::MakeCpld1500(IdBytes("001F1500A000"), 1); }, .Variant = 1,
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 5, .SecurePulse = 5,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 50},
    {.Label = "Cpld1500_FF", .Algorithm = 242, .Chip = [] { return sim::MakeCpld1500(std::vector<uint8_t>(12, 0xFF), 0); },
     .PulseLevel = 110, .EditLevel = 110, .Pulse = 20, .SecurePulse = 20,
     .Erases = 3, .EraseLevel = 110, .ErasePulse = 200},
    {.Label = "Cpld1500_0001", .Algorithm = 242, .Chip = [] { return sim::MakeCpld1500(IdBytes("001F15000001"), 0); },
     .Refusal = " Invalid Chip ID."},
};
// clang-format on

// DelayMsOp(n) waits n ms, or n + 1 for the shorter waits; the register writes
// around it add a few us.
uint64_t WidthNs(int units)
{
    return static_cast<uint64_t>(units) * 1'000'000;
}

void ExpectPulse(const sim::PldPulse& p, int level, int units, const char* what)
{
    EXPECT_TRUE(p.effective) << what;
    EXPECT_NEAR(p.editMv, level * 100, 150) << what;
    EXPECT_GE(p.widthNs, WidthNs(units)) << what;
    EXPECT_LT(p.widthNs, WidthNs(units + 1) + 100'000) << what;
}

std::vector<sim::PldPulse> PulsesOf(const sim::SerialRowPld& chip, PldPulseKind kind)
{
    std::vector<sim::PldPulse> pulses;
    std::copy_if(chip.Pulses().begin(), chip.Pulses().end(), std::back_inserter(pulses),
                 [kind](const sim::PldPulse& p) { return p.kind == kind; });
    return pulses;
}

void PrintTo(const PldIdCase& c, std::ostream* os)
{
    *os << c.Label;
}

class PldIdentification : public GalTest, public ::testing::WithParamInterface<PldIdCase> {
protected:
    sim::SerialRowPld* UseCase(const PldIdCase& c)
    {
        GalDevice device = DeviceOf(c.Algorithm);
        device.Variant = c.Variant;
        device.SubVariant = c.SubVariant;
        device.Vcc = c.Vcc;
        return Use(device, c.Chip());
    }
};

TEST_P(PldIdentification, SelectsLevelsWidthsAndErasesOrRefusesTheChip)
{
    const PldIdCase& c = GetParam();
    sim::SerialRowPld* chip = UseCase(c);
    Config.BlankCheckBeforeProgram = 0;
    Config.VerifyAfterProgram = 1;
    RandomFuses(3, DeviceOf(c.Algorithm).DeviceSize);

    if (c.Refusal) {
        EXPECT_EQ(Operation(OpProgram), -1);
        EXPECT_TRUE(LogHas(c.Refusal));
        EXPECT_EQ(Operation(OpErase), -1);
        EXPECT_EQ(Operation(OpRead), -1);
        EXPECT_TRUE(chip->Pulses().empty());
        EXPECT_TRUE(chip->Blank());
        return;
    }

    const int32_t wideMin = chip->programMinMv;
    const int32_t wideMax = chip->programMaxMv;
    chip->programMinMv = c.PulseLevel * 100 - 200;
    chip->programMaxMv = c.PulseLevel * 100 + 200;
    chip->minPulseNs = WidthNs(c.Pulse) - 1000;
    ASSERT_EQ(Operation(OpProgram), 1) << Log.Lines.back();
    const std::vector<sim::PldPulse> rows = PulsesOf(*chip, PldPulseKind::Row);
    ASSERT_FALSE(rows.empty());
    for (const sim::PldPulse& p : rows) {
        ExpectPulse(p, c.PulseLevel, c.Pulse, "row");
        EXPECT_NEAR(p.levelMv, c.EditLevel * 100, 150);
    }

    chip->ClearPulses();
    ASSERT_EQ(Operation(OpSecurity), 1);
    ASSERT_FALSE(chip->Pulses().empty());
    ExpectPulse(chip->Pulses().back(), c.PulseLevel, c.SecurePulse, "security");
    EXPECT_TRUE(chip->Secured());

    chip->ClearPulses();
    chip->programMinMv = wideMin;
    chip->programMaxMv = wideMax;
    chip->minPulseNs = 1'000'000;
    ASSERT_EQ(Operation(OpErase), 1);
    const std::vector<sim::PldPulse> erases = PulsesOf(*chip, PldPulseKind::Erase);
    ASSERT_EQ(static_cast<int>(erases.size()), c.Erases);
    for (const sim::PldPulse& p : erases)
        ExpectPulse(p, c.EraseLevel, c.ErasePulse, "erase");
    const std::vector<sim::PldPulse> preErases = PulsesOf(*chip, PldPulseKind::PreErase);
    ASSERT_EQ(static_cast<int>(preErases.size()), c.PreErases);
    for (const sim::PldPulse& p : preErases)
        ExpectPulse(p, c.EraseLevel, c.PreErasePulse, "pre-erase");
    if (c.ArchClearPulse != 0) {
        const std::vector<sim::PldPulse> clears = PulsesOf(*chip, PldPulseKind::Architecture);
        ASSERT_EQ(clears.size(), 2u);
        for (const sim::PldPulse& p : clears)
            ExpectPulse(p, 110, c.ArchClearPulse, "architecture clear");
    }
    EXPECT_EQ(chip->Pulses().back().kind, PldPulseKind::Erase) << "the erase ends with an erase pulse";
    EXPECT_TRUE(chip->Blank());
    EXPECT_EQ(Operation(OpBlankCheck), 1);
}

INSTANTIATE_TEST_SUITE_P(Ids, PldIdentification, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PldIdCase>& p) { return std::string(p.param.Label); });

} // namespace
} // namespace velora::test
