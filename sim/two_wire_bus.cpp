// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/two_wire_bus.h"

namespace velora::sim {

// Decodes the two bus lines into bytes for a chip model and produces the programmer's clock
// cycles. Bus compares the new levels with the remembered ones: data moving while the clock stays
// high is a start or stop, a rising clock samples a bit, and a falling clock goes to Falling,
// which advances the byte and acknowledge states and changes the slave's pull on the data line.
// The master's Clock and Data each change one line per call, so the slave sees edges singly.
void TwoWireSlave::ResetBus()
{
    state_ = State::Idle;
    pullsLow_ = false;
    first_ = false;
    reading_ = false;
    bits_ = 0;
}

void TwoWireSlave::Bus(bool scl, bool sdaMaster, uint64_t nowNs)
{
    if (!Awake()) {
        ResetBus();
        scl_ = scl;
        sda_ = sdaMaster;
        return;
    }
    // Either side can pull the line low; while the slave does, the master's data changes do not
    // show as a start or stop.
    const bool sda = sdaMaster && !pullsLow_;
    if (scl && scl_ && sda != sda_) {
        sda_ = sda;
        if (!sda) {
            state_ = State::Receive;
            bits_ = 0;
            shift_ = 0;
            first_ = true;
            reading_ = false;
            OnStart(nowNs);
        } else {
            state_ = State::Idle;
            OnStop(nowNs);
        }
        return;
    }
    if (scl && !scl_) {
        scl_ = true;
        sda_ = sda;
        switch (state_) {
        case State::Receive:
            if (bits_ < 8) {
                shift_ = static_cast<uint8_t>(shift_ << 1 | (sda ? 1 : 0));
                ++bits_;
            }
            break;
        case State::AckIn: masterAck_ = !sda; break;
        case State::Transmit: ++bits_; break;
        default: break;
        }
        return;
    }
    if (!scl && scl_) {
        scl_ = false;
        Falling(nowNs);
        sda_ = sdaMaster && !pullsLow_;
        return;
    }
    scl_ = scl;
    sda_ = sda;
}

void TwoWireSlave::Falling(uint64_t nowNs)
{
    switch (state_) {
    case State::Receive:
        // The falling edge right after a start arrives with no bits counted and changes nothing.
        if (bits_ == 8) {
            const bool first = first_;
            first_ = false;
            if (OnByte(shift_, first, nowNs)) {
                // Only the first byte after a start sets the direction: A1h selects reading, A0h
                // writing.
                if (first)
                    reading_ = (shift_ & 1) != 0;
                pullsLow_ = true;
                state_ = State::AckOut;
            } else {
                pullsLow_ = false;
                state_ = State::Ignore;
            }
        }
        break;
    case State::AckOut:
        pullsLow_ = false;
        bits_ = 0;
        if (reading_) {
            out_ = OnReadByte(nowNs);
            state_ = State::Transmit;
            PresentBit();
        } else {
            shift_ = 0;
            state_ = State::Receive;
        }
        break;
    case State::Transmit:
        // Eight rising edges have taken the whole byte, so the line is released for the master's
        // acknowledge.
        if (bits_ >= 8) {
            pullsLow_ = false;
            masterAck_ = false;
            state_ = State::AckIn;
        } else {
            PresentBit();
        }
        break;
    case State::AckIn:
        if (masterAck_) {
            out_ = OnReadByte(nowNs);
            bits_ = 0;
            state_ = State::Transmit;
            PresentBit();
        } else {
            pullsLow_ = false;
            state_ = State::Ignore;
            OnReadEnd(nowNs);
        }
        break;
    default: break;
    }
}

void TwoWireSlave::PresentBit()
{
    // For out_ = 50h, bit 7 is 0 and pulls the line low; after one clock bit 6 is 1 and releases
    // it.
    pullsLow_ = ((out_ >> (7 - bits_)) & 1) == 0;
}

void TwoWireMaster::Clock(TwoWireSlave* slave, bool scl, uint64_t nowNs)
{
    if (scl == scl_)
        return;
    scl_ = scl;
    if (slave)
        slave->Bus(scl_, sda_, nowNs);
}

void TwoWireMaster::Data(TwoWireSlave* slave, bool sda, uint64_t nowNs)
{
    if (sda == sda_)
        return;
    sda_ = sda;
    if (slave)
        slave->Bus(scl_, sda_, nowNs);
}

void TwoWireMaster::SetLines(TwoWireSlave* slave, bool scl, bool sda, uint64_t nowNs)
{
    // The order keeps data changes in the low phase whenever the clock also changes, so no false
    // start or stop arises.
    if (scl) {
        Data(slave, sda, nowNs);
        Clock(slave, scl, nowNs);
    } else {
        Clock(slave, scl, nowNs);
        Data(slave, sda, nowNs);
    }
}

uint8_t TwoWireMaster::Run(TwoWireSlave* slave, int clocks, bool drive, uint8_t out, uint64_t nowNs)
{
    Clock(slave, false, nowNs);
    uint8_t in = 0;
    for (int k = 1; k <= clocks; ++k) {
        const uint64_t t = nowNs + static_cast<uint64_t>(k - 1) * kClockNs;
        bool level = true;
        // A driven single clock sends a low bit whatever `out` holds. In longer runs the ninth
        // clock releases the line, leaving it to the slave.
        if (drive)
            level = clocks == 1 ? false : (k <= 8 ? ((out >> (8 - k)) & 1) != 0 : true);
        Data(slave, level, t);
        Clock(slave, true, t + kClockNs / 2);
        if (k <= 8 && DataLevel(slave))
            in = static_cast<uint8_t>(in | 1u << (8 - k));
        Clock(slave, false, t + kClockNs);
    }
    // Released with the clock low, so this is not taken as a stop.
    Data(slave, true, nowNs + static_cast<uint64_t>(clocks) * kClockNs);
    return in;
}

} // namespace velora::sim
