// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/bus_image.h"

#include "sim/bus_chip.h"
#include "sim/memory/flash_images.h"
#include "sim/sim_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velora {
namespace {

// A chip that notes every write cycle and answers reads with `answer` (or not
// at all).
class CycleChip final : public sim::BusChip {
public:
    explicit CycleChip(int width) : BusChip(32, {32}, {16}), width_(width) {}
    const char* Name() const override { return "cycles"; }
    int BusWidth() const override { return width_; }
    void WriteCycle(uint64_t, uint32_t address, uint16_t data) override { writes.push_back({address, data}); }
    // The address is noted even when the chip does not drive, so `reads` counts the cycles that
    // reached it.
    bool ReadCycle(uint64_t, uint32_t address, uint16_t* value) override
    {
        reads.push_back(address);
        *value = answer;
        return drives;
    }

    struct Write {
        uint32_t address;
        uint16_t data;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    std::vector<uint32_t> reads;
    uint16_t answer = 0;
    bool drives = true;

private:
    int width_;
};

class PatternBusImageTest : public ::testing::Test {
protected:
    // The socket owns the chip. The returned reference stays good only while that chip is in
    // place, and the cast holds because the chip inserted here is a CycleChip.
    CycleChip& Load(std::unique_ptr<sim::SimImage> created, int width = 8)
    {
        image = std::move(created);
        image->Attach(module);
        return *static_cast<CycleChip*>(module.Socket().InsertCentred(std::make_unique<CycleChip>(width)));
    }
    // Registers 0 to 2 take the address low byte first: 0x12345 goes in as 0x45, 0x23, 0x01.
    void Counter(uint32_t address)
    {
        for (int i = 0; i < 3; ++i)
            image->Write(i, static_cast<uint8_t>(address >> (8 * i)));
    }

    // Declared before `image`, so that it is destroyed after the image that is attached to it.
    sim::SimModule module;
    std::unique_ptr<sim::SimImage> image;
};

TEST_F(PatternBusImageTest, TheUnlockCyclesGoToTheirAddressesAndTheByteToTheCounter)
{
    CycleChip& chip = Load(sim::CreateJedecFlash8Image({}));
    Counter(0x12345);
    image->Write(4, 0xDD);
    for (const uint8_t b : {0xAA, 0x55, 0xA0, 0x5A, 0xAA, 0x55, 0x80})
        image->Write(6, b);
    // The unlock addresses keep bit 16 of the counter, hence 0x15555 and 0x12AAA. The byte after
    // A0h is data and goes to the counter's own address, and the AAh after it starts a new
    // sequence.
    const std::vector<CycleChip::Write> expected{{0x15555, 0xAA}, {0x12AAA, 0x55}, {0x15555, 0xA0}, {0x12345, 0x5A},
                                                 {0x15555, 0xAA}, {0x12AAA, 0x55}, {0x15555, 0x80}};
    EXPECT_EQ(chip.writes, expected);
}

TEST_F(PatternBusImageTest, SectorFlashExpandsOnlyWhileRegister8Holds08h)
{
    CycleChip& chip = Load(sim::CreateSectorFlashImage({}));
    Counter(0x00777);
    image->Write(4, 0xDD);
    image->Write(8, 0x04);
    image->Write(6, 0xAA);
    image->Write(8, 0x08);
    image->Write(6, 0xAA);
    // The same AAh goes to the bare counter while register 8 holds 04h and to the unlock address
    // once it holds 08h.
    const std::vector<CycleChip::Write> expected{{0x00777, 0xAA}, {0x05555, 0xAA}};
    EXPECT_EQ(chip.writes, expected);
}

TEST_F(PatternBusImageTest, APatternTheClassDoesNotListLeavesTheBusAlone)
{
    CycleChip& chip = Load(sim::CreateStatusFlash8Image({}));
    // Any value other than the floating 0xFF will do: it shows whether a read reached the chip.
    chip.answer = 0x12;
    image->Write(4, 0x9D); // a pattern of another class
    image->Write(6, 0x40);
    EXPECT_TRUE(chip.writes.empty());
    EXPECT_EQ(image->Read(6), 0xFF) << "the floating level";
    EXPECT_TRUE(chip.reads.empty());
    image->Write(4, 0xDF);
    EXPECT_EQ(image->Read(6), 0x12);
}

TEST_F(PatternBusImageTest, SteppingReadsStepTheCounterOnlyWithRegister5Bit0)
{
    CycleChip& chip = Load(sim::CreateStatusFlash8Image({}));
    // The start value makes the first step carry into the third address byte.
    Counter(0x0FFFF);
    image->Write(4, 0xDB);
    image->Read(6);
    image->Write(5, 0x01);
    image->Read(6);
    image->Read(6);
    image->Write(4, 0xDF);
    image->Read(6);
    // The first read leaves the counter alone, as register 5 is still 0. The next two each use the
    // address and then step it, so the last read finds 0x10001.
    EXPECT_EQ(chip.reads, (std::vector<uint32_t>{0x0FFFF, 0x0FFFF, 0x10000, 0x10001}));
}

TEST_F(PatternBusImageTest, BytePairsReadAWordAsTwoBytesOfAByteModePart)
{
    CycleChip& chip = Load(sim::CreateStatusFlash16Image({}));
    Counter(0x01000);
    image->Write(5, 0x07);
    image->Write(4, 0x0B);
    for (int n = 0; n < 4; ++n)
        image->Read(6);
    image->Write(4, 0x0F);
    image->Read(6);
    // Word 0x1000 is bytes 0x2000 and 0x2001. Four reads take two words and leave the counter at
    // 0x1002, whose low byte is at 0x2004.
    EXPECT_EQ(chip.reads, (std::vector<uint32_t>{0x2000, 0x2001, 0x2002, 0x2003, 0x2004}));
}

TEST_F(PatternBusImageTest, WordClassesStrikeOnTheirWriteRegisterAndReadOnTheirReadRegister)
{
    CycleChip& block = Load(sim::CreateBlockFlash16Image({}), 16);
    block.answer = 0xA55A;
    image->Write(4, 0x09);
    // Register 7 only holds the high byte; the write to register 6 adds the low byte and runs the
    // one bus cycle with 0x1234.
    image->Write(7, 0x12);
    EXPECT_TRUE(block.writes.empty());
    image->Write(6, 0x34);
    EXPECT_EQ(block.writes, (std::vector<CycleChip::Write>{{0, 0x1234}}));
    image->Write(4, 0x03);
    // For reads the roles are swapped: register 7 runs the cycle and gives the high byte, and
    // register 6 then hands out the low byte of that same cycle. Reading register 6 first would
    // not fit this order.
    EXPECT_EQ(image->Read(7), 0xA5);
    EXPECT_EQ(image->Read(6), 0x5A);
    EXPECT_EQ(block.reads.size(), 1u) << "one cycle for both bytes";
}

// Gang sockets that the mask picks each answer for themselves: lines they all
// drive alike read that level, a line they fight over reads the level fewer of
// them drive, and a tie reads low and high in turn.
TEST_F(PatternBusImageTest, AGangReadShowsTheSocketsThatDisagree)
{
    image = sim::CreateFlash12v8Image({});
    image->Attach(module);
    module.Gang().fitted = true;
    const uint16_t answers[3] = {0xF0, 0x3C, 0x0F};
    for (int s = 0; s < 3; ++s) {
        auto chip = std::make_unique<CycleChip>(8);
        chip->answer = answers[s];
        module.Gang().Insert(s, std::move(chip));
    }
    image->Write(4, 0x8F);
    // A clear bit in register 3 picks its socket: 0xFB has only bit 2 clear.
    image->Write(3, 0xFB); // socket 2 alone
    EXPECT_EQ(image->Read(6), 0x0F);
    image->Write(3, 0xF8); // all three: each line as the one socket that differs
    // Bits 7 and 6 are high in socket 0 alone, bits 1 and 0 in socket 2 alone, so they read 1.
    // Each of bits 5 to 2 is low in just one socket and reads 0, which gives 0xC3.
    EXPECT_EQ(image->Read(6), 0xC3);
    image->Write(3, 0xFC); // sockets 0 and 1 tie on bits 2, 3, 6, 7
    // 0xF0 and 0x3C agree on bits 5 and 4 (high) and on 1 and 0 (low). The tied bits 0xCC come low
    // first, giving 0x30, then high, giving 0xFC.
    EXPECT_EQ(image->Read(6), 0x30);
    EXPECT_EQ(image->Read(6), 0xFC);
    EXPECT_EQ(image->Read(6), 0x30);
    image->Write(3, 0xFF); // none: the floating level
    EXPECT_EQ(image->Read(6), 0xFF);
}

// One socket of a gang that holds another byte than the rest: a read over every
// socket gives that socket's byte, whichever socket and whichever bits differ.
TEST_F(PatternBusImageTest, AReadOverEveryGangSocketShowsTheOneThatDiffers)
{
    image = sim::CreateFlash12v8Image({});
    image->Attach(module);
    module.Gang().fitted = true;
    constexpr uint16_t kData = 0x5A;
    struct Case {
        int sockets;
        int odd;
        uint16_t oddValue;
    };
    // Each case has at least three sockets, since with two a difference would be a tie. The odd
    // values differ from 0x5A in a single bit (0x5B, 0x1A, 0xDA), in several, or in all eight
    // (0xA5).
    const Case cases[] = {{3, 0, 0xFF}, {3, 1, 0x00}, {3, 2, 0x5B}, {4, 3, 0x1A}, {8, 5, 0xDA}, {4, 0, 0xA5}};
    for (const Case& c : cases) {
        for (int s = 0; s < 8; ++s) {
            if (s >= c.sockets) {
                // Chips of the case before would otherwise stay and be outvoted or tie: the
                // four-socket case follows the one with eight.
                module.Gang().Insert(s, nullptr);
                continue;
            }
            auto chip = std::make_unique<CycleChip>(8);
            chip->answer = s == c.odd ? c.oddValue : kData;
            module.Gang().Insert(s, std::move(chip));
        }
        image->Write(4, 0x8F);
        // This picks all eight sockets; the empty ones must not count as drivers.
        image->Write(3, 0x00);
        EXPECT_EQ(image->Read(6), c.oddValue) << c.sockets << " sockets, socket " << c.odd;
        image->Write(3, static_cast<uint8_t>(1u << c.odd)); // every socket but the odd one
        EXPECT_EQ(image->Read(6), kData) << "the others agree";
    }
}

} // namespace
} // namespace velora
