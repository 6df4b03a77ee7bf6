// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/memory/serial_eeprom_images.h"

#include "sim/memory/serial_eeprom_registers.h"
#include "sim/sim_module.h"

namespace velora::sim {

namespace {

// Simulates the registers of the shift engines that clock two-wire and SPI chips in the socket.
// Register writes latch modes, line levels and the byte to send; a write of a clock count then
// runs the whole transfer at once against the chip and latches what came back. Simulated time does
// not advance during the run, so the status register reports busy until the clocks would have
// ended. The two-wire images share the run and status code, while the SPI image keeps its own. The
// mode and line registers must be set before the count, because a count the engine cannot act on
// is dropped.
uint64_t RunEnd(uint64_t nowNs, int clocks, uint64_t clockNs)
{
    return nowNs + static_cast<uint64_t>(clocks) * clockNs;
}

} // namespace

// Bit 2 of register 13 decides whether the module or the socket sets the level, and bit 3 then
// pulls it low. So 04h gives high, 0Ch gives low, and 08h falls back to the socket's own setting.
bool UndrivenLevel(const SimModule& module)
{
    const uint8_t control = module.NormalRegister(13);
    if (!(control & 0x04))
        return module.Socket().floatingHigh;
    return (control & 0x08) == 0;
}

// ---------------------------------------------------------------------------
// The two-wire engine

TwoWireSlave* TwoWireEngineImage::Slave() const
{
    // Looked up on every access instead of being kept, so a changed chip is seen at once. Callers
    // must allow for null.
    return module_ ? socketChip_(module_->Socket().Chip()) : nullptr;
}

uint64_t TwoWireEngineImage::Now() const
{
    return module_ ? module_->Clock().NowNs() : 0;
}

void TwoWireEngineImage::RunClocks(int clocks, bool drive, uint8_t out)
{
    const uint64_t now = Now();
    // The received bits are in place as soon as the run returns, even while the status still shows
    // busy.
    in_ = master_.Run(Slave(), clocks, drive, out, now);
    busyUntilNs_ = RunEnd(now, clocks, TwoWireMaster::kClockNs);
}

uint8_t TwoWireEngineImage::Status(bool level) const
{
    // The comparison is strict, so busy clears exactly at the end time. The caller supplies the
    // level because the at17 image can report another pin in this bit.
    return static_cast<uint8_t>((Now() < busyUntilNs_ ? kEngineBusy : 0) | (level ? kEngineDataLine : 0));
}

// ---------------------------------------------------------------------------
// "twi", "twi-poll"

// Register 4 bit 0 wakes the engine (else both lines are left to the pull-ups),
// bit 1 leaves the data line to the chip (receive). Register 3 with bit 2 set
// hands the lines to the engine, which rests with the clock low; otherwise bit 1
// is the clock and bit 0 the data line.
void TwoWireImage::ApplyLines(TwoWireSlave* slave, uint64_t nowNs)
{
    using R = TwoWireRegisters;
    if (!(mode_ & R::kModeAwake)) {
        master_.Release(slave, nowNs);
        return;
    }
    if (lines_ & R::kLinesToEngine) {
        master_.SetLines(slave, false, true, nowNs);
        return;
    }
    // Under direct control a start or stop is made by hand: 03h then 02h drops the data line while
    // the clock is high, a start; 02h then 03h is a stop.
    bool data = (lines_ & R::kLineData) != 0;
    // Receive mode overrides the data bit with a high level, which leaves the chip free to pull
    // the line low.
    if (directDataFollowsMode_ && (mode_ & R::kModeReceive))
        data = true;
    master_.SetLines(slave, (lines_ & R::kLineClock) != 0, data, nowNs);
}

void TwoWireImage::Write(int reg, uint8_t value)
{
    using R = TwoWireRegisters;
    if (!module_)
        return;
    const uint64_t now = module_->Clock().NowNs();
    TwoWireSlave* slave = Slave();
    switch (reg) {
    case R::kSelectLines:
        if (slave)
            slave->SelectLines(value, now);
        break;
    case R::kBusLines:
        lines_ = value;
        ApplyLines(slave, now);
        break;
    case R::kDataMode:
        mode_ = value;
        if (slave)
            slave->DataMode(value);
        // The awake and receive bits both affect the line levels, so a mode change must apply the
        // latched lines again.
        ApplyLines(slave, now);
        break;
    // Only latched here, and sent by the next clock count. Reading this register returns the
    // received byte, not this one.
    case R::kShift: out_ = value; break;
    case R::kEngine:
        // The value is the number of clocks. A dropped count leaves the received byte and the busy
        // time as they were.
        if ((mode_ & R::kModeAwake) && (lines_ & R::kLinesToEngine) && value > 0)
            RunClocks(value, (mode_ & R::kModeReceive) == 0, out_);
        break;
    default: break;
    }
}

uint8_t TwoWireImage::Read(int reg)
{
    using R = TwoWireRegisters;
    if (!module_)
        return 0x00;
    switch (reg) {
    case R::kShift: return in_;
    case R::kEngine: return Status(master_.DataLevel(Slave()));
    default: return 0x00;
    }
}

// ---------------------------------------------------------------------------
// "at17"

// Register 4 bit 0 wakes the engine, bit 2 without bit 1 drives the data line
// (5), bit 1 leaves it to the chip (3, 7). Register 3 with bit 1 set is direct
// control: the clock high and the data line at bit 0 of register 7; otherwise the
// engine holds the lines and shifts out register 7 (bit 3 set) or register 6.
void At17Image::ApplyLines(TwoWireSlave* slave, uint64_t nowNs)
{
    using R = At17Registers;
    if (!(dataMode_ & R::kModeAwake)) {
        master_.Release(slave, nowNs);
        return;
    }
    if (lines_ & R::kLinesDirect)
        master_.SetLines(slave, true, (send_ & 0x01) != 0, nowNs);
    else
        master_.SetLines(slave, false, true, nowNs);
}

// Pin 3 of the chip, counted from the socket pin its pin 1 sits on: a first pin of 21 gives socket
// pin 23. The module must be present, which Read checks first.
bool At17Image::ResetPinLevel() const
{
    const SimSocket& socket = module_->Socket();
    if (!socket.Chip())
        return UndrivenLevel(*module_);
    return socket.Level(socket.ChipFirstPin() + 3 - 1);
}

void At17Image::Write(int reg, uint8_t value)
{
    using R = At17Registers;
    if (!module_)
        return;
    const uint64_t now = module_->Clock().NowNs();
    TwoWireSlave* slave = Slave();
    switch (reg) {
    case R::kModeLines:
        modeLines_ = value;
        // The chip takes the new mode before the socket is told of the change, since its pin level
        // depends on that mode.
        if (slave)
            slave->SelectLines(value, now);
        // The sense mode changes what the chip puts on RESET/OE.
        module_->Socket().Changed();
        break;
    case R::kLineControl:
        lines_ = value;
        ApplyLines(slave, now);
        break;
    case R::kDataMode:
        dataMode_ = value;
        ApplyLines(slave, now);
        break;
    case R::kPage: page_ = value; break;
    case R::kSend:
        send_ = value;
        // Under direct control bit 0 moves the data line at once with the clock high, so 01h then
        // 00h is a start and 00h then 01h a stop.
        ApplyLines(slave, now);
        break;
    case R::kClocks:
        if ((dataMode_ & R::kModeAwake) && !(lines_ & R::kLinesDirect) && value > 0) {
            const bool drive = (dataMode_ & R::kModeDrive) && !(dataMode_ & R::kModeReceive);
            RunClocks(value, drive, (lines_ & R::kLinesFromSend) ? send_ : page_);
        }
        break;
    default: break;
    }
}

uint8_t At17Image::Read(int reg)
{
    using R = At17Registers;
    if (!module_)
        return 0x00;
    switch (reg) {
    case R::kPage: return in_;
    // The whole mode byte must equal the sense value; with any other bit changed the data line is
    // reported instead.
    case R::kStatus: return Status(modeLines_ == R::kModePolaritySense ? ResetPinLevel() : master_.DataLevel(Slave()));
    default: return 0x00;
    }
}

// ---------------------------------------------------------------------------
// "spi"

SpiSlave* SpiImage::Slave() const
{
    return module_ ? socketChip_(module_->Socket().Chip()) : nullptr;
}

// The chip is selected while register 0 bit 0 is low and register 4 bit 0 has
// the engine drive the lines.
void SpiImage::ApplySelect(SpiSlave* slave, uint64_t nowNs)
{
    if (slave)
        slave->ControlLines(select_);
    master_.Select(slave, (drive_ & 0x01) && !(select_ & SpiRegisters::kLineSelect), nowNs);
}

bool SpiImage::DataOutLevel(SpiSlave* slave, uint64_t nowNs) const
{
    // The time is passed on because a chip may signal the end of a write on this line.
    if (slave && slave->DrivesDataOut())
        return slave->DataOut(nowNs);
    return UndrivenLevel(*module_);
}

void SpiImage::Write(int reg, uint8_t value)
{
    using R = SpiRegisters;
    if (!module_)
        return;
    const uint64_t now = module_->Clock().NowNs();
    SpiSlave* slave = Slave();
    switch (reg) {
    case R::kSelect:
        select_ = value;
        ApplySelect(slave, now);
        break;
    case R::kPower:
        drive_ = value;
        // Both registers decide the select, so each write applies it again and either order works.
        ApplySelect(slave, now);
        break;
    case R::kShift: out_ = value; break;
    case R::kEngine:
        // Only the drive bit is tested here, so clocks also run while the chip is deselected.
        if ((drive_ & 0x01) && value > 0) {
            in_ = master_.Run(slave, value, out_, UndrivenLevel(*module_), now);
            busyUntilNs_ = RunEnd(now, value, SpiMaster::kClockNs);
        }
        break;
    default: break;
    }
}

uint8_t SpiImage::Read(int reg)
{
    using R = SpiRegisters;
    if (!module_)
        return 0x00;
    const uint64_t now = module_->Clock().NowNs();
    switch (reg) {
    case R::kShift: return in_;
    case R::kEngine:
        return static_cast<uint8_t>((now < busyUntilNs_ ? kEngineBusy : 0) |
                                    (DataOutLevel(Slave(), now) ? kEngineDataLine : 0));
    default: return 0x00;
    }
}

// ---------------------------------------------------------------------------

std::unique_ptr<SimImage> CreateTwoWireImage(std::span<const uint8_t>)
{
    return std::make_unique<TwoWireImage>(kTwoWireClass, false);
}

// Differs from the plain two-wire image only in its class name and the flag passed; the image
// bytes are ignored in both.
std::unique_ptr<SimImage> CreateTwoWirePollImage(std::span<const uint8_t>)
{
    return std::make_unique<TwoWireImage>(kTwoWirePollClass, true);
}

std::unique_ptr<SimImage> CreateAt17Image(std::span<const uint8_t>)
{
    return std::make_unique<At17Image>();
}

std::unique_ptr<SimImage> CreateSpiImage(std::span<const uint8_t>)
{
    return std::make_unique<SpiImage>();
}

} // namespace velora::sim
