// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every image keeps the last value written to each of registers 0-12 and hands
// its chip the bus those registers make after every write. A read of the data
// register gives what the chip drives, or the bus's idle level (the complement
// of the part's erased level, so an empty socket never reads blank) while it
// drives nothing; other registers read 00h.
#include "sim/mcu/otp_mcu_images.h"

#include "sim/mcu/byte_mcu_chip.h"
#include "sim/mcu/clocked_chip.h"
#include "sim/mcu/otp_cfg_chip.h"
#include "sim/mcu/otp_mcu_registers.h"
#include "sim/mcu/register_image.h"
#include "sim/bus_image.h"

namespace velora::sim {

namespace {

class OtpCfgImage final : public RegisterImage<OtpCfgChip> {
    using R = OtpCfgRegisters;

public:
    const char* ClassName() const override { return kOtpCfgClass; }

    uint8_t Read(int reg) override
    {
        if (reg != R::kData)
            return 0x00;
        const OtpCfgChip* chip = Chip();
        return chip && chip->Drives() ? chip->Read() : 0x00;
    }

protected:
    void Written(int, uint8_t, uint8_t) override
    {
        OtpCfgChip* chip = Chip();
        if (!chip)
            return;
        OtpCfgBus bus;
        bus.low = Reg(R::kAddressLow);
        bus.high = Reg(R::kAddressHigh);
        bus.column = Reg(R::kColumn);
        bus.data = Reg(R::kData);
        bus.pulse = Bit(R::kMode, R::kModeDrive);
        bus.strobe = !Bit(R::kLines, R::kLineStrobeOff);
        bus.read = !Bit(R::kLines, R::kLineReadOff);
        bus.code = Reg(R::kMode);
        chip->SetBus(bus, NowNs());
    }
};

/// The images of ByteMcuChip parts: each says what its registers make of the bus.
class ByteMcuImage : public RegisterImage<ByteMcuChip> {
public:
    uint8_t Read(int reg) override
    {
        if (reg != DataRegister())
            return 0x00;
        const ByteMcuChip* chip = Chip();
        if (!chip)
            return 0x00;
        return chip->Drives(NowNs()) && Reading() ? chip->Read() : static_cast<uint8_t>(~chip->Personality().erased);
    }

protected:
    virtual int DataRegister() const = 0;
    /// Whether the lines ask the chip to drive the bus.
    virtual bool Reading() const = 0;
    /// The bus of the registers, the address and data held by the image.
    virtual ByteMcuBus MakeBus() const = 0;
    /// A write before the bus is handed on (latches, the chip's counter).
    virtual void Latch(int reg, uint8_t old, uint8_t value) { (void)reg, (void)old, (void)value; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        Latch(reg, old, value);
        if (ByteMcuChip* chip = Chip())
            chip->SetBus(MakeBus(), NowNs());
    }
};

// mcu-mux: register 0 the high address, register 9 the low address (latched at
// the rising edge of register 1 bit 0) and the data; register 1 bit 1 lets the
// chip drive; register 3 bit 2 is 103's pulse.
class McuMuxImage final : public ByteMcuImage {
    using R = McuMuxRegisters;

public:
    const char* ClassName() const override { return kMcuMuxClass; }

protected:
    int DataRegister() const override { return R::kData; }
    bool Reading() const override { return Bit(R::kLines, R::kLineRead); }
    void Latch(int reg, uint8_t old, uint8_t value) override
    {
        if (reg == R::kLines && Rose(old, value, R::kLineLatch))
            low_ = Reg(R::kData);
    }
    ByteMcuBus MakeBus() const override
    {
        ByteMcuBus bus;
        bus.address = static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | low_;
        bus.data = Reg(R::kData);
        bus.strobe = Bit(R::kPulseLines, R::kLinePulse);
        bus.code = Reg(R::kPulseLines);
        return bus;
    }

private:
    uint8_t low_ = 0;
};

// mcu-latch: registers 6 (low) and 1 (high) are latched as the address at the
// falling edge of register 2 bit 0; register 6 then carries the data; register 2
// bit 1 is the programming strobe; register 3 = 00h lets the chip drive.
class McuLatchImage final : public ByteMcuImage {
    using R = McuLatchRegisters;

public:
    const char* ClassName() const override { return kMcuLatchClass; }

protected:
    int DataRegister() const override { return R::kData; }
    bool Reading() const override { return Reg(R::kOutputEnable) == 0x00; }
    void Latch(int reg, uint8_t old, uint8_t value) override
    {
        if (reg == R::kStrobes && Fell(old, value, R::kStrobeLatch))
            address_ = static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kData);
    }
    ByteMcuBus MakeBus() const override
    {
        ByteMcuBus bus;
        bus.address = address_;
        bus.data = Reg(R::kData);
        bus.strobe = Bit(R::kStrobes, R::kStrobeProgram);
        bus.code = Reg(R::kStrobes);
        return bus;
    }

private:
    uint32_t address_ = 0;
};

// ee-mcu: address in registers 0 and 1, data in register 6; register 2 bit 4 is
// the write strobe, bit 2 low lets the chip drive, bit 1 low (bit 2 high) is the
// erase strobe; register 3 says what a strobe writes or erases.
class EeMcuImage final : public ByteMcuImage {
    using R = EeMcuRegisters;

public:
    const char* ClassName() const override { return kEeMcuClass; }

protected:
    int DataRegister() const override { return R::kData; }
    bool Reading() const override { return !Bit(R::kStrobes, R::kStrobeReadOff); }
    ByteMcuBus MakeBus() const override
    {
        ByteMcuBus bus;
        bus.address = static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kAddressLow);
        bus.data = Reg(R::kData);
        const uint8_t mode = Reg(R::kMode);
        bus.strobe = Bit(R::kStrobes, R::kStrobeWrite) && (mode == R::kModeCode || mode == R::kModeSecurity);
        bus.erase = Bit(R::kStrobes, R::kStrobeReadOff) && !Bit(R::kStrobes, R::kStrobeEraseOff);
        switch (mode) {
        case R::kModeSecurity: bus.target = ByteMcuTarget::Security; break;
        case R::kModeEraseArray: bus.target = ByteMcuTarget::EraseArray; break;
        case R::kModeEraseSecurity: bus.target = ByteMcuTarget::EraseSecurity; break;
        default: bus.target = ByteMcuTarget::Code; break;
        }
        bus.code = mode;
        return bus;
    }
};

// otp-ctr: the chip counts its addresses; register 0 carries the lines (bit 4
// the mode; with it bit 2 low the pulse, bit 1 low the read; bit 3 rising clears
// the counter), the falling edge of register 1 bit 0 steps the counter, register
// 4 is the pulse code.
class OtpCtrImage final : public ByteMcuImage {
    using R = OtpCtrRegisters;

public:
    const char* ClassName() const override { return kOtpCtrClass; }

protected:
    int DataRegister() const override { return R::kData; }
    bool Reading() const override { return Bit(R::kLines, R::kLineMode) && !Bit(R::kLines, R::kLineReadOff); }
    void Latch(int reg, uint8_t old, uint8_t value) override
    {
        ByteMcuChip* chip = Chip();
        if (!chip)
            return;
        if (reg == R::kLines && Rose(old, value, R::kLineClearCounter))
            chip->ClearCounter();
        if (reg == R::kAddressClock && Fell(old, value, R::kLineStep))
            chip->StepCounter();
    }
    ByteMcuBus MakeBus() const override
    {
        ByteMcuBus bus;
        bus.data = Reg(R::kData);
        bus.strobe = Bit(R::kLines, R::kLineMode) && !Bit(R::kLines, R::kLinePulseOff);
        bus.code = Reg(R::kPulseCode);
        return bus;
    }
};

// otp-hv: address in registers 0 and 1, data in register 9; register 4 bit 3 is
// the mode, with it bit 2 low the pulse and bit 1 low the read; register 5 is
// the pulse code.
class OtpHvImage final : public ByteMcuImage {
    using R = OtpHvRegisters;

public:
    const char* ClassName() const override { return kOtpHvClass; }

protected:
    int DataRegister() const override { return R::kData; }
    bool Reading() const override { return Bit(R::kLines, R::kLineMode) && !Bit(R::kLines, R::kLineReadOff); }
    ByteMcuBus MakeBus() const override
    {
        ByteMcuBus bus;
        bus.address = static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kAddressLow);
        bus.data = Reg(R::kData);
        bus.strobe = Bit(R::kLines, R::kLineMode) && !Bit(R::kLines, R::kLinePulseOff);
        bus.code = Reg(R::kPulseCode);
        return bus;
    }
};

// clk-engine: register 0 the engine function, register 1 a clock count minus 1
// (writing it runs the engine), register 3 the bits to shift and, read, the bits
// collected with bit 7 set while the engine runs (one clock a microsecond);
// register 4 is recorded only.
class ClockEngineImage final : public RegisterImage<ClockedChip> {
    using R = ClockEngineRegisters;

public:
    const char* ClassName() const override { return kClockEngineClass; }

    uint8_t Read(int reg) override
    {
        if (reg != R::kShift)
            return 0x00;
        const bool busy = NowNs() < busyUntilNs_ || (Chip() && Chip()->engineStuckBusy);
        return static_cast<uint8_t>((out_ & ~R::kBusy) | (busy ? R::kBusy : 0));
    }

protected:
    void Written(int reg, uint8_t, uint8_t value) override
    {
        if (reg != R::kCount)
            return;
        const int clocks = value + 1;
        busyUntilNs_ = NowNs() + static_cast<uint64_t>(clocks) * kClockNs;
        ClockedChip* chip = Chip();
        if (!chip || chip->engineStuckBusy)
            return;
        out_ = chip->Run(Reg(R::kFunction), clocks, Reg(R::kShift));
    }

private:
    static constexpr uint64_t kClockNs = 1000;
    uint64_t busyUntilNs_ = 0;
    uint8_t out_ = 0;
};

// gang-otp: the byte-wide EPROM image's bus (sim/bus_image.h) with an address
// latch. Register 0 is an address byte that register 1 latches (02h then 03h:
// the low byte; 01h then 03h: the high byte); register 3 picks the gang sockets
// that answer a read (active low); register 4 = 15h is the programming strobe,
// 0Fh lets the picked chips drive register 6; register 6 is the data both ways.
// Register 1 reads the gang adapter's sense code.
class GangOtpImage final : public BusImage {
    using R = GangOtpRegisters;

public:
    GangOtpImage() : BusImage(8) {}
    const char* ClassName() const override { return kGangOtpClass; }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case R::kAddressByte: byte_ = value; return;
        case R::kLatch:
            if (value == R::kLatchDone && latch_ == R::kLatchLow)
                low_ = byte_;
            else if (value == R::kLatchDone && latch_ == R::kLatchHigh)
                high_ = byte_;
            latch_ = value;
            break;
        case R::kSocketMask: sockets_ = value; return;
        case R::kLines: lines_ = value; break;
        case R::kData: data_ = value; break;
        default: return;
        }
        HoldLines({Address(), data_, lines_ == R::kLinesPulse});
    }

    uint8_t Read(int reg) override
    {
        switch (reg) {
        case R::kLatch: return GangSenseCode();
        case R::kData:
            return static_cast<uint8_t>(lines_ == R::kLinesRead ? ReadCycle(Address(), sockets_) : PullLevel());
        default: return 0x00;
        }
    }

private:
    uint32_t Address() const { return static_cast<uint32_t>(high_) << 8 | low_; }

    uint8_t byte_ = 0;
    uint8_t latch_ = 0;
    uint8_t low_ = 0;
    uint8_t high_ = 0;
    uint8_t sockets_ = 0xFF;
    uint8_t lines_ = R::kLinesIdle;
    uint8_t data_ = 0;
};

} // namespace

std::unique_ptr<SimImage> CreateGangOtpImage(std::span<const uint8_t>)
{
    return std::make_unique<GangOtpImage>();
}

std::unique_ptr<SimImage> CreateClockEngineImage(std::span<const uint8_t>)
{
    return std::make_unique<ClockEngineImage>();
}

std::unique_ptr<SimImage> CreateOtpCfgImage(std::span<const uint8_t>)
{
    return std::make_unique<OtpCfgImage>();
}

std::unique_ptr<SimImage> CreateMcuMuxImage(std::span<const uint8_t>)
{
    return std::make_unique<McuMuxImage>();
}

std::unique_ptr<SimImage> CreateMcuLatchImage(std::span<const uint8_t>)
{
    return std::make_unique<McuLatchImage>();
}

std::unique_ptr<SimImage> CreateEeMcuImage(std::span<const uint8_t>)
{
    return std::make_unique<EeMcuImage>();
}

std::unique_ptr<SimImage> CreateOtpCtrImage(std::span<const uint8_t>)
{
    return std::make_unique<OtpCtrImage>();
}

std::unique_ptr<SimImage> CreateOtpHvImage(std::span<const uint8_t>)
{
    return std::make_unique<OtpHvImage>();
}

} // namespace velora::sim
