// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_record.h"
#include "sim/device_chips.h"
#include "sim/memory/flash_chips.h"
#include "sim/memory/flash_family.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace velora {
namespace {

constexpr int kVpp = 1; // package pin of the parts built here
constexpr int kIdPin = 26;

// The socket as the part sees it: Vcc, the levels on its high-voltage pins and
// virtual time, all set by the test.
class Bench final : public sim::ChipView {
public:
    // The part senses its supply and pins before the first cycle, so it starts out powered at 5 V.
    explicit Bench(sim::FlashChip& chip) : chip_(chip) { Settle(); }

    // A pin the test never set reads 0 V.
    int32_t Millivolts(int pin) const override
    {
        const auto it = pins.find(pin);
        return it == pins.end() ? 0 : it->second;
    }
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return vcc; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return now; }

    // The new level is shown to the part at once, without moving time; a bare change to `pins`
    // would not reach it until the next Sense.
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
    // Only the clock moves. The part is not called, so it can notice the elapsed time no sooner
    // than at its next cycle or Sense.
    void Wait(uint64_t ns) { now += ns; }
    // Each bus cycle costs 1 us of virtual time, which adds to any pulse being timed.
    void Write(uint32_t address, uint16_t data)
    {
        now += 1000;
        chip_.WriteCycle(now, address, data);
    }
    // Expects the part to drive the bus. Tests of a part that must stay silent call ReadCycle
    // themselves, since this would fail there.
    uint16_t Read(uint32_t address)
    {
        now += 1000;
        uint16_t value = 0xEEEE;
        EXPECT_TRUE(chip_.ReadCycle(now, address, &value));
        return value;
    }
    /// Reads until `done` holds, at most `limit` times 1 us apart; the reads taken.
    template <typename Done>
    int ReadUntil(uint32_t address, int limit, Done&& done)
    {
        // The count starts at 1, so a result above 1 proves that the first read still found the
        // part busy, while above 0 only says that it finished in time. Running out of reads gives
        // -1.
        for (int n = 1; n <= limit; ++n)
            if (done(Read(address)))
                return n;
        return -1;
    }

    int32_t vcc = 5000;
    std::map<int, int32_t> pins;
    uint64_t now = 0;

private:
    sim::FlashChip& chip_;
};

// An 8-bit part of 128K units with Vpp on pin 1 unless a test changes it; the two codes are what
// the identifier reads expect back.
sim::FlashChipTraits Traits(uint32_t units = 0x20000, int width = 8)
{
    sim::FlashChipTraits t;
    t.units = units;
    t.width = width;
    t.vppPins = {kVpp};
    t.manufacturerCode = 0x89;
    t.deviceCode = 0xB4;
    return t;
}

// ---------------------------------------------------------------------------
// 12 V command set.

struct TimedPulseCase {
    const char* name;
    int32_t vppMv;
    uint64_t pulseNs;
    bool takes;
};

class TimedProgramPulse : public ::testing::TestWithParam<TimedPulseCase> {};

// 40h and the data start the pulse, C0h ends it; only a long enough pulse with
// 12 V throughout moves the cell.
TEST_P(TimedProgramPulse, ProgramsOnlyWithTwelveVoltsForLongEnough)
{
    sim::Flash12vChip chip(Traits(), sim::Flash12vMethod::Timed);
    Bench bench(chip);
    bench.Set(kVpp, GetParam().vppMv);
    bench.Write(0x1234, 0x40);
    bench.Write(0x1234, 0x5A);
    bench.Wait(GetParam().pulseNs);
    // This write takes 1 us itself, so the pulses end after 11 us or, in the short case, 6 us.
    bench.Write(0x1234, 0xC0);

    EXPECT_EQ(bench.Read(0x1234), GetParam().takes ? 0x5A : 0xFF);
    EXPECT_EQ(chip.countedPulses, GetParam().takes ? 1u : 0u);
    // Outside 11.5 to 12.5 V the set-up, the data and the C0h are each refused, hence three. The
    // short pulse at 12 V fails for its length and is not held to this count.
    if (GetParam().vppMv < 11500 || GetParam().vppMv > 12500) {
        EXPECT_EQ(chip.refusedWrites, 3u) << "no command is taken without 12 V";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TimedProgramPulse, ::testing::Values(
    TimedPulseCase{"TwelveVoltsTenMicroseconds", 12000, 10'000, true},
    TimedPulseCase{"FiveVolts",                   5000, 10'000, false},
    TimedPulseCase{"ElevenVolts",                11000, 10'000, false},
    TimedPulseCase{"ThirteenVolts",              13000, 10'000, false},
    TimedPulseCase{"TooShort",                   12000,  5'000, false}),
    [](const ::testing::TestParamInfo<TimedPulseCase>& c) { return std::string(c.param.name); });
// clang-format on

TEST(Flash12vChip, TimedEraseTakesItsPulsesAndEraseVerifyReadsTheCell)
{
    sim::Flash12vChip chip(Traits(), sim::Flash12vMethod::Timed);
    // One pulse must not be enough, so that the verify after the first one still reads the old
    // 0x00.
    chip.erasePulsesNeeded = 2;
    chip.SetCell(0x10, 0x00);
    Bench bench(chip);
    bench.Set(kVpp, 12000);
    for (int pulse = 1; pulse <= 2; ++pulse) {
        bench.Write(0, 0x20);
        bench.Write(0, 0x20);
        bench.Wait(10'000'000);
        // A0h ends the erase pulse and also names the cell that the next read verifies.
        bench.Write(0x10, 0xA0);
        EXPECT_EQ(bench.Read(0x10), pulse == 2 ? 0xFF : 0x00) << pulse;
    }
    EXPECT_EQ(chip.countedErasePulses, 2);
    EXPECT_TRUE(chip.IsBlank());
}

TEST(Flash12vChip, StatusPartsReportReadyErrorsAndEraseOneBlock)
{
    sim::FlashChipTraits t = Traits();
    // Block 1 runs from 0x2000 to 0x2FFF and the last block to the end of the part, so 0x2100 is
    // in the block erased below and 0x4100 is not.
    t.blockStarts = {0, 0x2000, 0x3000, 0x4000};
    sim::Flash12vChip chip(t, sim::Flash12vMethod::Status);
    chip.SetCell(0x2100, 0x00);
    chip.SetCell(0x4100, 0x00);
    // Bit 0 of this cell always reads 1, so programming 0x12 leaves 0x13 and the verify fails.
    chip.SetStuckBits(0x50, 0x01, 0x01);
    Bench bench(chip);
    bench.Set(kVpp, 12000);

    bench.Write(0x40, 0x40);
    bench.Write(0x40, 0x12);
    EXPECT_EQ(bench.Read(0x40), 0x00) << "busy";
    EXPECT_GT(bench.ReadUntil(0x40, 50, [](uint16_t s) { return s == 0x80; }), 1);
    bench.Write(0x50, 0x40);
    bench.Write(0x50, 0x12);
    EXPECT_GT(bench.ReadUntil(0x50, 50, [](uint16_t s) { return s & 0x80; }), 0);
    // 0x90 is ready (0x80) with program error (0x10).
    EXPECT_EQ(bench.Read(0x50), 0x90) << "the stuck bit fails the part's own verify";

    bench.Write(0x2000, 0x20);
    bench.Write(0x2000, 0xD0);
    bench.Wait(1'000'000'000);
    EXPECT_EQ(bench.Read(0), 0x90) << "ready; the earlier program error stays until 50h";
    // FFh returns to reading cells; until then reads give the status register.
    bench.Write(0, 0xFF);
    EXPECT_EQ(bench.Read(0x2100), 0xFF);
    EXPECT_EQ(bench.Read(0x4100), 0x00) << "another block";
    EXPECT_EQ(chip.erasedBlocks, std::vector<size_t>{1});
}

TEST(Flash12vChip, PolledPartsShowTheirEndInTheData)
{
    sim::Flash12vChip chip(Traits(), sim::Flash12vMethod::Polled);
    Bench bench(chip);
    bench.Set(kVpp, 12000);
    bench.Write(0x77, 0x40);
    bench.Write(0x77, 0x81);
    EXPECT_EQ(bench.Read(0x77) & 0x80, 0x00) << "bit 7 inverted while busy";
    // While busy, bit 7 is inverted, so the value read cannot be 0x81 before the program has
    // ended.
    EXPECT_GT(bench.ReadUntil(0x77, 50, [](uint16_t v) { return v == 0x81; }), 1);

    bench.Write(0, 0x30);
    bench.Write(0, 0x30);
    // The erase is still running, so even this address must not show 0xFF yet.
    EXPECT_NE(bench.Read(0x77), 0xFF);
    bench.Wait(2'000'000'000);
    EXPECT_EQ(bench.Read(0x77), 0xFF);
    EXPECT_EQ(chip.chipErases, 1);
}

// ---------------------------------------------------------------------------
// Status register.

TEST(StatusFlashChip, ProgramsWithVppAndReportsVppLowWithout)
{
    sim::StatusFlashChip chip(Traits());
    Bench bench(chip);
    bench.Write(0x100, 0x10);
    bench.Write(0x100, 0x00);
    EXPECT_EQ(bench.Read(0x100), 0x80 | 0x10 | 0x08) << "no Vpp: ready, program error, Vpp low";
    // 50h clears the error bits. Without it they would still be set after the good program, and
    // the read below would not be a bare 0x80.
    bench.Write(0, 0x50);
    bench.Set(kVpp, 12000);
    bench.Write(0x100, 0x10);
    bench.Write(0x100, 0x3C);
    EXPECT_EQ(bench.Read(0x100), 0x00);
    bench.Wait(20'000);
    EXPECT_EQ(bench.Read(0x100), 0x80);
    bench.Write(0, 0xFF);
    EXPECT_EQ(bench.Read(0x100), 0x3C);
    // In identifier mode address 0 gives the manufacturer code and address 1 the device code.
    bench.Write(0, 0x90);
    EXPECT_EQ(bench.Read(0), 0x89);
    EXPECT_EQ(bench.Read(1), 0xB4);
}

TEST(StatusFlashChip, ALockedBlockRefusesUntilTheUnlockCommand)
{
    sim::FlashChipTraits t = Traits();
    t.blockStarts = {0, 0x10000};
    sim::StatusFlashChip chip(t);
    chip.SetLocked(1, true);
    chip.SetCell(0x10000, 0x00);
    chip.SetCell(0x00010, 0x00);
    Bench bench(chip);
    bench.Set(kVpp, 12000);

    bench.Write(0x10005, 0x40);
    bench.Write(0x10005, 0x00);
    // Ready, program error and, as 0x02, the block lock that caused it.
    EXPECT_EQ(bench.Read(0), 0x80 | 0x10 | 0x02);
    bench.Write(0, 0xA7);
    bench.Write(0, 0xD0);
    bench.Wait(2'000'000'000);
    // The mask keeps ready and erase error only, because the program error from before was not
    // cleared with 50h.
    EXPECT_EQ(bench.Read(0) & 0xA0, 0xA0) << "erase all: the locked block fails it";
    EXPECT_EQ(chip.Cell(0x10), 0xFF);
    EXPECT_EQ(chip.Cell(0x10000), 0x00);

    // 47h followed by D0h unlocks; the address FFh goes with the second cycle.
    bench.Write(0, 0x47);
    bench.Write(0xFF, 0xD0);
    bench.Wait(2'000'000);
    EXPECT_EQ(bench.Read(0) & 0x80, 0x80);
    EXPECT_FALSE(chip.Locked(1));
}

TEST(StatusFlashChip, ByteModeTakesAWordInTwoBytesAndEraseAllOneDie)
{
    sim::FlashChipTraits t = Traits(0x100000, 16);
    t.byteMode = true;
    t.dieUnits = 0x80000;
    t.blockStarts = {0, 0x80000};
    sim::StatusFlashChip chip(t);
    chip.SetCell(0x00010, 0x0000);
    chip.SetCell(0x80010, 0x0000);
    Bench bench(chip);
    bench.Set(kVpp, 12000);

    // FBh is followed by the low and then the high byte. Byte address 0x2468 halves to word
    // 0x1234, which ends up holding 0x1234.
    bench.Write(0x2468, 0xFB);
    bench.Write(0x2468, 0x34);
    bench.Write(0x2468, 0x12);
    bench.Wait(20'000);
    EXPECT_EQ(bench.Read(0), 0x80);
    EXPECT_EQ(chip.Cell(0x1234), 0x1234);
    bench.Write(0, 0xFF);
    EXPECT_EQ(bench.Read(0x2468), 0x34);
    EXPECT_EQ(bench.Read(0x2469), 0x12);

    bench.Write(0x100000, 0xA7); // word 80000h: the second die
    bench.Write(0x100000, 0xD0);
    // After this the second die is blank while word 0x10 in the first keeps its zeros: erase all
    // reaches only the die that was addressed.
    bench.Wait(5'000'000'000);
    EXPECT_EQ(bench.Read(0), 0x80);
    EXPECT_EQ(chip.Cell(0x80010), 0xFFFF);
    EXPECT_EQ(chip.Cell(0x00010), 0x0000);
}

// ---------------------------------------------------------------------------
// JEDEC command sequences.

void JedecProgram(Bench& bench, uint32_t address, uint8_t data, uint32_t unlock2 = 0x2AAA)
{
    // Two unlock cycles and A0h let exactly one byte through. `unlock2` exists so that a test can
    // send a wrong second address. The part may still be busy on return, so callers wait or poll.
    bench.Write(0x5555, 0xAA);
    bench.Write(unlock2, 0x55);
    bench.Write(0x5555, 0xA0);
    bench.Write(address, data);
}

TEST(JedecFlashChip, ProgramsOnlyBehindTheUnlockCyclesAndPollsBitSeven)
{
    sim::JedecFlashChip chip(Traits(0x80000));
    // No voltage is put on the Vpp pin in this test; these parts program from Vcc alone.
    Bench bench(chip);
    JedecProgram(bench, 0x12345, 0x7F, 0x2AAB);
    EXPECT_EQ(chip.Cell(0x12345), 0xFF) << "a wrong unlock address";

    JedecProgram(bench, 0x12345, 0x7F);
    EXPECT_EQ(bench.Read(0x12345) & 0x80, 0x80) << "bit 7 inverted while busy";
    // Two reads in a row are compared, so it does not matter which of them the compiler runs
    // first.
    EXPECT_NE(bench.Read(0x12345) & 0x40, bench.Read(0x12345) & 0x40) << "bit 6 toggles";
    EXPECT_GT(bench.ReadUntil(0x12345, 50, [](uint16_t v) { return (v & 0x80) == 0; }), 0);
    EXPECT_EQ(bench.Read(0x12345), 0x7F);

    bench.Write(0x5555, 0xAA);
    bench.Write(0x2AAA, 0x55);
    // 80h needs a second pair of unlock cycles before 10h starts the chip erase, six writes in
    // all.
    bench.Write(0x5555, 0x80);
    bench.Write(0x5555, 0xAA);
    bench.Write(0x2AAA, 0x55);
    bench.Write(0x5555, 0x10);
    // Erased data has bit 7 set, so its inverse, 0, means that the erase is still running.
    EXPECT_EQ(bench.Read(0) & 0x80, 0x00);
    bench.Wait(4'000'000'000);
    EXPECT_EQ(bench.Read(0) & 0x80, 0x80);
    EXPECT_TRUE(chip.IsBlank());
}

TEST(JedecFlashChip, AFailedByteKeepsPollingWithTheTimeLimitBitUntilReset)
{
    sim::JedecFlashChip chip(Traits(0x80000));
    chip.SetStuckBits(0x20, 0x01, 0x01);
    Bench bench(chip);
    JedecProgram(bench, 0x20, 0x80);
    bench.Wait(100'000);
    // The data 0x80 has bit 7 set, so a 0 there says not finished, and bit 5 (0x20) says that the
    // time limit has passed.
    EXPECT_EQ(bench.Read(0x20) & 0xA0, 0x20);
    JedecProgram(bench, 0x21, 0x00);
    EXPECT_EQ(chip.Cell(0x21), 0xFF) << "commands are refused until F0h";
    bench.Write(0, 0xF0);
    // The byte did take 0x80; the stuck bit 0 makes it 0x81.
    EXPECT_EQ(bench.Read(0x20), 0x81);
}

TEST(JedecFlashChip, TwelveVoltsOnTheIdentifierPinGivesTheDie)
{
    sim::FlashChipTraits t = Traits(0x80000);
    t.vppPins.clear();
    t.idPin = kIdPin;
    t.dieId = 1;
    sim::JedecFlashChip chip(t);
    chip.dieId = 7;
    Bench bench(chip);
    // Without 12 V on the pin this is an ordinary blank cell; with it the same address gives the
    // die number set on the chip.
    EXPECT_EQ(bench.Read(3), 0xFF);
    bench.Set(kIdPin, 12000);
    EXPECT_EQ(bench.Read(0), 0x89);
    EXPECT_EQ(bench.Read(3), 7);
    EXPECT_GT(chip.MaxMillivolts(kIdPin), 12600);
}

// ---------------------------------------------------------------------------
// Write-once cells, supply loss, the factory.

// Parts that come with their sectors protected take program and erase only
// while their unprotect pin holds 12 V, within half a volt.
TEST(JedecFlashChip, AProtectedPartTakesProgramAndEraseOnlyWithTwelveVoltsOnItsPin)
{
    constexpr int kUnprotect = 12;
    sim::FlashChipTraits t = Traits(0x80000);
    // With no Vpp pin, the unprotect pin is the only one whose voltage can decide the outcome.
    t.vppPins.clear();
    t.unprotectPin = kUnprotect;
    sim::JedecFlashChip chip(t);
    chip.SetCell(0x30000, 0x00);
    Bench bench(chip);
    const auto erase = [&bench] {
        for (const auto& [a, d] : {std::pair{0x5555u, 0xAA}, {0x2AAAu, 0x55}, {0x5555u, 0x80}, {0x5555u, 0xAA},
                                   {0x2AAAu, 0x55}, {0x5555u, 0x10}})
            bench.Write(a, static_cast<uint16_t>(d));
        bench.Wait(4'100'000'000);
        // Wait does not call the part, so this read lets it see that the erase time has passed
        // before the test looks straight at the cells.
        bench.Read(0);
    };

    // No voltage, too little and too much: the last two are a full volt off and so outside the
    // half-volt window.
    for (const int32_t mv : {0, 11'000, 13'000}) {
        bench.Set(kUnprotect, mv);
        JedecProgram(bench, 0x100, 0x12);
        bench.Wait(100'000);
        EXPECT_EQ(bench.Read(0x100), 0xFF) << mv;
        erase();
        EXPECT_EQ(chip.Cell(0x30000), 0x00) << mv;
    }
    bench.Set(kUnprotect, 12'000);
    JedecProgram(bench, 0x100, 0x12);
    bench.Wait(100'000);
    EXPECT_EQ(bench.Read(0x100), 0x12);
    erase();
    EXPECT_TRUE(chip.IsBlank());
    EXPECT_GT(chip.MaxMillivolts(kUnprotect), 12'500) << "the pin is rated for it";
}

// Reads and commands need Vcc in the part's window, on both sides.
TEST(FlashChip, OutsideItsVccWindowThePartNeitherDrivesNorTakes)
{
    sim::StatusFlashChip chip(Traits());
    chip.SetCell(0x40, 0x5A);
    Bench bench(chip);
    // Vpp is right throughout, so only Vcc can be the reason for a refusal.
    bench.Set(kVpp, 12000);
    for (const int32_t mv : {4'200, 5'800, 6'500}) {
        bench.Power(mv);
        uint16_t value = 0;
        EXPECT_FALSE(chip.ReadCycle(bench.now, 0x40, &value)) << mv;
        // A program that must have no effect: cell 0x41 is still 0xFF once Vcc is back.
        bench.Write(0x41, 0x10);
        bench.Write(0x41, 0x00);
        bench.Wait(20'000);
    }
    bench.Power(5'000);
    bench.Write(0, 0xFF);
    EXPECT_EQ(bench.Read(0x40), 0x5A);
    EXPECT_EQ(bench.Read(0x41), 0xFF);
    bench.Power(4'600);
    EXPECT_EQ(bench.Read(0x40), 0x5A);
}

// A part with a second enable on an address line answers only while it is high.
TEST(StatusFlashChip, APartWithAnEnableLineAnswersOnlyWhileItIsHigh)
{
    // Bit 21 lies above the 0x20000 units of this part, so setting it enables the part without
    // moving to another cell.
    constexpr uint32_t kEnable = 1u << 21;
    sim::FlashChipTraits t = Traits();
    t.enableAddressBit = 21;
    sim::StatusFlashChip chip(t);
    chip.SetCell(0x40, 0x5A);
    Bench bench(chip);
    bench.Set(kVpp, 12000);
    uint16_t value = 0;

    // Called directly because Bench::Read expects an answer; the 1000 ns stand for the cycle it
    // would have added.
    EXPECT_FALSE(chip.ReadCycle(bench.now + 1000, 0x40, &value));
    bench.Write(0x41, 0x10);
    bench.Write(0x41, 0x00);
    bench.Wait(20'000);
    EXPECT_EQ(bench.Read(kEnable | 0x41), 0xFF) << "the program went nowhere";
    EXPECT_EQ(bench.Read(kEnable | 0x40), 0x5A);
    bench.Write(kEnable | 0x41, 0x10);
    bench.Write(kEnable | 0x41, 0x00);
    bench.Wait(20'000);
    bench.Write(kEnable, 0xFF);
    EXPECT_EQ(bench.Read(kEnable | 0x41), 0x00);
}

TEST(WriteOnceFlashChip, TakesEachCellOnce)
{
    sim::WriteOnceFlashChip chip(Traits(0x8000, 16));
    Bench bench(chip);
    bench.Write(0x10, 0x1234);
    // Zeros would only clear more bits, which ordinary flash cells allow, so a refusal here must
    // come from the write-once rule.
    bench.Write(0x10, 0x0000);
    EXPECT_EQ(bench.Read(0x10), 0x1234);
    EXPECT_EQ(chip.refusedWrites, 1u);
}

TEST(FlashChip, AnOperationCutShortBySupplyLossDidNothing)
{
    sim::StatusFlashChip chip(Traits());
    chip.SetCell(0x10, 0x00);
    Bench bench(chip);
    bench.Set(kVpp, 12000);
    bench.Write(0, 0x20);
    bench.Write(0, 0xD0);
    // Long enough to be well into the erase but short of its end, so the supply drops while it
    // runs.
    bench.Wait(100'000'000);
    bench.Power(0);
    bench.Power(5000);
    // If the erase had carried on after power-up, it would be over by now and the cell would read
    // 0xFF.
    bench.Wait(1'000'000'000);
    EXPECT_EQ(bench.Read(0x10), 0x00) << "read mode again, the block as it was";
    EXPECT_TRUE(chip.erasedBlocks.empty());
}

TEST(FlashChip, EraseNeverDoneAndNeverReadyKeepThePartBusy)
{
    sim::StatusFlashChip chip(Traits());
    chip.neverReady = true;
    chip.eraseNeverDone = true;
    Bench bench(chip);
    bench.Set(kVpp, 12000);
    bench.Write(0, 0x40);
    bench.Write(0, 0x00);
    // Ten virtual seconds for a program that needs microseconds elsewhere; the status must still
    // lack its ready bit.
    bench.Wait(10'000'000'000);
    EXPECT_EQ(bench.Read(0), 0x00);
    EXPECT_EQ(chip.programsDone, 0u);
}

// Builds a record with only the fields that choose and wire a flash part. Vpp is in hundredths of
// a volt, so 1200 is 12 V.
DeviceRecord Flash(int algorithm, uint8_t package, uint32_t size, int width = 8, uint8_t variant = 0)
{
    DeviceRecord d;
    d.AlgorithmNumber = algorithm;
    d.PackageIndex = package;
    d.DeviceSize = size;
    d.WordWidth = static_cast<uint8_t>(width);
    d.Variant = variant;
    d.Vpp = 1200;
    return d;
}

TEST(FlashChip, EachAlgorithmGetsItsCoreWiredForItsSocketPins)
{
    // clang-format off
    const struct { DeviceRecord device; const char* core; std::vector<int> vpp; std::vector<int> vcc; int blocks; } cases[] = {
        {Flash( 2, 18, 0x20000),          "12v",    {1},  {32},  1},
        {Flash( 7, 18, 0x20000, 8, 2),    "12v",    {1},  {32},  4},
        {Flash(19, 24, 0x20000, 16),      "12v",    {1},  {40},  1},
        {Flash(21, 24, 0x80000, 8, 3),    "status", {1},  {40},  7},  // Vcc on socket pin 44
        {Flash(21, 24, 0x200000, 8, 99),  "status", {1},  {40}, 32},
        {Flash(25, 24, 0x100000, 16),     "status", {1},  {40}, 32},
        {Flash(26, 146, 0x40000, 16),     "status", {13}, {37}, 15},
        {Flash(28, 146, 0x80000, 16),     "status", {13}, {37}, 16},
        {Flash( 6, 17, 0x80000),          "jedec",  {},   {32},  8},
        {Flash(29, 130, 0x80000),         "jedec",  {},   {23},  8},
        {Flash(50, 12, 0x20000),          "once",   {},   {28},  1},
        {Flash(51, 90, 0x20000, 16),      "once",   {},   {40},  1},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto chip = sim::MakeChipForDevice(c.device);
        const auto* flash = dynamic_cast<const sim::FlashChip*>(chip.get());
        ASSERT_NE(flash, nullptr) << c.device.AlgorithmNumber;
        // The cores are told apart by type. "once" is the fallback for a flash chip that is none
        // of the other three.
        const std::string core = dynamic_cast<const sim::Flash12vChip*>(flash)      ? "12v"
                                 : dynamic_cast<const sim::StatusFlashChip*>(flash) ? "status"
                                 : dynamic_cast<const sim::JedecFlashChip*>(flash)  ? "jedec"
                                                                                    : "once";
        EXPECT_EQ(core, c.core) << c.device.AlgorithmNumber;
        EXPECT_EQ(flash->Traits().vppPins, c.vpp) << c.device.AlgorithmNumber;
        EXPECT_EQ(flash->VccPins(), c.vcc) << c.device.AlgorithmNumber;
        EXPECT_EQ(flash->BlockCount(), static_cast<size_t>(c.blocks)) << c.device.AlgorithmNumber;
        EXPECT_TRUE(flash->IsBlank());
        // Row 29's reset pin (socket pin 14) lifts its protection; no other row has one.
        EXPECT_EQ(flash->Traits().unprotectPin != 0, c.device.AlgorithmNumber == 29) << c.device.AlgorithmNumber;
        EXPECT_EQ(flash->Traits().vppMinMv, 11500) << "the part's own window, not the record's";
    }
    // Each of these records has one thing wrong, namely the algorithm, the package row or the fit
    // between the two, and has to give null instead of a miswired chip.
    EXPECT_EQ(sim::MakeFlashChip(Flash(1, 18, 0x20000)), nullptr);
    EXPECT_EQ(sim::MakeFlashChip(Flash(2, 200, 0x20000)), nullptr);
    EXPECT_EQ(sim::MakeFlashChip(Flash(21, 18, 0x20000)), nullptr) << "a package that misses socket pin 44";
}

} // namespace
} // namespace velora
