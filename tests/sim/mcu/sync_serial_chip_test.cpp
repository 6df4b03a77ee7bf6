// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bit-serial microcontroller with the socket levels and its line set by
// hand: the preamble it counts before its dialogue, the register writes that
// open its memory, and what a memory byte needs to program.
#include "sim/mcu/sync_serial_chip.h"

#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velora {
namespace {

constexpr int kVppPin = 1;

class SyncSerialChipTest : public ::testing::Test {
protected:
    SyncSerialChipTest() : chip(0x80, 28, {28}, {14}, kVppPin) {}

    void PowerUp(bool controlUp = false)
    {
        chip.Control(controlUp);
        view.vcc = 0;
        chip.Sense(view);
        view.vcc = 5000;
        chip.Sense(view);
    }
    void Clocks(int n)
    {
        for (int i = 0; i < n; ++i)
            chip.ClockFall(false, now += 1000);
    }
    void Preamble(int before, int after)
    {
        Clocks(before);
        chip.Control(true);
        Clocks(after);
    }
    uint8_t Exchange(uint8_t b)
    {
        uint8_t answer = 0;
        for (int i = 0; i < 8; ++i) {
            chip.ClockFall((b >> i) & 1, now += 1000);
            answer = static_cast<uint8_t>(answer | (chip.DataOut() ? 1 : 0) << i);
        }
        return answer;
    }
    /// A register write; the answers to its prefix, address and data byte.
    std::vector<uint8_t> Write(uint8_t reg, uint8_t value)
    {
        std::vector<uint8_t> answers{Exchange(0x0D)};
        Clocks(5);
        answers.push_back(Exchange(reg));
        Clocks(5 + 13);
        answers.push_back(Exchange(value));
        Clocks(5);
        return answers;
    }
    /// The dialogue's register writes, with the answers the part gave.
    std::vector<uint8_t> Dialogue(uint8_t modeByte)
    {
        std::vector<uint8_t> answers;
        for (const auto& [reg, value] : {std::pair<uint8_t, uint8_t>{0xC5, modeByte}, {0xC8, 0x00}, {0xD8, 0xFE}})
            for (const uint8_t a : Write(reg, value))
                answers.push_back(a);
        return answers;
    }
    void ProgramByte(uint8_t k, uint8_t b, uint64_t waitNs)
    {
        Exchange(0x0D);
        Clocks(5);
        Exchange(k);
        Clocks(5);
        Exchange(b);
        Clocks(5);
        now += waitNs;
        Clocks(13);
    }

    test::FakeChipView view;
    sim::SyncSerialChip chip;
    uint64_t now = 0;
};

TEST_F(SyncSerialChipTest, AnswersItsDialogueOnlyAfterTheExactPreamble)
{
    const std::vector<uint8_t> kRight = {0xFF, 0x00, 0x80, 0x00, 0x03, 0x00, 0x00, 0x06, 0xFE};
    struct Case {
        int Before;
        int After;
        bool Opens;
    };
    for (const Case c : {Case{49, 2088, true}, Case{49, 2087, false}, Case{49, 2089, false}, Case{48, 2089, false},
                         Case{50, 2087, false}}) {
        PowerUp();
        Preamble(c.Before, c.After);
        const std::vector<uint8_t> answers = Dialogue(0x80);
        EXPECT_EQ(answers == kRight, c.Opens) << c.Before << " " << c.After;
        EXPECT_EQ(chip.Open(), c.Opens) << c.Before << " " << c.After;
    }
    // A control line already up at power-up gives the part no edge to count from.
    PowerUp(true);
    Preamble(49, 2088);
    EXPECT_NE(Dialogue(0x80), kRight);

    // Another type's mode byte is refused and the count of writes shows it.
    PowerUp();
    Preamble(49, 2088);
    const std::vector<uint8_t> answers = Dialogue(0x04);
    EXPECT_EQ(answers[4], 0x00);
    EXPECT_FALSE(chip.Open());
}

TEST_F(SyncSerialChipTest, AMemoryByteProgramsWithVppAndItsMillisecond)
{
    PowerUp();
    Preamble(49, 2088);
    Dialogue(0x80);
    Write(0xC9, 0x20);
    ProgramByte(0x40, 0x5A, 1'000'000);
    EXPECT_FALSE(chip.Programmed(0x800)) << "no programming voltage";
    view.mv[kVppPin] = 12750;
    chip.Sense(view);
    ProgramByte(0x41, 0x5A, 0);
    EXPECT_FALSE(chip.Programmed(0x801)) << "no programming time";
    ProgramByte(0x42, 0x5A, 1'000'000);
    EXPECT_TRUE(chip.Programmed(0x802));
    EXPECT_EQ(chip.Cell(0x802), 0x5A);

    // A power cycle starts the part afresh: closed until its dialogue again.
    PowerUp();
    Preamble(49, 2088);
    Write(0xC9, 0x20);
    ProgramByte(0x43, 0x5A, 1'000'000);
    EXPECT_FALSE(chip.Programmed(0x803));
}

} // namespace
} // namespace velora
