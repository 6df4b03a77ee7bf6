// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/eprom_images.h"

#include "sim/bus_image.h"
#include "sim/image_registry.h"
#include "sim/memory/eprom_registers.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

// eprom8 and eprom16.
class ByteWordEpromImage final : public BusImage {
    using R = ByteWordEpromRegisters;

public:
    ByteWordEpromImage(const char* name, int width) : BusImage(width), name_(name), width_(width) {}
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
        case R::kGangSense: return GangSenseCode();
        case R::kDataLow: {
            const uint16_t value = ReadCycle(Address(), sockets_);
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
    void Drive() const { HoldLines({Address(), data_, ProgramStrobe()}); }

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
class Eprom8VariantImage final : public BusImage {
    using R = Eprom8VRegisters;

public:
    explicit Eprom8VariantImage(int latchMode) : BusImage(8), latchMode_(latchMode) {}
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
        HoldLines({Address(), data_, (strobe_ & R::kStrobeMask) == R::kStrobeProgram});
    }

    uint8_t Read(int reg) override
    {
        if (reg != R::kData)
            return 0;
        return static_cast<uint8_t>((outputs_ & R::kLineOutputEnable) ? PullLevel() : ReadCycle(Address(), 0x00));
    }

private:
    uint32_t Address() const
    {
        switch (latchMode_) {
        case 1: return static_cast<uint32_t>(latched0_ << 8 | low_);
        case 2: return static_cast<uint32_t>(((latched1_ >> 6) & 3) << 16 | mid_ << 8 | low_);
        case 3:
            return static_cast<uint32_t>(low_ | (mid_ & 3) << 8 | ((latched1_ >> 1) & 1) << 10 | (latched1_ & 1) << 11);
        default: return static_cast<uint32_t>(mid_ << 8 | low_);
        }
    }

    int latchMode_;
    uint8_t low_ = 0, mid_ = 0, data_ = 0, outputs_ = R::kOutputLinesIdle, strobe_ = R::kStrobeLinesIdle, latch_ = 0;
    uint8_t latched0_ = 0, latched1_ = 0;
};

// eprom16p.
class Eprom16PulseImage final : public BusImage {
    using R = Eprom16PRegisters;

public:
    Eprom16PulseImage() : BusImage(16) {}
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
        HoldLines({static_cast<uint32_t>(mid_ << 8 | low_), data_, (strobe_ & R::kStrobeMask) == R::kStrobeProgram});
    }

    uint8_t Read(int reg) override
    {
        if (reg == R::kDataHigh)
            return high_;
        if (reg != R::kDataLow)
            return 0;
        const uint16_t value =
            (outputs_ & R::kLineOutputEnable) ? PullLevel() : ReadCycle(static_cast<uint32_t>(mid_ << 8 | low_), 0x00);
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
