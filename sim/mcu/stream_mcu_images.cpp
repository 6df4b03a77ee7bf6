// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/stream_mcu_images.h"

#include "sim/mcu/register_image.h"
#include "sim/mcu/stream_mcu_chips.h"
#include "sim/mcu/stream_mcu_registers.h"

namespace velora::sim {

namespace {

// Four adapters turn register traffic into calls on the chip that Chip() returns. Written()
// carries control inward: data registers are merely held until a write to a clock, reset or strobe
// register makes the right edge, so a byte, word or pass selection must be in place before that
// edge. Read() goes the other way: three images ask the chip for its state at the moment of the
// read, while the word-wide one returns the word latched by its latest read strobe. Timed calls
// carry NowNs(), so the chips judge durations by the simulator's clock.
class CounterLoaderImage final : public RegisterImage<CounterLoaderChip> {
public:
    const char* ClassName() const override { return kCounterLoaderClass; }

    uint8_t Read(int reg) override
    {
        using R = CounterLoaderImageRegisters;
        const CounterLoaderChip* chip = Chip();
        if (!chip)
            return 0x00;
        if (reg == R::kReadData || reg == R::kReadData134)
            return chip->Out();
        // Register 3 has two meanings: a write selects the pass, a read returns the busy flag.
        if (reg == R::kBusy)
            return chip->Busy(NowNs()) ? 0x01 : 0x00;
        return 0x00;
    }

private:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        using R = CounterLoaderImageRegisters;
        CounterLoaderChip* chip = Chip();
        // The mode pins hold bits 0-2 of register 1 from the falling edge of its
        // bit 3 on.
        if (reg == R::kModeB && Fell(old, value, 0x08))
            modePins_ = value & 0x07;
        // The mode pins are latched above this test, so they are kept even when no chip is there
        // to use them.
        if (!chip)
            return;
        if (reg == R::kPass)
            chip->SetPass(value);
        // Passes the latched pins, not the current register 1, so the latch must come first. If
        // register 1 goes from 0Dh to 05h, bit 3 falls and the chip is handed 5.
        if (reg == R::kModeA)
            chip->ModeLines(value, modePins_, NowNs());
        if (reg == R::kClock && Rose(old, value, 0x01))
            chip->Clock(Reg(R::kPresent), NowNs());
    }

    uint8_t modePins_ = 0;
};

class EeMorImage final : public RegisterImage<EeMorChip> {
public:
    const char* ClassName() const override { return kEeMorClass; }

    uint8_t Read(int reg) override
    {
        using R = EeMorImageRegisters;
        const EeMorChip* chip = Chip();
        if (!chip)
            return 0x00;
        if (reg == R::kOptionsDone)
            return chip->OptionsDone(NowNs()) ? 0x01 : 0x00;
        if (reg == R::kVerified)
            return chip->Verified() ? 0x01 : 0x00;
        return 0x00;
    }

private:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        using R = EeMorImageRegisters;
        EeMorChip* chip = Chip();
        if (!chip)
            return;
        // Both edges of bit 0 count, unlike the clock, which acts on its rise alone. The pass
        // selection is taken from register 3 at this moment, so it has to be written before reset
        // is released.
        if (reg == R::kModeA && (old ^ value) & 0x01)
            chip->Reset(value & 0x01, Reg(R::kPass), NowNs());
        if (reg == R::kClock && Rose(old, value, 0x01))
            chip->Clock(Reg(R::kPresent), NowNs());
    }
};

class SelfVerifyImage final : public RegisterImage<SelfVerifyChip> {
public:
    const char* ClassName() const override { return kSelfVerifyClass; }

    uint8_t Read(int reg) override
    {
        if (reg == SelfVerifyImageRegisters::kPassFlag) {
            const SelfVerifyChip* chip = Chip();
            // Without a chip the flag reads 0, the same as a part that has not passed.
            return chip && chip->PassFlag(NowNs()) ? 0x01 : 0x00;
        }
        return 0x00;
    }

private:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg == SelfVerifyImageRegisters::kClock && Rose(old, value, 0x01))
            if (SelfVerifyChip* chip = Chip())
                chip->Clock(Reg(SelfVerifyImageRegisters::kData), NowNs());
    }
};

class WordMcuImage final : public RegisterImage<WordMcuChip> {
public:
    const char* ClassName() const override { return kWordMcuClass; }

    uint8_t Read(int reg) override
    {
        if (reg == WordMcuImageRegisters::kReadLow)
            return static_cast<uint8_t>(read_ & 0xFF);
        if (reg == WordMcuImageRegisters::kReadHigh)
            return static_cast<uint8_t>(read_ >> 8);
        return 0x00;
    }

private:
    using R = WordMcuImageRegisters;

    // The shift binds tighter than the OR: low 34h and high 12h give 1234h.
    uint16_t Word() const { return static_cast<uint16_t>(Reg(R::kWordLow) | Reg(R::kWordHigh) << 8); }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        WordMcuChip* chip = Chip();
        if (!chip)
            return;
        // Comparing with the old value makes a repeated write of the strobe value hand over the
        // command just once.
        if (reg == R::kCommand && value == R::kCommandStrobe && old != value)
            chip->Command(Word());
        // The bus strobes reach the part only while its mode lines are up.
        if (Reg(R::kCommand) == 0)
            return;
        // The word is latched here because the host fetches it in two separate register reads;
        // both halves then come from the same strobe.
        if (reg == R::kBus && value == R::kBusRead && old != value)
            read_ = chip->ReadStrobe();
        // The word is written as the strobe rises again after its time low.
        if (reg == R::kBus && value == R::kBusWrite && old == R::kBusIdle) {
            // The word is captured at the falling strobe, so later changes to the word registers
            // do not alter the write in progress.
            writeWord_ = Word();
            writeFellNs_ = NowNs();
            writing_ = true;
        }
        // Going idle after a read strobe must not write, hence the flag. The chip receives the
        // length of the low time and can judge the pulse by it.
        if (reg == R::kBus && value == R::kBusIdle && writing_) {
            writing_ = false;
            chip->WriteStrobe(writeWord_, NowNs() - writeFellNs_);
        }
    }

    // Reads return FFh in both halves until the first read strobe.
    uint16_t read_ = 0xFFFF;
    bool writing_ = false;
    uint16_t writeWord_ = 0;
    uint64_t writeFellNs_ = 0;
};

} // namespace

std::unique_ptr<SimImage> CreateCounterLoaderImage(std::span<const uint8_t> image)
{
    (void)image;
    // The image bytes are not examined; the class alone decides the behaviour, and each call
    // starts with fresh latches.
    return std::make_unique<CounterLoaderImage>();
}

std::unique_ptr<SimImage> CreateEeMorImage(std::span<const uint8_t> image)
{
    (void)image;
    return std::make_unique<EeMorImage>();
}

std::unique_ptr<SimImage> CreateSelfVerifyImage(std::span<const uint8_t> image)
{
    (void)image;
    return std::make_unique<SelfVerifyImage>();
}

std::unique_ptr<SimImage> CreateWordMcuImage(std::span<const uint8_t> image)
{
    (void)image;
    return std::make_unique<WordMcuImage>();
}

} // namespace velora::sim
