// SPDX-License-Identifier: GPL-3.0-or-later
//
// The four-wire serial peripheral bus of the simulator: the slave side's byte
// framing (SpiSlave), which a chip model builds on, and the programmer's shift
// engine (SpiMaster) that the SPI image class puts behind its registers. As with
// the two-wire bus, the image hands the lines to the chip directly and the
// supplies reach the chip through the socket.
//
// Clock mode 0: the clock rests low, both sides take a bit on the rising edge and
// put out the next one after the falling edge, most significant bit first. A
// falling select line starts a frame; the slave counts bits from there and hands
// every eighth to the chip model as a byte. The slave's data-out line is driven
// only while the slave is selected.
//
// Written for reuse by every family with a select line, a clock and a data line
// each way; what the bytes mean is the chip model's (OnByte, NextOutByte).
#pragma once

#include <cstdint>

namespace velora::sim {

class SpiSlave {
public:
    virtual ~SpiSlave() = default;

    /// The select line: `selected` while it is low.
    void Select(bool selected, uint64_t nowNs);
    /// One clock cycle with `si` on the slave's data input: the rising edge takes
    /// the bit, the falling edge puts out the next.
    void Clock(bool si, uint64_t nowNs);
    /// Whether the slave drives its data-out line, and the level it drives.
    bool DrivesDataOut() const { return selected_ && Awake() && !Held(); }
    /// The level on the data-out line while the slave drives it.
    bool DataOut(uint64_t nowNs) const;
    bool Selected() const { return selected_; }

    /// Lines of the image beyond select, clock and data (write protect, hold).
    virtual void ControlLines(uint8_t lines) { (void)lines; }

protected:
    /// The slave was selected: a new frame begins.
    virtual void OnSelect(uint64_t nowNs) { (void)nowNs; }
    /// The select line rose; `wholeBytes` when the frame ended on a byte boundary.
    virtual void OnDeselect(bool wholeBytes, uint64_t nowNs) { (void)wholeBytes, (void)nowNs; }
    /// Byte `index` (0 the instruction) of the frame came in.
    virtual void OnByte(uint8_t byte, int index, uint64_t nowNs) = 0;
    /// The byte to shift out next, asked when a byte boundary has passed.
    virtual uint8_t NextOutByte(uint64_t nowNs) = 0;
    /// The level of the data-out line between bytes, before the first clock of
    /// the next: by default bit 7 of the byte that comes.
    virtual bool IdleOutLevel(uint64_t nowNs) const
    {
        (void)nowNs;
        return (out_ & 0x80) != 0;
    }
    virtual bool Awake() const { return true; }
    /// The slave's /HOLD is low: it ignores the clock and lets data out float.
    virtual bool Held() const { return false; }

    /// The byte being shifted out.
    uint8_t OutByte() const { return out_; }

private:
    bool selected_ = false;
    int bits_ = 0;
    uint8_t in_ = 0;
    uint8_t out_ = 0xFF;
    bool between_ = true;
};

/// The programmer side: select and an eight-bit shift engine. The slave may be
/// null (an empty socket).
class SpiMaster {
public:
    /// Length of one clock cycle of the engine (1 MHz).
    static constexpr uint64_t kClockNs = 1'000;

    void Select(SpiSlave* slave, bool selected, uint64_t nowNs);
    /// Shifts `clocks` bits of `out` (from bit 7) out while shifting the slave's
    /// data-out line in; `floating` is the level read while the slave drives
    /// nothing. Returns the bits taken in, the first in bit 7 of an eight-bit run.
    uint8_t Run(SpiSlave* slave, int clocks, uint8_t out, bool floating, uint64_t nowNs);
};

} // namespace velora::sim
