// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every image keeps the last value written to each of registers 0-12 and acts
// on the edges of the lines they carry; a strobe or pulse lasts from its leading
// to its trailing edge, and what it does is decided by the registers at its end.
// A read of the data register gives what the part drives, or what the socket's
// bias leaves on an undriven bus: FFh with the pull-up of the 8051-type modules,
// 00h with the pull-down of the AT90S module.
#include "sim/mcu/mcu_flash_images.h"

#include "sim/mcu/at90s_chip.h"
#include "sim/mcu/mcu_chip.h"
#include "sim/mcu/mcu_flash_registers.h"
#include "sim/mcu/register_image.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

constexpr int kData = kFlashMcuDataRegister;
constexpr uint8_t kBusPulledUp = 0xFF;
constexpr uint8_t kBusPulledDown = 0x00;

// Decodes the lines that the two 40-pin images have in common; the derived classes add their own
// register 2 and decide what a strobe does.
class Mcu51BusImage : public RegisterImage<Mcu51Chip> {
protected:
    using R = Mcu51BusRegisters;

    // Registers 1 and 0 joined: 12h and 34h give address 1234h.
    uint32_t Address() const { return static_cast<uint32_t>(Reg(R::kAddressHigh)) << 8 | Reg(R::kAddressLow); }
    bool ProgrammingMode() const { return Bit(R::kEngine, R::kEngineRst); }
    bool OutputEnabled() const { return !Bit(R::kOutputs, R::kOutputOff); }
    // With the bus released, a strobe takes FFh from the pull-up, whatever register 9 still holds.
    uint8_t BusData() const { return Bit(R::kEngine, R::kEngineBusReleased) ? kBusPulledUp : Reg(kData); }
};

// Works with strobes that have a length: the falling edge of ALE/PROG only notes the time, and the
// rising edge passes start and end to the chip with the mode, address and data found then.
class At89C5xImage final : public Mcu51BusImage {
public:
    const char* ClassName() const override { return kAt89C5xClass; }

    uint8_t Read(int reg) override
    {
        using A = At89C5xImageRegisters;
        Mcu51Chip* chip = Chip();
        // An empty socket reads as ready, so a caller waiting on this line does not wait forever.
        if (reg == A::kReady)
            return !chip || chip->Ready(NowNs()) ? 0x01 : 0x00;
        if (reg != kData)
            return 0x00;
        if (!chip || !ProgrammingMode())
            return kBusPulledUp;
        // Comes before every read of the chip below, the lock byte included, so that each follows
        // a Settle at the present time.
        chip->Settle(NowNs());
        const uint8_t mode = Reg(A::kMode) & A::kModeMask;
        // A lock-byte part puts its lock bits out in this mode whatever P2.7 says.
        if (mode == A::kModeLockBit2 && chip->Personality().flash.lockByte)
            return chip->ReadLockByte();
        // Has to stay below the lock-byte read, which does not depend on the output line.
        if (!OutputEnabled())
            return kBusPulledUp;
        switch (mode) {
        case A::kModeCode: return chip->ReadCode(Address());
        case A::kModeSignature: return chip->ReadSignature(Reg(A::kAddressLow));
        default: return kBusPulledUp;
        }
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        using A = At89C5xImageRegisters;
        if (reg != A::kLines)
            return;
        // Noted even without a chip or outside programming mode, since those conditions are tested
        // only when the strobe ends.
        if (Fell(old, value, A::kLineProg))
            strobeStartNs_ = NowNs();
        Mcu51Chip* chip = Chip();
        if (!Rose(old, value, A::kLineProg) || !chip || !ProgrammingMode())
            return;
        const bool lockByte = chip->Personality().flash.lockByte;
        const uint64_t start = strobeStartNs_;
        const uint64_t now = NowNs();
        switch (Reg(A::kMode) & A::kModeMask) {
        case A::kModeCode: chip->WriteStrobe(Mcu51Target::Code, Address(), BusData(), start, now); break;
        case A::kModeErase: chip->EraseStrobe(start, now); break;
        case A::kModeLockBit1: chip->WriteStrobe(Mcu51Target::LockBit1, 0, BusData(), start, now); break;
        // On a lock-byte part this mode code is the one Read uses for the lock bits, so a strobe
        // in it writes nothing.
        case A::kModeLockBit2:
            if (!lockByte)
                chip->WriteStrobe(Mcu51Target::LockBit2, 0, BusData(), start, now);
            break;
        case A::kModeLockBit3:
            chip->WriteStrobe(lockByte ? Mcu51Target::LockByte : Mcu51Target::LockBit3, 0, BusData(), start, now);
            break;
        default: break;
        }
    }

private:
    uint64_t strobeStartNs_ = 0;
};

// A write cycle ends at the rising edge of ALE/PROG, which the part takes as
// its WE.
class Mcu51PolledImage final : public Mcu51BusImage {
public:
    const char* ClassName() const override { return kMcu51PolledClass; }

    uint8_t Read(int reg) override
    {
        using P = Mcu51PolledRegisters;
        if (reg != kData)
            return 0x00;
        Mcu51Chip* chip = Chip();
        // The part drives the bus only when it is present, in programming mode, selected and with
        // its output on; if one of these fails, the pull-up is read.
        if (!chip || !ProgrammingMode() || Bit(P::kSelect, P::kDeselected) || !OutputEnabled())
            return kBusPulledUp;
        // This image has no ready register, so the read itself takes the time and progress has to
        // be followed through the data.
        return chip->ReadPolled(Address(), NowNs());
    }

protected:
    void Written(int reg, uint8_t old, uint8_t value) override
    {
        using P = Mcu51PolledRegisters;
        Mcu51Chip* chip = Chip();
        if (reg == P::kLines && Rose(old, value, P::kLineProg) && chip && ProgrammingMode() &&
            !Bit(P::kSelect, P::kDeselected))
            chip->CommandCycle(Address(), BusData(), NowNs());
    }
};

// No register carries an address here. Code reads and writes use the chip's own counter, which
// rising edges of XTAL1 step, so a caller must clock it to the wanted byte first.
class At89C5x20PinImage final : public RegisterImage<Mcu51Chip> {
    using T = At89C5x20PinImageRegisters;

public:
    const char* ClassName() const override { return kAt89C5x20PinClass; }

    uint8_t Read(int reg) override
    {
        Mcu51Chip* chip = Chip();
        if (reg == T::kReady)
            return !chip || chip->Ready(NowNs()) ? 0x01 : 0x00;
        if (reg != kData)
            return 0x00;
        // Register 9 must be released before a read; while it drives the bus, FFh is returned
        // instead of the chip's data.
        if (!chip || InReset() || !Bit(T::kLines, T::kLineBusReleased))
            return kBusPulledUp;
        chip->Settle(NowNs());
        // The whole register is compared, without a mask as in at89c5x, so a stray upper bit such
        // as in 1Ch selects no mode.
        switch (Reg(T::kMode)) {
        case T::kModeRead: return chip->ReadCode(chip->AddressCounter());
        case T::kModeSignature: return chip->ReadSignature(static_cast<uint8_t>(chip->AddressCounter()));
        default: return kBusPulledUp;
        }
    }

protected:
    bool InReset() const { return Bit(T::kLines, T::kLineReset); }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        Mcu51Chip* chip = Chip();
        // In reset the clock and strobe edges are both ignored, so the counter does not move and
        // no strobe start is noted.
        if (!chip || InReset())
            return;
        if (reg == T::kClock && Rose(old, value, T::kClockXtal1)) {
            chip->ClockAddressCounter();
            return;
        }
        if (reg != T::kStrobe)
            return;
        // The strobe is active high here, the reverse of the 40-pin images: it starts on the
        // rising edge and ends on the falling one.
        if (Rose(old, value, T::kStrobeProg))
            strobeStartNs_ = NowNs();
        if (!Fell(old, value, T::kStrobeProg))
            return;
        const uint8_t data = Bit(T::kLines, T::kLineBusReleased) ? kBusPulledUp : Reg(kData);
        // Only the code write uses the counter; the lock bits are written at address 0 and the
        // erase takes no address.
        const uint32_t address = chip->AddressCounter();
        const uint64_t start = strobeStartNs_;
        const uint64_t now = NowNs();
        switch (Reg(T::kMode)) {
        case T::kModeProgram: chip->WriteStrobe(Mcu51Target::Code, address, data, start, now); break;
        case T::kModeLockBit1: chip->WriteStrobe(Mcu51Target::LockBit1, 0, data, start, now); break;
        case T::kModeLockBit2: chip->WriteStrobe(Mcu51Target::LockBit2, 0, data, start, now); break;
        case T::kModeErase: chip->EraseStrobe(start, now); break;
        default: break;
        }
    }

private:
    uint64_t strobeStartNs_ = 0;
};

// Reads never reach the chip directly: register 9 returns the byte taken at the last falling edge
// of the latch line. A caller must therefore latch again after changing address or mode.
class W78E5xImage final : public RegisterImage<Mcu51Chip> {
    using W = W78E5xImageRegisters;

public:
    const char* ClassName() const override { return kW78E5xClass; }

    uint8_t Read(int reg) override { return reg == kData ? latched_ : 0x00; }

protected:
    uint32_t Address() const { return static_cast<uint32_t>(Reg(W::kAddressHigh)) << 8 | Reg(W::kAddressLow); }
    bool InReset() const { return Bit(W::kLines, W::kLineReset); }
    bool EraseMode() const { return Bit(W::kMode, W::kModeErase); }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        if (reg != W::kStrobes)
            return;
        Mcu51Chip* chip = Chip();
        if (Rose(old, value, W::kStrobePulse))
            pulseStartNs_ = NowNs();
        // Handled before the latch below, so a single write that drops both lines ends the pulse
        // first and then latches the output.
        if (Fell(old, value, W::kStrobePulse) && chip && !InReset()) {
            const uint8_t data = Bit(W::kLines, W::kLineBusReleased) ? kBusPulledUp : Reg(kData);
            // Address FFFFh selects the option register, so this image never programs a code byte
            // there. In erase mode the target is not used.
            const Mcu51Target target =
                Address() == W::kOptionByteAddress ? Mcu51Target::OptionRegister : Mcu51Target::Code;
            if (EraseMode())
                chip->EraseStrobe(pulseStartNs_, NowNs());
            else
                chip->Pulse(target, Address(), data, pulseStartNs_, NowNs());
        }
        // The verify line is taken from the value that drops the latch: going from 03h to 02h
        // latches in verify mode, going from 01h to 00h in read mode.
        if (Fell(old, value, W::kStrobeLatch))
            latched_ = Output(value & W::kStrobeVerify);
    }

    uint8_t Output(bool verify) const
    {
        const Mcu51Chip* chip = Chip();
        if (!chip || InReset() || Bit(W::kSockets, W::kSocket0Off))
            return kBusPulledUp;
        // Verify takes precedence: with the erase mode still set, a verify latch gives code, and
        // only a read latch gives the signature.
        if (!verify && EraseMode())
            return chip->ReadSignature(static_cast<uint8_t>(Address()));
        return chip->ReadCode(Address());
    }

private:
    uint64_t pulseStartNs_ = 0;
    // What register 9 reads until the first latch.
    uint8_t latched_ = kBusPulledUp;
};

// Loads and writes are separate steps: rising edges of XTAL1 hand the chip what XA1:XA0 select,
// and a falling edge of WR then starts the write. Both act at a single edge, so no pulse length is
// kept.
class At90sImage final : public RegisterImage<At90sChip> {
    using V = At90sImageRegisters;

public:
    const char* ClassName() const override { return kAt90sClass; }

    uint8_t Read(int reg) override
    {
        At90sChip* chip = Chip();
        // Unlike the 8051-type images, an empty socket reads as not ready here.
        if (reg == V::kReady)
            return chip && chip->Ready(NowNs()) ? 0x01 : 0x00;
        if (reg != kData || !chip || !chip->ProgrammingMode() || Bit(V::kLines, V::kLineOutputOff))
            return kBusPulledDown;
        return chip->Read(HighByte(), NowNs());
    }

protected:
    bool HighByte() const { return Bit(V::kLines, V::kLineHighByte); }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        At90sChip* chip = Chip();
        if (!chip)
            return;
        // The two bits of the load register choose what is loaded and BS which byte; a value of
        // 06h is masked to 2. With the bus released the pull-down supplies 00h as data.
        if (reg == V::kStrobe && Rose(old, value, V::kStrobeXtal1)) {
            const uint8_t data = Bit(V::kBus, V::kBusReleased) ? kBusPulledDown : Reg(kData);
            chip->Load(static_cast<At90sLoad>(Reg(V::kLoad) & V::kLoadMask), HighByte(), data, NowNs());
        } else if (reg == V::kLines && Fell(old, value, V::kLineWrite)) {
            chip->WritePulse(HighByte(), NowNs());
        }
    }
};

// One factory serves all five classes; the bytes it is passed are ignored, as the class alone
// determines the behaviour.
template <class Image>
std::unique_ptr<SimImage> CreateImage(std::span<const uint8_t>)
{
    return std::make_unique<Image>();
}

} // namespace

// clang-format off
const ImageClass kFlashMcuImageClasses[kFlashMcuImageClassCount] = {
    // name              factory
    {kAt89C5xClass,      CreateImage<At89C5xImage>},
    {kAt89C5x20PinClass, CreateImage<At89C5x20PinImage>},
    {kW78E5xClass,       CreateImage<W78E5xImage>},
    {kAt90sClass,        CreateImage<At90sImage>},
    {kMcu51PolledClass,  CreateImage<Mcu51PolledImage>},
};
// clang-format on

} // namespace velora::sim
