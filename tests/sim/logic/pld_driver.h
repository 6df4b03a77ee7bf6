// SPDX-License-Identifier: GPL-3.0-or-later
//
// Drives a serial-row PLD chip model line by line for its tests: supplies by
// package pin, the lines the images would give it, and virtual time for pulses.
#pragma once

#include "sim/logic/pld_serial.h"

#include <cstdint>
#include <map>

namespace velora::sim::test {

class FakeView final : public ChipView {
public:
    int32_t Millivolts(int pin) const override
    {
        const auto it = mv.find(pin);
        return it == mv.end() ? 0 : it->second;
    }
    bool Level(int pin) const override { return Millivolts(pin) >= 1400; }
    int32_t SupplyMillivolts() const override { return vcc; }
    int32_t RailMillivolts(int) const override { return 0; }
    uint64_t NowNs() const override { return 0; }

    std::map<int, int32_t> mv;
    int32_t vcc = 5000;
};

/// Drives one chip's lines and supplies.
class Driver {
public:
    explicit Driver(SerialRowPld& chip) : chip_(chip) {}

    void Pin(int pin, int32_t mv)
    {
        view.mv[pin] = mv;
        chip_.Sense(view);
    }
    void Vcc(int32_t mv)
    {
        view.vcc = mv;
        chip_.Sense(view);
    }
    void Lines(const PldLines& lines)
    {
        lines_ = lines;
        chip_.Lines(lines_, now_);
    }
    PldLines& Current() { return lines_; }
    void Mode(uint8_t mode)
    {
        lines_.mode = mode;
        Lines(lines_);
    }
    /// A program strobe of `ms` on register 4 bit 2.
    void Pulse(uint64_t ms)
    {
        lines_.control = 7;
        Lines(lines_);
        now_ += ms * 1'000'000;
        lines_.control = 3;
        Lines(lines_);
    }
    /// A clock on the serial line of the word-read types (register 1: bit 2
    /// enable, bit 1 data, bit 0 clock).
    void WordClock(int bit)
    {
        const uint8_t d = bit ? 6 : 4;
        for (const uint8_t v : {d, static_cast<uint8_t>(d | 1), d, uint8_t{4}}) {
            lines_.serial = v;
            Lines(lines_);
        }
    }
    /// A clock on register 2 of the stored-ID types.
    void SerialClock(int bit)
    {
        const uint8_t d = bit ? 2 : 0;
        for (const uint8_t v : {d, static_cast<uint8_t>(d | 1), d}) {
            lines_.serial = v;
            Lines(lines_);
        }
    }
    /// The load strobe of the stored-ID types: register 1 = 2, then 6.
    void Load()
    {
        lines_.strobe = 2;
        Lines(lines_);
        lines_.strobe = 6;
        Lines(lines_);
    }

    FakeView view;

private:
    SerialRowPld& chip_;
    PldLines lines_{};
    uint64_t now_ = 0;
};

} // namespace velora::sim::test
