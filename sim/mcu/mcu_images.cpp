// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every image keeps the last value written to each of registers 0-12; a pulse is
// the time between the rising and the falling edge of the image's programming
// line, and what it programs is decided by the mode the registers hold when it
// ends. Reads of the data register 9 give what the chip drives, FFh (the bus
// pulled up) while it drives nothing; other registers read 00h.
#include "sim/mcu/mcu_images.h"

#include "sim/mcu/loader_chips.h"
#include "sim/mcu/loader_registers.h"
#include "sim/mcu/mcu51_registers.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/pic16_chip.h"
#include "sim/mcu/pic_chip.h"
#include "sim/mcu/pic_registers.h"
#include "sim/mcu/register_image.h"
#include "sim/sim_module.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velora::sim {

namespace {

constexpr uint8_t kBusIdle = 0xFF;

class Mcu51Image : public RegisterImage<Mcu51Chip> {
public:
    uint8_t Read(int reg) override { return reg == kMcu51DataRegister ? ReadData() : 0x00; }

protected:
    virtual uint8_t ReadData() = 0;

    uint8_t Data() const { return Reg(kMcu51DataRegister); }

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
    uint64_t pulseStartNs_ = 0;
};

// mcu51-opt and mcu51-eprom: address in registers 0 (low) and 1 (high), mode code
// in register 2, register 3 bit 0 low enables the chip's output, register 4 bit 6
// holds the chip in programming mode (RST high) and bit 7 is the pulse.
class Mcu51ResetLineImage : public Mcu51Image {
    using R = Mcu51ResetLineRegisters;

protected:
    uint32_t Address() const { return static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kAddressLow); }
    bool ProgrammingMode() const { return Reg(R::kLines) & R::kLineProgrammingMode; }
    uint8_t Mode() const { return Reg(R::kMode) & R::kModeMask; }
    bool OutputOff() const { return Reg(R::kStrobe) & R::kStrobeOutputOff; }
    /// True at the end of a pulse given in programming mode.
    bool PulseEndedInProgrammingMode(int reg, uint8_t old, uint8_t value)
    {
        return reg == R::kLines && PulseEnded(old, value, R::kLinePulse) && ProgrammingMode();
    }
};

class Mcu51OptionRegImage final : public Mcu51ResetLineImage {
    using R = Mcu51OptRegisters;

public:
    const char* ClassName() const override { return kMcu51OptClass; }

protected:
    // The part is in its programming mode only with its second mode line at
    // the level it takes.
    bool PartInMode() const
    {
        const Mcu51Chip* chip = Chip();
        return chip && chip->TakesModeLine(Reg(R::kLines) & R::kLineSecondMode);
    }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (!PulseEndedInProgrammingMode(reg, old, value) || !PartInMode())
            return;
        switch (Mode()) {
        case R::kModeProgramCode: EndPulse(Mcu51Target::Code, Address()); break;
        case R::kModeProgramTable: EndPulse(Mcu51Target::EncTable, Reg(R::kAddressLow)); break;
        case R::kModeLockBit1: EndPulse(Mcu51Target::LockBit1, 0); break;
        case R::kModeLockBit2:
            EndPulse(Reg(R::kStrobe) & R::kSelectLockBit2 ? Mcu51Target::LockBit2 : Mcu51Target::LockBit3, 0);
            break;
        case R::kModeOptionRegister: EndPulse(Mcu51Target::OptionRegister, Reg(R::kAddressLow)); break;
        default: break;
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || !ProgrammingMode() || !PartInMode() || OutputOff())
            return kBusIdle;
        switch (Mode()) {
        case R::kModeReadCode: return chip->ReadCode(Address());
        case R::kModeReadSignature: return chip->ReadSignature(Reg(R::kAddressLow));
        default: return kBusIdle;
        }
    }
};

class Mcu51EpromImage final : public Mcu51ResetLineImage {
    using R = Mcu51EpromRegisters;

public:
    const char* ClassName() const override { return kMcu51EpromClass; }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (!PulseEndedInProgrammingMode(reg, old, value))
            return;
        switch (Mode()) {
        case R::kModeProgramCode: EndPulse(Mcu51Target::Code, Address()); break;
        case R::kModeLockBit: EndPulse(Mcu51Target::LockBit1, 0); break;
        default: break;
        }
    }

    // This part verifies in the program mode as well as in the read mode.
    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        const int mode = Mode();
        if (!chip || !ProgrammingMode() || OutputOff() || (mode != R::kModeReadCode && mode != R::kModeProgramCode))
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
    using R = Mcu51Enc16Registers;

public:
    const char* ClassName() const override { return kMcu51Enc16Class; }

protected:
    enum class Area { None, Code, Table, Security };

    uint32_t Address() const { return static_cast<uint32_t>(high_) << 8 | low_; }
    bool InReset() const { return Reg(R::kLines) & R::kLineReset; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg == R::kAddress) {
            (Reg(R::kLines) & R::kLineHighAddress ? high_ : low_) = value;
            return;
        }
        if (reg != R::kLines)
            return;
        if ((old & R::kLineModeStrobe) && !(value & R::kLineModeStrobe)) {
            switch (Reg(R::kDeviceMode) >> R::kDeviceModeShift) {
            case R::kDeviceModeCode: area_ = Area::Code; break;
            case R::kDeviceModeTable: area_ = Area::Table; break;
            case R::kDeviceModeSecurity: area_ = Area::Security; break;
            default: area_ = Area::None; break;
            }
            securityBit1_ = Reg(R::kSecuritySelect) & R::kSelectSecurityBit1;
        }
        if (!PulseEnded(old, value, R::kLinePulse) || InReset() || (value & R::kLineOutputOn))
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
        if (!chip || InReset() || !(Reg(R::kLines) & R::kLineOutputOn) || !chip->Readable())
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
    using R = Mcu51CfgRegisters;

public:
    const char* ClassName() const override { return kMcu51CfgClass; }

protected:
    uint32_t Address() const { return static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kAddressLow); }
    bool ProgrammingMode() const { return Reg(R::kMode) & R::kModeProgrammingMode; }
    bool Programs() const { return Reg(R::kMode) & R::kModeProgram; }
    uint8_t Area() const { return Reg(R::kMode) & R::kAreaMask; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg != R::kPulseLines || !PulseEnded(old, value, R::kLinePulse) || !ProgrammingMode() || !Programs())
            return;
        const uint8_t at = Reg(R::kAddressLow);
        switch (Area()) {
        case R::kAreaCode: EndPulse(Mcu51Target::Code, Address()); break;
        case R::kAreaTable: EndPulse(Mcu51Target::EncTable, at); break;
        case R::kAreaSignature: EndPulse(Mcu51Target::ConfigByte, at); break;
        case R::kAreaLockBits:
            // Lock bit n at address n.
            if (at >= 1 && at <= 3)
                EndPulse(static_cast<Mcu51Target>(static_cast<int>(Mcu51Target::LockBit1) + at - 1), 0);
            break;
        default: break;
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || !ProgrammingMode() || Programs())
            return kBusIdle;
        switch (Area()) {
        case R::kAreaCode: return chip->ReadCode(Address());
        case R::kAreaSignature: return chip->ReadSignature(Reg(R::kAddressLow));
        case R::kAreaLockBits: return chip->LockState();
        default: return kBusIdle;
        }
    }
};

// mcu51-ctr: register 0 holds the mode code (00h keeps the chip's address counter
// at 0), every change of register 1 bit 0 steps the counter, register 2 bit 3 is
// the pulse and register 4 bit 2 holds the chip in reset.
class Mcu51CounterImage final : public Mcu51Image {
    using R = Mcu51CtrRegisters;

public:
    const char* ClassName() const override { return kMcu51CtrClass; }

protected:
    bool InReset() const { return Reg(R::kResetLines) & R::kLineReset; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        Mcu51Chip* chip = Chip();
        if (reg == R::kMode && value == R::kModeHoldCounter && chip) {
            chip->ResetAddressCounter();
        } else if (reg == R::kAddressClock && ((old ^ value) & R::kLineAddressClock) && chip) {
            if (Reg(R::kMode) == R::kModeHoldCounter)
                chip->ResetAddressCounter();
            else
                chip->ClockAddressCounter();
        } else if (reg == R::kPulseLines && PulseEnded(old, value, R::kLinePulse) && !InReset() && chip) {
            const uint32_t address = chip->AddressCounter();
            switch (Reg(R::kMode)) {
            case R::kModeProgramCode: EndPulse(Mcu51Target::Code, address); break;
            case R::kModeProgramTable: EndPulse(Mcu51Target::EncTable, address); break;
            case R::kModeLockBit1: EndPulse(Mcu51Target::LockBit1, 0); break;
            case R::kModeLockBit2: EndPulse(Mcu51Target::LockBit2, 0); break;
            default: break;
            }
        }
    }

    uint8_t ReadData() override
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || InReset() || Reg(R::kMode) != R::kModeReadCode)
            return kBusIdle;
        return chip->ReadCode(chip->AddressCounter());
    }
};

// pic-serial (pic_registers.h): a shift engine. Writing a bit count to
// kShiftCount shifts that many bits of the frame registers out (or, with
// kLineReceive, in from the chip), one clock each, and kEngine reads busy until
// the last one is done. The engine waits for its clock line to follow it, so a
// clock line held low keeps it busy. A data line nobody drives reads 0.
class PicSerialImage final : public SimImage {
public:
    const char* ClassName() const override { return kPicSerialClass; }
    void Attach(SimModule& module) override { module_ = &module; }

    void Write(int reg, uint8_t value) override
    {
        if (reg < 0 || reg >= static_cast<int>(regs_.size()))
            return;
        regs_[static_cast<size_t>(reg)] = value;
        if (reg == Reg::kShiftCount)
            Shift(value);
    }

    uint8_t Read(int reg) override
    {
        switch (reg) {
        case Reg::kEngine: return NowNs() < busyUntilNs_ ? Reg::kEngineBusy : 0x00;
        case Reg::kFrameLow: return static_cast<uint8_t>(received_);
        case Reg::kFrameHigh: return static_cast<uint8_t>(received_ >> 8);
        case Reg::kFrameTop: return static_cast<uint8_t>(received_ >> 16);
        default: return 0x00;
        }
    }

private:
    using Reg = PicSerialRegisters;
    static constexpr uint64_t kBitNs = 1000;

    uint64_t NowNs() const { return module_ ? module_->Clock().NowNs() : 0; }
    PicChip* Chip() const { return module_ ? socketChip_(module_->Socket().Chip()) : nullptr; }
    ChipCast<PicChip> socketChip_;

    void Shift(int bits)
    {
        const uint64_t now = NowNs();
        PicChip* chip = Chip();
        if (chip && chip->clockHeldLow) {
            busyUntilNs_ = UINT64_MAX;
            return;
        }
        bits = std::min(bits, Reg::kMaxShiftBits);
        busyUntilNs_ = now + static_cast<uint64_t>(bits) * kBitNs;
        const uint8_t lines = regs_[Reg::kLines];
        const bool receive = lines & Reg::kLineReceive;
        const bool lowAligned = lines & Reg::kLineLowAligned;
        const uint32_t send = regs_[Reg::kFrameLow] | static_cast<uint32_t>(regs_[Reg::kFrameHigh]) << 8 |
                              static_cast<uint32_t>(regs_[Reg::kFrameTop]) << 16;
        uint32_t in = 0;
        for (int i = 0; i < bits; ++i) {
            const bool out = (send >> i) & 1;
            bool line = !receive && out;
            if (chip && (lines & Reg::kLineClock))
                line = chip->Clock(out, !receive, now + static_cast<uint64_t>(i + 1) * kBitNs);
            if (lowAligned)
                in |= static_cast<uint32_t>(line) << i;
            else
                in = (in >> 1) | static_cast<uint32_t>(line) << Reg::kReceiveTopBit;
        }
        if (receive)
            received_ = in;
    }

    SimModule* module_ = nullptr;
    std::array<uint8_t, 13> regs_{};
    uint32_t received_ = 0;
    uint64_t busyUntilNs_ = 0;
};

// pic12-parallel (pic_registers.h): the bus, the counter clock and the program
// line of the 12-bit core's parallel mode, on the PicChip's programming
// operations. The chip drives the bus while the programmer reads it and either
// the clock is high or the read strobe is on; the bus reads 0 otherwise.
class Pic12ParallelImage final : public RegisterImage<PicChip> {
    using R = Pic12ParallelRegisters;

public:
    const char* ClassName() const override { return kPic12ParallelClass; }

    uint8_t Read(int reg) override
    {
        if (reg != R::kBusLow && reg != R::kBusHigh)
            return 0x00;
        const uint16_t word = ChipDrives() ? Chip()->ReadAtCounter() : 0;
        return reg == R::kBusLow ? static_cast<uint8_t>(word) : static_cast<uint8_t>((word >> 8) & 0x0F);
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        PicChip* chip = Chip();
        if (!chip)
            return;
        if (reg == R::kCounterClock && Fell(old, value, R::kClockHigh)) {
            chip->IncrementCounter();
        } else if (reg == R::kProgramLine && value == R::kPulseOn && old != R::kPulseOn) {
            chip->LoadProgramLatch(static_cast<uint16_t>(Reg(R::kBusLow) | (Reg(R::kBusHigh) & 0x0F) << 8));
            chip->BeginProgramming(NowNs());
        } else if (reg == R::kProgramLine && old == R::kPulseOn && value != R::kPulseOn) {
            chip->EndProgramming(NowNs());
        }
    }

private:
    bool ChipDrives() const
    {
        const PicChip* chip = Chip();
        return chip && chip->InProgrammingMode() && Reg(R::kLines) == R::kLinesRead &&
               (Bit(R::kCounterClock, R::kClockHigh) || Reg(R::kProgramLine) == R::kReadStrobe);
    }
};

// pic16-core (pic_registers.h): the bus, the clock line and the latch line of
// the 16-bit core, on the Pic16CoreChip. The chip drives the bus while the
// programmer reads it; the bus reads 0 when no chip drives it.
class Pic16CoreImage final : public RegisterImage<Pic16CoreChip> {
    using R = Pic16CoreRegisters;

public:
    const char* ClassName() const override { return kPic16CoreClass; }

    uint8_t Read(int reg) override
    {
        if (reg != R::kBusLow && reg != R::kBusHigh)
            return 0x00;
        const Pic16CoreChip* chip = Chip();
        const uint16_t word = chip && Reg(R::kLines) == R::kLinesRead ? chip->ReadBus() : 0;
        return reg == R::kBusLow ? static_cast<uint8_t>(word) : static_cast<uint8_t>(word >> 8);
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        Pic16CoreChip* chip = Chip();
        if (!chip)
            return;
        if (reg == R::kLines || reg == R::kBusLow || reg == R::kBusHigh) {
            const uint8_t lines = Reg(R::kLines);
            chip->DriveBus(lines == R::kLinesDrive || lines == R::kLinesPulse,
                           static_cast<uint16_t>(Reg(R::kBusLow) | Reg(R::kBusHigh) << 8));
        }
        if (reg == R::kLines && value == R::kLinesPulse && old != R::kLinesPulse)
            chip->PulseBegin(NowNs());
        else if (reg == R::kLines && old == R::kLinesPulse && value != R::kLinesPulse)
            chip->PulseEnd(NowNs());
        else if (reg == R::kClock && Rose(old, value, R::kClockHigh))
            chip->ClockRise(Bit(R::kLatch, R::kLatchUp));
    }
};

// The loader images (loader_registers.h): the byte handshake with the loader
// running in the LoaderCpuChip. Each strobe hands over the byte written last
// since the one before, or reads a byte when none was; the loader bytes come on
// register 1 or, for the members that strobe them, on register 2 with a rising
// edge of register 5.
class LoaderImage final : public RegisterImage<LoaderCpuChip> {
    using R = LoaderRegisters;

public:
    explicit LoaderImage(const LoaderImageWiring& wiring) : wiring_(wiring) {}
    const char* ClassName() const override { return wiring_.name; }

    uint8_t Read(int reg) override
    {
        const LoaderCpuChip* chip = Chip();
        if (reg == R::kLines)
            return NowNs() - readAtNs_ >= wiring_.readAccessNs ? read_ : before_;
        if (reg == R::kLoaderOrReady)
            return chip && chip->ReadyFlag(NowNs()) ? R::kReady : 0x00;
        return 0x00;
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        LoaderCpuChip* chip = Chip();
        if (!chip)
            return;
        const uint64_t now = NowNs();
        if (reg == R::kLines)
            chip->ResetLine(value & 0x01, now);
        if (wiring_.loaderViaRegister2 ? reg == R::kLoaderStrobe && Rose(old, value, 0x01) : reg == R::kLoaderOrReady) {
            chip->LoaderByte(wiring_.loaderViaRegister2 ? Reg(R::kAddressLow) : value, now);
            pending_ = -1;
            return;
        }
        if (wiring_.nibbles) {
            if (reg == R::kStrobe || reg == R::kNibble)
                pending_ = reg;
            else if (reg == R::kAddressLow && Fell(old, value, 0x01))
                NibbleStrobe(*chip, now);
            return;
        }
        if (reg == R::kAddressHigh || reg == R::kAddressLow || reg == wiring_.dataRegister)
            pending_ = reg;
        else if (reg == R::kStrobe && Fell(old, value, 0x01))
            Strobe(*chip, now);
    }

private:
    /// Whether the data lines are set for the part to drive them.
    bool ReadDirection() const { return Bit(wiring_.directionRegister, wiring_.readBit); }

    /// A read strobe: with the lines set towards the part, the part does not
    /// drive them and register 0 gives the image's own pulled-up lines.
    void ReadStrobe(uint8_t byte, uint64_t now)
    {
        before_ = read_;
        read_ = ReadDirection() ? byte : 0xFF;
        readAtNs_ = now;
    }

    void Strobe(LoaderCpuChip& chip, uint64_t now)
    {
        const int pending = std::exchange(pending_, -1);
        // A byte for the part reaches it only with the lines set towards it.
        const bool toThePart = !ReadDirection();
        if (pending == R::kAddressHigh || pending == R::kAddressLow) {
            if (wiring_.addressesToThePart && !toThePart)
                return;
            if (pending == R::kAddressHigh)
                chip.AddressHigh(Reg(R::kAddressHigh), now);
            else
                chip.AddressLow(Reg(R::kAddressLow), now);
        } else if (pending == wiring_.dataRegister) {
            if (toThePart)
                chip.Data(Reg(static_cast<int>(wiring_.dataRegister)), now);
        } else {
            ReadStrobe(chip.Read(now), now);
        }
    }

    void NibbleStrobe(LoaderCpuChip& chip, uint64_t now)
    {
        const int pending = std::exchange(pending_, -1);
        if (pending == R::kStrobe)
            chip.AddressByte(Reg(R::kStrobe), now);
        else if (pending == R::kNibble && !ReadDirection())
            chip.DataNibble(Reg(R::kNibble), now);
        else if (pending != R::kNibble)
            ReadStrobe(chip.ReadNibble(now), now);
    }

    LoaderImageWiring wiring_;
    int pending_ = -1;
    uint8_t read_ = 0x00;
    uint8_t before_ = 0x00;
    uint64_t readAtNs_ = 0;
};

// bootstrap (loader_registers.h): the serial line and the byte handshake with
// the talker in the BootstrapChip. The talker's byte is on register 0 54 us
// after the read strobe's falling edge (90% of the 60 us a wait of 50 us
// lasts); read sooner, register 0 gives what the lines held before.
class BootstrapImage final : public RegisterImage<BootstrapChip> {
    using R = BootstrapRegisters;
    static constexpr uint64_t kReadAccessNs = 54'000;

public:
    const char* ClassName() const override { return kBootstrapClass; }

    uint8_t Read(int reg) override
    {
        const BootstrapChip* chip = Chip();
        if (reg == R::kLines)
            return NowNs() - readAtNs_ >= kReadAccessNs ? read_ : before_;
        if (reg == R::kData)
            return !chip || chip->Busy(NowNs()) ? R::kBusy : 0x00;
        return 0x00;
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        BootstrapChip* chip = Chip();
        if (!chip)
            return;
        if (reg == R::kLines) {
            chip->Lines(value, NowNs());
        } else if (reg == R::kSerial) {
            // What the registers held before the talker (a reset writes them
            // all) is no byte for it.
            chip->SerialByte(value, NowNs());
            pending_ = false;
        } else if (reg == R::kData) {
            pending_ = true;
        } else if (reg == R::kStrobe && Fell(old, value, 0x01)) {
            if (std::exchange(pending_, false)) {
                chip->Data(Reg(R::kData), NowNs());
            } else {
                before_ = read_;
                read_ = chip->Read(NowNs());
                readAtNs_ = NowNs();
            }
        }
    }

private:
    bool pending_ = false;
    uint8_t read_ = 0x00;
    uint8_t before_ = 0x00;
    uint64_t readAtNs_ = 0;
};

} // namespace

std::unique_ptr<SimImage> CreatePicSerialImage(std::span<const uint8_t>)
{
    return std::make_unique<PicSerialImage>();
}

std::unique_ptr<SimImage> CreatePic12ParallelImage(std::span<const uint8_t>)
{
    return std::make_unique<Pic12ParallelImage>();
}

std::unique_ptr<SimImage> CreatePic16CoreImage(std::span<const uint8_t>)
{
    return std::make_unique<Pic16CoreImage>();
}

std::unique_ptr<SimImage> CreateLoaderImage(const LoaderImageWiring& wiring)
{
    return std::make_unique<LoaderImage>(wiring);
}

std::unique_ptr<SimImage> CreateBootstrapImage(std::span<const uint8_t>)
{
    return std::make_unique<BootstrapImage>();
}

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
