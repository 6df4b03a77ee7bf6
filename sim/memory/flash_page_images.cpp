// SPDX-License-Identifier: GPL-3.0-or-later
//
// The command-set and boot-block classes are PatternBusImages: each table row is
// a control pattern of register 4 and what it makes of the data registers (W a
// write cycle, R a read cycle, S a read that steps the counter, X a pattern
// whose write is itself a read strobe). The page-FIFO image and the
// multiplexed-bus images have registers of their own (flash_page_registers.h).
#include "sim/memory/flash_page_images.h"

#include "sim/bus_image.h"
#include "sim/memory/flash_page_registers.h"

#include <vector>

namespace velora::sim {

namespace {

constexpr uint8_t W = PatternWrite;
constexpr uint8_t R = PatternRead;
constexpr uint8_t RS = PatternRead | PatternStep;
constexpr uint8_t X = PatternStrike;

// clang-format off
constexpr ControlPattern kCmdFlashPatterns[] = {
    {0x93, 0}, {0xD3, 0}, {0xDD, W}, {0xDF, R}, {0xDB, RS},
};
constexpr ControlPattern kFlash49Patterns[] = {
    {0x93, 0}, {0x9D, W}, {0x9F, R}, {0x9B, RS}, {0x87, X}, {0x97, 0},
};
constexpr ControlPattern kFlash49x16Patterns[] = {
    {0x92, 0}, {0x93, 0}, {0x9D, W}, {0x9F, R}, {0x9B, RS},
};
constexpr ControlPattern kMux8C64APatterns[] = {
    {0xC2, 0}, // before Vcc
    {0x43, 0}, // idle: the bus latches, nothing is written
    {0x61, W}, // around a page write and the protect write
    {0xD3, R}, // read strobe
};
constexpr ControlPattern kMux8C64BPatterns[] = {
    {0xC7, 0}, // before Vcc
    {0x46, W}, // idle, and every write
    {0xC4, R}, // read strobe
};

using enum UnlockCycles;

// name                                  data  pairs  write/read/step  unlock cycles     patterns              unlock addresses
constexpr PatternImageTable kCmdFlash5555 {kCmdFlash5555Class, 8, false, 6, 6, 6, WhenRegister8Is8, kCmdFlashPatterns,    0x5555, 0x2AAA};
constexpr PatternImageTable kCmdFlashAaaa {kCmdFlashAaaaClass, 8, false, 6, 6, 6, WhenRegister8Is8, kCmdFlashPatterns,    0xAAAA, 0x5555};
constexpr PatternImageTable kFlash49      {kFlash49Class,      8, false, 6, 6, 6, WhenRegister8Is8, kFlash49Patterns,     0x5555, 0x2AAA};
constexpr PatternImageTable kFlash49x16   {kFlash49x16Class,  16, false, 6, 6, 7, WhenRegister8Is8, kFlash49x16Patterns,  0x5555, 0x2AAA};
// clang-format on

std::unique_ptr<SimImage> Make(const PatternImageTable& table)
{
    return std::make_unique<PatternBusImage>(table);
}

// ---------------------------------------------------------------------------
// jedecpage

class JedecPageImage final : public BusImage {
public:
    JedecPageImage() : BusImage(8) { regs_[J::kSocketMask] = 0xFF; }
    const char* ClassName() const override { return kJedecPageClass; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    using J = JedecPageRegisters;
    static constexpr size_t kFifoDepth = 1024;
    static constexpr uint64_t kByteNs = 1000;
    static constexpr int kLastRegister = 12;

    uint32_t Counter() const
    {
        return regs_[J::kAddressLow] | regs_[J::kAddressMid] << 8 | regs_[J::kAddressHigh] << 16;
    }
    void SetCounter(uint32_t value)
    {
        for (int i = 0; i < 3; ++i)
            regs_[J::kAddressLow + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    void RunEngine();

    uint8_t regs_[kLastRegister + 1]{};
    std::vector<uint8_t> fifo_;
    uint8_t latch_ = 0;
    bool latchFull_ = false;
    uint64_t busyUntilNs_ = 0;
};

void JedecPageImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg > kLastRegister)
        return;
    regs_[reg] = value;
    switch (reg) {
    case J::kEngineMode:
        if (value == J::kModeFifoEmpty) {
            fifo_.clear();
            latchFull_ = false;
        }
        break;
    case J::kCountLow:
        if (regs_[J::kControlPattern] == J::kPageStart)
            RunEngine();
        break;
    case J::kBus:
        if (regs_[J::kControlPattern] == J::kCommands) {
            const uint32_t counter = Counter();
            WriteCycle((counter & 0xFF0000) | (counter & 0xFFFF) >> 1, value);
        }
        break;
    case J::kFifo:
        // A byte enters the FIFO when the next one takes its place in the latch.
        if (latchFull_ && fifo_.size() < kFifoDepth)
            fifo_.push_back(latch_);
        latch_ = value;
        latchFull_ = true;
        break;
    default: break;
    }
}

// The engine writes the count of bytes from the FIFO to the part, from the
// counter's address on; a FIFO that holds fewer runs dry.
void JedecPageImage::RunEngine()
{
    const uint32_t count = regs_[J::kCountLow] | regs_[J::kCountHigh] << 8;
    const uint32_t start = Counter();
    uint32_t written = 0;
    for (; written < count && written < fifo_.size(); ++written)
        WriteCycle((start + written) & 0xFFFFFF, fifo_[written]);
    fifo_.erase(fifo_.begin(), fifo_.begin() + written);
    busyUntilNs_ = Now() + uint64_t{count} * kByteNs;
}

uint8_t JedecPageImage::Read(int reg)
{
    switch (reg) {
    case PatternBusRegisters::kGangSense: return GangSenseCode();
    case J::kEngineBusy: return Now() < busyUntilNs_ ? 0x01 : 0x00;
    case J::kBus: {
        const uint8_t pattern = regs_[J::kControlPattern];
        if (pattern != J::kIdle && pattern != J::kPageStart)
            return static_cast<uint8_t>(PullLevel());
        const auto value = static_cast<uint8_t>(ReadCycle(Counter(), regs_[J::kSocketMask]));
        if (regs_[J::kEngineMode] & J::kModeStepRead)
            SetCounter((Counter() + 1) & 0xFFFFFF);
        return value;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// mux8c64a, mux8c64b

class MuxBusImage final : public BusImage {
public:
    MuxBusImage(const char* name, std::span<const ControlPattern> patterns)
        : BusImage(8),
          name_(name),
          patterns_(patterns)
    {
    }
    const char* ClassName() const override { return name_; }
    void Write(int reg, uint8_t value) override;
    uint8_t Read(int reg) override;

private:
    using M = MuxBusRegisters;
    uint8_t Effects() const
    {
        for (const ControlPattern& p : patterns_)
            if (p.value == regs_[M::kControlPattern])
                return p.effects;
        return 0;
    }
    uint32_t Address() const { return static_cast<uint32_t>(regs_[M::kAddressHigh] << 8 | low_); }

    const char* name_;
    std::span<const ControlPattern> patterns_;
    uint8_t regs_[M::kLastRegister + 1]{};
    uint8_t low_ = 0;
    bool dataNext_ = false;
};

void MuxBusImage::Write(int reg, uint8_t value)
{
    if (reg < 0 || reg > M::kLastRegister)
        return;
    regs_[reg] = value;
    switch (reg) {
    case M::kAddressHigh:
    case M::kPower: dataNext_ = false; break;
    case M::kBus:
        if (!dataNext_) {
            low_ = value;
            dataNext_ = true;
            break;
        }
        dataNext_ = false;
        if (Effects() & PatternWrite)
            WriteCycle(Address(), value);
        break;
    default: break;
    }
}

uint8_t MuxBusImage::Read(int reg)
{
    if (reg == PatternBusRegisters::kGangSense)
        return GangSenseCode();
    if (reg != M::kBus)
        return 0;
    // Every gang socket answers: the bus has no socket mask.
    if (!(Effects() & PatternRead))
        return static_cast<uint8_t>(PullLevel());
    return static_cast<uint8_t>(ReadCycle(Address(), 0x00));
}

} // namespace

std::unique_ptr<SimImage> CreateCmdFlash5555Image(std::span<const uint8_t>)
{
    return Make(kCmdFlash5555);
}
std::unique_ptr<SimImage> CreateCmdFlashAaaaImage(std::span<const uint8_t>)
{
    return Make(kCmdFlashAaaa);
}
std::unique_ptr<SimImage> CreateFlash49Image(std::span<const uint8_t>)
{
    return Make(kFlash49);
}
std::unique_ptr<SimImage> CreateFlash49x16Image(std::span<const uint8_t>)
{
    return Make(kFlash49x16);
}
std::unique_ptr<SimImage> CreateJedecPageImage(std::span<const uint8_t>)
{
    return std::make_unique<JedecPageImage>();
}
std::unique_ptr<SimImage> CreateMux8C64AImage(std::span<const uint8_t>)
{
    return std::make_unique<MuxBusImage>(kMux8C64AClass, kMux8C64APatterns);
}
std::unique_ptr<SimImage> CreateMux8C64BImage(std::span<const uint8_t>)
{
    return std::make_unique<MuxBusImage>(kMux8C64BClass, kMux8C64BPatterns);
}

} // namespace velora::sim
