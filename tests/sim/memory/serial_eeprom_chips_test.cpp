// SPDX-License-Identifier: GPL-3.0-or-later
//
// The serial EEPROM models driven from the bus engines directly: what the chips
// make of starts, stops, bytes and selects, and the line rules of the engines.
#include "sim/memory/serial_eeprom_chips.h"

#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <vector>

namespace velora::sim {
namespace {

using FakeView = velora::test::FakeChipView;

// A two-wire master as the program's modules use the engine.
class TwoWireBench {
public:
    explicit TwoWireBench(TwoWireSlave& chip) : chip_(chip) {}

    void Start()
    {
        master_.SetLines(&chip_, false, true, t);
        master_.SetLines(&chip_, true, true, t);
        master_.SetLines(&chip_, true, false, t);
        master_.SetLines(&chip_, false, false, t);
    }
    void Stop()
    {
        master_.SetLines(&chip_, false, false, t);
        master_.SetLines(&chip_, true, false, t);
        master_.SetLines(&chip_, true, true, t);
        master_.SetLines(&chip_, false, true, t);
    }
    /// Eight clocks out; true when the chip acknowledged.
    bool Send(uint8_t value)
    {
        master_.Run(&chip_, 8, true, value, t);
        const bool ack = !master_.DataLevel(&chip_);
        master_.Run(&chip_, 1, false, 0, t);
        return ack;
    }
    bool Send(std::initializer_list<uint8_t> bytes)
    {
        bool all = true;
        for (const uint8_t b : bytes)
            all = Send(b) && all;
        return all;
    }
    /// Eight clocks in, then the master's acknowledge (or its refusal).
    uint8_t Receive(bool acknowledge)
    {
        const uint8_t value = master_.Run(&chip_, 8, false, 0, t);
        master_.Run(&chip_, 1, acknowledge, 0, t);
        return value;
    }
    TwoWireMaster& Master() { return master_; }

    uint64_t t = 0;

private:
    TwoWireSlave& chip_;
    TwoWireMaster master_;
};

TwoWireEepromTraits Small24C02()
{
    TwoWireEepromTraits t;
    t.sizeBytes = 256;
    t.pageBytes = 8;
    t.writeNs = 1'000'000;
    return t;
}

class TwoWireChip : public ::testing::Test {
protected:
    explicit TwoWireChip(TwoWireEepromTraits traits = Small24C02()) : chip(traits), bus(chip) { chip.Sense(view); }

    void Write(uint8_t select, std::initializer_list<uint8_t> bytes)
    {
        bus.Start();
        EXPECT_TRUE(bus.Send(select));
        EXPECT_TRUE(bus.Send(bytes));
        bus.Stop();
        bus.t += 10'000'000;
    }

    FakeView view;
    TwoWireEeprom chip;
    TwoWireBench bus;
};

TEST_F(TwoWireChip, PageWriteRollsOverInsideItsPage)
{
    Write(0xA0, {0x06, 1, 2, 3, 4});
    EXPECT_EQ(chip.Cell(0x06), 1);
    EXPECT_EQ(chip.Cell(0x07), 2);
    EXPECT_EQ(chip.Cell(0x00), 3);
    EXPECT_EQ(chip.Cell(0x01), 4);
    EXPECT_EQ(chip.Cell(0x08), 0xFF);
}

TEST_F(TwoWireChip, BusyChipRefusesItsSelectUntilTheWriteEnds)
{
    bus.Start();
    bus.Send({0xA0, 0x10, 0x5A});
    bus.Stop();
    bus.Start();
    EXPECT_FALSE(bus.Send(0xA0));
    EXPECT_EQ(chip.nackedSelects, 1);
    bus.t += 1'000'000;
    bus.Start();
    EXPECT_TRUE(bus.Send(0xA0));
}

TEST_F(TwoWireChip, StartBeforeTheStopDropsTheWrite)
{
    bus.Start();
    bus.Send({0xA0, 0x10, 0x5A});
    bus.Start();
    bus.Send(0xA1);
    bus.Receive(false);
    bus.Stop();
    EXPECT_EQ(chip.Cell(0x10), 0xFF);
    EXPECT_EQ(chip.pageWrites, 0);
}

TEST_F(TwoWireChip, RandomReadRunsOnWhileTheMasterAcknowledges)
{
    Write(0xA0, {0xFE, 0x11, 0x22, 0x33});
    bus.Start();
    bus.Send({0xA0, 0xFE});
    bus.Start();
    EXPECT_TRUE(bus.Send(0xA1));
    EXPECT_EQ(bus.Receive(true), 0x11);
    EXPECT_EQ(bus.Receive(true), 0x22);
    // The page write rolled over inside the page of FEh: 33h went to F8h, and
    // the read runs on through the whole array to 00h.
    EXPECT_EQ(bus.Receive(false), 0xFF);
    bus.Stop();
    EXPECT_EQ(chip.Cell(0xF8), 0x33);
}

TEST_F(TwoWireChip, LineWriteMovingBothLinesMakesNoStart)
{
    // From clock low and data left to clock high and data low in one write: the
    // data falls first, while the clock is low, so no start is made.
    bus.Master().SetLines(&chip, false, true, 0);
    bus.Master().SetLines(&chip, true, false, 0);
    bus.Master().SetLines(&chip, false, false, 0);
    EXPECT_FALSE(bus.Send(0xA0));
    bus.Start();
    EXPECT_TRUE(bus.Send(0xA0));
}

TEST_F(TwoWireChip, WrongSelectAndNoPowerAreNotAcknowledged)
{
    bus.Start();
    EXPECT_FALSE(bus.Send(0xB0));
    view.vcc = 0;
    chip.Sense(view);
    bus.Start();
    EXPECT_FALSE(bus.Send(0xA0));
}

TwoWireEepromTraits WithProtectRegister()
{
    TwoWireEepromTraits t;
    t.sizeBytes = 0x800;
    t.pageBytes = 16;
    t.writeNs = 1'000'000;
    t.protectRegister = true;
    t.protectSelect = 0xBE;
    t.protectWord = 0xFF;
    return t;
}

class ProtectRegisterChip : public TwoWireChip {
protected:
    ProtectRegisterChip() : TwoWireChip(WithProtectRegister()) {}
    void Register(uint8_t value) { Write(0xBE, {0xFF, value}); }
};

TEST_F(ProtectRegisterChip, ArrayTakesWritesOnlyWithTheEnableLatch)
{
    Write(0xA0, {0x00, 0x12});
    EXPECT_EQ(chip.Cell(0x000), 0xFF);
    Register(0x02);
    Write(0xAE, {0xF0, 0x34}); // address 7F0h: block bits 111
    EXPECT_EQ(chip.Cell(0x7F0), 0x34);
}

TEST_F(ProtectRegisterChip, BlockProtectNeedsBothLatchesAndHoldsTheUpperQuarter)
{
    Register(0x02);
    Register(0x08 | 0x02); // without the register latch: only the enable latch
    EXPECT_EQ(chip.ProtectRegister() & 0x18, 0x00);
    Register(0x06);
    Register(0x08 | 0x02);
    EXPECT_EQ(chip.ProtectRegister(), 0x08 | 0x02);
    Write(0xAC, {0x00, 0x77}); // 600h: the upper quarter
    Write(0xAA, {0xFF, 0x66}); // 5FFh: below it
    EXPECT_EQ(chip.Cell(0x600), 0xFF);
    EXPECT_EQ(chip.Cell(0x5FF), 0x66);
}

TEST_F(ProtectRegisterChip, WpenWithPinSevenHighLocksTheRegister)
{
    Register(0x02);
    Register(0x06);
    Register(0x80 | 0x02);
    chip.SelectLines(0x08, 0);
    Register(0x06);
    Register(0x18 | 0x02);
    EXPECT_EQ(chip.ProtectRegister() & 0x98, 0x80);
    chip.SelectLines(0x00, 0);
    Register(0x06);
    Register(0x18 | 0x02);
    EXPECT_EQ(chip.ProtectRegister() & 0x98, 0x18);
}

// A write whose cycle has not ended when the supply leaves the window is not
// completed: the cells and the nonvolatile protect bits keep their old values.
// A write that ran its cycle to the end keeps its data through the power-down.
TEST_F(ProtectRegisterChip, ASupplyCutDuringTheWriteCycleLeavesCellsAndRegisterAsTheyWere)
{
    // A write of `bytes` at `select`, the supply off `afterNs` past its stop.
    auto writeThenPowerCycle = [this](uint8_t select, std::initializer_list<uint8_t> bytes, uint64_t afterNs) {
        bus.Start();
        EXPECT_TRUE(bus.Send(select));
        EXPECT_TRUE(bus.Send(bytes));
        bus.Stop();
        view.PowerCycle(chip, bus.t + afterNs);
        bus.t = view.now;
    };
    auto protect = [&](uint64_t afterNs) {
        Register(0x02);
        Register(0x06);
        writeThenPowerCycle(0xBE, {0xFF, 0x98 | 0x02}, afterNs);
    };
    Register(0x02);
    Write(0xA0, {0x10, 0x5A});
    writeThenPowerCycle(0xA0, {0x10, 0xA5}, 500'000); // half of the 1 ms cycle
    EXPECT_EQ(chip.Cell(0x10), 0x5A);
    protect(500'000);
    EXPECT_EQ(chip.ProtectRegister() & 0x98, 0x00);
    EXPECT_EQ(chip.CutWrites(), 2);

    protect(1'000'000);
    EXPECT_EQ(chip.ProtectRegister() & 0x98, 0x98);
    EXPECT_EQ(chip.CutWrites(), 2);
}

TwoWireEepromTraits At17TwoByteArray();

TEST(At17ChipModel, IdentifiesOnlyUnderTheIdentificationVoltage)
{
    TwoWireEepromTraits t;
    t.sizeBytes = 0x4000;
    t.pageBytes = 64;
    t.selectCode = 0xA6;
    t.selectMask = 0xFE;
    t.addressing = TwoWireAddressing::TwoBytes;
    At17Chip chip(t, ResetPolarityStore::Pin, 4, 0x1E, 0x12);
    chip.SetCell(0, 0x5A);
    FakeView view;
    chip.Sense(view);
    TwoWireBench bus(chip);
    auto readTwo = [&bus] {
        bus.Start();
        bus.Send({0xA6, 0x00, 0x00});
        bus.Start();
        bus.Send(0xA7);
        const uint8_t first = bus.Receive(true);
        const uint8_t second = bus.Receive(false);
        bus.Stop();
        return std::vector<uint8_t>{first, second};
    };
    EXPECT_EQ(readTwo(), (std::vector<uint8_t>{0x5A, 0xFF}));
    view.mv[4] = 11500;
    chip.Sense(view);
    EXPECT_TRUE(chip.InIdentificationMode());
    EXPECT_EQ(readTwo(), (std::vector<uint8_t>{0x1E, 0x12}));
    EXPECT_EQ(chip.MaxMillivolts(4), 13500);
}

// The identification level is 11.5 V within 0.5 V: below or above it the chip
// stays an array.
TEST(At17ChipModel, IdentificationLevelHasTwoSides)
{
    struct Case {
        int32_t mv;
        bool identifies;
    };
    const Case cases[] = {{10900, false}, {11100, true}, {11900, true}, {12100, false}, {13000, false}};
    for (const Case& c : cases) {
        At17Chip chip(At17TwoByteArray(), ResetPolarityStore::Pin, 4, 0x1E, 0x12);
        FakeView view;
        view.mv[4] = c.mv;
        chip.Sense(view);
        EXPECT_EQ(chip.InIdentificationMode(), c.identifies) << c.mv << " mV";
    }
}

TwoWireEepromTraits At17TwoByteArray()
{
    TwoWireEepromTraits t;
    t.sizeBytes = 0x2000;
    t.pageBytes = 64;
    t.selectCode = 0xA6;
    t.selectMask = 0xFE;
    t.addressing = TwoWireAddressing::TwoBytes;
    return t;
}

TEST(At17ChipModel, IdentificationAnswersOnlyItsOwnAddressPhase)
{
    At17Chip chip(At17TwoByteArray(), ResetPolarityStore::OutsideArray, 4, 0x1E, 0x11);
    FakeView view;
    view.mv[4] = 11500;
    chip.Sense(view);
    TwoWireBench bus(chip);
    for (const uint8_t low : {0x10, 0x00}) {
        bus.Start();
        bus.Send({0xA6, 0x00, low});
        bus.Start();
        bus.Send(0xA7);
        const uint8_t first = bus.Receive(true);
        const uint8_t second = bus.Receive(false);
        bus.Stop();
        if (low == 0x00)
            EXPECT_EQ((std::vector<uint8_t>{first, second}), (std::vector<uint8_t>{0x1E, 0x11}));
        else
            EXPECT_EQ((std::vector<uint8_t>{first, second}), (std::vector<uint8_t>{0xFF, 0xFF}));
    }
}

// The two-byte part keeps its polarity at 20000h, reached with three address
// bytes; two-byte addresses reach only the array.
TEST(At17ChipModel, PolarityBytesLieApartFromATwoByteArray)
{
    At17Chip chip(At17TwoByteArray(), ResetPolarityStore::OutsideArray, 4, 0x1E, 0x11);
    FakeView view;
    chip.Sense(view);
    TwoWireBench bus(chip);
    auto write = [&](std::initializer_list<uint8_t> bytes) {
        bus.Start();
        EXPECT_TRUE(bus.Send(bytes));
        bus.Stop();
        bus.t += 20'000'000;
    };
    write({0xA6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); // what two address bytes make of 20000h
    EXPECT_FALSE(chip.ResetActiveLow());
    EXPECT_EQ(chip.Cell(3), 0x00);
    write({0xA6, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(chip.ResetActiveLow());
    EXPECT_EQ(chip.Cell(0x200), 0xFF);
    EXPECT_EQ(chip.Cell(0x203), 0xFF);
    bus.Start();
    bus.Send({0xA6, 0x02, 0x00, 0x00});
    bus.Start();
    bus.Send(0xA7);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bus.Receive(i < 3), 0x00);
    bus.Stop();
}

// The Eeprom24Fxxx kind answers only on the data path of mode bit 3, and only
// with its select lines at its strap.
TEST(TwoWireStrapped, AnswersOnlyOnItsModeAndStrap)
{
    TwoWireEepromTraits t = Small24C02();
    t.selectCode = 0x80;
    t.needsModeBit3 = true;
    t.selectStrap = 0x02;
    TwoWireEeprom chip(t);
    FakeView view;
    chip.Sense(view);
    TwoWireBench bus(chip);
    auto answers = [&] {
        bus.Start();
        const bool ack = bus.Send(0x80);
        bus.Stop();
        return ack;
    };
    chip.SelectLines(0x02, 0);
    chip.DataMode(0x01);
    EXPECT_FALSE(answers());
    chip.DataMode(0x09);
    EXPECT_TRUE(answers());
    chip.SelectLines(0x05, 0);
    EXPECT_FALSE(answers());
}

// An SPI master as the program's module uses the engine.
class SpiChip : public ::testing::Test {
protected:
    explicit SpiChip(SpiEepromTraits traits = OneAddressByte()) : chip(traits) { chip.Sense(view); }

    static SpiEepromTraits OneAddressByte()
    {
        SpiEepromTraits t;
        t.sizeBytes = 512;
        t.pageBytes = 16;
        t.addressBytes = 1;
        t.writeNs = 1'000'000;
        return t;
    }
    uint8_t Transfer(uint8_t out) { return master.Run(&chip, 8, out, false, t); }
    void Frame(std::initializer_list<uint8_t> bytes)
    {
        master.Select(&chip, true, t);
        for (const uint8_t b : bytes)
            Transfer(b);
        master.Select(&chip, false, t);
    }

    FakeView view;
    SpiEeprom chip;
    SpiMaster master;
    uint64_t t = 0;
};

TEST_F(SpiChip, WritesNeedTheEnableLatchAndAddressBit8RidesInTheInstruction)
{
    Frame({0x0A, 0xFF, 0x5A});
    EXPECT_EQ(chip.Cell(0x1FF), 0xFF);
    Frame({0x06});
    Frame({0x0A, 0xFF, 0x5A});
    EXPECT_EQ(chip.Cell(0x1FF), 0x5A);
    EXPECT_EQ(chip.Cell(0x0FF), 0xFF);
    t += 2'000'000;
    master.Select(&chip, true, t);
    Transfer(0x0B);
    Transfer(0xFF);
    EXPECT_EQ(Transfer(0x00), 0x5A);
    master.Select(&chip, false, t);
}

// With /HOLD low the chip ignores the clock: a frame does nothing.
TEST_F(SpiChip, HeldChipTakesNothing)
{
    chip.ControlLines(0x03);
    Frame({0x06});
    Frame({0x02, 0x10, 0x5A});
    EXPECT_EQ(chip.Cell(0x10), 0xFF);
    EXPECT_EQ(chip.pageWrites, 0);
    chip.ControlLines(0x07);
    Frame({0x06});
    Frame({0x02, 0x10, 0x5A});
    EXPECT_EQ(chip.Cell(0x10), 0x5A);
}

TEST_F(SpiChip, StatusRepeatsWhileSelectedAndShowsTheWrite)
{
    Frame({0x06});
    Frame({0x02, 0x00, 0x11});
    master.Select(&chip, true, t);
    Transfer(0x05);
    EXPECT_EQ(Transfer(0x00) & 0x01, 0x01);
    t += 2'000'000;
    // The instruction byte again, as the module's poll sends it, clocks out the
    // status taken when that byte began; the next one shows the write done.
    EXPECT_EQ(Transfer(0x05) & 0x01, 0x01);
    EXPECT_EQ(Transfer(0x00) & 0x01, 0x00);
    master.Select(&chip, false, t);
    EXPECT_EQ(chip.statusReads, 1);
}

TEST_F(SpiChip, WpenWithWriteProtectLowKeepsTheStatus)
{
    Frame({0x06});
    Frame({0x01, 0x80 | 0x04});
    t += 2'000'000;
    EXPECT_EQ(chip.BlockProtect(), 1);
    EXPECT_TRUE(chip.Wpen());
    chip.ControlLines(0x05); // /WP low
    Frame({0x06});
    Frame({0x01, 0x00});
    t += 2'000'000;
    EXPECT_EQ(chip.BlockProtect(), 1);
    EXPECT_TRUE(chip.Wpen());
}

// The same for the SPI part: a page write or a status write cut by the supply
// before its cycle ends leaves the cells and the status as they were.
TEST_F(SpiChip, ASupplyCutDuringTheWriteCycleLeavesCellsAndStatusAsTheyWere)
{
    // A page write and a status write, each followed by the supply off
    // `afterNs` later.
    auto writeBothThenPowerCycle = [this](uint64_t afterNs) {
        Frame({0x06});
        Frame({0x02, 0x10, 0x5A});
        view.PowerCycle(chip, t + afterNs);
        t = view.now;
        Frame({0x06});
        Frame({0x01, 0x80 | 0x0C});
        view.PowerCycle(chip, t + afterNs);
        t = view.now;
    };
    writeBothThenPowerCycle(500'000); // half of the 1 ms cycle
    EXPECT_EQ(chip.Cell(0x10), 0xFF);
    EXPECT_EQ(chip.BlockProtect(), 0);
    EXPECT_FALSE(chip.Wpen());
    EXPECT_EQ(chip.CutWrites(), 2);

    writeBothThenPowerCycle(1'000'000);
    EXPECT_EQ(chip.Cell(0x10), 0x5A);
    EXPECT_EQ(chip.BlockProtect(), 3);
    EXPECT_TRUE(chip.Wpen());
    EXPECT_EQ(chip.CutWrites(), 2);
}

SpiEepromTraits BusyOnDataOut()
{
    SpiEepromTraits t;
    t.sizeBytes = 512;
    t.pageBytes = 16;
    t.busyOnDataOut = true;
    t.layout = SpiStatusLayout::BlockLock;
    t.writeNs = 1'000'000;
    return t;
}

class SpiBusyChip : public SpiChip {
protected:
    SpiBusyChip() : SpiChip(BusyOnDataOut()) {}
};

TEST_F(SpiBusyChip, DataOutGoesLowWhenTheWriteEnds)
{
    Frame({0x06});
    Frame({0x01, 0x05});
    master.Select(&chip, true, t);
    Transfer(0x05);
    EXPECT_TRUE(chip.DataOut(t));
    EXPECT_FALSE(chip.DataOut(t + 1'000'000));
    master.Select(&chip, false, t);
    EXPECT_EQ(chip.BlockProtect(), 5);
}

} // namespace
} // namespace velora::sim
