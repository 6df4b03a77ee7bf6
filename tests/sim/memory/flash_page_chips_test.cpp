// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page-programmed Flash, boot-block Flash and multiplexed-bus EEPROM models
// on a bench of their own (levels and virtual time set by the test), and the
// two images that are not pattern tables, driven register by register.
#include "sim/memory/flash_page_chips.h"

#include "device/device_record.h"
#include "sim/memory/flash_page_family.h"
#include "sim/memory/flash_page_images.h"
#include "sim/memory/flash_page_registers.h"
#include "sim/sim_image.h"
#include "sim/sim_module.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velora {
namespace {

// Serves a chip both as the view of its pins and as the driver of its bus. Levels come from the
// map, time from the counter, and neither moves unless a test asks. The chip is held by reference,
// so it must be declared before its bench and outlive it.
class Bench final : public sim::ChipView {
public:
    // The first look at the pins finds each of them at 0 mV, as the map is still empty, with the
    // supply already at 5 V.
    explicit Bench(sim::FlashChip& chip) : chip_(chip) { chip_.Sense(*this); }

    int32_t Millivolts(int pin) const override
    {
        const auto it = pins.find(pin);
        return it == pins.end() ? 0 : it->second;
    }
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return 5000; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return now; }

    void Set(int pin, int32_t mv)
    {
        pins[pin] = mv;
        chip_.Sense(*this);
    }
    // Moves the clock without calling the chip, which gets the new time with the next bus cycle or
    // through Set.
    void Wait(uint64_t ns) { now += ns; }
    void Write(uint32_t address, uint16_t data)
    {
        // Each cycle, write or read, takes 1 us and is stamped after the step, so the six cycles
        // of an erase command span 6 us and no two cycles share a time.
        now += 1000;
        chip_.WriteCycle(now, address, data);
    }
    void Writes(std::initializer_list<std::pair<uint32_t, uint16_t>> cycles)
    {
        for (const auto& [a, d] : cycles)
            Write(a, d);
    }
    uint16_t Read(uint32_t address)
    {
        now += 1000;
        // A filler that shows up in the caller's comparison if the chip leaves the value alone;
        // the failed expectation below does not stop the test by itself.
        uint16_t value = 0xEEEE;
        EXPECT_TRUE(chip_.ReadCycle(now, address, &value));
        return value;
    }

    std::map<int, int32_t> pins;
    uint64_t now = 0;

private:
    sim::FlashChip& chip_;
};

// Times are short but not zero: 20 us to program a unit and 1 ms to erase the chip. The waits of
// 100 us and of 2 or 3 ms in the tests are chosen to exceed them, so raising a time here means
// raising those too.
sim::FlashChipTraits Traits(uint32_t units, int width = 8)
{
    sim::FlashChipTraits t;
    t.units = units;
    t.width = width;
    t.programNs = 20'000;
    t.chipEraseNs = 1'000'000;
    return t;
}

// ---------------------------------------------------------------------------
// PageFlashChip

TEST(PageFlashChip, APageLoadLandsEveryByteInThePageItsLastByteAddresses)
{
    sim::PageFlashTraits p;
    p.style = sim::PageFlashStyle::PageLoad;
    p.pageUnits = 16;
    sim::PageFlashChip chip(Traits(0x1000), p);
    Bench bench(chip);

    // Three bytes meant for 0x20..0x22, then one at 0x35: the page is 0x30.
    bench.Writes({{0x20, 0x41}, {0x20, 0x11}, {0x21, 0x22}, {0x22, 0x33}, {0x35, 0x44}});
    // No cycle closes the load: the part starts by itself once the writes stop. The read below
    // comes 201 us after the last byte and must still find bit 7 clear.
    bench.Wait(200'000);
    EXPECT_EQ(bench.Read(0) & 0x80, 0x00) << "busy";
    bench.Wait(p.pageProgramNs);
    EXPECT_EQ(bench.Read(0), 0x80) << "the status: done, no error";
    // Only the low four address bits of the earlier bytes count. The page is 0x35 with those bits
    // cleared, 0x30, so the byte sent to 0x20 lands at 0x30 and the one sent to 0x22 at 0x32,
    // while 0x20 itself stays blank.
    EXPECT_EQ(chip.Cell(0x30), 0x11);
    EXPECT_EQ(chip.Cell(0x32), 0x33);
    EXPECT_EQ(chip.Cell(0x35), 0x44);
    EXPECT_EQ(chip.Cell(0x20), 0xFF);
}

TEST(PageFlashChip, APageByteThatDoesNotTakeSetsStatusBit4)
{
    sim::PageFlashTraits p;
    p.style = sim::PageFlashStyle::PageLoad;
    p.pageUnits = 4;
    sim::PageFlashChip chip(Traits(0x1000), p);
    chip.SetStuckBits(0x41, 0x01, 0x01);
    Bench bench(chip);

    // The 0x41 in the first pair is the load command; the stuck cell is the address 0x41 in the
    // third. All four bytes of the page are loaded with 00h, so that cell is the one that cannot
    // reach its value.
    bench.Writes({{0x40, 0x41}, {0x40, 0x00}, {0x41, 0x00}, {0x42, 0x00}, {0x43, 0x00}});
    bench.Wait(p.pageProgramNs + 1000);
    // Bit 7 for done plus bit 4 for the error gives 0x90, where a page that took would give 0x80.
    EXPECT_EQ(bench.Read(0), 0x90);
}

TEST(PageFlashChip, AFinishedStatusPageShowsBit7SetAndBit4ClearUntilTheNextCommand)
{
    sim::PageFlashTraits p;
    p.style = sim::PageFlashStyle::PageStatus;
    p.pageUnits = 8;
    sim::PageFlashChip chip(Traits(0x1000), p);
    // This cell lies in the page 0x100 to 0x107 but is not among the bytes loaded, so it can only
    // turn to FFh if the whole page is erased first.
    chip.SetCell(0x104, 0x00);
    Bench bench(chip);

    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x100, 0x12}, {0x101, 0x34}});
    const uint16_t busy = bench.Read(0x101);
    EXPECT_EQ(busy & 0x80, 0x00);
    bench.Wait(p.pageProgramNs);
    // Still the status and not the data: the cell holds 0x34 by now, which is why the contents are
    // checked through Cell instead of a read.
    EXPECT_EQ(bench.Read(0x101), 0x80);
    EXPECT_EQ(chip.Cell(0x101), 0x34);
    EXPECT_EQ(chip.Cell(0x104), 0xFF) << "the page is erased before it is written";
}

TEST(PageFlashChip, TheChipEraseOfAPartWithAnErasePinNeeds12VThere)
{
    sim::PageFlashTraits p;
    p.erasePin = 12;
    sim::PageFlashChip chip(Traits(0x1000), p);
    chip.SetCell(0x10, 0x00);
    Bench bench(chip);
    const auto erase = [&bench] {
        bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
    };

    // Nothing has been put on pin 12 yet, so it stands at 0 mV and the command is counted as
    // refused.
    erase();
    EXPECT_EQ(chip.erasesRefused, 1);
    // The window has two sides: 11 V and 13 V are as wrong as none.
    for (const int32_t mv : {11'000, 13'000}) {
        bench.Set(12, mv);
        erase();
        EXPECT_EQ(bench.Read(0x10), 0x00) << mv;
    }
    // One refusal with no level, one at 11 V and one at 13 V.
    EXPECT_EQ(chip.erasesRefused, 3);
    bench.Set(12, 12'000);
    erase();
    EXPECT_EQ(bench.Read(0x10) & 0x80, 0x00) << "bit 7 reads 0 while erasing";
    bench.Wait(2'000'000);
    EXPECT_EQ(bench.Read(0x10), 0xFF);
    // The chip remembers the highest level it has sensed, here the 13 V of the loop, although the
    // pin has since gone back to 12 V.
    EXPECT_GT(chip.MaxMillivolts(12), 12'000);
}

TEST(PageFlashChip, TheAaaaPartTakesItsUnlockCyclesOnlyAtItsOwnAddresses)
{
    sim::PageFlashTraits p;
    p.unlockFirst = 0xAAAA;
    p.unlockSecond = 0x5555;
    p.unlockMask = 0xFFFF;
    sim::PageFlashChip chip(Traits(0x20000), p);
    Bench bench(chip);

    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x10, 0x12}});
    // Five times the 20 us a byte needs, so a blank cell means the command was not taken, not that
    // it is still running.
    bench.Wait(100'000);
    EXPECT_EQ(chip.Cell(0x10), 0xFF);
    bench.Writes({{0xAAAA, 0xAA}, {0x5555, 0x55}, {0xAAAA, 0xA0}, {0x10, 0x12}});
    bench.Wait(100'000);
    EXPECT_EQ(bench.Read(0x10), 0x12);
}

// The first unlock cycle counts only at the first unlock address, as the others do.
TEST(PageFlashChip, AFirstUnlockCycleElsewhereStartsNoCommand)
{
    for (const sim::PageFlashStyle style : {sim::PageFlashStyle::BytePolled, sim::PageFlashStyle::PageStatus}) {
        sim::PageFlashTraits p;
        p.style = style;
        p.pageUnits = 4;
        sim::PageFlashChip chip(Traits(0x20000), p);
        chip.SetCell(0x10, 0x00);
        Bench bench(chip);

        // 0x5554 differs from 0x5555 in A0 alone, and the 0x1555 of the next sequence in A14
        // alone, so a comparison that drops either line fails here.
        bench.Writes({{0x5554, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x40, 0x12}});
        bench.Writes({{0x1555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
        // Longer than the 1 ms chip erase. The last three cycles above are a correct unlock
        // followed by 10h, and that must not erase either without the 80h before it.
        bench.Wait(3'000'000);
        EXPECT_EQ(bench.Read(0x40), 0xFF) << static_cast<int>(style);
        EXPECT_EQ(chip.Cell(0x10), 0x00) << static_cast<int>(style);
        EXPECT_EQ(chip.chipErases, 0) << static_cast<int>(style);
    }
}

// ---------------------------------------------------------------------------
// BootBlockFlashChip

// A single-cycle part knows only 10h and 30h 30h for its array: AAh 55h A0h and
// the six-cycle erase do nothing (the six cycles ending 40h still lock).
TEST(BootBlockFlashChip, ASingleCyclePartIgnoresTheUnlockedProgramAndErase)
{
    sim::BootBlockTraits b;
    b.singleCycle = true;
    sim::BootBlockFlashChip chip(Traits(0x40000), b);
    // Serves as the witness for the erase: it stays 00h while the six-cycle command is ignored and
    // turns to FFh once 30h 30h is taken. The program attempts use 0x8000 instead.
    chip.SetCell(0x9000, 0x00);
    Bench bench(chip);

    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x8000, 0x12}});
    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
    bench.Wait(3'000'000);
    EXPECT_EQ(bench.Read(0x8000), 0xFF);
    EXPECT_EQ(chip.Cell(0x9000), 0x00);
    bench.Writes({{0x8000, 0x10}, {0x8000, 0x12}});
    bench.Wait(100'000);
    EXPECT_EQ(bench.Read(0x8000), 0x12);
    // Both cycles go to address 0, yet the cell checked is 0x9000: the command erases the array,
    // not just the block addressed.
    bench.Writes({{0x0000, 0x30}, {0x0000, 0x30}});
    bench.Wait(3'000'000);
    EXPECT_EQ(bench.Read(0x9000), 0xFF);
}

TEST(BootBlockFlashChip, TheReadSequenceSwitchesTheDataProtectionAndItHolds)
{
    sim::BootBlockTraits b;
    b.singleCycle = true;
    sim::BootBlockFlashChip chip(Traits(0x40000), b);
    // Set by hand, so that the test does not depend on the state a new chip starts in.
    chip.dataProtected = true;
    Bench bench(chip);
    // Seven reads whose data is ignored; the addresses alone carry the command. The first six are
    // common to both directions and the last one chooses: 0x041A lifts the protection, 0x040A sets
    // it.
    const auto sequence = [&bench](uint32_t last) {
        for (const uint32_t a : {0x1823u, 0x1820u, 0x1822u, 0x0418u, 0x041Bu, 0x0419u, last})
            bench.Read(a);
    };

    bench.Writes({{0x8000, 0x10}, {0x8000, 0x12}});
    bench.Wait(100'000);
    EXPECT_EQ(chip.Cell(0x8000), 0xFF) << "refused while protected";
    sequence(0x041A);
    EXPECT_FALSE(chip.dataProtected);
    bench.Writes({{0x8000, 0x10}, {0x8000, 0x12}});
    bench.Wait(100'000);
    EXPECT_EQ(bench.Read(0x8000), 0x12);
    sequence(0x040A);
    EXPECT_TRUE(chip.dataProtected);
    // A sequence broken by another read does nothing.
    for (const uint32_t a : {0x1823u, 0x1820u, 0x0000u, 0x1822u, 0x0418u, 0x041Bu, 0x0419u, 0x041Au})
        bench.Read(a);
    // The broken sequence ends in 0x041A, the address that lifts the protection, so the flag would
    // be false here had the stray read at 0x0000 been overlooked.
    EXPECT_TRUE(chip.dataProtected);
}

TEST(BootBlockFlashChip, TheLockoutIsOneTimeAndShowsInBit0AtAddress2)
{
    sim::BootBlockFlashChip chip(Traits(0x40000), {});
    Bench bench(chip);
    // Enters the identification mode with 90h, reads the lock bit at address 2 and leaves with
    // F0h, so that the commands and reads that follow meet the array again.
    const auto lockStatus = [&bench] {
        bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}});
        const uint16_t status = bench.Read(2);
        bench.Write(0, 0xF0);
        return status;
    };

    EXPECT_EQ(lockStatus(), 0x00);
    // The same six cycles as a chip erase but for the last byte, 40h instead of 10h.
    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x40}});
    EXPECT_EQ(lockStatus(), 0x01);
    EXPECT_TRUE(chip.BootLocked());

    // The boot block (the bottom 16 KB) no longer programs or erases.
    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x0100, 0x00}});
    bench.Wait(100'000);
    EXPECT_EQ(chip.Cell(0x0100), 0xFF);
    // SetCell changes the cells directly, past the lock. 0x0200 lies below 0x4000, inside the
    // locked block, and 0x8000 outside it, so one erase command shows both outcomes.
    chip.SetCell(0x0200, 0x00);
    chip.SetCell(0x8000, 0x00);
    bench.Writes({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
    bench.Wait(2'000'000);
    // The value is not used: the read hands the chip a time after the erase, which Cell, taking no
    // time, cannot do.
    bench.Read(0);
    EXPECT_EQ(chip.Cell(0x0200), 0x00);
    EXPECT_EQ(chip.Cell(0x8000), 0xFF);
}

// ---------------------------------------------------------------------------
// MuxEepromChip

TEST(MuxEepromChip, APageWritesAfterTheUnlockAndToggleBit6UntilDone)
{
    sim::MuxEepromChip chip(Traits(0x2000), 32);
    Bench bench(chip);

    bench.Writes({{0x0123, 0x55}});
    EXPECT_EQ(chip.refusedWrites, 1u) << "no write without the unlock";
    // The page at 0x1040 is in the upper 4 KB, so its unlock goes to 1555h and 1AAAh, with A12
    // set.
    bench.Writes({{0x1555, 0xAA}, {0x1AAA, 0x55}, {0x1555, 0xA0}, {0x1040, 0x5A}, {0x1041, 0xA5}});
    const uint16_t first = bench.Read(0x1041);
    const uint16_t second = bench.Read(0x1041);
    EXPECT_NE(first & 0x40, second & 0x40) << "bit 6 toggles while writing";
    bench.Wait(chip.pageNs);
    EXPECT_EQ(bench.Read(0x1041), 0xA5);
    // Read twice on purpose: two equal values show that bit 6 has stopped toggling.
    EXPECT_EQ(bench.Read(0x1041), 0xA5);
    EXPECT_EQ(chip.Cell(0x1040), 0x5A);
}

// Each 4 KB half of a two-decoder part takes the unlock at 555h, AAAh of its
// own (A12) and only its own pages; a one-decoder part takes 5555h, 2AAAh on
// A0-A14.
struct MuxUnlockCase {
    bool oneDecoder;
    uint32_t first;
    uint32_t second;
    // The first of two bytes to load; the second goes to the next address. With 32-byte pages,
    // 0x0FE0 is the last page of the lower half and 0x1000 the first of the upper, so the cases
    // sit on both sides of the A12 boundary.
    uint32_t page;
    bool written;
};

TEST(MuxEepromChip, TakesAPageOnlyAfterTheUnlockItsDecoderKnows)
{
    // clang-format off
    const MuxUnlockCase cases[] = {
        {false, 0x0555, 0x0AAA, 0x0FE0, true},
        {false, 0x1555, 0x1AAA, 0x1000, true},
        {false, 0x0555, 0x0AAA, 0x1000, false}, // the lower half's unlock, an upper page
        {false, 0x1555, 0x1AAA, 0x0FE0, false},
        {false, 0x5555, 0x2AAA, 0x1000, false}, // 0555h, 0AAAh in the other half
        {false, 0x0555, 0x1AAA, 0x0040, false},
        {true,  0x5555, 0x2AAA, 0x0FE0, true},
        {true,  0x5555, 0x2AAA, 0x1000, true},
        {true,  0x0555, 0x0AAA, 0x0040, false},
        {true,  0x1555, 0x1AAA, 0x1000, false},
    };
    // clang-format on
    for (const MuxUnlockCase& c : cases) {
        // Left at its defaults this describes the two-decoder part; the one-decoder rows replace
        // it whole.
        sim::MuxDecode decode;
        if (c.oneDecoder)
            decode = {.unlockFirst = 0x5555, .unlockSecond = 0x2AAA, .unlockMask = 0x7FFF, .halfUnits = 0};
        // A new chip for each row, so the page count below starts from zero and no earlier page
        // can be mistaken for this one.
        sim::MuxEepromChip chip(Traits(0x2000), 32, decode);
        Bench bench(chip);

        bench.Writes({{c.first, 0xAA}, {c.second, 0x55}, {c.first, 0xA0}, {c.page, 0x5A}, {c.page + 1, 0xA5}});
        bench.Wait(200'000);
        // The value is dropped. The read gives the chip a bus cycle after the load has been quiet
        // for 200 us, and the page time is then waited in full before the result is read.
        bench.Read(c.page);
        bench.Wait(chip.pageNs);
        EXPECT_EQ(bench.Read(c.page + 1), c.written ? 0xA5 : 0xFF) << std::hex << c.first << " " << c.page;
        // The count also rules out a page written somewhere other than the address that was read.
        EXPECT_EQ(chip.pagesDone, c.written ? 1u : 0u) << std::hex << c.first << " " << c.page;
    }
}

TEST(MuxEepromChip, TheProtectRegisterKeepsWritesOutOfItsBlocks)
{
    sim::MuxEepromChip chip(Traits(0x2000), 32);
    Bench bench(chip);

    bench.Writes({{0x555, 0xAA}, {0xAAA, 0x55}, {0x555, 0xA0}, {0x555, 0xAA}, {0xAAA, 0xC0}, {0x0FF, 0x81}});
    // Bits 0 and 7 of the mask. The 8 KB split over eight bits gives blocks of 1 KB, so 0x0010
    // falls in block 0 and 0x1C10 in block 7, both kept, while 0x0810 falls in block 2 and is
    // written.
    EXPECT_EQ(chip.protectMask, 0x81);
    bench.Wait(chip.pageNs);
    for (const uint32_t a : {0x0010u, 0x1C10u, 0x0810u}) {
        // Carries A12 of the target into the unlock addresses, so that the half owning the page
        // sees them: 0x1C10 gives 0x1555 and 0x1AAA. Without it a page could stay blank for want
        // of an unlock and not because of the mask.
        const uint32_t half = a & 0x1000;
        bench.Writes({{half | 0x555, 0xAA}, {half | 0xAAA, 0x55}, {half | 0x555, 0xA0}, {a, 0x00}});
        bench.Wait(chip.pageNs + 200'000);
        bench.Read(a);
    }
    EXPECT_EQ(chip.Cell(0x0010), 0xFF);
    EXPECT_EQ(chip.Cell(0x1C10), 0xFF);
    EXPECT_EQ(chip.Cell(0x0810), 0x00);
}

// ---------------------------------------------------------------------------
// The images

// A chip that notes every write cycle.
class CycleChip final : public sim::BusChip {
public:
    CycleChip() : BusChip(32, {32}, {16}) {}
    const char* Name() const override { return "cycles"; }
    int BusWidth() const override { return 8; }
    // Keeps the cycles in order and drops their time, so the tests compare addresses and data but
    // not pace.
    void WriteCycle(uint64_t, uint32_t address, uint16_t data) override { writes.push_back({address, data}); }
    bool ReadCycle(uint64_t, uint32_t, uint16_t* value) override
    {
        *value = 0x80;
        return true;
    }
    std::vector<std::pair<uint32_t, uint16_t>> writes;
};

class JedecPageImageTest : public ::testing::Test {
protected:
    // The socket takes ownership of the chip; the plain pointer kept here is for looking at its
    // writes and is good only while the chip stays in the module.
    JedecPageImageTest() : image(sim::CreateJedecPageImage({}))
    {
        image->Attach(module);
        chip = static_cast<CycleChip*>(module.Socket().InsertCentred(std::make_unique<CycleChip>()));
    }
    void Write(int reg, int value) { image->Write(reg, static_cast<uint8_t>(value)); }
    /// Loads `bytes` into the FIFO and starts the engine for `count` bytes at 0140h.
    void Page(std::initializer_list<int> bytes, int count)
    {
        Write(R::kEngineMode, R::kModeFifoEmpty);
        for (const int b : bytes)
            Write(R::kFifo, b);
        Write(R::kAddressLow, 0x40);
        Write(R::kAddressMid, 0x01);
        Write(R::kControlPattern, R::kPageStart);
        Write(R::kCountHigh, 0);
        // The count goes last, low byte after high, when the bytes, the address and the pattern
        // are already in place. The tests look at the chip's cycles straight after this write.
        Write(R::kCountLow, count);
    }
    using R = sim::JedecPageRegisters;
    using Writes = std::vector<std::pair<uint32_t, uint16_t>>;

    // Declared before the image attached to it, so the image is destroyed first, while the module
    // still exists.
    sim::SimModule module;
    std::unique_ptr<sim::SimImage> image;
    CycleChip* chip = nullptr;
};

TEST_F(JedecPageImageTest, APageOfNBytesTakesNPlusOneFifoWrites)
{
    EXPECT_STREQ(image->ClassName(), "jedecpage");
    // The last byte goes in twice: the fourth FIFO write only pushes the third byte out of the
    // latch and makes no cycle of its own.
    Page({0x11, 0x22, 0x33, 0x33}, 3);
    EXPECT_EQ(chip->writes, (Writes{{0x140, 0x11}, {0x141, 0x22}, {0x142, 0x33}}));
    EXPECT_EQ(image->Read(R::kEngineBusy), 0x01);

    // The last byte written once stays in the latch: the engine runs dry.
    chip->writes.clear();
    Page({0x11, 0x22, 0x33}, 3);
    EXPECT_EQ(chip->writes, (Writes{{0x140, 0x11}, {0x141, 0x22}}));
}

TEST_F(JedecPageImageTest, CommandsGoOutAtHalfTheAddressRegisters)
{
    Write(R::kControlPattern, R::kCommands);
    Write(R::kAddressLow, 0xAA);
    Write(R::kAddressMid, 0xAA);
    Write(R::kBus, 0xAA);
    Write(R::kAddressLow, 0x54);
    Write(R::kAddressMid, 0x55);
    Write(R::kBus, 0x55);
    // The registers hold 0xAAAA and then 0x5554, and half of each is the 0x5555 and 0x2AAA the
    // chip sees. Each write to the bus register makes one cycle at the address set before it.
    EXPECT_EQ(chip->writes, (Writes{{0x5555, 0xAA}, {0x2AAA, 0x55}}));
    // Not under 85h: no cycle.
    Write(R::kControlPattern, R::kIdle);
    Write(R::kBus, 0xA0);
    EXPECT_EQ(chip->writes.size(), 2u);
}

TEST(MuxImages, NameTheirClasses)
{
    EXPECT_STREQ(sim::CreateMux8C64AImage({})->ClassName(), "mux8c64a");
    EXPECT_STREQ(sim::CreateMux8C64BImage({})->ClassName(), "mux8c64b");
}

// ---------------------------------------------------------------------------
// The factory

TEST(MakeFlashPageChip, BuildsThePartOfEachRowAndRefusesOthers)
{
    // One record serves the whole test, and the rows change only its algorithm and word width;
    // size, package and page size carry over to the checks after the loop.
    DeviceRecord d;
    d.DeviceSize = 0x20000;
    d.PackageIndex = 24;
    d.PageSize = 128;
    // clang-format off
    const struct { int algorithm; bool page; bool boot; bool mux; } rows[] = {
        {20, true, false, false}, {23, true, false, false}, {24, true, false, false}, {42, true, false, false},
        {40, false, true, false}, {41, false, true, false}, {8, false, false, true}, {9, false, false, true},
    };
    // clang-format on
    for (const auto& r : rows) {
        d.AlgorithmNumber = r.algorithm;
        d.WordWidth = r.algorithm == 41 ? 16 : 8;
        const std::unique_ptr<sim::SimChip> chip = sim::MakeFlashPageChip(d);
        ASSERT_NE(chip, nullptr) << r.algorithm;
        // Each row has one flag set, so the three casts together show that the chip is of its own
        // class and of neither other one.
        EXPECT_EQ(dynamic_cast<sim::PageFlashChip*>(chip.get()) != nullptr, r.page) << r.algorithm;
        EXPECT_EQ(dynamic_cast<sim::BootBlockFlashChip*>(chip.get()) != nullptr, r.boot) << r.algorithm;
        EXPECT_EQ(dynamic_cast<sim::MuxEepromChip*>(chip.get()) != nullptr, r.mux) << r.algorithm;
    }
    d.AlgorithmNumber = 21;
    EXPECT_EQ(sim::MakeFlashPageChip(d), nullptr);
    // Row 27 without an adapter puts 12 V on socket pin 1, which a 40-pin part
    // does not reach.
    d.AlgorithmNumber = 27;
    EXPECT_EQ(sim::MakeFlashPageChip(d), nullptr);
    d.AdapterCode = 'Q';
    const auto chip = sim::MakeFlashPageChip(d);
    ASSERT_NE(chip, nullptr);
    // The cast to a reference throws if the part is of another class, so the pin is never read
    // from the wrong type.
    EXPECT_EQ(dynamic_cast<sim::PageFlashChip&>(*chip).Page().erasePin, 12);
}

} // namespace
} // namespace velora
