// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chip models of the PLDs read by 16-bit words, driven line by line: markers
// pick the product term each group shows, the identification nibble and the
// architecture cells read straight, the FCh type reads inverted with its
// architecture cells the other way round, pulses count only at the type's level
// on the pulse pin, and cells move only from 1 to 0.
#include "sim/logic/pld_word_chips.h"

#include "sim/logic/pld_driver.h"
#include "sim/logic/pld_registers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velora::sim {
namespace {

using test::Driver;

using W = PldWordRegisters;

// --- word-read types ---

class WordChip : public ::testing::Test {
protected:
    WordChip() : chip(MakePld22V10IdNibble(15)), drive(*chip)
    {
        drive.Lines({.serial = 4});
        drive.Pin(WordReadPld::kLevelPin, 10500);
    }
    void SelectRow(int address)
    {
        drive.Mode(W::kModeAddress);
        for (int bit = 0; bit < 6; ++bit)
            drive.WordClock((address >> bit) & 1);
        drive.Mode(W::kModeShift);
    }
    void ShiftRow(const std::vector<uint8_t>& bits)
    {
        for (const uint8_t b : bits)
            drive.WordClock(b);
    }
    /// Programs `bits` into `address` with a pulse of `mv` on the pulse pin.
    void ProgramRow(int address, const std::vector<uint8_t>& bits, int32_t mv)
    {
        SelectRow(address);
        ShiftRow(bits);
        drive.Mode(W::kModeProgram);
        drive.Pin(WordReadPld::kPulsePin, mv);
        drive.Pulse(50);
        drive.Pin(WordReadPld::kPulsePin, 5000);
    }
    /// Reads `address` with `markers` shifted in: the word before each of `reads`
    /// clocks.
    std::vector<uint16_t> ReadRow(int address, const std::vector<uint8_t>& markers, int reads)
    {
        SelectRow(address);
        ShiftRow(markers);
        drive.Mode(W::kModeRead);
        std::vector<uint16_t> words;
        for (int g = 0; g < reads; ++g) {
            words.push_back(chip->DataWord());
            drive.WordClock(0);
        }
        drive.Mode(W::kModeIdle);
        return words;
    }

    std::unique_ptr<WordReadPld> chip;
    Driver drive;
};

// The 22V10 layout's groups in shift order: the last position of each.
const std::vector<int> kGroupEnds = {9, 20, 33, 48, 65, 82, 97, 110, 121, 131};

std::vector<uint8_t> Markers(int positions, const std::vector<int>& at)
{
    std::vector<uint8_t> bits(static_cast<size_t>(positions), 0);
    for (const int p : at)
        bits[static_cast<size_t>(p)] = 1;
    return bits;
}

TEST_F(WordChip, EachGroupShowsTheCellUnderItsMarkerAndTheMarkersMoveDown)
{
    // Program position p of row 7 to 0 exactly where p is odd.
    std::vector<uint8_t> bits(132);
    for (size_t p = 0; p < bits.size(); ++p)
        bits[p] = p % 2 == 0;
    ProgramRow(7, bits, 13500);
    ASSERT_TRUE(chip->Pulses().back().effective);

    const std::vector<uint16_t> words = ReadRow(7, Markers(132, kGroupEnds), 17);
    for (int g = 0; g < 17; ++g)
        for (int k = 0; k < 10; ++k) {
            const int p = kGroupEnds[static_cast<size_t>(k)] - g;
            const int start = k == 0 ? 0 : kGroupEnds[static_cast<size_t>(k) - 1] + 1;
            if (p < start)
                continue; // the marker has left the group
            EXPECT_EQ((words[static_cast<size_t>(g)] >> k) & 1, p % 2 == 0) << "read " << g << " group " << k;
        }
}

TEST_F(WordChip, TheIdentificationNibbleReadsWithEveryPositionMarked)
{
    const std::vector<uint16_t> words = ReadRow(58, std::vector<uint8_t>(132, 1), 1);
    EXPECT_EQ((words[0] >> 6) & 0xF, 15);
    drive.Pin(WordReadPld::kLevelPin, 5000); // no edit level: no answer
    drive.Mode(W::kModeRead);
    EXPECT_EQ(chip->DataWord(), 0);
}

TEST_F(WordChip, ArchitectureCellsTakeTheBitsAtTheirPositionsAndDriveTheirBitsDirectly)
{
    const std::vector<int> cells = {6, 14, 22, 46, 54, 70, 86, 102, 110, 126};
    std::vector<uint8_t> bits(132, 1);
    for (const int k : {0, 3, 9})
        bits[static_cast<size_t>(cells[static_cast<size_t>(k)])] = 0;
    ProgramRow(61, bits, 13500);
    const std::vector<uint16_t> words = ReadRow(61, std::vector<uint8_t>(132, 0), 1);
    EXPECT_EQ(words[0], 0x3FF & ~(1 << 0 | 1 << 3 | 1 << 9));
}

TEST_F(WordChip, APulseCountsOnlyOnThePulsePinAtTheTypesLevelAndCellsOnlyFall)
{
    const std::vector<uint8_t> zeros(132, 0);
    ProgramRow(3, zeros, 9000); // the level of another type
    EXPECT_FALSE(chip->Pulses().back().effective);
    EXPECT_EQ(chip->Pulses().back().editMv, 9000);
    EXPECT_EQ(chip->Pulses().back().levelMv, 10500);
    EXPECT_TRUE(chip->Blank());

    ProgramRow(3, zeros, 13500);
    EXPECT_TRUE(chip->Pulses().back().effective);
    ProgramRow(3, std::vector<uint8_t>(132, 1), 13500);
    for (const uint8_t cell : chip->Row(3))
        ASSERT_EQ(cell, 0);

    drive.Mode(W::kModeErase);
    drive.Pin(WordReadPld::kPulsePin, 13500);
    drive.Pulse(100);
    EXPECT_TRUE(chip->Blank());
    EXPECT_EQ(chip->Row(58).size(), 132u) << "the identification row stays";
}

TEST(WordChipTypes, TheTypeEditedAt45VoltsAnswersOnlyThere)
{
    auto chip = MakePld22V10IdNibble(9, 1);
    Driver drive(*chip);
    drive.Lines({.serial = 4});
    drive.Pin(WordReadPld::kLevelPin, 8700);
    EXPECT_LT(chip->MaxMillivolts(WordReadPld::kLevelPin), 9200);
    for (const auto& [vcc, answers] : {std::pair{5000, false}, std::pair{4500, true}}) {
        drive.Vcc(vcc);
        drive.Mode(W::kModeAddress);
        for (int bit = 0; bit < 6; ++bit)
            drive.WordClock((58 >> bit) & 1);
        drive.Mode(W::kModeShift);
        for (int p = 0; p < 132; ++p)
            drive.WordClock(1);
        drive.Mode(W::kModeRead);
        EXPECT_EQ((chip->DataWord() >> 6) & 0xF, answers ? 9 : 0) << vcc;
        drive.Mode(W::kModeIdle);
    }
}

TEST(WordChipTypes, The52RowTypeOfVariant0NeedsTheProgrammingLevelOnPin3DuringAPulse)
{
    for (const int variant : {0, 1}) {
        auto chip = MakePld52Row(0, variant);
        Driver drive(*chip);
        drive.Lines({.serial = 4});
        drive.Pin(WordReadPld::kLevelPin, 10500);
        drive.Mode(W::kModeShift);
        for (int p = 0; p < 150; ++p)
            drive.WordClock(0);
        drive.Pin(WordReadPld::kPulsePin, 13500);
        drive.Pulse(50);
        EXPECT_EQ(chip->Pulses().back().effective, variant == 1) << variant;
        // Variant 1 keeps the read level there; more would harm it.
        EXPECT_EQ(chip->MaxMillivolts(WordReadPld::kLevelPin) < 13500, variant == 1);
    }
}

// --- the FCh type ---

using F = PldFcRegisters;

class FcChip : public ::testing::Test {
protected:
    FcChip() : chip(MakePldSignatureFc()), drive(*chip)
    {
        drive.Lines({.mode = F::kModeReady, .control = 1});
        drive.Pin(SignatureFcPld::kEditPin, 9200);
    }
    void Clock(int bit)
    {
        PldLines& l = drive.Current();
        l.bus = static_cast<uint8_t>(bit);
        drive.Lines(l);
        l.strobe = 1;
        drive.Lines(l);
        l.strobe = 0;
        drive.Lines(l);
    }
    void LoadAddress(int address)
    {
        PldLines& l = drive.Current();
        l.bus = static_cast<uint8_t>(address << F::kAddressShift);
        drive.Lines(l);
        l.strobe = 2;
        drive.Lines(l);
        l.strobe = 0;
        l.bus = 0;
        drive.Lines(l);
    }
    void ProgramRow(int address, const std::vector<uint8_t>& bits, uint64_t ms = 101)
    {
        for (const uint8_t b : bits)
            Clock(b);
        LoadAddress(address);
        Strobe(1 << F::kProgramSelectBit, ms);
    }
    /// The program strobe of `ms` with the pulse pin at its level and `select` on
    /// the program controls.
    void Strobe(uint8_t select, uint64_t ms)
    {
        drive.Pin(SignatureFcPld::kPulsePin, 9200);
        drive.Current().aux = select;
        drive.Pulse(ms);
        drive.Current().aux = 0;
        drive.Pin(SignatureFcPld::kPulsePin, 5000);
    }
    uint16_t ReadFirstWord(int address, const std::vector<uint8_t>& markers)
    {
        for (const uint8_t b : markers)
            Clock(b);
        LoadAddress(address);
        drive.Mode(F::kModeRead);
        const uint16_t word = chip->DataWord();
        drive.Mode(F::kModeReady);
        return word;
    }

    std::unique_ptr<SignatureFcPld> chip;
    Driver drive;
};

TEST_F(FcChip, AnswersFChWithPin2AtItsSignatureLevel)
{
    drive.Pin(SignatureFcPld::kSignaturePin, 9000);
    EXPECT_EQ(chip->DataWord() & 0xFF, 0xFC);
    drive.Pin(SignatureFcPld::kSignaturePin, 0);
    EXPECT_NE(chip->DataWord() & 0xFF, 0xFC);
}

TEST_F(FcChip, ArrayCellsReadInvertedAndArchitectureCellsTheOtherWayRound)
{
    std::vector<uint8_t> tenth(160, 0);
    for (int j = 0; j < 16; ++j)
        tenth[static_cast<size_t>(10 * j + 9)] = 1;
    // Blank: the array reads all 0, an architecture row all 1.
    EXPECT_EQ(ReadFirstWord(5, tenth), 0x0000);
    EXPECT_EQ(ReadFirstWord(42, std::vector<uint8_t>(160, 0)), 0xFFFF);

    // Group 3's last cell of row 5 programmed: output bit 4 (7 - 3) reads 1.
    std::vector<uint8_t> bits(160, 1);
    bits[39] = 0;
    ProgramRow(5, bits);
    EXPECT_EQ(ReadFirstWord(5, tenth), 1 << SignatureFcPld::GroupBit(3));

    // One architecture cell takes all ten positions of its group: a single 0
    // programs it, and it then reads 0.
    std::vector<uint8_t> arch(160, 1);
    arch[10 * 12 + 4] = 0;
    ProgramRow(42, arch);
    EXPECT_EQ(ReadFirstWord(42, std::vector<uint8_t>(160, 0)), 0xFFFF & ~(1 << SignatureFcPld::GroupBit(12)));
}

TEST_F(FcChip, EveryWriteAndTheEraseCountFromNinetyPercentOf101Ms)
{
    std::vector<uint8_t> tenth(160, 0);
    for (int j = 0; j < 16; ++j)
        tenth[static_cast<size_t>(10 * j + 9)] = 1;
    std::vector<uint8_t> bits(160, 1);
    bits[39] = 0;
    ProgramRow(5, bits, 90);
    EXPECT_EQ(ReadFirstWord(5, tenth), 0x0000) << "90 ms writes nothing";
    ProgramRow(5, bits, 91);
    EXPECT_EQ(ReadFirstWord(5, tenth), 1 << SignatureFcPld::GroupBit(3));

    std::vector<uint8_t> arch(160, 1);
    arch[10 * 12 + 4] = 0;
    ProgramRow(42, arch, 90);
    EXPECT_EQ(ReadFirstWord(42, std::vector<uint8_t>(160, 0)), 0xFFFF);

    LoadAddress(SignatureFcPld::kSecurityAddress);
    Strobe(1 << F::kProgramSelectBit, 90);
    EXPECT_FALSE(chip->Secured());
    Strobe(1 << F::kProgramSelectBit, 91);
    EXPECT_TRUE(chip->Secured());

    const uint8_t erase = (1 << F::kProgramSelectBit) | (1 << F::kEraseSelectBit);
    Strobe(erase, 90);
    EXPECT_TRUE(chip->Secured());
    Strobe(erase, 91);
    EXPECT_FALSE(chip->Secured());
    EXPECT_EQ(ReadFirstWord(5, tenth), 0x0000);
}

TEST_F(FcChip, TheConfigurationRowTakesTheLastTwentyBitsShiftedIn)
{
    std::vector<uint8_t> bits(10, 0); // group 14 programmed, group 15 left
    bits.resize(20, 1);
    ProgramRow(SignatureFcPld::kConfigAddress, bits);
    const uint16_t word = ReadFirstWord(SignatureFcPld::kConfigAddress, std::vector<uint8_t>(160, 0));
    EXPECT_EQ((word >> 9) & 1, 0);
    EXPECT_EQ((word >> 8) & 1, 1);
}

} // namespace
} // namespace velora::sim
