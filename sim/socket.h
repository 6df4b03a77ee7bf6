// SPDX-License-Identifier: GPL-3.0-or-later
//
// The 48-pin socket of the simulated programmer. Each pin's voltage is resolved
// from what is connected to it, strongest first: closed supply switches (the
// rails of the switch matrix), drivers (the loaded FPGA image and the chip's
// outputs), the chip's protection diodes, the bias resistors of RegControl (04h
// pull-up, 0Ch pull-down), and otherwise the floating level. The socket settles
// after every change of the board, lets the chip see the result and take up its
// outputs, and records hazards and high-voltage pulses.
#pragma once

#include "sim/hazards.h"
#include "sim/sim_chip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velora::sim {

class SimModule;

class SimSocket {
public:
    static constexpr int kPins = 48;
    /// A pin reads 1 at or above this voltage.
    static constexpr int32_t kLevelThresholdMv = 1400;
    /// Above this a pin carries a programming voltage.
    static constexpr int32_t kHighVoltageMv = 7500;
    /// A chip (or, with the socket empty, a Vcc rail) below this counts as unpowered.
    static constexpr int32_t kPoweredMv = 2000;

    explicit SimSocket(SimModule& module);
    ~SimSocket();
    SimSocket(const SimSocket&) = delete;
    SimSocket& operator=(const SimSocket&) = delete;

    /// Inserts a chip with its pin 1 on socket pin `firstSocketPin`. Returns it, or
    /// null (and drops it) when it does not fit the socket or names supply pins it
    /// does not have. A chip already inserted is removed first.
    SimChip* Insert(std::unique_ptr<SimChip> chip, int firstSocketPin);
    /// Inserts a chip centred in the socket, where the program expects a device.
    SimChip* InsertCentred(std::unique_ptr<SimChip> chip);
    void Remove();
    SimChip* Chip() const { return chip_.get(); }
    int ChipFirstPin() const { return first_; }

    /// Drivers of the loaded FPGA image; they take effect at the next Changed().
    void SetFpgaDrive(int pin, Drive drive);
    void ReleaseFpga();
    Drive FpgaDrive(int pin) const;

    /// Something on the board changed: settle the socket now.
    void Changed();

    int32_t Millivolts(int pin) const;
    bool Level(int pin) const { return Millivolts(pin) >= kLevelThresholdMv; }
    /// Whether a closed ground switch ties socket pin 1-48 to ground.
    bool Grounded(int pin) const { return pin >= 1 && pin <= kPins && taps_[static_cast<size_t>(pin)].grounded; }
    /// Whether a closed supply switch ties socket pin 1-48 to a rail.
    bool Supplied(int pin) const
    {
        return pin >= 1 && pin <= kPins && taps_[static_cast<size_t>(pin)].count > 0 &&
               !taps_[static_cast<size_t>(pin)].grounded;
    }

    /// Hazards recorded so far (conditions still holding included once due).
    const std::vector<Hazard>& Hazards();
    bool HasHazard(HazardKind kind);
    void ClearHazards() { hazards_.Clear(); }
    std::string DescribeHazards()
    {
        Hazards();
        return hazards_.Describe();
    }
    /// Knob: the minimum duration of each hazard kind.
    HazardLog& HazardRules() { return hazards_; }

    // Knobs.
    /// What a pin with nothing on it (bias off) floats to.
    bool floatingHigh = true;

private:
    class View;
    struct Node {
        int32_t mv = 0;
        uint8_t strength = 0;
    };
    struct DiodeLink {
        uint8_t anode;
        uint8_t cathode;
        int16_t dropMv;
    };
    // What the closed switches put on one pin.
    struct PinTaps {
        int count = 0;
        int32_t lowMv = 0;
        int32_t highMv = 0;
        int32_t vppMv = 0;
        int32_t vccMv = 0;
        bool grounded = false;
    };
    // Everything the switch matrix reads: the Vpp switch bytes, the upper-bank
    // latches and the rails.
    struct TapInputs {
        std::array<uint8_t, 6> vppSwitches{};
        std::array<uint8_t, 16> latches{};
        std::array<int32_t, 5> railMv{};
        bool operator==(const TapInputs&) const = default;
    };

    void Settle();
    /// Works out every pin's taps again when a switch or a rail has changed.
    void UpdateTaps();
    void RelaxDiodes();
    bool TakeChipOutputs();
    void Evaluate();
    /// Whether the supply switches on package pin `packagePin` of the chip
    /// (`taps`, those of its socket pin) put a rail where the chip takes none.
    bool MisplacedSupply(int packagePin, const PinTaps& taps) const;
    int SocketPin(int packagePin) const { return first_ + packagePin - 1; }
    int32_t ChipSupplyMillivolts() const;

    SimModule& module_;
    std::unique_ptr<SimChip> chip_;
    std::unique_ptr<View> view_;
    int first_ = 0;
    std::vector<DiodeLink> links_;

    std::array<Drive, kPins + 1> fpga_{};
    std::array<ChipOutput, kPins + 1> chipOut_{};
    std::array<Node, kPins + 1> nodes_{};
    std::array<bool, kPins + 1> short_{};
    std::array<bool, kPins + 1> contention_{};
    // Each pin's taps as of the last settle.
    std::array<PinTaps, kPins + 1> taps_{};
    TapInputs tapInputs_{};
    bool tapsKnown_ = false;
    std::array<uint64_t, kPins + 1> highSinceNs_{};
    std::array<bool, kPins + 1> high_{};
    int32_t chipSupplyMv_ = 0;
    bool settling_ = false;
    HazardLog hazards_;
};

} // namespace velora::sim
