// SPDX-License-Identifier: GPL-3.0-or-later
//
// The FPGA's configuration port. Bit 0 of the control register going high clears
// the FPGA (registers 0-12 stop answering); going low again starts a
// configuration. From then on the loader takes one data bit (data-port bit 0) on
// every falling edge of the configuration clock (data-port bit 7), least
// significant bit of each byte first, until it has the device's 70704 bits; then
// the image is decoded and loaded. Register frames keep bit 7 low: the first of
// them lowers the resting clock (one more bit), later ones pass by.
#pragma once

#include <cstdint>
#include <vector>

namespace velora::sim {

class SimModule;

/// Length of the FPGA's configuration bit stream.
inline constexpr int kConfigBits = 70704;

class SimConfigLoader {
public:
    enum class State { Idle, Clearing, Receiving };

    explicit SimConfigLoader(SimModule& module) : module_(module) {}

    void ControlWrite(uint8_t value);
    void DataWrite(uint8_t value);
    /// Back to its power-on state: no configuration in progress.
    void PowerOn();

    State CurrentState() const { return state_; }
    /// The bytes of the last complete configuration.
    const std::vector<uint8_t>& LastImage() const { return lastImage_; }
    /// Completed configurations so far.
    int Loads() const { return loads_; }

private:
    SimModule& module_;
    State state_ = State::Idle;
    bool start_ = false;
    bool clock_ = true;
    int bits_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> lastImage_;
    int loads_ = 0;
};

} // namespace velora::sim
