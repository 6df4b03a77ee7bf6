// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two-wire bus of the simulator, both ends of it: the slave side's bit
// decoder (TwoWireSlave), which a chip model builds on, and the programmer's side
// (TwoWireMaster), the shift engine that the two-wire image classes put behind
// their registers. An image hands every line change to the chip directly; pin
// resolution of each clock edge would only cost time, while the supplies still
// reach the chip through the socket.
//
// The data line is wired-AND: the master and the slave each either pull it low or
// leave it, and a pull-up holds it high when nobody pulls. The clock is the
// master's alone. A start is the data line falling while the clock is high, a stop
// the data line rising while the clock is high; a receiver takes a bit on the
// rising clock edge, and a transmitter changes the data line only while the clock
// is low. After eight bits the receiver acknowledges by pulling the data line low
// for the ninth clock.
//
// Both classes are written for reuse by every family that shifts bytes over two
// wires; what a byte means is the chip model's business (OnByte, OnReadByte).
#pragma once

#include <cstdint>

namespace velora::sim {

/// The slave side of the bus: decodes start, stop, bytes and acknowledges, and
/// drives the acknowledge and the bits it transmits.
class TwoWireSlave {
public:
    virtual ~TwoWireSlave() = default;

    /// The master's lines now: the clock level and what the master leaves on the
    /// data line (false pulls it low, true leaves it). Call once for every change
    /// of one line.
    void Bus(bool scl, bool sdaMaster, uint64_t nowNs);
    /// The level of the data line with the master's part `sdaMaster`.
    bool DataLine(bool sdaMaster) const { return sdaMaster && !pullsLow_; }
    /// Whether the slave pulls the data line low now.
    bool PullsDataLow() const { return pullsLow_; }

    /// Lines of the image beyond clock and data (device select, write protect,
    /// mode lines); what they mean is the chip's.
    virtual void SelectLines(uint8_t lines, uint64_t nowNs) { (void)lines, (void)nowNs; }
    /// The image's data-line mode register as last written.
    virtual void DataMode(uint8_t mode) { (void)mode; }

protected:
    /// A start (or repeated start) was seen.
    virtual void OnStart(uint64_t nowNs) { (void)nowNs; }
    /// A stop was seen.
    virtual void OnStop(uint64_t nowNs) { (void)nowNs; }
    /// A byte came in; `first` for the first byte after a start. Returns whether
    /// the slave acknowledges it. A first byte with bit 0 set that is acknowledged
    /// turns the slave into the transmitter.
    virtual bool OnByte(uint8_t byte, bool first, uint64_t nowNs) = 0;
    /// The next byte to transmit (after an acknowledged read select, and after
    /// every byte the master acknowledges).
    virtual uint8_t OnReadByte(uint64_t nowNs) = 0;
    /// The master did not acknowledge a byte the slave sent.
    virtual void OnReadEnd(uint64_t nowNs) { (void)nowNs; }
    /// Whether the slave takes part in the bus at all (it is powered).
    virtual bool Awake() const { return true; }

    /// Forgets the bus state: the slave waits for a start (after power loss).
    void ResetBus();

private:
    enum class State : uint8_t { Idle, Receive, AckOut, Transmit, AckIn, Ignore };

    void Falling(uint64_t nowNs);
    void PresentBit();

    State state_ = State::Idle;
    bool scl_ = true;
    bool sda_ = true;
    bool pullsLow_ = false;
    bool first_ = false;
    bool reading_ = false;
    bool masterAck_ = false;
    int bits_ = 0;
    uint8_t shift_ = 0;
    uint8_t out_ = 0;
};

/// The master side: the programmer's shift engine and its direct line control.
/// The slave may be null (an empty socket): the data line then reads high.
class TwoWireMaster {
public:
    /// Length of one clock cycle of the engine (400 kHz).
    static constexpr uint64_t kClockNs = 2'500;

    /// Sets both lines (data: true leaves it to the pull-up). When both change, the
    /// data line moves while the clock is low: before the clock rises, after it
    /// falls, so a line write never makes a start or stop of its own.
    void SetLines(TwoWireSlave* slave, bool scl, bool sda, uint64_t nowNs);
    /// Runs `clocks` clock cycles from a low clock. With `drive`, cycles 1-8 put
    /// bits 7..0 of `out` on the data line (a 1 leaves it), a ninth leaves it to
    /// the slave's acknowledge, and a run of one cycle holds it low: the master's
    /// acknowledge. Without `drive` the data line is left to the slave. The clock
    /// and data rest low and left. Returns the levels sampled at the rising
    /// edges of cycles 1-8, the first in bit 7.
    uint8_t Run(TwoWireSlave* slave, int clocks, bool drive, uint8_t out, uint64_t nowNs);
    /// Leaves both lines to the pull-ups (the idle engine).
    void Release(TwoWireSlave* slave, uint64_t nowNs) { SetLines(slave, true, true, nowNs); }

    bool Clock() const { return scl_; }
    /// What the master leaves on the data line.
    bool Data() const { return sda_; }
    /// The data line's level with the slave's part.
    bool DataLevel(const TwoWireSlave* slave) const { return slave ? slave->DataLine(sda_) : sda_; }

private:
    void Clock(TwoWireSlave* slave, bool scl, uint64_t nowNs);
    void Data(TwoWireSlave* slave, bool sda, uint64_t nowNs);

    bool scl_ = true;
    bool sda_ = true;
};

} // namespace velora::sim
