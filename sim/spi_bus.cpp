// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/spi_bus.h"

namespace velora::sim {

// Frames serial bits into bytes for a chip model and shifts the programmer's bytes against it.
// Select fetches the first outgoing byte at once; Clock then collects bits and, at each eighth,
// calls OnByte before NextOutByte, so a received byte can decide the reply. DataOut changes
// nothing, which lets Run sample the line before the Clock call that moves the slave on.
void SpiSlave::Select(bool selected, uint64_t nowNs)
{
    if (selected && !selected_) {
        selected_ = true;
        bits_ = 0;
        in_ = 0;
        between_ = true;
        OnSelect(nowNs);
        out_ = NextOutByte(nowNs);
    } else if (!selected && selected_) {
        selected_ = false;
        OnDeselect(bits_ % 8 == 0, nowNs);
    }
}

void SpiSlave::Clock(bool si, uint64_t nowNs)
{
    if (!selected_ || !Awake() || Held())
        return;
    in_ = static_cast<uint8_t>(in_ << 1 | (si ? 1 : 0));
    ++bits_;
    between_ = false;
    if (bits_ % 8 == 0) {
        const uint8_t byte = in_;
        in_ = 0;
        OnByte(byte, bits_ / 8 - 1, nowNs);
        out_ = NextOutByte(nowNs);
        between_ = true;
    }
}

bool SpiSlave::DataOut(uint64_t nowNs) const
{
    if (between_)
        return IdleOutLevel(nowNs);
    // After three clocks of a byte, bits_ % 8 is 3 and bit 4 of out_ is on the line.
    return ((out_ >> (7 - bits_ % 8)) & 1) != 0;
}

void SpiMaster::Select(SpiSlave* slave, bool selected, uint64_t nowNs)
{
    if (slave)
        slave->Select(selected, nowNs);
}

uint8_t SpiMaster::Run(SpiSlave* slave, int clocks, uint8_t out, bool floating, uint64_t nowNs)
{
    uint8_t in = 0;
    for (int k = 0; k < clocks && k < 8; ++k) {
        const uint64_t t = nowNs + static_cast<uint64_t>(k) * kClockNs;
        const bool level = slave && slave->DrivesDataOut() ? slave->DataOut(t) : floating;
        if (level)
            in = static_cast<uint8_t>(in | 1u << (7 - k));
        if (slave)
            slave->Clock(((out >> (7 - k)) & 1) != 0, t + kClockNs / 2);
    }
    return in;
}

} // namespace velora::sim
