// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/eprom_images.h"

#include "link/registers.h"
#include "sim/image_registry.h"
#include "sim/memory/eprom_chip.h"
#include "sim/memory/eprom_registers.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

constexpr int kGangSockets = SimGangAdapter::kMaxSockets;

// What the bus images share: the chips the bus reaches, and the level of data
// lines that no chip drives (the socket bias, else the floating level).
class EpromBusImage : public SimImage {
public:
    explicit EpromBusImage(int width) : mask_(width > 8 ? 0xFFFF : 0xFF) {}
    void Attach(SimModule& module) override { module_ = &module; }

protected:
    uint64_t Now() const { return module_->Clock().NowNs(); }

    EpromChip* SocketChip() const { return dynamic_cast<EpromChip*>(module_->Socket().Chip()); }
    EpromChip* GangChip(int socket) const { return dynamic_cast<EpromChip*>(module_->Gang().Chip(socket)); }
    bool Gang() const { return module_->Gang().fitted; }

    void DriveBus(uint32_t unit, uint16_t data, bool programStrobe) const
    {
        if (!module_)
            return;
        const uint64_t now = Now();
        if (!Gang()) {
            if (EpromChip* chip = SocketChip())
                chip->Bus(now, unit, data, programStrobe);
            return;
        }
        for (int s = 0; s < kGangSockets; ++s)
            if (EpromChip* chip = GangChip(s))
                chip->Bus(now, unit, data, programStrobe);
    }

    /// A read cycle. `socketMask` (active low) picks the gang sockets that answer.
    uint16_t ReadBus(uint32_t unit, uint8_t socketMask) const
    {
        if (!module_)
            return mask_;
        uint16_t value = mask_;
        bool driven = false;
        auto read = [&](const EpromChip* chip) {
            uint16_t v = 0;
            if (chip && chip->BusRead(unit, &v)) {
                value &= v;
                driven = true;
            }
        };
        if (!Gang()) {
            read(SocketChip());
        } else {
            for (int s = 0; s < kGangSockets; ++s)
                if (!((socketMask >> s) & 1))
                    read(GangChip(s));
        }
        return driven ? static_cast<uint16_t>(value & mask_) : PullLevel();
    }

    uint16_t PullLevel() const
    {
        const uint8_t control = module_->NormalRegister(RegControl);
        const bool high = (control & CtlBiasOn) ? !(control & CtlBiasPullDown) : module_->Socket().floatingHigh;
        return high ? mask_ : 0;
    }

    uint16_t mask_;
    SimModule* module_ = nullptr;
};

// eprom8 and eprom16.
class ByteWordEpromImage final : public EpromBusImage {
    using R = ByteWordEpromRegisters;

public:
    ByteWordEpromImage(const char* name, int width) : EpromBusImage(width), name_(name), width_(width) {}
    const char* ClassName() const override { return name_; }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case R::kAddressLow:
        case R::kAddressMid:
        case R::kAddressHigh: address_[static_cast<size_t>(reg - R::kAddressLow)] = value; break;
        case R::kSocketMask: sockets_ = value; return;
        case R::kControlLines: lines_ = value; break;
        case R::kEngineMode: mode_ = value; return;
        case R::kDataLow: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
        case R::kDataHigh:
            if (width_ <= 8)
                return;
            data_ = static_cast<uint16_t>((data_ & 0x00FF) | (value << 8));
            break;
        default: return;
        }
        Drive();
    }

    uint8_t Read(int reg) override
    {
        switch (reg) {
        case R::kGangSense: return module_ ? module_->Gang().SenseCode() : 0;
        case R::kDataLow: {
            const uint16_t value = ReadBus(Address(), sockets_);
            high_ = static_cast<uint8_t>(value >> 8);
            if (mode_ & R::kModeStepAfterRead) {
                const uint32_t next = (Address() + 1) & 0xFFFFFF;
                for (int i = 0; i < 3; ++i)
                    address_[static_cast<size_t>(i)] = static_cast<uint8_t>(next >> (8 * i));
                Drive();
            }
            return static_cast<uint8_t>(value);
        }
        case R::kDataHigh: return width_ > 8 ? high_ : 0;
        default: return 0;
        }
    }

private:
    uint32_t Address() const { return address_[0] | (address_[1] << 8) | (address_[2] << 16); }
    // /CE and /PGM low with /OE high.
    bool ProgramStrobe() const
    {
        return (lines_ & (R::kLineChipEnable | R::kLineProgram)) == 0 && (lines_ & R::kLineOutputEnable);
    }
    void Drive() const { DriveBus(Address(), data_, ProgramStrobe()); }

    const char* name_;
    int width_;
    uint8_t address_[3]{};
    uint8_t sockets_ = 0xFF;
    uint8_t lines_ = R::kLinesIdle;
    uint8_t mode_ = 0;
    uint16_t data_ = 0;
    uint8_t high_ = 0;
};

// eprom8v.
class Eprom8VariantImage final : public EpromBusImage {
    using R = Eprom8VRegisters;

public:
    explicit Eprom8VariantImage(int latchMode) : EpromBusImage(8), latchMode_(latchMode) {}
    const char* ClassName() const override { return kEprom8VClass; }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case R::kAddressLow: low_ = value; break;
        case R::kAddressMid: mid_ = value; break;
        case R::kData: data_ = value; break;
        case R::kOutputLines: outputs_ = value; return;
        case R::kStrobeLines: strobe_ = value; break;
        case R::kAddressLatch:
            // The latch takes the address registers on the falling edge of its strobe.
            if ((latch_ & R::kLatchStrobe) && !(value & R::kLatchStrobe)) {
                latched0_ = low_;
                latched1_ = mid_;
            }
            latch_ = value;
            break;
        default: return;
        }
        DriveBus(Address(), data_, (strobe_ & R::kStrobeMask) == R::kStrobeProgram);
    }

    uint8_t Read(int reg) override
    {
        if (reg != R::kData)
            return 0;
        return static_cast<uint8_t>((outputs_ & R::kLineOutputEnable) ? PullLevel() : ReadBus(Address(), 0x00));
    }

private:
    uint32_t Address() const
    {
        switch (latchMode_) {
        case 1: return static_cast<uint32_t>(latched0_ << 8 | low_);
        case 2: return static_cast<uint32_t>(((latched1_ >> 6) & 3) << 16 | mid_ << 8 | low_);
        case 3:
            return static_cast<uint32_t>(low_ | (mid_ & 3) << 8 | ((latched1_ >> 1) & 1) << 10 |
                                         (latched1_ & 1) << 11);
        default: return static_cast<uint32_t>(mid_ << 8 | low_);
        }
    }

    int latchMode_;
    uint8_t low_ = 0, mid_ = 0, data_ = 0, outputs_ = R::kOutputLinesIdle, strobe_ = R::kStrobeLinesIdle, latch_ = 0;
    uint8_t latched0_ = 0, latched1_ = 0;
};

// eprom16p.
class Eprom16PulseImage final : public EpromBusImage {
    using R = Eprom16PRegisters;

public:
    Eprom16PulseImage() : EpromBusImage(16) {}
    const char* ClassName() const override { return kEprom16PClass; }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case R::kAddressLow: low_ = value; break;
        case R::kAddressMid: mid_ = value; break;
        case R::kOutputLines: outputs_ = value; return;
        case R::kStrobeLines: strobe_ = value; break;
        case R::kDataLow: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
        case R::kDataHigh: data_ = static_cast<uint16_t>((data_ & 0x00FF) | (value << 8)); break;
        default: return;
        }
        DriveBus(static_cast<uint32_t>(mid_ << 8 | low_), data_, (strobe_ & R::kStrobeMask) == R::kStrobeProgram);
    }

    uint8_t Read(int reg) override
    {
        if (reg == R::kDataHigh)
            return high_;
        if (reg != R::kDataLow)
            return 0;
        const uint16_t value = (outputs_ & R::kLineOutputEnable)
                                   ? PullLevel()
                                   : ReadBus(static_cast<uint32_t>(mid_ << 8 | low_), 0x00);
        high_ = static_cast<uint8_t>(value >> 8);
        return static_cast<uint8_t>(value);
    }

private:
    uint8_t low_ = 0, mid_ = 0, outputs_ = R::kOutputLinesIdle, strobe_ = R::kStrobeLinesIdle, high_ = 0;
    uint16_t data_ = 0;
};

// Byte 0 of the body, after the tag and its NUL; 0 when the image has none.
int BodyByte(std::span<const uint8_t> image)
{
    const size_t at = kImageTagPrefix.size() + ImageTagClass(image).size() + 1;
    return at < image.size() ? image[at] : 0;
}

} // namespace

std::unique_ptr<SimImage> CreateEprom8Image(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>(kEprom8Class, 8);
}

std::unique_ptr<SimImage> CreateEprom16Image(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>(kEprom16Class, 16);
}

std::unique_ptr<SimImage> CreateEprom8VariantImage(std::span<const uint8_t> image)
{
    const int mode = BodyByte(image);
    return std::make_unique<Eprom8VariantImage>(mode <= 3 ? mode : 0);
}

std::unique_ptr<SimImage> CreateEprom16PulseImage(std::span<const uint8_t>)
{
    return std::make_unique<Eprom16PulseImage>();
}

} // namespace velora::sim
