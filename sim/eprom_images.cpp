// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/eprom_images.h"

#include "sim/bus_image.h"
#include "sim/image_registry.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

// eprom8 and eprom16.
class ByteWordEpromImage final : public BusImage {
public:
    // A width of 8 makes register 7 inert: writes to it are ignored and reads give 0.
    ByteWordEpromImage(const char* name, int width) : BusImage(width), name_(name), width_(width) {}
    const char* ClassName() const override { return name_; }

    void Write(int reg, uint8_t value) override
    {
        // Cases that break go on to Drive and refresh the held lines; those that return changed
        // nothing the lines depend on, since the socket mask and the mode matter only to reads.
        switch (reg) {
        case 0:
        case 1:
        case 2: address_[static_cast<size_t>(reg)] = value; break;
        case 3: sockets_ = value; return;
        case 4: lines_ = value; break;
        case 5: mode_ = value; return;
        case 6: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
        case 7:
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
        case 1: return GangSenseCode();
        case 6: {
            // One cycle fetches the whole word. The low byte is returned and the high byte kept,
            // so register 6 must be read before register 7, which runs no cycle of its own.
            const uint16_t value = ReadCycle(Address(), sockets_);
            high_ = static_cast<uint8_t>(value >> 8);
            // With mode bit 0 set the address steps after each read, carrying across the three
            // registers: 0x0000FF becomes 0x000100, and 0xFFFFFF wraps to 0. The lines are then
            // driven again so that they show the new address.
            if (mode_ & 0x01) {
                const uint32_t next = (Address() + 1) & 0xFFFFFF;
                for (int i = 0; i < 3; ++i)
                    address_[static_cast<size_t>(i)] = static_cast<uint8_t>(next >> (8 * i));
                Drive();
            }
            return static_cast<uint8_t>(value);
        }
        case 7: return width_ > 8 ? high_ : 0;
        default: return 0;
        }
    }

private:
    uint32_t Address() const { return address_[0] | (address_[1] << 8) | (address_[2] << 16); }
    // /CE (bit 1) and /PGM (bit 3) low with /OE (bit 4) high.
    bool ProgramStrobe() const { return (lines_ & 0x0A) == 0 && (lines_ & 0x10); }
    void Drive() const { HoldLines({Address(), data_, ProgramStrobe()}); }

    const char* name_;
    int width_;
    uint8_t address_[3]{};
    // The mask is active low, so no gang socket is picked until register 3 is written.
    uint8_t sockets_ = 0xFF;
    // /CE and /PGM start high, so address or data writes made before register 4 is set cannot form
    // a program strobe.
    uint8_t lines_ = 0x1F;
    uint8_t mode_ = 0;
    uint16_t data_ = 0;
    uint8_t high_ = 0;
};

// eprom8v.
class Eprom8VariantImage final : public BusImage {
public:
    explicit Eprom8VariantImage(int latchMode) : BusImage(8), latchMode_(latchMode) {}
    const char* ClassName() const override { return "eprom8v"; }

    void Write(int reg, uint8_t value) override
    {
        // Register 4 returns early because the output enable is looked at only in Read; the other
        // known registers can change the address, the data or the strobe and so refresh the lines.
        switch (reg) {
        case 0: low_ = value; break;
        case 1: mid_ = value; break;
        case 3: data_ = value; break;
        case 4: outputs_ = value; return;
        case 5: strobe_ = value; break;
        case 6:
            // The latch takes registers 0 and 1 on the falling edge of bit 0.
            if ((latch_ & 1) && !(value & 1)) {
                // The latch lets registers 0 and 1 serve twice: write the part to be latched,
                // lower bit 0 of register 6, then write the rest of the address to the same
                // registers.
                latched0_ = low_;
                latched1_ = mid_;
            }
            latch_ = value;
            break;
        default: return;
        }
        // The strobe needs bit 1 low and bit 2 high: 0x04 programs, while 0x00 and 0x06 do not.
        HoldLines({Address(), data_, (strobe_ & 0x06) == 0x04});
    }

    uint8_t Read(int reg) override
    {
        // With the output enable high no bus cycle runs and the read gives the pull level instead.
        if (reg != 3)
            return 0;
        // /OE is bit 1 of register 4, active low.
        return static_cast<uint8_t>((outputs_ & 0x02) ? PullLevel() : ReadCycle(Address(), 0x00));
    }

private:
    uint32_t Address() const
    {
        switch (latchMode_) {
        // The high byte comes from the latch: 0x12 latched from register 0, then 0x34 written
        // there, gives 0x1234.
        case 1: return static_cast<uint32_t>(latched0_ << 8 | low_);
        // Bits 6 and 7 of the latched register 1 become address bits 16 and 17, so a latched 0x40
        // adds 0x10000.
        case 2: return static_cast<uint32_t>(((latched1_ >> 6) & 3) << 16 | mid_ << 8 | low_);
        case 3:
            // Address bits 8 and 9 come straight from register 1. Bits 10 and 11 come from the
            // latch in swapped order: latched bit 1 gives 0x400 and latched bit 0 gives 0x800.
            return static_cast<uint32_t>(low_ | (mid_ & 3) << 8 | ((latched1_ >> 1) & 1) << 10 |
                                         (latched1_ & 1) << 11);
        default: return static_cast<uint32_t>(mid_ << 8 | low_);
        }
    }

    int latchMode_;
    // The starting values keep the output enable high and the strobe inactive.
    uint8_t low_ = 0, mid_ = 0, data_ = 0, outputs_ = 0x03, strobe_ = 0x03, latch_ = 0;
    uint8_t latched0_ = 0, latched1_ = 0;
};

// eprom16p.
class Eprom16PulseImage final : public BusImage {
public:
    Eprom16PulseImage() : BusImage(16) {}
    const char* ClassName() const override { return "eprom16p"; }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case 0: low_ = value; break;
        case 1: mid_ = value; break;
        case 3: outputs_ = value; return;
        case 4: strobe_ = value; break;
        case 6: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
        case 7: data_ = static_cast<uint16_t>((data_ & 0x00FF) | (value << 8)); break;
        default: return;
        }
        HoldLines({static_cast<uint32_t>(mid_ << 8 | low_), data_, (strobe_ & 0x06) == 0x04});
    }

    uint8_t Read(int reg) override
    {
        if (reg == 7)
            return high_;
        if (reg != 6)
            return 0;
        // Both bytes are taken from this one value, pull level or cycle, so register 7 returns the
        // high half of the latest register 6 read, and 0 before the first.
        const uint16_t value =
            (outputs_ & 0x02) ? PullLevel() : ReadCycle(static_cast<uint32_t>(mid_ << 8 | low_), 0x00);
        high_ = static_cast<uint8_t>(value >> 8);
        return static_cast<uint8_t>(value);
    }

private:
    uint8_t low_ = 0, mid_ = 0, outputs_ = 0x03, strobe_ = 0x03, high_ = 0;
    uint16_t data_ = 0;
};

// Byte 0 of the body, after the tag and its NUL; 0 when the image has none.
int BodyByte(std::span<const uint8_t> image)
{
    // The added 1 steps over the NUL that ends the class name.
    const size_t at = kImageTagPrefix.size() + ImageTagClass(image).size() + 1;
    return at < image.size() ? image[at] : 0;
}

} // namespace

std::unique_ptr<SimImage> CreateEprom8Image(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>("eprom8", 8);
}

std::unique_ptr<SimImage> CreateEprom16Image(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>("eprom16", 16);
}

std::unique_ptr<SimImage> CreateEprom8VariantImage(std::span<const uint8_t> image)
{
    const int mode = BodyByte(image);
    // A mode outside 0 to 3 falls back to 0, the plain 16-bit address, as does an image without a
    // body.
    return std::make_unique<Eprom8VariantImage>(mode <= 3 ? mode : 0);
}

std::unique_ptr<SimImage> CreateEprom16PulseImage(std::span<const uint8_t>)
{
    return std::make_unique<Eprom16PulseImage>();
}

} // namespace velora::sim
