// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page-write EEPROM and fuse PROM models on a bench that sets their pins,
// their supply and virtual time directly.
#include "device/device_record.h"
#include "sim/memory/eprom_chip.h"
#include "sim/memory/fuse_prom_chip.h"
#include "sim/memory/page_eeprom_chip.h"
#include "sim/memory/prom_eeprom_family.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace velora {
namespace {

// The socket as a part sees it, set by the test.
class PromBench final : public sim::ChipView {
public:
    // The body runs after vcc, pins and now have their initial values, so the chip's first look at
    // the socket is 5 V of supply and 0 V on its pins at time 0.
    explicit PromBench(sim::SimChip& chip) : chip_(chip) { Settle(); }

    int32_t Millivolts(int pin) const override
    {
        // A pin no test has set reads as 0 V, so a strobe or address line left alone counts as
        // low.
        const auto it = pins.find(pin);
        return it == pins.end() ? 0 : it->second;
    }
    // Programming levels such as 12'750 mV also count as high here; a model that must tell them
    // from 5 V has to ask for the millivolts.
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return vcc; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return now; }

    // One pin changes and the chip senses at once. Where several pins must change together, tests
    // write `pins` directly and settle once.
    void Set(int pin, int32_t mv)
    {
        pins[pin] = mv;
        Settle();
    }
    void Power(int32_t mv)
    {
        vcc = mv;
        Settle();
    }
    void Settle() { chip_.Sense(*this); }
    // Time jumps in one step and the chip senses once, at the end of it, with the levels that were
    // held throughout.
    void Wait(uint64_t ns)
    {
        now += ns;
        Settle();
    }

    // These are public so that a test can change them without a Sense; the chip then learns of the
    // change at the next settle or bus cycle.
    int32_t vcc = 5000;
    std::map<int, int32_t> pins;
    uint64_t now = 0;

private:
    sim::SimChip& chip_;
};

// ---------------------------------------------------------------------------
// Page EEPROM

class PageEepromChipTest : public ::testing::Test {
protected:
    // With 64-unit pages, address 0x130 belongs to page 0x100-0x13F. The lower boot block ends at
    // 0xFF, so tests that write at 0x100 and above stay clear of it.
    static sim::PageEepromTraits Traits()
    {
        sim::PageEepromTraits t;
        t.units = 0x8000;
        t.pageUnits = 64;
        t.bootBlockUnits = 0x100;
        t.protectedAtStart = true;
        return t;
    }
    // Each cycle comes 1 us after the last and carries its own time to the chip, so no Sense is
    // needed between the bytes of one load.
    void Write(uint32_t address, uint16_t data)
    {
        bench.now += 1000;
        chip.WriteCycle(bench.now, address, data);
    }
    uint16_t Read(uint32_t address)
    {
        bench.now += 1000;
        // None of the tests expects 0xEEEE, so a cycle that leaves the value alone cannot pass for
        // a data byte.
        uint16_t value = 0xEEEE;
        EXPECT_TRUE(chip.ReadCycle(bench.now, address, &value));
        return value;
    }
    void Sequence(std::initializer_list<std::pair<uint32_t, uint16_t>> cycles)
    {
        for (const auto& [a, d] : cycles)
            Write(a, d);
    }
    // The data must follow without a WaitWrite(), so that it joins the load this sequence opens.
    void Prefix() { Sequence({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}}); }
    // The last code chooses the action: in these tests 0x20 takes the protection off, 0x40 goes
    // before a boot block lock and 0x10 erases the chip.
    void SixCycles(uint16_t last)
    {
        Sequence({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, last}});
    }
    // 20 ms covers both the byte-load window and the write after it, so a load still open is
    // closed and stored by the time this returns.
    void WaitWrite() { bench.Wait(20'000'000); }

    // The chip is declared before the bench because the bench keeps a reference to it and senses
    // it while being constructed.
    sim::PageEepromChip chip{Traits()};
    PromBench bench{chip};
};

TEST_F(PageEepromChipTest, AProtectedPartTakesOnlyAPrefixedPage)
{
    // Without the prefix the byte is dropped and counted as one refused write.
    Write(0x100, 0x12);
    WaitWrite();
    EXPECT_EQ(Read(0x100), 0xFF);
    EXPECT_EQ(chip.refusedWrites, 1);

    // One prefix covers both bytes, since they arrive 1 us apart in the same page load.
    Prefix();
    Write(0x100, 0x12);
    Write(0x101, 0x34);
    WaitWrite();
    EXPECT_EQ(Read(0x100), 0x12);
    EXPECT_EQ(Read(0x101), 0x34);
    EXPECT_TRUE(chip.Protected());

    // The data write comes straight after the sequence, with no wait between, and needs no prefix
    // of its own.
    SixCycles(0x20);
    Write(0x102, 0x56);
    WaitWrite();
    EXPECT_FALSE(chip.Protected());
    EXPECT_EQ(Read(0x102), 0x56) << "unprotected, an unprefixed write is taken";
}

TEST_F(PageEepromChipTest, ABurstPastThePageEndWrapsOntoItsStart)
{
    Prefix();
    // The 32 bytes take 32 us and form one load. The first 16 fill 0x130-0x13F; the other 16 keep
    // their low address bits and land on 0x100-0x10F.
    for (uint32_t a = 0x130; a < 0x150; ++a)
        Write(a, static_cast<uint16_t>(a & 0xFF));
    WaitWrite();
    EXPECT_EQ(Read(0x13F), 0x3F);
    EXPECT_EQ(Read(0x100), 0x40) << "0x140 landed on the page's first byte";
    // The next page stays erased, which shows that the load did not move on to it.
    EXPECT_EQ(Read(0x140), 0xFF);
}

TEST_F(PageEepromChipTest, AWriteCycleIsPolledOnBit7UntilItsTimeIsOver)
{
    Prefix();
    Write(0x200, 0x5A);
    // The clock is advanced without a Sense, so the chip has to work out from the read cycle's own
    // time that the load has closed and the write is running.
    bench.now += 200'000; // past the byte-load window
    const uint16_t first = Read(0x200);
    const uint16_t second = Read(0x200);
    EXPECT_EQ(first & 0x80, 0x80) << "bit 7 of 5Ah inverted";
    EXPECT_NE(first & 0x40, second & 0x40) << "bit 6 toggles";
    WaitWrite();
    EXPECT_EQ(Read(0x200), 0x5A);

    chip.neverReady = true;
    Prefix();
    // The byte 00h has bit 7 clear, so a finished write would read 0 there and the inverted poll
    // bit reads 1.
    Write(0x240, 0x00);
    WaitWrite();
    EXPECT_EQ(Read(0x240) & 0x80, 0x80) << "a part that is never ready keeps polling";
}

// The X2816C takes its byte 150 us after the write (its load window) and is
// busy for the whole 2 ms of its write from there, whatever the record's
// PulseWidth says: a read 10 us before the end polls, one 10 us after gives the
// byte.
TEST(PageEepromPart, TheX2816CIsBusyForItsWholeTwoMillisecondWrite)
{
    DeviceRecord d;
    d.AlgorithmNumber = 1;
    d.DeviceName = "X2816C";
    d.PackageIndex = 96;
    d.DeviceSize = 0x800;
    d.WordWidth = 8;
    d.PageSize = 16;
    d.ProgramAlgorithm = 6;
    d.PulseWidth = 1000;
    const std::unique_ptr<sim::SimChip> made = sim::MakePromEepromChip(d);
    // The cast checks that the record leads to the page EEPROM model; the assertion ends the test
    // before a null pointer could be used.
    auto* chip = dynamic_cast<sim::PageEepromChip*>(made.get());
    ASSERT_NE(chip, nullptr);
    PromBench bench(*chip);
    constexpr uint64_t kWrite = 1'000;
    // The load closes at 1'000 + 150'000 = 151'000 ns, which puts the two reads at 2'141'000 and
    // 2'161'000 ns, either side of the end at 2'151'000.
    constexpr uint64_t kTaken = kWrite + 150'000;
    chip->WriteCycle(kWrite, 0x10, 0x5A);

    uint16_t value = 0;
    ASSERT_TRUE(chip->ReadCycle(kTaken + 1'990'000, 0x10, &value));
    EXPECT_EQ(value & 0x80, 0x80) << "bit 7 of 5Ah inverted: still writing";
    ASSERT_TRUE(chip->ReadCycle(kTaken + 2'010'000, 0x10, &value));
    EXPECT_EQ(value, 0x5A);
}

TEST_F(PageEepromChipTest, CommandsDecodeFifteenAddressBitsAndABrokenSequenceIsData)
{
    // The protection comes off first, so that finding it on again proves the sequence below was
    // recognised.
    SixCycles(0x20);
    ASSERT_FALSE(chip.Protected());
    // With bit 15 dropped, 0xD555 becomes 0x5555 and 0xAAAA becomes 0x2AAA, so this is the same
    // prefix as Prefix().
    Sequence({{0xD555, 0xAA}, {0xAAAA, 0x55}, {0xD555, 0xA0}});
    Write(0x300, 0x77);
    WaitWrite();
    EXPECT_TRUE(chip.Protected()) << "A15 does not matter";
    EXPECT_EQ(Read(0x300), 0x77);

    // The part must be unprotected here, or the unprefixed bytes below would be refused whether or
    // not they looked like a command.
    SixCycles(0x20);
    WaitWrite();
    Write(0x5555, 0xAA);
    // A second cycle at 0x5556 instead of 0x2AAA breaks the sequence. Both addresses lie in page
    // 0x5540-0x557F, so the two bytes are stored by one write.
    Write(0x5556, 0x01);
    WaitWrite();
    EXPECT_EQ(Read(0x5555), 0xAA) << "the cycle that began a sequence was a data write";
    EXPECT_EQ(Read(0x5556), 0x01);
}

TEST_F(PageEepromChipTest, BootBlocksLockReportAndSurviveAChipErase)
{
    // These bytes go in before the lock, so there is something for the chip erase to spare.
    Prefix();
    Write(0x10, 0x10);
    Write(0x11, 0x11);
    WaitWrite();
    // The lock takes the six cycles and the write to address 0 after them; it falls on the lower
    // block, and the upper one still reports open.
    SixCycles(0x40);
    Write(0x0000, 0x00);
    WaitWrite();
    EXPECT_TRUE(chip.LowerLocked());
    // From here until the 0xF0 sequence, reads return identification and lock codes instead of
    // cells.
    Sequence({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}});
    EXPECT_EQ(Read(0), 0x1F);
    EXPECT_EQ(Read(2), 0xFF) << "lower block locked";
    EXPECT_EQ(Read(0x7FF2), 0xFE) << "upper block open";
    // The array has to be back on the bus before the cell reads further down.
    Sequence({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}});

    SixCycles(0x10);
    WaitWrite();
    EXPECT_EQ(chip.chipErases, 1);
    EXPECT_EQ(Read(0x10), 0x10) << "the locked block keeps its bytes";
    // Unit 0x12 was never written and the prefix is correct, so an FFh after this write can only
    // come from the lock.
    Prefix();
    Write(0x12, 0x00);
    WaitWrite();
    EXPECT_EQ(Read(0x12), 0xFF) << "and takes no write";
}

TEST_F(PageEepromChipTest, APartThatLosesItsSupplyForgetsTheLoad)
{
    Prefix();
    Write(0x400, 0x42);
    // The supply goes while the byte-load window is still open. No time passes while it is off, so
    // it is the loss of Vcc that drops the load, and the wait afterwards would have stored one
    // that survived.
    bench.Power(0);
    bench.Power(5000);
    WaitWrite();
    EXPECT_EQ(Read(0x400), 0xFF);
    EXPECT_TRUE(chip.Protected());
}

// ---------------------------------------------------------------------------
// Fuse PROM: a 32 x 8 part, A0-A4 on pins 10-14, D0-D7 on pins 1-7 and 9, the
// strobe on pin 15 (low to read), Vcc 16, ground 8.

sim::FusePromTraits FuseTraits(sim::FuseKind kind)
{
    sim::FusePromTraits t;
    // Index i of `address` and `data` is bit i, so D1 is pin 2 and a fuse blown through that pin
    // shows as 0x02 in the cell.
    t.address = {10, 11, 12, 13, 14};
    t.data = {1, 2, 3, 4, 5, 6, 7, 9};
    // `control` and `readHigh` run in parallel: false for pin 15 means that it must be low for the
    // outputs to drive.
    t.control = {15};
    t.readHigh = {false};
    t.kind = kind;
    // The kinds not named below keep the default traits; these two change just the levels and
    // widths that set them apart.
    if (kind == sim::FuseKind::Cmos) {
        t.programMinMv = 12'000;
        t.minPulseNs = 90'000;
    }
    if (kind == sim::FuseKind::Fujitsu) {
        t.strobeMinMv = 19'500;
        t.programVccMinMv = 6'000;
        t.programVccMaxMv = 7'500;
    }
    return t;
}

class FusePromChipTest : public ::testing::Test {
protected:
    void Address(uint32_t a)
    {
        // All five pins are written before the single settle, so the chip never sees a
        // half-changed address. Address 3 puts pins 10 and 11 at 5 V.
        for (int i = 0; i < 5; ++i)
            bench.pins[10 + i] = (a >> i) & 1 ? 5000 : 0;
        bench.Settle();
    }
    sim::FusePromChip chip{FuseTraits(sim::FuseKind::Amd)};
    PromBench bench{chip};
};

TEST_F(FusePromChipTest, AFuseBlowsOnlyUnderTheFullConditionHeldLongEnough)
{
    Address(3);
    EXPECT_EQ(chip.Output(2).drive, sim::Drive::Low) << "an intact fuse reads 0";
    // The output has its 20 V for 20 us, but pin 15 is still at 0 V, so no pulse begins and none
    // is counted as short.
    bench.Set(2, 20'000);
    bench.Wait(20'000);
    bench.Set(2, 0);
    EXPECT_EQ(chip.Cell(3), 0x00) << "no strobe level";

    bench.Set(2, 20'000);
    // With the output already at 20 V, the rise of the strobe completes the condition, and its
    // fall 2 us later ends the pulse.
    bench.Set(15, 15'000);
    bench.Wait(2'000);
    bench.Set(15, 0);
    EXPECT_EQ(chip.Cell(3), 0x00) << "too short";
    EXPECT_EQ(chip.shortPulses, 1);

    bench.Set(15, 15'000);
    EXPECT_EQ(chip.Output(2).drive, sim::Drive::None) << "no output while a pin carries a programming level";
    bench.Wait(10'000);
    bench.Set(15, 0);
    bench.Set(2, 0);
    // Only D1 at address 3 has changed; the neighbouring address is checked below.
    EXPECT_EQ(chip.Cell(3), 0x02);
    EXPECT_EQ(chip.Output(2).drive, sim::Drive::High);
    EXPECT_EQ(chip.Cell(2), 0x00);
}

TEST(FusePromChip, AFujitsuFuseTakesItsPulsesAndACmosCellTakesTheByte)
{
    sim::FusePromChip fujitsu(FuseTraits(sim::FuseKind::Fujitsu));
    fujitsu.pulsesNeeded = 3;
    PromBench bench(fujitsu);
    for (int n = 1; n <= 3; ++n) {
        // The check stands before each pulse, so it covers 0, 1 and 2 pulses; the third shows in
        // the check after the loop.
        EXPECT_EQ(fujitsu.Cell(0), 0x00) << "after " << n - 1 << " pulses";
        // The supply is written without a settle, so the chip sees 6.2 V together with the strobe
        // level in the next Set().
        bench.vcc = 6200;
        bench.Set(15, 20'000);
        // The output rises last and falls first, which makes it the level that times the 10 us
        // pulse.
        bench.Set(1, 20'000);
        bench.Wait(10'000);
        bench.Set(1, 0);
        bench.Set(15, 0);
        bench.Power(4200);
    }
    EXPECT_EQ(fujitsu.Cell(0), 0x01);

    sim::FusePromChip cmos(FuseTraits(sim::FuseKind::Cmos));
    PromBench cbench(cmos);
    EXPECT_TRUE(cmos.IsBlank());
    EXPECT_EQ(cmos.Cell(0), 0xFF);
    // These levels reach the chip with the next Set(). The other data pins were never set and read
    // low, giving 01010101b, or 55h.
    for (const int pin : {1, 3, 5, 7})
        cbench.pins[pin] = 5000;
    cbench.Set(15, 12'500);
    cbench.Wait(100'000);
    cbench.Set(15, 5'000);
    EXPECT_EQ(cmos.Cell(0), 0x55) << "bits 1, 3, 5 and 7 of the byte driven high (D0, D2, D4, D6)";
}

// Each level of a kind's condition counts only inside its window, from either
// side, and a pulse only from its own minimum: one level or the width off at a
// time, the fuse (or the CMOS byte) stays as it was.
struct FuseWindowCase {
    // The name also becomes the suffix of the test's name, so it must be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    sim::FuseKind kind;
    int32_t outputMv; // the bit's output (CMOS: unused)
    int32_t strobeMv; // the strobe's level during the pulse (National, Ti: low)
    int32_t vccMv;
    uint64_t widthNs;
    bool blows;
};

sim::FusePromTraits WindowTraits(sim::FuseKind kind)
{
    sim::FusePromTraits t = FuseTraits(kind);
    // `vccMaxMv` lies above the programming window on purpose: the 11'400 mV case is over
    // `programVccMaxMv` but still under this limit, so it tests the window itself.
    if (kind == sim::FuseKind::National) {
        t.programMinMv = 10'000;
        t.programMaxMv = 11'000;
        t.programVccMinMv = 10'000;
        t.programVccMaxMv = 11'000;
        t.minPulseNs = 90'000;
        t.vccMaxMv = 11'500;
    }
    if (kind == sim::FuseKind::Cmos) {
        t.programMaxMv = 13'000;
        t.programVccMaxMv = 6'500;
    }
    return t;
}

class FuseWindow : public ::testing::TestWithParam<FuseWindowCase> {};

TEST_P(FuseWindow, OnlyTheFullConditionInsideItsWindowsProgramsTheBit)
{
    const FuseWindowCase& c = GetParam();
    sim::FusePromChip chip(WindowTraits(c.kind));
    PromBench bench(chip);
    const bool cmos = c.kind == sim::FuseKind::Cmos;
    // Pin 15 starts at the level opposite to the pulse: high for National, whose strobe goes low,
    // and 5 V for CMOS, which pulses up to Vpp. For the others it starts at 0 V.
    bench.Set(15, cmos || c.kind == sim::FuseKind::National ? 5000 : 0);
    bench.Power(c.vccMv);
    // A CMOS part takes its byte from the data pins. They stay at 0 V, so a successful pulse
    // stores 00h, which differs from the blank FFh.
    if (!cmos)
        bench.Set(1, c.outputMv);
    // The strobe moves last and returns first, so the supply and output are steady for the whole
    // of `widthNs`.
    bench.Set(15, c.strobeMv);
    bench.Wait(c.widthNs);
    bench.Set(15, cmos || c.kind == sim::FuseKind::National ? 5000 : 0);
    bench.Set(1, 0);
    bench.Power(5000);
    // An intact fuse reads 0 and an erased CMOS cell reads 1, so "programmed" means a change away
    // from a different blank value.
    const uint8_t blank = cmos ? 0xFF : 0x00;
    EXPECT_EQ(chip.Cell(0) != blank, c.blows) << std::hex << int(chip.Cell(0));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, FuseWindow, ::testing::Values(
    FuseWindowCase{"Amd",                    sim::FuseKind::Amd,      20'000, 15'000, 5'000,  10'000,  true},
    FuseWindowCase{"AmdStrobeAt20V",         sim::FuseKind::Amd,      20'000, 20'000, 5'000,  10'000,  true},
    FuseWindowCase{"AmdOutputHigh",          sim::FuseKind::Amd,      21'100, 15'000, 5'000,  10'000,  false},
    FuseWindowCase{"AmdOutputLow",           sim::FuseKind::Amd,      18'900, 15'000, 5'000,  10'000,  false},
    FuseWindowCase{"AmdStrobeLow",           sim::FuseKind::Amd,      20'000, 13'900, 5'000,  10'000,  false},
    FuseWindowCase{"AmdStrobeHigh",          sim::FuseKind::Amd,      20'000, 21'100, 5'000,  10'000,  false},
    FuseWindowCase{"AmdVccHigh",             sim::FuseKind::Amd,      20'000, 15'000, 6'100,  10'000,  false},
    FuseWindowCase{"AmdHalfPulse",           sim::FuseKind::Amd,      20'000, 15'000, 5'000,  5'000,   false},
    FuseWindowCase{"National",               sim::FuseKind::National, 10'500, 0,      10'500, 100'000, true},
    FuseWindowCase{"NationalOutputHigh",     sim::FuseKind::National, 11'600, 0,      10'500, 100'000, false},
    FuseWindowCase{"NationalOutputLow",      sim::FuseKind::National, 9'400,  0,      10'500, 100'000, false},
    FuseWindowCase{"NationalVccHigh",        sim::FuseKind::National, 10'500, 0,      11'400, 100'000, false},
    FuseWindowCase{"NationalVccLow",         sim::FuseKind::National, 10'500, 0,      9'400,  100'000, false},
    FuseWindowCase{"NationalHalfPulse",      sim::FuseKind::National, 10'500, 0,      10'500, 50'000,  false},
    FuseWindowCase{"Cmos",                   sim::FuseKind::Cmos,     0,      12'500, 5'000,  100'000, true},
    FuseWindowCase{"CmosVppHigh",            sim::FuseKind::Cmos,     0,      13'600, 5'000,  100'000, false},
    FuseWindowCase{"CmosVppLow",             sim::FuseKind::Cmos,     0,      11'400, 5'000,  100'000, false},
    FuseWindowCase{"CmosHalfPulse",          sim::FuseKind::Cmos,     0,      12'500, 5'000,  50'000,  false}),
    [](const ::testing::TestParamInfo<FuseWindowCase>& info) { return std::string(info.param.name); });
// clang-format on

// The part counts every fuse it blows, wherever it is, and notes the Vcc its
// counted pulses had.
TEST(FusePromChip, CountsEveryBlownFuseAndTheVccOfItsPulses)
{
    sim::FusePromChip chip(FuseTraits(sim::FuseKind::Fujitsu));
    PromBench bench(chip);
    for (const auto& [address, vcc] : {std::pair{3u, 6'400}, {17u, 7'100}}) {
        // Address 3 raises pins 10 and 11, address 17 raises pins 10 and 14. The chip sees them in
        // the settle of the Power() call below.
        for (int i = 0; i < 5; ++i)
            bench.pins[10 + i] = (address >> i) & 1 ? 5000 : 0;
        bench.Power(vcc);
        bench.Set(15, 20'000);
        bench.Set(2, 20'000);
        bench.Wait(10'000);
        bench.Set(2, 0);
        bench.Set(15, 0);
        bench.Power(5'000);
    }
    EXPECT_EQ(chip.Cell(3), 0x02);
    EXPECT_EQ(chip.Cell(17), 0x02);
    EXPECT_EQ(chip.blownFuses, 2);
    // Vcc returns to 5 V after each pulse, yet the minimum stays at 6'400 mV, because just the
    // supply during a counted pulse is recorded.
    EXPECT_EQ(chip.pulseVccMinMv, 6'400);
    EXPECT_EQ(chip.pulseVccMaxMv, 7'100);
}

// A registered part shows the cell clocked last until its clock rises again.
TEST(FusePromChip, ARegisteredPartShowsTheCellClockedLast)
{
    sim::FusePromTraits t = FuseTraits(sim::FuseKind::Amd);
    // Pin 16 is both an output enable and the clock, so each check comes after it has gone low
    // again; while it is high the outputs are off.
    t.control = {15, 16};
    t.readHigh = {false, false};
    t.clockPin = 16;
    sim::FusePromChip chip(t);
    chip.SetCell(1, 0x01);
    PromBench bench(chip);
    bench.Set(10, 5000); // address 1
    // Cell 1 already holds 01h and is addressed, but the register has not been loaded and shows 0.
    EXPECT_EQ(chip.Output(1).drive, sim::Drive::Low) << "not clocked yet";
    // The rising edge loads the register from the addressed cell; the fall that follows turns the
    // outputs back on.
    bench.Set(16, 5000);
    bench.Set(16, 0);
    EXPECT_EQ(chip.Output(1).drive, sim::Drive::High);
    bench.Set(10, 0); // address 0
    EXPECT_EQ(chip.Output(1).drive, sim::Drive::High) << "the register holds";
    bench.Set(16, 5000);
    bench.Set(16, 0);
    EXPECT_EQ(chip.Output(1).drive, sim::Drive::Low);
}

TEST(FusePromChip, ReadsOnlyWithVccInsideItsReadWindow)
{
    sim::FusePromChip chip(FuseTraits(sim::FuseKind::Amd));
    // D0 is set so that a working read drives High, which cannot be mistaken for an undriven
    // output.
    chip.SetCell(0, 0x01);
    PromBench bench(chip);
    for (const auto& [vcc, drives] : {std::pair{5'000, true}, {3'900, false}, {6'100, false}}) {
        bench.Power(vcc);
        EXPECT_EQ(chip.Output(1).drive, drives ? sim::Drive::High : sim::Drive::None) << vcc;
    }
}

// ---------------------------------------------------------------------------
// EPROM: a 28-pin erasable part, Vpp on pin 1 (12.75 V, 100 us pulses), the
// erase level on pin 24, the extra word reached with a high level on pin 22.

sim::EpromChipTraits EpromTraits()
{
    sim::EpromChipTraits t;
    t.units = 0x100;
    t.vppMv = 12'750;
    // The 90 us minimum is for the array: 100 us programs and 80 us does not. The erase and the
    // extra word need far longer pulses, tested below.
    t.minPulseNs = 90'000;
    t.erasePin = 24;
    t.extraWordPin = 22;
    return t;
}

// One held pulse at unit 5 with `vppMv` on the Vpp pin (and `eraseMv` on the
// erase pin) for `widthNs`.
void HeldPulse(sim::EpromChip& chip, PromBench& bench, int32_t vppMv, int32_t eraseMv, uint64_t widthNs, uint16_t data)
{
    // Both levels are in place before the pulse begins and are removed after it ends, so it never
    // runs on a changing Vpp.
    bench.pins[1] = vppMv;
    bench.pins[24] = eraseMv;
    bench.Settle();
    // The pulse lasts from this call to the one with false, and its width is the difference
    // between the two times, `widthNs`.
    chip.HoldLines(bench.now, {5, data, true});
    bench.Wait(widthNs);
    chip.HoldLines(bench.now, {5, data, false});
    bench.pins[1] = 5'000;
    bench.pins[24] = 0;
    bench.Settle();
}

struct EpromPulseCase {
    const char* name;
    int32_t vppMv;
    int32_t eraseMv;
    uint64_t widthNs;
    bool programmed; // unit 5 took 12h
    bool erased;     // the preprogrammed unit 6 went back to FFh
};

class EpromChipRule : public ::testing::TestWithParam<EpromPulseCase> {};

TEST_P(EpromChipRule, OnlyTheLevelInsideItsWindowForItsOwnMinimumActs)
{
    const EpromPulseCase& c = GetParam();
    sim::EpromChip chip(EpromTraits());
    // The pulse addresses unit 5, so unit 6 going back to FFh shows that an erase reaches beyond
    // the addressed unit.
    chip.SetCell(6, 0x00);
    PromBench bench(chip);
    HeldPulse(chip, bench, c.vppMv, c.eraseMv, c.widthNs, 0x12);
    EXPECT_EQ(chip.Cell(5) == 0x12, c.programmed);
    EXPECT_EQ(chip.Cell(6) == 0xFF, c.erased);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, EpromChipRule, ::testing::Values(
    EpromPulseCase{"Programs",          12'750, 0,      100'000,    true,  false},
    EpromPulseCase{"VppAboveWindow",    13'500, 0,      100'000,    false, false},
    EpromPulseCase{"VppBelowWindow",    12'000, 0,      100'000,    false, false},
    EpromPulseCase{"PulseTooShort",     12'750, 0,      80'000,     false, false},
    EpromPulseCase{"Erases",            14'000, 14'000, 50'000'000, false, true},
    EpromPulseCase{"EraseLevelLow",     14'000, 13'000, 50'000'000, false, false},
    EpromPulseCase{"EraseLevelHigh",    14'600, 14'600, 50'000'000, false, false},
    EpromPulseCase{"EraseTooShort",     14'000, 14'000, 40'000'000, false, false}),
    [](const ::testing::TestParamInfo<EpromPulseCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(EpromChip, ReadsOnlyWithVppAtVccOrAtAProgrammingOrEraseLevel)
{
    sim::EpromChip chip(EpromTraits());
    chip.SetCell(3, 0x5A);
    PromBench bench(chip);
    // The refused 6'500 and 10'000 mV lie between the accepted levels, so the model has to keep
    // separate windows instead of one lower limit.
    for (const auto& [vpp, reads] :
         {std::pair{5'000, true}, {0, true}, {6'500, false}, {12'750, true}, {14'000, true}, {10'000, false}}) {
        bench.Set(1, vpp);
        uint16_t value = 0;
        EXPECT_EQ(chip.BusRead(3, &value), reads) << vpp;
        if (reads)
            EXPECT_EQ(value, 0x5A) << vpp;
    }
}

TEST(EpromChip, TheExtraWordTakesOnlyItsOwnLongerPulse)
{
    sim::EpromChip chip(EpromTraits());
    PromBench bench(chip);
    // The level on pin 22 sends the pulse to the extra word, although HeldPulse() still names unit
    // 5.
    bench.Set(22, 12'750);
    HeldPulse(chip, bench, 12'750, 0, 5'000'000, 0x34);
    EXPECT_EQ(chip.ExtraWord(), 0xFF) << "half the extra word's pulse";
    bench.Set(22, 12'750);
    // 10 ms is far beyond the array's 90 us minimum, so unit 5 would have taken 34h if the pulse
    // had reached it.
    HeldPulse(chip, bench, 12'750, 0, 10'000'000, 0x34);
    EXPECT_EQ(chip.ExtraWord(), 0x34);
    EXPECT_EQ(chip.Cell(5), 0xFF) << "the array's unit is left alone";
}

} // namespace
} // namespace velora
