// SPDX-License-Identifier: GPL-3.0-or-later
//
// The PIC chip model driven bit by bit through its serial interface, with the
// socket levels set by hand: what programming mode, the counter, the frames and
// the cells do, and the factory of the device-chip list.
#include "sim/mcu/pic_chip.h"

#include "device/device_record.h"
#include "sim/device_chips.h"
#include "sim/mcu/pic_family.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

// A socket view in which one pin carries a voltage: the MCLR pin shows mclrMv and every other pin
// reads 0 mV. Time stands still until a test or a fixture helper adds to nowNs.
class Levels final : public sim::ChipView {
public:
    int32_t Millivolts(int pin) const override { return pin == mclrPin ? mclrMv : 0; }
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return supplyMv; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return nowNs; }

    int mclrPin = 4;
    int32_t supplyMv = 5000;
    int32_t mclrMv = 13000;
    uint64_t nowNs = 0;
};

// Sends commands and frames as a programmer would, one microsecond a bit.
class PicChipTest : public ::testing::Test {
protected:
    // Takes the MCLR pin from the chip's own personality, so that the level set by Power appears
    // on the pin this model watches.
    void Use(int algorithm)
    {
        chip = sim::CreatePicChip(algorithm);
        ASSERT_NE(chip, nullptr);
        levels.mclrPin = chip->Personality().mclrPin;
    }
    // Both levels are stored before the one Sense, so the chip sees them change together and never
    // a mix of old supply and new MCLR.
    void Power(int32_t supplyMv, int32_t mclrMv)
    {
        levels.supplyMv = supplyMv;
        levels.mclrMv = mclrMv;
        chip->Sense(levels);
    }
    void Enter() { Power(5000, 13000); }
    void Leave() { Power(5000, 0); }
    // Moves the time on and lets the chip notice it without a clock edge. Self-timed writes and
    // erases are brought to their end this way.
    void Wait(uint64_t ns)
    {
        levels.nowNs += ns;
        chip->Sense(levels);
    }
    // Lowest bit first, with the time advanced before each clock: Send(6, 6) clocks 0, 1, 1, 0, 0,
    // 0 and takes 6 us.
    void Send(uint32_t bits, int n)
    {
        for (int i = 0; i < n; ++i) {
            levels.nowNs += 1000;
            chip->Clock((bits >> i) & 1, true, levels.nowNs);
        }
    }
    // The first bit clocked out becomes bit 0, the same order as in Send, so a received frame can
    // be compared directly with a sent one.
    uint32_t Receive(int n)
    {
        uint32_t bits = 0;
        for (int i = 0; i < n; ++i) {
            levels.nowNs += 1000;
            bits |= static_cast<uint32_t>(chip->Clock(false, false, levels.nowNs)) << i;
        }
        return bits;
    }
    void Command(int c) { Send(static_cast<uint32_t>(c), 6); }
    // The shift leaves a 0 start bit in bit 0 and puts the 14 data bits in bits 1 to 14; bit 15
    // stays 0 as the stop bit as long as the value fits 14 bits. 3FFFh goes out as 7FFEh.
    void Load(int command, uint32_t value)
    {
        Command(command);
        Send(value << 1, 16);
    }
    // Drops the start bit and masks off the stop bit. The counter stays where it is, so repeated
    // reads return the same word until a Command(6). Command 4 reads program memory, 5 the data
    // EEPROM.
    uint32_t Read(int command = 4)
    {
        Command(command);
        return (Receive(16) >> 1) & 0x3FFF;
    }
    // One program cycle of an EPROM part: load, begin, `widthNs`, end.
    void Cycle(uint32_t value, uint64_t widthNs = 100'000)
    {
        // The wait changes nowNs directly, so the chip learns of it with the first clock of
        // command 14. That command's six bits add 6 us before it is complete.
        Load(2, value);
        Command(8);
        levels.nowNs += widthNs;
        Command(14);
    }

    Levels levels;
    std::unique_ptr<sim::PicChip> chip;
};

TEST_F(PicChipTest, ClocksCountOnlyInProgrammingModeWhichStartsTheCounterAfresh)
{
    Use(111);
    chip->SetWord(0, 0x1234);
    chip->SetWord(1, 0x0567);
    Power(5000, 5000); // MCLR at the supply: running, not programming
    EXPECT_FALSE(chip->InProgrammingMode());
    EXPECT_EQ(Read(), 0u);
    Enter();
    EXPECT_EQ(Read(), 0x1234u);
    Command(6);
    EXPECT_EQ(Read(), 0x0567u);
    // Without leaving and entering again the counter would still stand at word 1 and the next read
    // would give 0567h.
    Leave();
    Enter();
    EXPECT_EQ(Read(), 0x1234u) << "a new entry starts at word 0 again";
}

TEST_F(PicChipTest, CommandZeroEntersTheConfigurationAreaOfTheFourteenBitCore)
{
    Use(111);
    // Each ID word gets its own low digit, 3FF0h to 3FF3h, so a counter that is off by one shows
    // up.
    for (int k = 0; k < 4; ++k)
        chip->SetWord(chip->IdAddress(k), static_cast<uint16_t>(0x3FF0 | k));
    chip->SetWord(0x2007, 0x3FF5);
    Enter();
    Load(0, 0x3FFF);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Read(), 0x3FF0u + static_cast<uint32_t>(k));
        Command(6);
    }
    // The loop above ended at 2004h; three more steps reach the configuration word at 2007h.
    for (int k = 0; k < 3; ++k)
        Command(6);
    EXPECT_EQ(Read(), 0x3FF5u);
}

TEST_F(PicChipTest, TwelveBitCoreStartsAtItsConfigurationWordAndKeepsItsCalibration)
{
    Use(114);
    const uint32_t last = chip->Personality().programWords - 1;
    EXPECT_EQ(chip->Word(last), chip->Calibration());
    // Were the calibration equal to a blank word, the read of the last program word further down
    // would also pass on an erased cell.
    EXPECT_NE(chip->Calibration(), chip->BlankWord());
    chip->SetWord(0xFFF, 0x0AB5);
    chip->SetWord(chip->IdAddress(0), 0x0FF7);
    Enter();
    EXPECT_EQ(Read(), 0x0AB5u);
    Command(6); // to word 0
    // From word 0, `last` increments end exactly on the last program word, and one more leads to
    // the first ID word.
    for (uint32_t k = 0; k < last; ++k)
        Command(6);
    EXPECT_EQ(Read(), chip->Calibration());
    Command(6);
    EXPECT_EQ(Read(), 0x0FF7u) << "the ID words follow the last program word";
}

TEST_F(PicChipTest, EpromWordFollowsItsDataAfterTheCyclesItNeedsAndOnlyTowardsZero)
{
    Use(111);
    chip->cyclesNeeded = 3;
    Enter();
    Cycle(0x1555);
    Cycle(0x1555);
    EXPECT_EQ(chip->Word(0), 0x3FFF);
    Cycle(0x1555);
    EXPECT_EQ(chip->Word(0), 0x1555);
    // 2AAAh is the complement of 1555h in 14 bits, so the two together clear every bit. This
    // fourth cycle works at once: the count of cycles belongs to the word and does not restart
    // with new data.
    Cycle(0x2AAA);
    EXPECT_EQ(chip->Word(0), 0x0000) << "an EPROM cell only goes from 1 to 0";
    EXPECT_EQ(chip->CyclesAt(0), 4u);
}

TEST_F(PicChipTest, CyclesOutsideTheProgrammingLevelsOrTooShortAreRefused)
{
    Use(111);
    // clang-format off
    const struct { const char* what; int32_t supplyMv; int32_t mclrMv; uint64_t widthNs; } cases[] = {
        {"too short",          5000, 13000,  50'000},
        {"Vpp too low",        5000, 11800, 100'000},
        {"Vpp too high",       5000, 13800, 100'000},
        {"supply too low",     4000, 13000, 100'000},
    };
    // clang-format on
    for (const auto& c : cases) {
        // MCLR goes to 0 between cases, so no case inherits programming mode or a counter position
        // from the one before.
        Leave();
        Power(c.supplyMv, c.mclrMv);
        // The counter of refusals runs on through all cases, hence the comparison with its value
        // just before the cycle.
        const uint64_t refused = chip->CyclesRefused();
        Cycle(0x0000, c.widthNs);
        EXPECT_EQ(chip->CyclesRefused(), refused + 1) << c.what;
        EXPECT_EQ(chip->Word(0), 0x3FFF) << c.what;
    }
    Leave();
    Enter();
    // The counter-check: the same data with good levels and the default width does burn, so the
    // refusals above come from the one value each case gets wrong.
    Cycle(0x0000);
    EXPECT_EQ(chip->Word(0), 0x0000);
}

TEST_F(PicChipTest, StuckBitsNeverProgram)
{
    Use(112);
    chip->stuckAddress = 0;
    chip->stuckMask = 0x0100;
    Enter();
    Load(2, 0x0000);
    Command(8);
    // Bit 8 is the stuck one, so writing 0000h leaves 0100h once the full write time has passed.
    Wait(chip->writeNs);
    EXPECT_EQ(Read(), 0x0100u);
}

TEST_F(PicChipTest, ParityPartTakesOnlyFramesWhoseParityBitsMatch)
{
    DeviceRecord d;
    d.AlgorithmNumber = 111;
    d.Variant = 5;
    d.PackageIndex = 3;
    d.DeviceSize = 0x400;
    auto made = sim::MakePicChip(d);
    // Ownership moves from the factory's pointer into the fixture. The cast is unchecked and
    // relies on this record yielding a PIC model. Use is not called here, so the MCLR pin stays at
    // its default of 4.
    chip.reset(static_cast<sim::PicChip*>(made.release()));
    ASSERT_TRUE(chip->Personality().parityFrames);
    Enter();
    // 1234h: bits 2, 4, 5, 9, 12 set; even positions 2, 4, 12 give parity 1, odd
    // positions 5, 9 parity 0. Frame: start, even, odd, 14 data bits, stop.
    const uint32_t good = (0x1234u << 3) | (1u << 1);
    // Both parity bits are inverted: the good frame is 91A2h, this one 91A4h. They go out through
    // Send with 18 bits because Load builds the 16-bit frame without parity.
    const uint32_t bad = (0x1234u << 3) | (1u << 2);
    Command(2);
    Send(bad, 18);
    // Begin and end follow the bad frame as usual, so data taken from it would show up in word 0.
    Command(8);
    levels.nowNs += 100'000;
    Command(14);
    EXPECT_EQ(chip->ParityErrors(), 1u);
    EXPECT_EQ(chip->Word(0), 0x3FFF);
    Command(2);
    Send(good, 18);
    Command(8);
    levels.nowNs += 100'000;
    Command(14);
    EXPECT_EQ(chip->Word(0), 0x1234);
    Command(4);
    EXPECT_EQ(Receive(18), good) << "a read frame carries the same parity bits";
}

TEST_F(PicChipTest, FlashWriteLandsAfterItsTimeUnlessProgrammingModeEndsFirst)
{
    Use(112);
    Enter();
    Load(2, 0x1ABC);
    Command(8);
    // The Read that follows advances the time by another 22 us, 6 command bits and 16 data bits.
    Wait(chip->writeNs / 2);
    EXPECT_EQ(Read(), 0x3FFFu) << "still writing";
    Wait(chip->writeNs);
    EXPECT_EQ(Read(), 0x1ABCu);
    // 3FF0h has bit 13 set, which is 0 in 1ABCh. Cells that could only clear bits would end at
    // 1AB0h.
    Load(2, 0x3FF0);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(chip->Word(0), 0x3FF0) << "a flash write sets bits as well";

    Command(6);
    Load(2, 0x0123);
    Command(8);
    Leave();
    // The time still runs past the write's end, so a write that had survived the exit would land
    // here and change word 1.
    Wait(chip->writeNs);
    EXPECT_EQ(chip->Word(1), 0x3FFF) << "lost with the programming mode";
}

TEST_F(PicChipTest, FlashDataEepromIsAddressedByTheLowBitsOfTheCounter)
{
    Use(112);
    Enter();
    // 403h increments lead past the 400h program words; the low bits of 403h select data byte 3.
    for (uint32_t k = 0; k < 0x400 + 3; ++k)
        Command(6);
    Load(3, 0xA5);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(chip->DataByte(3), 0xA5);
    EXPECT_EQ(Read(5), 0xA5u);
    EXPECT_EQ(chip->Word(0x403), 0) << "past the program words nothing is written";
}

TEST_F(PicChipTest, BulkEraseRunsOnlyAfterBothSetupCommandsAtTheConfigurationWord)
{
    Use(112);
    // Program, configuration and data memory each get a cleared cell, so that the erase has
    // something to restore in all three.
    chip->SetWord(5, 0x0000);
    chip->SetWord(0x2007, 0x0000);
    chip->SetDataByte(7, 0x00);
    Enter();
    // The setup commands at the configuration word, each sequence but the last
    // wrong in one point.
    const auto toConfigWord = [this] {
        Load(0, 0x3FFF);
        for (int k = 0; k < 7; ++k)
            Command(6);
    };
    toConfigWord();
    Command(1);
    // This command 8 between 1 and 7 is what breaks the sequence; 7 and 8 alone must then start no
    // erase.
    Command(8);
    Wait(chip->eraseNs);
    Command(7);
    Command(8);
    Wait(chip->eraseNs);
    EXPECT_EQ(chip->BulkErases(), 0u) << "command 7 must follow command 1 directly";
    Command(6); // 2008h
    Command(1);
    Command(7);
    Command(8);
    Wait(chip->eraseNs);
    EXPECT_EQ(chip->BulkErases(), 0u) << "one word past the configuration word";
    Leave();
    Enter(); // the counter at program word 0
    for (int k = 0; k < 7; ++k)
        Command(6);
    Command(1);
    Command(7);
    Command(8);
    Wait(chip->eraseNs);
    EXPECT_EQ(chip->BulkErases(), 0u) << "word 7 of the program memory is not the configuration word";
    EXPECT_EQ(chip->Word(5), 0x0000);

    toConfigWord();
    Command(1);
    Command(7);
    Command(8);
    // Stops at nine tenths of the erase time; the second wait carries it past the end.
    Wait(chip->eraseNs * 9 / 10);
    EXPECT_EQ(chip->BulkErases(), 0u) << "still erasing";
    Wait(chip->eraseNs);
    EXPECT_EQ(chip->BulkErases(), 1u);
    EXPECT_EQ(chip->Word(5), 0x3FFF);
    EXPECT_EQ(chip->Word(0x2007), 0x3FFF);
    EXPECT_EQ(chip->DataByte(7), 0xFF);
}

TEST_F(PicChipTest, AProtectedFlashPartReadsZeroTakesNoWriteAndKeepsItsProtectionUntilTheErase)
{
    Use(112);
    chip->SetWord(0, 0x1234);
    chip->SetDataByte(0, 0x5A);
    Enter();
    // Any code-protect bit (4-13) at 0 protects; the other bits do not.
    // clang-format off
    const struct { uint16_t config; bool protects; } cases[] = {
        {0x3FFF, false}, {0x3FF0, false}, {0x3FEF, true}, {0x1FFF, true}, {0x000F, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The counter stays at word 0 throughout the loop. The order of the table matters: its
        // last entry leaves 000Fh in place, with all protect bits clear, and the steps after the
        // loop start from that.
        chip->SetWord(0x2007, c.config);
        EXPECT_EQ(chip->CodeProtected(), c.protects) << std::hex << c.config;
        EXPECT_EQ(Read(), c.protects ? 0x0000u : 0x1234u) << std::hex << c.config;
        EXPECT_EQ(Read(5), 0x5Au) << "the data EEPROM of this part has no protection of its own";
    }
    Load(2, 0x0ABC);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(chip->Word(0), 0x1234) << "a protected program memory takes no write";

    // Writing the configuration word cannot lift the protection.
    Load(0, 0x3FFF);
    for (int k = 0; k < 7; ++k)
        Command(6);
    Load(2, 0x3FFF);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(chip->Word(0x2007), 0x000F);
    // Bits 4 to 13 are 0 and stay 0, while the low digit is replaced: Fh becomes 3h, giving 0003h.
    Load(2, 0x3FF3);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(chip->Word(0x2007), 0x0003) << "the other bits are written whole";

    // The counter still stands at 2007h from the writes above, where the erase sequence has to be
    // given.
    Command(1);
    Command(7);
    Command(8);
    Wait(chip->eraseNs);
    EXPECT_FALSE(chip->CodeProtected());
    EXPECT_EQ(chip->Word(0), 0x3FFF);
    // A new entry takes the counter from the configuration area back to word 0, where the write
    // below is to land.
    Leave();
    Enter();
    Load(2, 0x0ABC);
    Command(8);
    Wait(chip->writeNs);
    EXPECT_EQ(Read(), 0x0ABCu);
}

TEST_F(PicChipTest, TheDataProtectVariantKeepsBitSevenForItsDataEeprom)
{
    DeviceRecord d;
    d.AlgorithmNumber = 112;
    d.PackageIndex = 3;
    d.DeviceSize = 0x400;
    for (const uint8_t variant : {1, 2}) {
        d.Variant = variant;
        auto made = sim::MakeChipForDevice(d);
        // `made` keeps the ownership; this pointer is a typed view that is valid for one pass of
        // the loop.
        auto* part = dynamic_cast<sim::PicChip*>(made.get());
        ASSERT_NE(part, nullptr);
        part->SetWord(0x2007, 0x3F7F); // bit 7 clear
        EXPECT_EQ(part->CodeProtected(), variant == 1) << int(variant);
        EXPECT_EQ(part->DataProtected(), variant == 2) << int(variant);
    }
}

TEST_F(PicChipTest, DeviceChipFactoryFollowsTheDevice)
{
    auto device = [](int algorithm, uint8_t package, uint32_t size) {
        DeviceRecord d;
        d.AlgorithmNumber = algorithm;
        d.PackageIndex = package;
        d.DeviceSize = size;
        return d;
    };
    // clang-format off
    const struct { DeviceRecord device; bool made; uint32_t words; } cases[] = {
        {device(111,   3, 0x0800), true,  0x0800},
        {device(112,   3, 0x0400), true,  0x0400},
        {device(114, 110, 0x0400), true,  0x0400},
        {device(115, 110, 0x0400), true,  0x0400},
        {device(111, 110, 0x0400), false, 0},      // an 18-pin part in an 8-pin package
        {device(111,  94, 0x0400), false, 0},      // a package row without a programming-voltage pin
        {device(111,   3, 0x4000), false, 0},      // past the 14-bit program area
        {device(114, 110, 0x0FFC), false, 0},      // its ID words would reach FFFh
        {device(112,   3, 0),      false, 0},
        {device(113,  22, 0x0400), false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto made = sim::MakeChipForDevice(c.device);
        const auto* pic = dynamic_cast<const sim::PicChip*>(made.get());
        // A null result and a chip of another kind both count as not made, since the cast gives
        // null for either.
        ASSERT_EQ(pic != nullptr, c.made) << c.device.AlgorithmNumber << " " << c.device.DeviceSize;
        if (pic) {
            EXPECT_EQ(pic->Personality().programWords, c.words);
        }
    }
}

} // namespace
} // namespace velora
