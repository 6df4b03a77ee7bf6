// SPDX-License-Identifier: GPL-3.0-or-later
//
// The static RAM image drives each cycle as a few steps, settling the socket
// after each, so the chip model sees its select, enable and data lines change in
// the order a real bus cycle has them.
#include "sim/chiptest/ram_image.h"

#include "sim/chiptest/dram_chip.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

// clang-format off
// Socket pins of address bits 0-17 on the byte-wide pin-out, ground on socket
// pin 24: A0-A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, and bit 17 on the
// second (active-high) chip enable of the 32-pin parts.
constexpr uint8_t kAddressPins[18] = {20, 19, 18, 17, 16, 15, 14, 13, 35, 34, 31, 33, 12, 36, 11, 39, 10, 38};
// Indexed by data bit; the jump from 23 to 25 leaves out the ground pin.
constexpr uint8_t kDataPins[8]     = {21, 22, 23, 25, 26, 27, 28, 29};
// clang-format on
constexpr int kChipSelectPin = 30;
constexpr int kOutputEnablePin = 32;
constexpr int kWriteEnablePin24 = 33; // where A11 sits on the larger parts
constexpr int kWriteEnablePin = 37;
constexpr uint32_t kAddressMask = 0xFFFFFF;
// The first counter bit above the 18 address lines, so it can choose the wiring without appearing
// on a pin.
constexpr uint32_t kWiring32Bit = 1u << 18;

// With 24 pins the address stops at A10, because the next entry of kAddressPins is pin 33, which
// is the write enable there. 28 pins take A0-A14, 32 pins all 18 lines.
constexpr int AddressBits(int pins)
{
    return pins == 24 ? 11 : pins == 28 ? 15 : 18;
}

Drive Level(bool high)
{
    return high ? Drive::High : Drive::Low;
}

// clang-format off
constexpr DramLayout kDram1Pins16 = {kDram1Pins16Class, 16, 1};
constexpr DramLayout kDram1Pins18 = {kDram1Pins18Class, 18, 1};
constexpr DramLayout kDram1Pins20 = {kDram1Pins20Class, 20, 1};
constexpr DramLayout kDram4Pins18 = {kDram4Pins18Class, 18, 4};
constexpr DramLayout kDram4Pins20 = {kDram4Pins20Class, 20, 4};
// clang-format on

// Cells of one block cycle of the 4-bit parts.
constexpr uint32_t kBlockCells = 8;

} // namespace

// control_ starts at 0, so the bus is off and this first pass releases the address and control
// pins.
void SramImage::Attach(SimModule& module)
{
    module_ = &module;
    DriveBus();
    Settle();
}

// The 24-pin bit of mode_ wins; address bit 18 is looked at only when it is clear.
SramImage::Wiring SramImage::CurrentWiring() const
{
    if (mode_ & SramRegisters::kWiring24Pins)
        return Wiring::Pins24;
    return (address_ & kWiring32Bit) ? Wiring::Pins32 : Wiring::Pins28;
}

// Everything is released before the current wiring is driven, since a pin can change its role: pin
// 33 is write enable with 24 pins and A11 with more. Without that, lines of the previous wiring
// would stay driven. The data pins are not touched, and the caller settles the socket.
void SramImage::DriveBus()
{
    SimSocket& socket = module_->Socket();
    for (const uint8_t pin : kAddressPins)
        socket.SetFpgaDrive(pin, Drive::None);
    for (const int pin : {kChipSelectPin, kOutputEnablePin, kWriteEnablePin24, kWriteEnablePin})
        socket.SetFpgaDrive(pin, Drive::None);
    if (!BusOn())
        return;
    const Wiring wiring = CurrentWiring();
    const int pins = wiring == Wiring::Pins24 ? 24 : wiring == Wiring::Pins28 ? 28 : 32;
    for (int bit = 0; bit < AddressBits(pins); ++bit)
        socket.SetFpgaDrive(kAddressPins[bit], Level((address_ >> bit) & 1));
    // Without the rest-high bit all three control lines are driven low, which is their active
    // level.
    const bool idleHigh = (control_ & SramRegisters::kControlRestHigh) != 0;
    DriveControl(!idleHigh, !idleHigh, !idleHigh);
}

// The arguments mean "active" while the lines are active low, so `select` true drives pin 30 low.
void SramImage::DriveControl(bool select, bool outputEnable, bool writeEnable)
{
    SimSocket& socket = module_->Socket();
    socket.SetFpgaDrive(kChipSelectPin, Level(!select));
    socket.SetFpgaDrive(kOutputEnablePin, Level(!outputEnable));
    socket.SetFpgaDrive(CurrentWiring() == Wiring::Pins24 ? kWriteEnablePin24 : kWriteEnablePin, Level(!writeEnable));
}

// Switching off releases the pins, so that the chip can drive them in a read.
void SramImage::DriveData(bool on, uint8_t value)
{
    SimSocket& socket = module_->Socket();
    for (int bit = 0; bit < 8; ++bit)
        socket.SetFpgaDrive(kDataPins[bit], on ? Level((value >> bit) & 1) : Drive::None);
}

void SramImage::Settle()
{
    module_->Socket().Changed();
}

void SramImage::Write(int reg, uint8_t value)
{
    using R = SramRegisters;
    if (module_ == nullptr)
        return;
    switch (reg) {
    case R::kAddressLow:
    case R::kAddressMid:
    case R::kAddressHigh: {
        // The register one above kAddressLow gives a shift of 8, so its value replaces bits 8-15
        // and leaves the rest.
        const int shift = 8 * (reg - R::kAddressLow);
        address_ = (address_ & ~(0xFFu << shift)) | (uint32_t{value} << shift);
        break;
    }
    case R::kData:
        // Idle() compares the whole control value; in any other state the write is dropped and the
        // pins stay as they are.
        if (!Idle())
            return;
        // Data and chip select settle with write enable still high, and then write enable goes
        // low. The data stays driven until the strobe's end has settled, so the chip never sees
        // its input vanish during the write. The release of the data pins is settled by the common
        // end of this method.
        DriveData(true, value);
        DriveControl(true, false, false);
        Settle();
        DriveControl(true, false, true);
        Settle();
        DriveControl(false, false, false);
        Settle();
        DriveData(false, 0);
        break;
    case R::kBusControl: control_ = value; break;
    case R::kWiring: mode_ = value; break;
    case R::kAddressStep:
        // With the bus off the step is lost, not kept for later.
        if (!BusOn()) // the counter's clock is part of the bus
            return;
        address_ = (address_ + 1) & kAddressMask;
        break;
    default: return;
    }
    DriveBus();
    Settle();
}

uint8_t SramImage::Read(int reg)
{
    if (module_ == nullptr || reg != SramRegisters::kData)
        return 0x00;
    SimSocket& socket = module_->Socket();
    // Outside the idle state no cycle is run: the data pins are sampled at whatever level they
    // have.
    const bool cycle = Idle();
    if (cycle) {
        DriveControl(true, true, false);
        Settle();
    }
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        value |= socket.Level(kDataPins[bit]) ? static_cast<uint8_t>(1u << bit) : 0;
    if (cycle) {
        DriveControl(false, false, false);
        Settle();
    }
    return value;
}

// Besides the chip type, the control value must be exactly idle and the package must sit centred,
// with equally many free socket pins at either end. A chip in a shifted position is treated as
// absent, and so is one below its supply limit.
DramChip* DramImage::Chip() const
{
    if (module_ == nullptr || control_ != DramRegisters::kBusIdle)
        return nullptr;
    SimSocket& socket = module_->Socket();
    auto* chip = socketChip_(socket.Chip());
    if (chip == nullptr || !chip->Powered() || chip->Type().pins != layout_.pins ||
        chip->Type().width != layout_.width || socket.ChipFirstPin() != (SimSocket::kPins - layout_.pins) / 2 + 1)
        return nullptr;
    return chip;
}

void DramImage::Write(int reg, uint8_t value)
{
    using R = DramRegisters;
    switch (reg) {
    case R::kData:
        // The 4-bit parts only take the nibble here; kBlockCycle writes it to the cells.
        if (layout_.width == 4) {
            data_ = value & 0x0F;
        } else if (DramChip* chip = Chip()) {
            // The old bit is latched before the new one replaces it, so one access checks the
            // previous pattern and lays down the next. If the cell holds 1 and 0 is written, the
            // latch reads 1 and the cell becomes 0.
            latch_ = chip->Read(address_) & 1;
            chip->Write(address_, value & 1);
        } else {
            latch_ = 0;
        }
        break;
    case R::kBusControl: control_ = value; break;
    case R::kBlockCycle:
        if (layout_.width != 4)
            break;
        if (DramChip* chip = Chip()) {
            uint8_t wrong = 0;
            for (uint32_t k = 0; k < kBlockCells; ++k) {
                // One address covers eight cells: address 3 means cells 24-31. Indices past the
                // end wrap inside DramChip.
                const uint32_t cell = address_ * kBlockCells + k;
                chip->Write(cell, data_);
                wrong |= static_cast<uint8_t>(chip->Read(cell) ^ data_);
            }
            // Bits that failed in any of the eight cells come back inverted, so the latch equals
            // data_ only if all matched. With data 5h and bit 1 stuck high in one cell, that cell
            // reads 7h, `wrong` is 2h and the latch gives 7h.
            latch_ = static_cast<uint8_t>(data_ ^ wrong);
        } else {
            latch_ = 0;
        }
        break;
    // The address and refresh strobes reach the chip only while the bus is on.
    case R::kAddressStrobe:
        // No register loads or clears this counter. A further pass over the chip relies on the
        // wrap in DramChip: on a 41256, address 40000h is cell 0 again.
        if (control_ & R::kBusOn)
            ++address_;
        break;
    case R::kRefreshStrobe:
        if (control_ & R::kBusOn)
            ++refreshes_;
        break;
    default: break;
    }
}

// Reading runs no cycle, so repeated reads return the same result until the next data write or
// block cycle.
uint8_t DramImage::Read(int reg)
{
    return reg == DramRegisters::kData ? latch_ : 0x00;
}

std::unique_ptr<SimImage> CreateSramImage(std::span<const uint8_t>)
{
    return std::make_unique<SramImage>();
}

// Serves the 4164 and the 41256 alike: they share pins and width, and their cell counts matter
// only inside DramChip.
std::unique_ptr<SimImage> CreateDram1Pins16Image(std::span<const uint8_t>)
{
    return std::make_unique<DramImage>(kDram1Pins16);
}

std::unique_ptr<SimImage> CreateDram1Pins18Image(std::span<const uint8_t>)
{
    return std::make_unique<DramImage>(kDram1Pins18);
}

std::unique_ptr<SimImage> CreateDram1Pins20Image(std::span<const uint8_t>)
{
    return std::make_unique<DramImage>(kDram1Pins20);
}

std::unique_ptr<SimImage> CreateDram4Pins18Image(std::span<const uint8_t>)
{
    return std::make_unique<DramImage>(kDram4Pins18);
}

// Fits the 414256. The 41416 and 41464 are also 4 bits wide but have 18 pins, so Chip() gives null
// for them here.
std::unique_ptr<SimImage> CreateDram4Pins20Image(std::span<const uint8_t>)
{
    return std::make_unique<DramImage>(kDram4Pins20);
}

} // namespace velora::sim
