// SPDX-License-Identifier: GPL-3.0-or-later
//
// The electrically erasable parts on their own, driven at their bus with a
// socket view the test sets: writes that run in virtual time and land only on a
// powered part, the programming voltage a part's signature asks for, the erase
// time summed over strobes, command cycles with DATA polling, and the AT90S
// latches, fuses and lock bits. The family's chip factory is checked against
// device records.
#include "device/device_record.h"
#include "sim/mcu/at90s_chip.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/mcu_flash_family.h"
#include "support/fake_chip_view.h"

#include <gtest/gtest.h>

namespace velora::sim {
namespace {

// The view starts 1 ms into virtual time, so that levels set at once count as
// held since before a strobe that starts then.
class FlashView final : public velora::test::FakeChipView {
public:
    FlashView() { now = 1'000'000; }
};

constexpr uint64_t kUs = 1000;
constexpr uint64_t kMs = 1'000'000;

// The AT89C5x-type part of algorithm 105: Vpp on pin 31, PSEN (29) low.
class StrobedPart : public ::testing::Test {
protected:
    StrobedPart() : chip(CreateMcu51Chip(105)) { Levels(5000, 12000); }

    void Levels(int32_t vcc, int32_t vppMv)
    {
        view.vcc = vcc;
        view.mv[31] = vppMv;
        view.mv[29] = 0;
        chip->Sense(view);
    }
    void Advance(uint64_t ns)
    {
        view.now += ns;
        chip->Sense(view);
    }
    void Strobe(Mcu51Target target, uint32_t address, uint8_t data, uint64_t widthNs = 10 * kUs)
    {
        const uint64_t start = view.now;
        view.now += widthNs;
        chip->WriteStrobe(target, address, data, start, view.now);
    }

    FlashView view;
    std::unique_ptr<Mcu51Chip> chip;
};

TEST_F(StrobedPart, WriteRunsWithTheReadyLineLowAndLandsAtItsEnd)
{
    Strobe(Mcu51Target::Code, 0x123, 0x5A);
    EXPECT_FALSE(chip->Ready(view.now));
    EXPECT_EQ(chip->Code(0x123), 0xFF);
    // A strobe while busy is not taken.
    Strobe(Mcu51Target::Code, 0x124, 0x00);
    view.now += 600 * kUs;
    EXPECT_TRUE(chip->Ready(view.now));
    EXPECT_EQ(chip->Code(0x123), 0x5A);
    EXPECT_EQ(chip->Code(0x124), 0xFF);
    EXPECT_EQ(chip->WritesTaken(), 1u);
    EXPECT_EQ(chip->WritesAtVpp(), 1u);
    // Cells only go from 1 to 0 until erased.
    Strobe(Mcu51Target::Code, 0x123, 0xA5);
    Advance(600 * kUs);
    EXPECT_EQ(chip->Code(0x123), 0x00);
}

TEST_F(StrobedPart, WriteCutShortByTheSupplyIsLost)
{
    Strobe(Mcu51Target::Code, 0x10, 0x00);
    Advance(100 * kUs);
    Levels(0, 0);
    Advance(kMs);
    Levels(5000, 12000);
    EXPECT_TRUE(chip->Ready(view.now));
    EXPECT_EQ(chip->Code(0x10), 0xFF);
}

TEST_F(StrobedPart, SignatureTellsWhetherThePartTakesTwelveVolts)
{
    // A 12 V part takes no write without Vpp.
    Levels(5000, 5000);
    Advance(kMs);
    Strobe(Mcu51Target::Code, 0, 0x00);
    EXPECT_EQ(chip->WritesTaken(), 0u);

    // A 5 V part (third byte 05h) writes at a logic high and rates its pin 7 V.
    chip->signature[2] = 0x05;
    Levels(5000, 5000);
    Advance(kMs);
    Strobe(Mcu51Target::Code, 0, 0x00);
    Advance(kMs);
    EXPECT_EQ(chip->Code(0), 0x00);
    EXPECT_EQ(chip->WritesAtVpp(), 0u);
    EXPECT_EQ(chip->MaxMillivolts(31), 7000);
    chip->signature[2] = 0xFF;
    EXPECT_EQ(chip->MaxMillivolts(31), 13000);
}

TEST_F(StrobedPart, VppMustHoldForTheWholeStrobe)
{
    Levels(5000, 5000);
    const uint64_t start = view.now;
    view.now += 5 * kUs;
    Levels(5000, 12000);
    view.now += 5 * kUs;
    chip->WriteStrobe(Mcu51Target::Code, 0, 0x00, start, view.now);
    EXPECT_EQ(chip->WritesTaken(), 0u);
}

TEST_F(StrobedPart, EraseTimeAddsUpOverStrobesAndClearsTheLockBits)
{
    Strobe(Mcu51Target::Code, 0x20, 0x00);
    Advance(kMs);
    Strobe(Mcu51Target::LockBit1, 0, 0xFF);
    Advance(kMs);
    ASSERT_EQ(chip->LockBits(), 0x01);
    chip->eraseNeededNs = 15 * kMs;

    auto erase = [this](uint64_t ms) {
        const uint64_t start = view.now;
        view.now += ms * kMs;
        chip->EraseStrobe(start, view.now);
    };
    erase(10);
    EXPECT_EQ(chip->Code(0x20), 0x00);
    erase(10);
    EXPECT_EQ(chip->Code(0x20), 0xFF);
    EXPECT_EQ(chip->LockBits(), 0);
    EXPECT_EQ(chip->EraseStrobes(), 2u);
    EXPECT_EQ(chip->Erases(), 1u);

    // Not at the erase level: no time counts.
    Levels(5000, 5000);
    Advance(kMs);
    erase(20);
    EXPECT_EQ(chip->EraseStrobes(), 2u);
}

TEST_F(StrobedPart, LockBytePartTakesItsLockBitsAsOneByteAndPutsThemOut)
{
    Mcu51Personality p = *Mcu51PersonalityFor(105);
    p.flash.lockByte = true;
    chip = std::make_unique<Mcu51Chip>(p);
    Levels(5000, 12000);
    EXPECT_EQ(chip->ReadLockByte(), 0xFF);
    Strobe(Mcu51Target::LockByte, 0, 0x3F);
    Advance(kMs);
    EXPECT_EQ(chip->LockBits(), 0x03);
    EXPECT_EQ(chip->ReadLockByte(), 0xF9);
    // Lock bit 2 hides the code.
    EXPECT_EQ(chip->ReadCode(0), 0xFF);
}

// The DATA-polled part of algorithm 118: commands with Vpp held, cells read out
// inverted.
class CommandPart : public ::testing::Test {
protected:
    CommandPart() : chip(CreateMcu51Chip(118))
    {
        view.mv[31] = 12000;
        chip->Sense(view);
    }

    FlashView view;
    std::unique_ptr<Mcu51Chip> chip;
};

TEST_F(CommandPart, ComplementedWriteReadsBackAsTheByteAfterDataPolling)
{
    EXPECT_EQ(chip->ReadPolled(0x40, view.now), 0x00);
    chip->CommandCycle(0x40, 0x40, view.now);
    chip->CommandCycle(0x40, static_cast<uint8_t>(~0xA7), view.now);
    // Busy: bit 7 is the complement of the byte meant, the rest reads 0.
    EXPECT_EQ(chip->ReadPolled(0x40, view.now + 10 * kUs), 0x00);
    // A byte write takes longer than a few 10 us polls.
    EXPECT_EQ(chip->ReadPolled(0x40, view.now + 100 * kUs), 0x00);
    EXPECT_EQ(chip->ReadPolled(0x40, view.now + 350 * kUs), 0xA7);
    EXPECT_EQ(chip->Code(0x40), 0xA7);
}

TEST_F(CommandPart, EraseRunsItsCycleAndOtherCommandsDoNothing)
{
    chip->CommandCycle(0, 0x40, view.now);
    chip->CommandCycle(0, 0x00, view.now);
    view.now += kMs;
    chip->Settle(view.now);
    ASSERT_EQ(chip->Code(0), 0xFF);
    chip->CommandCycle(0, 0x30, view.now);
    chip->CommandCycle(0, 0x12, view.now);
    EXPECT_EQ(chip->ReadPolled(0, view.now + 10 * kMs), 0xFF);

    chip->CommandCycle(0, 0x30, view.now);
    chip->CommandCycle(0, 0x30, view.now);
    EXPECT_EQ(chip->ReadPolled(0, view.now + 500 * kMs), 0x80);
    EXPECT_EQ(chip->ReadPolled(0, view.now + 1100 * kMs), 0x00);
    EXPECT_EQ(chip->Erases(), 1u);
}

TEST_F(CommandPart, CommandsWithoutVppAreNotTaken)
{
    view.mv[31] = 5000;
    chip->Sense(view);
    chip->CommandCycle(0, 0x40, view.now);
    chip->CommandCycle(0, 0x00, view.now);
    view.now += kMs;
    EXPECT_EQ(chip->Code(0), 0x00);
    EXPECT_EQ(chip->WritesTaken(), 0u);
}

TEST(PulsedPart, OptionByteLockHidesCodeAndSignatureUntilTheErase)
{
    auto chip = CreateMcu51Chip(108);
    FlashView view;
    view.vcc = 4400;
    view.mv[31] = 12500;
    chip->Sense(view);
    view.now += kMs;
    const auto pulse = [&](Mcu51Target target, uint32_t address, uint8_t data) {
        const uint64_t start = view.now;
        view.now += 100 * kUs;
        chip->Pulse(target, address, data, start, view.now);
    };
    pulse(Mcu51Target::Code, 0x10, 0x3C);
    EXPECT_EQ(chip->ReadCode(0x10), 0x3C);
    EXPECT_EQ(chip->ReadSignature(0), 0xDA);
    // The option byte takes its data at its fourth pulse.
    for (int n = 1; n < 4; ++n) {
        pulse(Mcu51Target::OptionRegister, 0xFFFF, 0xFE);
        EXPECT_EQ(chip->ReadCode(0xFFFF), 0xFF) << n;
    }
    pulse(Mcu51Target::OptionRegister, 0xFFFF, 0xFE);
    EXPECT_EQ(chip->ReadCode(0xFFFF), 0xFE);
    EXPECT_EQ(chip->ReadCode(0x10), 0xFF);
    EXPECT_EQ(chip->ReadSignature(0), 0xFF);

    // 50 ms at 14.2 V erases; at the programming level it does not.
    const auto erasePulse = [&] {
        const uint64_t start = view.now;
        view.now += 50 * kMs;
        chip->EraseStrobe(start, view.now);
    };
    erasePulse();
    EXPECT_EQ(chip->Erases(), 0u);
    view.mv[31] = 14200;
    chip->Sense(view);
    erasePulse();
    EXPECT_EQ(chip->Erases(), 1u);
    EXPECT_EQ(chip->ReadCode(0xFFFF), 0xFF);
    EXPECT_EQ(chip->ReadSignature(0), 0xDA);
}

// The W78E5x-type part runs 0.6 V below 5 V: a pulse at a full 5.0 V, or one
// shorter than 90 us, is not taken; one at 4.4 V is.
TEST(PulsedPart, PulsesCountOnlyAtTheLoweredSupplyAndForTheirWidth)
{
    struct Case {
        int32_t vccMv;
        uint64_t widthNs;
        bool taken;
    };
    for (const Case c : {Case{4400, 100 * kUs, true}, Case{5000, 100 * kUs, false}, Case{3700, 100 * kUs, false},
                         Case{4400, 40 * kUs, false}}) {
        auto chip = CreateMcu51Chip(108);
        FlashView view;
        view.vcc = c.vccMv;
        view.mv[31] = 12500;
        chip->Sense(view);
        view.now += kMs;
        const uint64_t start = view.now;
        view.now += c.widthNs;
        chip->Pulse(Mcu51Target::Code, 0x10, 0x3C, start, view.now);
        view.vcc = 5000;
        chip->Sense(view);
        EXPECT_EQ(chip->ReadCode(0x10), c.taken ? 0x3C : 0xFF) << c.vccMv << " mV, " << c.widthNs << " ns";
    }
}

class At90sPart : public ::testing::Test {
protected:
    At90sPart() : chip(CreateAt90sChip(0x800)) { Reset(12000); }

    void Reset(int32_t mv)
    {
        view.mv[1] = mv;
        chip->Sense(view);
    }
    void Load(At90sLoad what, uint8_t value, bool high = false) { chip->Load(what, high, value, view.now); }
    void Address(uint16_t a)
    {
        Load(At90sLoad::Address, a & 0xFF);
        Load(At90sLoad::Address, a >> 8, true);
    }
    void Write(uint8_t command, uint16_t address, uint8_t data, bool high = false)
    {
        Load(At90sLoad::Command, command);
        Address(address);
        Load(At90sLoad::Data, data);
        chip->WritePulse(high, view.now);
    }
    void Wait(uint64_t ns)
    {
        view.now += ns;
        chip->Sense(view);
    }

    FlashView view;
    std::unique_ptr<At90sChip> chip;
};

TEST_F(At90sPart, WordsAndEepromBytesGoThroughTheLatches)
{
    Write(0x10, 0x12, 0x34);
    EXPECT_FALSE(chip->Ready(view.now));
    Wait(kMs);
    EXPECT_TRUE(chip->Ready(view.now));
    Write(0x10, 0x12, 0x56, true);
    Wait(kMs);
    EXPECT_EQ(chip->Flash(0x24), 0x34);
    EXPECT_EQ(chip->Flash(0x25), 0x56);

    // EEPROM bytes erase themselves on every write.
    Write(0x11, 0x05, 0x00);
    Wait(kMs);
    Write(0x11, 0x05, 0xA5);
    Wait(kMs);
    EXPECT_EQ(chip->Eeprom(5), 0xA5);

    Load(At90sLoad::Command, 0x02);
    Address(0x12);
    EXPECT_EQ(chip->Read(false, view.now), 0x34);
    EXPECT_EQ(chip->Read(true, view.now), 0x56);
    Load(At90sLoad::Command, 0x08);
    Address(1);
    EXPECT_EQ(chip->Read(false, view.now), 0x91);
}

TEST_F(At90sPart, LeavingProgrammingModeLosesAWriteThatHasNotLanded)
{
    Write(0x10, 0, 0x00);
    Reset(5000);
    Wait(kMs);
    Reset(12000);
    EXPECT_EQ(chip->Flash(0), 0xFF);
    EXPECT_TRUE(chip->ProgrammingMode());
}

TEST_F(At90sPart, FusesFollowTheirBitsLocksOnlyProgramAndTheEraseKeepsTheFuses)
{
    Write(0x40, 0, 0xDE); // both fuses programmed
    Wait(kMs);
    EXPECT_EQ(chip->FuseLockByte(), 0xDE);
    Write(0x40, 0, 0xFF);
    Wait(kMs);
    EXPECT_EQ(chip->FuseLockByte(), 0xFF);
    Write(0x40, 0, 0xDF);
    Wait(kMs);

    Write(0x20, 0, 0xFD);
    Wait(kMs);
    EXPECT_EQ(chip->FuseLockByte() & 0xC0, 0x80);
    Write(0x20, 0, 0xFF);
    Wait(kMs);
    EXPECT_EQ(chip->LockBits(), 0x01);
    // Lock bit 1 stops flash writes.
    Write(0x10, 0, 0x00);
    Wait(kMs);
    EXPECT_EQ(chip->Flash(0), 0xFF);

    Write(0x80, 0, 0xFF);
    Wait(10 * kMs);
    EXPECT_EQ(chip->LockBits(), 0);
    EXPECT_EQ(chip->Erases(), 1u);
    EXPECT_EQ(chip->FuseLockByte(), 0xDF);
}

TEST(FlashMcuFamily, ChipFactoryFitsThePartToTheDevice)
{
    DeviceRecord d;
    d.DeviceKind = KindMicro;
    d.AlgorithmNumber = 105;
    d.PackageIndex = 26;
    d.DeviceSize = 0x5000;
    d.Variant = 1;
    d.ManufacturerCode = 0x1E;
    d.DeviceCode = 0x55;
    auto chip = MakeFlashMcuChip(d);
    const auto* mcu = dynamic_cast<const Mcu51Chip*>(chip.get());
    ASSERT_NE(mcu, nullptr);
    EXPECT_EQ(mcu->Personality().codeBytes, 0x8000u);
    EXPECT_TRUE(mcu->Personality().flash.lockByte);
    EXPECT_EQ(mcu->signature[1], 0x55);

    d.AlgorithmNumber = 117;
    d.PackageIndex = 113;
    d.DeviceSize = 0x2000;
    d.SubVariant = 3;
    chip = MakeFlashMcuChip(d);
    const auto* avr = dynamic_cast<const At90sChip*>(chip.get());
    ASSERT_NE(avr, nullptr);
    EXPECT_EQ(avr->PinCount(), 40);
    EXPECT_EQ(avr->Personality().resetPin, 9);
    EXPECT_EQ(avr->Personality().eepromBytes, 512);

    // Devices the parts do not fit get none.
    for (const auto& [algorithm, package, size, subVariant] :
         {std::tuple{117, 113, 0x2000u, 4}, std::tuple{117, 26, 0x100u, 0}, std::tuple{106, 26, 0x800u, 0},
          std::tuple{105, 26, 0x20000u, 0}, std::tuple{100, 26, 0x1000u, 0}}) {
        d.AlgorithmNumber = algorithm;
        d.PackageIndex = static_cast<uint8_t>(package);
        d.DeviceSize = size;
        d.SubVariant = static_cast<uint8_t>(subVariant);
        EXPECT_EQ(MakeFlashMcuChip(d), nullptr) << algorithm << " " << package;
    }
}

} // namespace
} // namespace velora::sim
