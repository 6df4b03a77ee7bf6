// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial PROM chip models on their own, driven through a fake view of the
// socket: the OTP cells move only away from their erased level and only under a
// counted pulse, the Microwire part decodes its instructions, the NOVRAM keeps
// its EEPROM apart from its RAM.
#include "sim/memory/serial_prom_chips.h"

#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velora::test {
namespace {

using sim::SerialPromTraits;

// ---------------------------------------------------------------------------
// BitSerialOtpChip: pins 1 data, 2 output enable, 5 pulse, 6 clock, 7 reset,
// 4 Vpp.

class BitSerialOtp : public ::testing::Test {
protected:
    BitSerialOtp() : chip(Traits(), Wiring(), 12000, 13000, 180'000)
    {
        Sense();
        ResetCounter();
    }
    void ResetCounter()
    {
        Set(12, 5000);
        Set(12, 0);
    }

    static SerialPromTraits Traits()
    {
        SerialPromTraits t;
        t.pinCount = 18;
        t.vccPins = {14};
        t.gndPins = {5};
        t.units = 4;
        return t;
    }
    static sim::BitSerialOtpWiring Wiring()
    {
        sim::BitSerialOtpWiring w;
        w.data = 6;
        w.outputEnable = 7;
        w.pulse = 10;
        w.clock = 11;
        w.reset = 12;
        w.vpp = 4;
        return w;
    }
    void Sense() { chip.Sense(view); }
    void Set(int pin, int32_t mv)
    {
        view.mv[pin] = mv;
        Sense();
    }
    /// A pulse of `us` with `vppMv` on the Vpp pin and the data pin at `data`.
    void Pulse(uint64_t us, int32_t vppMv, bool data)
    {
        Set(7, 5000); // output enable high: the programmer drives data
        Set(6, data ? 5000 : 0);
        Set(4, vppMv);
        Set(10, 5000);
        view.now += us * 1000;
        Set(10, 0);
        Set(4, 5000);
    }

    FakeChipView view;
    sim::BitSerialOtpChip chip;
};

TEST_F(BitSerialOtp, ABitBurnsOnlyUnderACountedPulse)
{
    Pulse(200, 5000, false);  // no programming voltage
    Pulse(100, 12500, false); // too short
    Pulse(200, 11500, false); // below the window
    Pulse(200, 13500, false); // above it
    EXPECT_TRUE(chip.IsBlank());
    EXPECT_EQ(chip.refusedPulses, 4u);
    Pulse(200, 12500, false);
    EXPECT_EQ(chip.Cell(0), 0xFEu);
    EXPECT_EQ(chip.countedPulses, 1u);
    // A 1 leaves the bit as it is: nothing moves back towards erased.
    Pulse(200, 12500, true);
    EXPECT_EQ(chip.Cell(0), 0xFEu);
}

// Powered up, the counter stands anywhere but at bit 0: only the reset pulse
// brings it there, so a pass without it burns the wrong bit.
TEST_F(BitSerialOtp, CounterNeedsItsResetAfterPowerUp)
{
    view.vcc = 0;
    Sense();
    view.vcc = 5000;
    Sense();
    EXPECT_NE(chip.Counter(), 0u);
    Pulse(200, 12500, false);
    EXPECT_EQ(chip.Cell(0) & 0x01u, 0x01u) << "bit 0 burned without the counter reset";
    EXPECT_FALSE(chip.IsBlank());
    ResetCounter();
    EXPECT_EQ(chip.Counter(), 0u);
}

TEST_F(BitSerialOtp, CounterNamesTheBitTheChipDrives)
{
    chip.SetCell(1, 0x04);
    Set(7, 0); // output enable low
    for (int i = 0; i < 10; ++i) {
        Set(11, 5000);
        Set(11, 0);
    }
    EXPECT_EQ(chip.Counter(), 10u);
    EXPECT_EQ(chip.Output(6).drive, sim::Drive::High); // bit 2 of byte 1
    Set(12, 5000);
    Set(12, 0);
    EXPECT_EQ(chip.Counter(), 0u);
    EXPECT_EQ(chip.Output(6).drive, sim::Drive::High); // bit 0 of byte 0, erased
    Set(7, 5000);
    EXPECT_EQ(chip.Output(6).drive, sim::Drive::None);
}

// ---------------------------------------------------------------------------
// MicrowireEeprom: a 64-word part with a 6-bit address field.

class Microwire : public ::testing::Test {
protected:
    Microwire() : chip(Traits(), 6, 2'000'000) { chip.Sense(view); }

    static SerialPromTraits Traits()
    {
        SerialPromTraits t;
        t.units = 64;
        t.unitBits = 16;
        return t;
    }
    void Bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            last = chip.Clock(((value >> i) & 1) != 0, now);
    }
    void Instruction(uint32_t opcode, uint32_t address)
    {
        chip.Select(true, now);
        Bits(1, 1);
        Bits(opcode, 2);
        Bits(address, 6);
    }
    uint32_t ReadWord(uint32_t address)
    {
        Instruction(2, address);
        EXPECT_FALSE(last) << "the dummy 0";
        uint32_t word = 0;
        for (int i = 0; i < 16; ++i)
            word = word << 1 | (chip.Clock(false, now) ? 1 : 0);
        chip.Select(false, now);
        return word;
    }

    FakeChipView view;
    sim::MicrowireEeprom chip;
    uint64_t now = 0;
    bool last = true;
};

TEST_F(Microwire, WritesOnlyAfterWriteEnableAndShowsReadyOnDataOut)
{
    Instruction(1, 5);
    Bits(0x1234, 16);
    chip.Select(false, now);
    EXPECT_EQ(chip.Cell(5), 0xFFFFu) << "written without write enable";

    Instruction(0, 0x30); // 00 11xxxx: write enable
    chip.Select(false, now);
    EXPECT_TRUE(chip.WriteEnabled());
    Instruction(1, 5);
    Bits(0x1234, 16);
    chip.Select(false, now);
    EXPECT_EQ(chip.Cell(5), 0x1234u);
    chip.Select(true, now);
    EXPECT_FALSE(chip.DataOut(now)) << "busy";
    now += 2'000'000;
    EXPECT_TRUE(chip.DataOut(now)) << "ready";
    chip.Select(false, now);
    EXPECT_EQ(ReadWord(5), 0x1234u);

    Instruction(3, 5); // erase
    chip.Select(false, now);
    now += 2'000'000;
    EXPECT_EQ(ReadWord(5), 0xFFFFu);
}

// With its organisation lines at other levels the part is not in the word
// organisation the instructions are meant for: it takes none of them.
TEST_F(Microwire, TakesNoInstructionOutsideItsWordOrganisation)
{
    chip.Organisation(0x06); // the 10-bit part's levels, not this part's
    Instruction(0, 0x30);
    chip.Select(false, now);
    EXPECT_FALSE(chip.WriteEnabled());
    chip.Organisation(0x02);
    Instruction(0, 0x30);
    chip.Select(false, now);
    EXPECT_TRUE(chip.WriteEnabled());
}

TEST_F(Microwire, WriteEnableIsLostWithTheSupply)
{
    Instruction(0, 0x30);
    chip.Select(false, now);
    view.vcc = 0;
    chip.Sense(view);
    view.vcc = 5000;
    chip.Sense(view);
    EXPECT_FALSE(chip.WriteEnabled());
}

// A word whose write cycle the supply cuts keeps its old value; one written to
// the end of its cycle keeps the new one.
TEST_F(Microwire, ASupplyCutDuringTheWriteCycleLeavesTheWordAsItWas)
{
    auto writeThenPowerCycle = [this](uint32_t word, uint64_t afterNs) {
        Instruction(0, 0x30);
        chip.Select(false, now);
        Instruction(1, 5);
        Bits(word, 16);
        chip.Select(false, now);
        view.PowerCycle(chip, now + afterNs);
        now = view.now;
    };
    writeThenPowerCycle(0x1234, 2'000'000);
    EXPECT_EQ(chip.Cell(5), 0x1234u);
    writeThenPowerCycle(0xABCD, 1'000'000); // half of the 2 ms cycle
    EXPECT_EQ(chip.Cell(5), 0x1234u);
    EXPECT_EQ(chip.CutWrites(), 1);
    EXPECT_EQ(ReadWord(5), 0x1234u);
}

// ---------------------------------------------------------------------------
// SerialNovramChip: pins 1 select, 2 clock, 3 data in, 4 data out, 6 recall,
// 7 store.

class Novram : public ::testing::Test {
protected:
    Novram() : chip(Traits(), sim::PinSerialWiring{}, 8'000'000)
    {
        view.mv = {{6, 5000}, {7, 5000}};
        chip.Sense(view);
    }
    static SerialPromTraits Traits()
    {
        SerialPromTraits t;
        t.units = 16;
        t.unitBits = 16;
        return t;
    }
    void Set(int pin, bool high)
    {
        view.mv[pin] = high ? 5000 : 0;
        chip.Sense(view);
    }
    void Byte(uint32_t v, int bits = 8)
    {
        for (int i = 0; i < bits; ++i) {
            Set(3, (v >> i) & 1);
            Set(2, true);
            Set(2, false);
        }
    }
    void Command(uint32_t instruction, uint32_t data = 0, int dataBits = 0)
    {
        Set(1, true);
        Byte(instruction);
        Byte(data, dataBits);
        Set(1, false);
    }
    void StorePulse(uint64_t us)
    {
        Set(7, false);
        view.now += us * 1000;
        Set(7, true);
    }

    FakeChipView view;
    sim::SerialNovramChip chip;
};

TEST_F(Novram, StoresTheRamOnlyWithWriteEnableAndALongEnoughPulse)
{
    Command(0x21); // write enable
    Command((3 * 2) | 0xC1, 0xBEEF, 16);
    EXPECT_EQ(chip.Ram(3), 0xBEEFu);
    EXPECT_EQ(chip.Eeprom(3), 0xFFFFu);
    StorePulse(1000); // too short
    EXPECT_EQ(chip.stores, 0u);
    StorePulse(10'000);
    EXPECT_EQ(chip.stores, 1u);
    EXPECT_EQ(chip.Eeprom(3), 0xBEEFu);
    // The store cleared write enable.
    Command((3 * 2) | 0xC1, 0x1111, 16);
    EXPECT_EQ(chip.Ram(3), 0xBEEFu);
}

TEST_F(Novram, RecallBringsTheEepromBackAfterThePowerWasOff)
{
    chip.SetCell(7, 0x1357);
    view.vcc = 0;
    chip.Sense(view);
    view.vcc = 5000;
    chip.Sense(view);
    EXPECT_EQ(chip.Ram(7), 0u);
    Set(6, false);
    Set(6, true);
    EXPECT_EQ(chip.Ram(7), 0x1357u);
    EXPECT_EQ(chip.recalls, 1u);
}

} // namespace
} // namespace velora::test
