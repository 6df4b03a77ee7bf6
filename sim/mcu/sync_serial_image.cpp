// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/mcu/sync_serial_image.h"

#include "sim/mcu/register_image.h"
#include "sim/mcu/sync_serial_chip.h"
#include "sim/mcu/sync_serial_registers.h"

namespace velora::sim {

namespace {

// Turns register writes into calls on the chip in the socket, and register reads into the level of
// its data line. Writes reach the chip only while kLines holds kConnected. The chip gets the data
// bit from its register at the moment the clock bit falls, so kDataOut has to be written before
// kClock goes low.
class SyncSerialImage final : public RegisterImage<SyncSerialChip> {
public:
    const char* ClassName() const override { return kSyncSerialClass; }

    uint8_t Read(int reg) override
    {
        if (reg != R::kDataIn)
            return 0x00;
        const SyncSerialChip* chip = Chip();
        // The data line is pulled up while nothing drives it.
        return !Connected() || !chip || chip->DataOut() ? 0x01 : 0x00;
    }

private:
    using R = SyncSerialImageRegisters;

    bool Connected() const { return Reg(R::kLines) == R::kConnected; }

    void Written(int reg, uint8_t old, uint8_t value) override
    {
        SyncSerialChip* chip = Chip();
        if (!chip)
            return;
        // Control writes made while the lines were released never reached the chip, so connecting
        // passes on the level the register holds now.
        if (reg == R::kLines && Connected() && old != value)
            chip->Control(Bit(R::kControl, 0x01));
        if (!Connected())
            return;
        if (reg == R::kControl)
            chip->Control(value & 0x01);
        if (reg == R::kClock && Fell(old, value, 0x01))
            chip->ClockFall(Bit(R::kDataOut, 0x01), NowNs());
    }
};

} // namespace

std::unique_ptr<SimImage> CreateSyncSerialImage(std::span<const uint8_t> image)
{
    (void)image;
    return std::make_unique<SyncSerialImage>();
}

} // namespace velora::sim
