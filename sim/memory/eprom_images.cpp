// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/eprom_images.h"

#include "link/registers.h"
#include "sim/bus_image.h"
#include "sim/gang_adapter.h"
#include "sim/image_registry.h"
#include "sim/memory/eprom_registers.h"
#include "sim/sim_module.h"

#include <algorithm>
#include <vector>

namespace velora::sim {

namespace {

// eprom8 and eprom16, and the images built on them: eeprom28 and eeprom28w add
// the page engine, bytewrite counts the address bits above A7 itself.
enum class ByteWordExtra : uint8_t { None, PageEngine, CountingCounter };

class ByteWordEpromImage final : public BusImage {
    using R = ByteWordEpromRegisters;
    using E = PageEngineRegisters;

public:
    ByteWordEpromImage(const char* name, int width, ByteWordExtra extra = ByteWordExtra::None)
        : BusImage(width),
          name_(name),
          width_(width),
          extra_(extra)
    {
    }
    const char* ClassName() const override { return name_; }

    // The engine takes its mode on the rising edge of the control strobe.
    void ControlWritten(uint8_t value) override
    {
        const bool strobe = (value & CtlStrobe) != 0;
        if (strobe && !controlStrobe_)
            latchedMode_ = mode_;
        controlStrobe_ = strobe;
    }

    void Write(int reg, uint8_t value) override
    {
        switch (reg) {
        case R::kAddressLow:
            // bytewrite: a low byte below the last one carries into bits 8-15.
            if (extra_ == ByteWordExtra::CountingCounter && value < address_[0])
                ++address_[1];
            address_[0] = value;
            break;
        case R::kAddressMid:
            if (extra_ == ByteWordExtra::CountingCounter) {
                // The image's mode; the write clears the counter.
                address_[0] = address_[1] = address_[2] = 0;
                break;
            }
            address_[1] = value;
            break;
        case R::kAddressHigh: address_[2] = value; break;
        case R::kSocketMask: sockets_ = value; break;
        case R::kControlLines: lines_ = value; break;
        case R::kEngineMode: mode_ = value; return;
        case R::kDataLow: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
        case R::kDataHigh:
            if (width_ <= 8)
                return;
            data_ = static_cast<uint16_t>((data_ & 0x00FF) | (value << 8));
            break;
        case E::kCountHigh: countHigh_ = value; return;
        case E::kCountLow:
            if (extra_ == ByteWordExtra::PageEngine && EngineArmed())
                RunEngine(static_cast<uint32_t>(countHigh_ << 8 | value));
            return;
        case E::kFifo:
            if (extra_ == ByteWordExtra::PageEngine && fifo_.size() < E::kFifoBytes)
                fifo_.push_back(value);
            return;
        default: return;
        }
        Drive();
    }

    uint8_t Read(int reg) override
    {
        switch (reg) {
        case R::kGangSense: return GangSenseCode();
        case E::kEngineStatus: return EngineBusy() ? E::kBusy : 0;
        case R::kDataLow: {
            // The engine holds the bus for its burst.
            const uint16_t value = EngineBusy() ? PullLevel() : ReadCycle(Address(), sockets_);
            high_ = static_cast<uint8_t>(value >> 8);
            if (mode_ & R::kModeStepAfterRead) {
                SetAddress((Address() + 1) & 0xFFFFFF);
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
    void SetAddress(uint32_t a)
    {
        for (int i = 0; i < 3; ++i)
            address_[static_cast<size_t>(i)] = static_cast<uint8_t>(a >> (8 * i));
    }
    // /CE and /PGM (/WE) low with /OE high.
    bool ProgramStrobe() const
    {
        return (lines_ & (R::kLineChipEnable | R::kLineProgram)) == 0 && (lines_ & R::kLineOutputEnable);
    }
    // The held lines; a program strobe that ends is a write cycle as well, for
    // the chips that take one (an EPROM takes only the held strobe). Register 3
    // holds the chip enable of each gang socket it leaves out off (high), so the
    // held strobe reaches only the sockets it picks. The 48-pin socket's chip
    // enable follows register 4 alone: a 27C512-class part (OE/Vpp, programmed
    // and erased with /CE low while that pin is at its high level) takes its Vpp
    // and erase pulses there with register 3 at FFh.
    void Drive()
    {
        const bool strobe = ProgramStrobe();
        BusLines lines{Address(), data_, strobe};
        lines.chipEnableHigh = (lines_ & R::kLineChipEnable) != 0;
        lines.outputEnableHigh = (lines_ & R::kLineOutputEnable) != 0;
        HoldLines(lines, sockets_);
        if (strobing_ && !strobe)
            WriteUnit(Now(), Address(), data_);
        strobing_ = strobe;
    }
    // A write cycle of the EEPROM images reaches only the gang sockets that
    // register 3 picks (active low); the EPROM images keep theirs for every
    // socket the bus reaches.
    void WriteUnit(uint64_t t, uint32_t address, uint16_t data) const
    {
        if (extra_ == ByteWordExtra::None || !GangFitted()) {
            WriteCycleAt(t, address, data);
            return;
        }
        for (int s = 0; s < SimGangAdapter::kMaxSockets; ++s)
            if (!((sockets_ >> s) & 1))
                if (BusChip* chip = GangChip(s))
                    chip->WriteCycle(t, address, static_cast<uint16_t>(data & mask_));
    }
    // The engine starts on the count only in a mode of its own that the control
    // strobe of register 13 has latched since the last burst, and with the bus
    // handed to it: /CE low, /OE high and /PGM high (the engine strobes /PGM
    // itself).
    bool EngineArmed() const
    {
        const bool mode = mode_ == E::kModeAddressed || mode_ == E::kModeDataOnly;
        const bool latched = latchedMode_ == mode_;
        const bool lines = (lines_ & R::kLineChipEnable) == 0 && (lines_ & R::kLineOutputEnable) != 0 &&
                           (lines_ & R::kLineProgram) != 0;
        return mode && latched && lines;
    }
    bool EngineBusy() const { return extra_ == ByteWordExtra::PageEngine && Now() < engineBusyUntilNs_; }

    // The burst: `count` FIFO entries, one write cycle each on the engine's own
    // clock. Entries with an address take bits 0-15 from the entry and 16-23 from
    // register 2; entries of data only go to the counter and the addresses after
    // it. The counter is left at the last address written; what remains in the
    // FIFO (the copy of the last entry the modules load) is dropped.
    void RunEngine(uint32_t count)
    {
        const bool addressed = mode_ == E::kModeAddressed;
        const size_t dataBytes = width_ > 8 ? 2 : 1;
        const size_t entryBytes = dataBytes + (addressed ? 2 : 0);
        uint64_t t = std::max(Now(), engineBusyUntilNs_);
        uint32_t address = Address();
        size_t at = 0;
        for (uint32_t i = 0; i < count && at + entryBytes <= fifo_.size(); ++i) {
            if (addressed) {
                address = static_cast<uint32_t>(address_[2] << 16 | fifo_[at + 1] << 8 | fifo_[at]);
                at += 2;
            } else if (i > 0) {
                address = static_cast<uint32_t>(address_[2] << 16) | ((address + 1) & 0xFFFF);
            }
            uint16_t data = fifo_[at];
            if (dataBytes == 2)
                data = static_cast<uint16_t>(data | fifo_[at + 1] << 8);
            at += dataBytes;
            t += E::kCycleNs;
            WriteUnit(t, address, data);
        }
        fifo_.clear();
        latchedMode_ = -1;
        SetAddress(address);
        engineBusyUntilNs_ = t + E::kCycleNs;
    }

    const char* name_;
    int width_;
    ByteWordExtra extra_;
    uint8_t address_[3]{};
    uint8_t sockets_ = 0xFF;
    uint8_t lines_ = R::kLinesIdle;
    uint8_t mode_ = 0;
    uint16_t data_ = 0;
    uint8_t high_ = 0;
    bool strobing_ = false;
    uint8_t countHigh_ = 0;
    std::vector<uint8_t> fifo_;
    uint64_t engineBusyUntilNs_ = 0;
    bool controlStrobe_ = false;
    int latchedMode_ = -1;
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

std::unique_ptr<SimImage> CreateEeprom28Image(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>(kEeprom28Class, 8, ByteWordExtra::PageEngine);
}

std::unique_ptr<SimImage> CreateEeprom28WordImage(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>(kEeprom28WordClass, 16, ByteWordExtra::PageEngine);
}

std::unique_ptr<SimImage> CreateByteWriteImage(std::span<const uint8_t>)
{
    return std::make_unique<ByteWordEpromImage>(kByteWriteClass, 8, ByteWordExtra::CountingCounter);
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
