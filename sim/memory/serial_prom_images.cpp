// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/serial_prom_images.h"

#include "sim/memory/serial_prom_chips.h"
#include "sim/memory/serial_prom_registers.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

/// The engines run at 1 MHz: a run of n clocks keeps the busy bit for n us.
constexpr uint64_t kClockNs = 1000;

/// What every image here shares: the module, the chip of the socket as its
/// model, and the busy time of the engine.
template <class Chip>
class PromImage : public SimImage {
public:
    void Attach(SimModule& module) override { module_ = &module; }

protected:
    // Looked up again on each access, so the image holds no chip pointer of its own. The result is
    // null before Attach, and each caller has to cope with null.
    Chip* SocketChip() const { return module_ ? socketChip_(module_->Socket().Chip()) : nullptr; }
    uint64_t Now() const { return module_ ? module_->Clock().NowNs() : 0; }
    // The clocks themselves are all done inside the register write; only the busy bit lasts. The
    // end is counted from now, not added to an earlier run, so Run(0) leaves the engine idle at
    // once and Run(16) keeps it busy for 16,000 ns.
    void Run(int clocks) { busyUntilNs_ = Now() + static_cast<uint64_t>(clocks) * kClockNs; }
    uint8_t Busy() const { return Now() < busyUntilNs_ ? kPromEngineBusy : 0; }

    SimModule* module_ = nullptr;

private:
    uint64_t busyUntilNs_ = 0;
    ChipCast<Chip> socketChip_;
};

// ---------------------------------------------------------------------------

class MicrowireImage final : public PromImage<MicrowireEeprom> {
public:
    const char* ClassName() const override { return kMicrowireClass; }

    void Write(int reg, uint8_t value) override
    {
        using R = MicrowireRegisters;
        MicrowireEeprom* chip = SocketChip();
        switch (reg) {
        case R::kSelect:
            if (chip) {
                // One register byte carries both: the organisation lines in bits 1-2, which
                // Organisation masks out, and the select in bit 0. The organisation goes first so
                // that Select already runs with the levels of this write.
                chip->Organisation(value);
                chip->Select(value & 0x01, Now());
            }
            break;
        case R::kReadyRoute: route_ = value; break;
        case R::kShiftLow: shift_ = static_cast<uint16_t>((shift_ & 0xFF00) | value); break;
        case R::kShiftHigh: shift_ = static_cast<uint16_t>((shift_ & 0x00FF) | value << 8); break;
        case R::kClocks:
            for (int i = 0; i < value; ++i) {
                // Bits leave from bit 15 and the chip's answers enter at bit 0, so a field shorter
                // than 16 bits must be left-aligned. Three clocks from 0xC000 send 1, 1, 0 and,
                // with data out high, leave 0x0007.
                const bool out = (shift_ & 0x8000) != 0;
                // With no such chip in the socket the line reads high, and the register fills with
                // ones.
                const bool in = chip ? chip->Clock(out, Now()) : true;
                shift_ = static_cast<uint16_t>(shift_ << 1 | (in ? 1 : 0));
            }
            Run(value);
            break;
        default: break;
        }
    }

    uint8_t Read(int reg) override
    {
        using R = MicrowireRegisters;
        switch (reg) {
        case R::kShiftLow: return static_cast<uint8_t>(shift_);
        case R::kShiftHigh: return static_cast<uint8_t>(shift_ >> 8);
        case R::kStatus: {
            const MicrowireEeprom* chip = SocketChip();
            const bool dataOut = chip ? chip->DataOut(Now()) : true;
            // The ready level is the chip's data out, shown in bit 2 or bit 0 as the route
            // register chooses; the other position stays 0.
            const uint8_t ready = (route_ & R::kRouteToBit2) ? (dataOut ? 0x04 : 0) : (dataOut ? 0x01 : 0);
            return static_cast<uint8_t>(Busy() | ready);
        }
        default: return 0x00;
        }
    }

private:
    uint16_t shift_ = 0;
    uint8_t route_ = 0;
};

// ---------------------------------------------------------------------------

class Xc17Image final : public PromImage<Xc17Prom> {
public:
    const char* ClassName() const override { return kXc17Class; }

    void Write(int reg, uint8_t value) override
    {
        using R = Xc17Registers;
        Xc17Prom* chip = SocketChip();
        switch (reg) {
        case R::kControlLines:
            if (chip)
                chip->ControlLines(value);
            break;
        case R::kEntryLines:
            if (chip)
                chip->EntryLines(value);
            break;
        case R::kShiftMode:
            // Kept here as well as passed on, because the clock loop needs the mode to decide
            // whether the image drives data.
            shiftMode_ = value;
            if (chip)
                chip->ShiftMode(value);
            break;
        case R::kShift: out_ = value; break;
        case R::kClocks:
            for (int i = 0; i < value; ++i) {
                const bool drive = shiftMode_ == R::kShiftIn;
                // Asked before Clock, which can change the chip's state, so the answer belongs to
                // the bit about to be shifted.
                const bool idOnly = chip && chip->OnIdPathOnly();
                // Data goes out low bit first. The byte is indexed, not shifted, so a ninth clock
                // sends bit 0 again; in other modes the chip is given a 1.
                const bool bit = chip ? chip->Clock(drive ? ((out_ >> (i % 8)) & 1) != 0 : true) : true;
                // Bits enter at the top, so after eight clocks the first one sits in bit 0. Where
                // the identification has its own path, this register takes ones and ends at 0xFF
                // while idIn_ collects the real byte.
                in_ = static_cast<uint8_t>(in_ >> 1 | (bit || idOnly ? 0x80 : 0));
                idIn_ = static_cast<uint8_t>(idIn_ >> 1 | (bit ? 0x80 : 0));
            }
            Run(value);
            break;
        default: break;
        }
    }

    uint8_t Read(int reg) override
    {
        using R = Xc17Registers;
        switch (reg) {
        case R::kShift: return in_;
        case R::kIdShift: return idIn_;
        case R::kStatus: {
            const Xc17Prom* chip = SocketChip();
            return static_cast<uint8_t>(Busy() | (chip && chip->PolarityBit() ? R::kPolarityBit : 0));
        }
        default: return 0x00;
        }
    }

private:
    uint8_t shiftMode_ = 3;
    uint8_t out_ = 0;
    uint8_t in_ = 0;
    uint8_t idIn_ = 0;
};

// ---------------------------------------------------------------------------

/// cfgprom and otp33: the lines of register 0 and the data release of register 1.
template <class Chip>
class LineImage final : public PromImage<Chip> {
public:
    // The name is kept as a pointer, so the string must outlive the image. dataRegister is the one
    // register that reads back.
    LineImage(const char* className, int dataRegister) : className_(className), dataRegister_(dataRegister) {}
    const char* ClassName() const override { return className_; }

    void Write(int reg, uint8_t value) override
    {
        using R = LineImageRegisters;
        if (reg == R::kLines)
            lines_ = value;
        else if (reg == R::kDataRelease)
            released_ = value != 0;
        else
            return;
        // The chip gets the full state on a write to either register, with the time, even if
        // nothing changed. Its second argument says that the programmer drives, hence the
        // inversion.
        if (Chip* chip = this->SocketChip())
            chip->Lines(lines_, !released_, this->Now());
    }

    uint8_t Read(int reg) override
    {
        if (reg != dataRegister_)
            return 0x00;
        const Chip* chip = this->SocketChip();
        // While the programmer drives the data line it reads back its own bit 0; once released,
        // the chip's level, or high without a chip.
        const bool data = released_ ? (chip ? chip->DataOut() : true) : (lines_ & 0x01) != 0;
        const uint8_t others = reg == LineImageRegisters::kLines ? static_cast<uint8_t>(lines_ & 0xFE) : 0;
        return static_cast<uint8_t>(others | (data ? 1 : 0));
    }

private:
    const char* className_;
    int dataRegister_;
    uint8_t lines_ = 0;
    bool released_ = true;
};

} // namespace

// The bytes passed in are ignored: the model is the same whatever they hold.
std::unique_ptr<SimImage> CreateMicrowireImage(std::span<const uint8_t>)
{
    return std::make_unique<MicrowireImage>();
}

std::unique_ptr<SimImage> CreateXc17Image(std::span<const uint8_t>)
{
    return std::make_unique<Xc17Image>();
}

std::unique_ptr<SimImage> CreateCfgPromImage(std::span<const uint8_t>)
{
    return std::make_unique<LineImage<ConfigPromChip>>(kCfgPromClass, LineImageRegisters::kDataIn);
}

std::unique_ptr<SimImage> CreateOtp33Image(std::span<const uint8_t>)
{
    return std::make_unique<LineImage<OtpEprom33Chip>>(kOtp33Class, LineImageRegisters::kLines);
}

} // namespace velora::sim
