// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every image keeps the last value written to each of registers 0-12; a pulse is
// the time between the rising and the falling edge of the image's programming
// line, and what it programs is decided by the mode the registers hold when it
// ends. Reads of the data register 9 give what the chip drives, FFh (the bus
// pulled up) while it drives nothing; other registers read 00h.
#include "sim/mcu/mcu_images.h"

#include "sim/mcu/mcu_chip.h"
#include "sim/sim_module.h"

#include <array>

namespace velora::sim {

namespace {

constexpr int kDataRegister = 9;
constexpr uint8_t kBusIdle = 0xFF;

class Mcu51Image : public SimImage {
public:
    void Attach(SimModule& module) override { module_ = &module; }

    void Write(int reg, uint8_t value) override
    {
        if (reg < 0 || reg >= static_cast<int>(regs_.size()))
            return;
        const uint8_t old = regs_[static_cast<size_t>(reg)];
        regs_[static_cast<size_t>(reg)] = value;
        Written(reg, old, value);
    }

    uint8_t Read(int reg) override { return reg == kDataRegister ? ReadData() : 0x00; }

protected:
    virtual void Written(int reg, uint8_t old, uint8_t value) = 0;
    virtual uint8_t ReadData() = 0;

    uint8_t Reg(int reg) const { return regs_[static_cast<size_t>(reg)]; }
    uint8_t Data() const { return regs_[kDataRegister]; }

    Mcu51Chip* Chip() const { return module_ ? dynamic_cast<Mcu51Chip*>(module_->Socket().Chip()) : nullptr; }
    uint64_t NowNs() const { return module_ ? module_->Clock().NowNs() : 0; }

    /// Follows the programming line `mask` of a register write: the rising edge
    /// starts a pulse, the falling edge ends it. True at the end of a pulse.
    bool PulseEnded(uint8_t old, uint8_t value, uint8_t mask)
    {
        const bool was = old & mask;
        const bool is = value & mask;
        if (!was && is)
            pulseStartNs_ = NowNs();
        return was && !is;
    }

    void EndPulse(Mcu51Target target, uint32_t address)
    {
        if (Mcu51Chip* chip = Chip())
            chip->Pulse(target, address, Data(), pulseStartNs_, NowNs());
    }

private:
    SimModule* module_ = nullptr;
    std::array<uint8_t, 13> regs_{};
    uint64_t pulseStartNs_ = 0;
};

// mcu51-opt and mcu51-eprom: address in registers 0 (low) and 1 (high), mode code
// in register 2, register 3 bit 0 low enables the chip's output, register 4 bit 6
// holds the chip in programming mode (RST high) and bit 7 is the pulse.
constexpr uint8_t kLinesReset = 0x40;
constexpr uint8_t kLinesPulse = 0x80;
constexpr uint8_t kStrobeRead = 0x01;

class Mcu51OptionRegImage : public Mcu51Image {
public:
    const char* ClassName() const override { return "mcu51-opt"; }

protected:
    uint32_t Address() const { return static_cast<uint32_t>(Reg(1)) << 8 | Reg(0); }
    bool ProgrammingMode() const { return Reg(4) & kLinesReset; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg != 4 || !PulseEnded(old, value, kLinesPulse) || !ProgrammingMode())
            return;
        switch (Reg(2) & 0x0F) {
        case 0x0E: EndPulse(Mcu51Target::Code, Address()); break;
        case 0x0A: EndPulse(Mcu51Target::EncTable, Reg(0)); break;
        case 0x0F: EndPulse(Mcu51Target::LockBit1, 0); break;
        // Register 3 bit 1 low selects the third lock bit.
        case 0x03: EndPulse(Reg(3) & 0x02 ? Mcu51Target::LockBit2 : Mcu51Target::LockBit3, 0); break;
        case 0x02: EndPulse(Mcu51Target::OptionRegister, Reg(0)); break;
        default: break;
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || !ProgrammingMode() || (Reg(3) & kStrobeRead))
            return kBusIdle;
        switch (Reg(2) & 0x0F) {
        case 0x0C: return chip->ReadCode(Address());
        case 0x00: return chip->ReadSignature(Reg(0));
        default: return kBusIdle;
        }
    }
};

class Mcu51EpromImage final : public Mcu51OptionRegImage {
public:
    const char* ClassName() const override { return "mcu51-eprom"; }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg != 4 || !PulseEnded(old, value, kLinesPulse) || !ProgrammingMode())
            return;
        switch (Reg(2) & 0x0F) {
        case 0x0E: EndPulse(Mcu51Target::Code, Address()); break;
        case 0x03: EndPulse(Mcu51Target::LockBit1, 0); break;
        default: break;
        }
    }

    // This part verifies in the program mode as well as in the read mode.
    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        const int mode = Reg(2) & 0x0F;
        if (!chip || !ProgrammingMode() || (Reg(3) & kStrobeRead) || (mode != 0x0C && mode != 0x0E))
            return kBusIdle;
        return chip->ReadCode(Address());
    }
};

// mcu51-enc16: register 3 carries the lines: bit 5 sends register-0 writes to the
// high address latch, the falling edge of bit 4 takes the device mode from
// register 1 bits 7-6 (10 code, 00 table, 01 security) and register 2 bit 0 (1
// security bit 1, 0 security bit 2), bit 2 holds the chip in reset, bit 0 enables
// its output (programming only while it is low), bit 7 is the pulse.
class Mcu51Enc16Image final : public Mcu51Image {
public:
    const char* ClassName() const override { return "mcu51-enc16"; }

protected:
    enum class Area { None, Code, Table, Security };

    uint32_t Address() const { return static_cast<uint32_t>(high_) << 8 | low_; }
    bool InReset() const { return Reg(3) & 0x04; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg == 0) {
            (Reg(3) & 0x20 ? high_ : low_) = value;
            return;
        }
        if (reg != 3)
            return;
        if ((old & 0x10) && !(value & 0x10)) {
            switch (Reg(1) >> 6) {
            case 2: area_ = Area::Code; break;
            case 0: area_ = Area::Table; break;
            case 1: area_ = Area::Security; break;
            default: area_ = Area::None; break;
            }
            securityBit1_ = Reg(2) & 0x01;
        }
        if (!PulseEnded(old, value, 0x80) || InReset() || (value & 0x01))
            return;
        switch (area_) {
        case Area::Code: EndPulse(Mcu51Target::Code, Address()); break;
        case Area::Table: EndPulse(Mcu51Target::EncTable, low_); break;
        case Area::Security: EndPulse(securityBit1_ ? Mcu51Target::LockBit1 : Mcu51Target::LockBit2, 0); break;
        case Area::None: break;
        }
    }

    // The security byte: bit 7 security bit 1, bit 6 security bit 2.
    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || InReset() || !(Reg(3) & 0x01) || !chip->Readable())
            return kBusIdle;
        switch (area_) {
        case Area::Code: return chip->ReadCode(Address());
        case Area::Table: return chip->ReadEncTable(low_);
        case Area::Security: {
            const uint8_t locks = chip->LockState();
            return static_cast<uint8_t>((locks & 1 ? 0x80 : 0) | (locks & 2 ? 0x40 : 0));
        }
        case Area::None: break;
        }
        return kBusIdle;
    }

private:
    uint8_t high_ = 0;
    uint8_t low_ = 0;
    Area area_ = Area::None;
    bool securityBit1_ = true;
};

// mcu51-cfg: address in registers 0 and 1; register 4 holds the mode: bit 5
// programming mode, bit 6 program (else read), bits 0-3 the area (8 code, 9
// signature and configuration bytes, Bh lock bits, Ch table); register 5 bit 5 is
// the pulse.
class Mcu51ConfigImage final : public Mcu51Image {
public:
    const char* ClassName() const override { return "mcu51-cfg"; }

protected:
    uint32_t Address() const { return static_cast<uint32_t>(Reg(1)) << 8 | Reg(0); }
    bool ProgrammingMode() const { return Reg(4) & 0x20; }
    bool Programs() const { return Reg(4) & 0x40; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg != 5 || !PulseEnded(old, value, 0x20) || !ProgrammingMode() || !Programs())
            return;
        switch (Reg(4) & 0x0F) {
        case 0x08: EndPulse(Mcu51Target::Code, Address()); break;
        case 0x0C: EndPulse(Mcu51Target::EncTable, Reg(0)); break;
        case 0x09: EndPulse(Mcu51Target::ConfigByte, Reg(0)); break;
        case 0x0B:
            if (Reg(0) >= 1 && Reg(0) <= 3)
                EndPulse(static_cast<Mcu51Target>(static_cast<int>(Mcu51Target::LockBit1) + Reg(0) - 1), 0);
            break;
        default: break;
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || !ProgrammingMode() || Programs())
            return kBusIdle;
        switch (Reg(4) & 0x0F) {
        case 0x08: return chip->ReadCode(Address());
        case 0x09: return chip->ReadSignature(Reg(0));
        case 0x0B: return chip->LockState();
        default: return kBusIdle;
        }
    }
};

// mcu51-ctr: register 0 holds the mode code (00h keeps the chip's address counter
// at 0), every change of register 1 bit 0 steps the counter, register 2 bit 3 is
// the pulse and register 4 bit 2 holds the chip in reset.
class Mcu51CounterImage final : public Mcu51Image {
public:
    const char* ClassName() const override { return "mcu51-ctr"; }

protected:
    bool InReset() const { return Reg(4) & 0x04; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        Mcu51Chip* chip = Chip();
        if (reg == 0 && value == 0 && chip) {
            chip->ResetAddressCounter();
        } else if (reg == 1 && ((old ^ value) & 0x01) && chip) {
            if (Reg(0) == 0)
                chip->ResetAddressCounter();
            else
                chip->ClockAddressCounter();
        } else if (reg == 2 && PulseEnded(old, value, 0x08) && !InReset() && chip) {
            const uint32_t address = chip->AddressCounter();
            switch (Reg(0)) {
            case 0x0E: EndPulse(Mcu51Target::Code, address); break;
            case 0x0A: EndPulse(Mcu51Target::EncTable, address); break;
            case 0x0F: EndPulse(Mcu51Target::LockBit1, 0); break;
            case 0x03: EndPulse(Mcu51Target::LockBit2, 0); break;
            default: break;
            }
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || InReset() || Reg(0) != 0x0C)
            return kBusIdle;
        return chip->ReadCode(chip->AddressCounter());
    }
};

} // namespace

std::unique_ptr<SimImage> CreateMcu51OptionRegImage(std::span<const uint8_t>)
{
    return std::make_unique<Mcu51OptionRegImage>();
}

std::unique_ptr<SimImage> CreateMcu51EpromImage(std::span<const uint8_t>)
{
    return std::make_unique<Mcu51EpromImage>();
}

std::unique_ptr<SimImage> CreateMcu51Enc16Image(std::span<const uint8_t>)
{
    return std::make_unique<Mcu51Enc16Image>();
}

std::unique_ptr<SimImage> CreateMcu51ConfigImage(std::span<const uint8_t>)
{
    return std::make_unique<Mcu51ConfigImage>();
}

std::unique_ptr<SimImage> CreateMcu51CounterImage(std::span<const uint8_t>)
{
    return std::make_unique<Mcu51CounterImage>();
}

} // namespace velora::sim
